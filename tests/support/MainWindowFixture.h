// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "MemorySettingsStore.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

class TMainForm;

// Creates the program's three windows as the program does, with the scripted dialogs, shows
// the main window and waits until it is active. Destroys them after the test.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Presses a key in the widget that has the focus, as the user would.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types text into the focused widget through key events, Cyrillic included.
    static void type(const QString& text);
    // A key with a Cyrillic letter (for mnemonics), e.g. letterKey(u'Д', Qt::AltModifier).
    static void pressLetter(QChar letter, Qt::KeyboardModifiers modifiers);
    // Clicks a button with the mouse.
    static void click(QWidget* widget);
    // Walks the wizard to `index` by setting the pages' gates aside; only for pages whose own
    // rules are not under test.
    void goToPage(int index);
    // Recognises the clue texts with the form's own operations and enters the field page;
    // an answer text across makes answer mode.
    void enterFieldPage(const QString& questionsG, const QString& questionsV,
                        const QString& answersG = {}, const QString& answersV = {});

    // Named on the command line, as the program hands it to the windows; set before SetUp.
    QString picturePath;
    ScriptedDialogs dialogs;
    // The main form's settings: the tests never touch the user's own.
    MemorySettingsStore settings;
    TMainForm* form = nullptr;
};
