// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/settings/RegistrySettingsStore.h"

#ifdef Q_OS_WIN

#include "logic/platform/AppError.h"

#include <qt_windows.h>

#include <vector>

namespace {

// Keeps the settings as typed values of a per-user registry key. openKey creates or opens the key
// and hands its handle to a RegistryKey, which owns it and closes it when destroyed. Every read
// and write goes straight to the registry, with nothing cached, so changes by another process are
// seen at once. A missing text reads as empty, but a missing integer throws, as do wrong types and
// failed calls; only a key that cannot be opened is reported by a null pointer.
const wchar_t KeyPath[] = L"Software\\Tolvenix";

// The value may grow between asking for its size and reading it, when another copy writes it.
constexpr int ReadAttempts = 4;

// Points into the string's own buffer, so it holds only while that string lives unchanged. The
// cast works because wchar_t has 16 bits on Windows.
LPCWSTR wide(const QString& text) {
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

QString systemMessage(LONG code) {
    return qt_error_string(static_cast<int>(code));
}

// Where a wrong value is to be mended, and with which type.
ValuePlace registryPlace() {
    return {QStringLiteral("в разделе реестра HKEY_CURRENT_USER\\Software\\Tolvenix"),
            QStringLiteral("значение типа REG_SZ"), QStringLiteral("значение типа REG_DWORD")};
}

bool isText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

class RegistryKey final : public SettingsKey {
public:
    explicit RegistryKey(HKEY key) : key_(key) {}
    ~RegistryKey() override { RegCloseKey(key_); }
    // A copy would close the same handle a second time.
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    QString readText(const QString& name) override {
        for (int attempt = 0; attempt < ReadAttempts; ++attempt) {
            DWORD type = 0;
            DWORD size = 0;
            // Without a data buffer the call reports only the type and size.
            LONG rc = RegQueryValueExW(key_, wide(name), nullptr, &type, nullptr, &size);
            if (rc == ERROR_FILE_NOT_FOUND)
                return {};
            if (rc != ERROR_SUCCESS)
                throw AppError(settingstext::readFailed(name, systemMessage(rc)));
            // Tested before the type, so a value without data reads as empty text whatever its
            // type.
            if (size == 0)
                return {};
            if (!isText(type))
                throw AppError(settingstext::notText(name, registryPlace()));
            // Room for `size` bytes even when the size is odd.
            std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
            // In: the room in bytes; out: the bytes really read, which may be fewer if the value
            // shrank since the first call.
            DWORD bytes = size;
            rc = RegQueryValueExW(key_, wide(name), nullptr, &type,
                                  reinterpret_cast<LPBYTE>(buffer.data()), &bytes);
            // The value outgrew the buffer between the two calls; start again with its new size.
            if (rc == ERROR_MORE_DATA)
                continue;
            // Another process may also have deleted the value between the calls, or changed its
            // type, so both are checked again.
            if (rc == ERROR_FILE_NOT_FOUND)
                return {};
            if (rc != ERROR_SUCCESS)
                throw AppError(settingstext::readFailed(name, systemMessage(rc)));
            if (bytes == 0)
                return {};
            if (!isText(type))
                throw AppError(settingstext::notText(name, registryPlace()));
            // An odd last byte is dropped: 7 bytes give 3 characters. The length is passed on
            // because registry text need not end in a zero.
            const auto length = static_cast<qsizetype>(bytes / sizeof(wchar_t));
            return textUpToZero(QString::fromWCharArray(buffer.data(), length));
        }
        // Reached only when the value outgrew its buffer on all four attempts.
        throw AppError(settingstext::readFailed(name, systemMessage(ERROR_MORE_DATA)));
    }

    // Any failure counts as absent, not just a missing value.
    bool valueExists(const QString& name) override {
        return RegQueryValueExW(key_, wide(name), nullptr, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS;
    }

    qint32 readInteger(const QString& name) override {
        DWORD type = 0;
        DWORD value = 0;
        DWORD size = sizeof(value);
        const LONG rc = RegQueryValueExW(key_, wide(name), nullptr, &type,
                                         reinterpret_cast<LPBYTE>(&value), &size);
        if (rc == ERROR_FILE_NOT_FOUND)
            throw AppError(settingstext::missing(name));
        // The buffer holds exactly four bytes, so "more data" means a longer value, which cannot
        // be a REG_DWORD: a wrong type, not a failed read.
        if (rc == ERROR_MORE_DATA ||
            (rc == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof(value))))
            throw AppError(settingstext::notInteger(name, registryPlace()));
        if (rc != ERROR_SUCCESS)
            throw AppError(settingstext::readFailed(name, systemMessage(rc)));
        // The bits are kept and read as signed: 0xFFFFFFFF gives -1. writeInteger does the
        // reverse.
        return static_cast<qint32>(value);
    }

    void writeText(const QString& name, const QString& value) override {
        // Stored with its terminating zero.
        const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        set(name, REG_SZ, reinterpret_cast<const BYTE*>(value.utf16()), bytes);
    }

    void writeInteger(const QString& name, qint32 value) override {
        const auto data = static_cast<DWORD>(value);
        set(name, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    }

private:
    void set(const QString& name, DWORD type, const BYTE* data, DWORD size) {
        const LONG rc = RegSetValueExW(key_, wide(name), 0, type, data, size);
        if (rc != ERROR_SUCCESS)
            throw AppError(settingstext::writeFailed(name, systemMessage(rc)));
    }

    HKEY key_;
};

} // namespace

std::unique_ptr<SettingsKey> RegistrySettingsStore::openKey() {
    HKEY key = nullptr;
    const LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS)
        return nullptr;
    // Until the RegistryKey exists nothing owns the handle, so a failed allocation must close it
    // here.
    try {
        return std::make_unique<RegistryKey>(key);
    } catch (...) {
        RegCloseKey(key);
        throw;
    }
}

#endif
