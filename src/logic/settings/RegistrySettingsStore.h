// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "logic/settings/SettingsStore.h"

// HKEY_CURRENT_USER\Software\Tolvenix through the wide-character registry API, so that folder
// names outside the system code page survive.
class RegistrySettingsStore final : public SettingsStore {
public:
    std::unique_ptr<SettingsKey> openKey() override;
};

#endif
