// SPDX-License-Identifier: GPL-2.0-or-later
// An Alt combination never types text into the program's edits, whatever the layout; AltGr, as
// Alt with Ctrl or as the group switch, and plain keys still type.
#include "MainWindowFixture.h"

#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/SpinEdit.h"
#include "widgets/platform/TextEditors.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

namespace {

QString textOf(QWidget* edit) {
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(edit))
        return rich->toPlainText();
    if (auto* spin = qobject_cast<TSpinEdit*>(edit))
        return spin->text();
    ADD_FAILURE() << "not an edit: " << edit->metaObject()->className();
    return {};
}

struct Key {
    const char* name;
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers;
    bool types;
};

// Letters for the text edits: no access key of the program uses J or Ъ.
const Key LetterKeys[] = {
    {"Alt+J", Qt::Key_J, "j", Qt::AltModifier, false},
    {"Alt+Shift+J", Qt::Key_J, "J", Qt::AltModifier | Qt::ShiftModifier, false},
    {"Alt+Ъ", Qt::Key(0x042A), QString(QChar(0x044A)), Qt::AltModifier, false},
    {"Alt+Meta+J", Qt::Key_J, "j", Qt::AltModifier | Qt::MetaModifier, false},
    {"AltGr as Ctrl+Alt", Qt::Key_Q, "@", Qt::ControlModifier | Qt::AltModifier, true},
    {"AltGr as group switch", Qt::Key_E, QString(QChar(0x20AC)), Qt::GroupSwitchModifier, true},
    {"plain J", Qt::Key_J, "j", Qt::NoModifier, true},
};

// Digits for the counts, the only characters they take.
const Key DigitKeys[] = {
    {"Alt+5", Qt::Key_5, "5", Qt::AltModifier, false},
    {"Alt+keypad 5", Qt::Key_5, "5", Qt::AltModifier | Qt::KeypadModifier, false},
    {"AltGr as Ctrl+Alt", Qt::Key_5, "5", Qt::ControlModifier | Qt::AltModifier, true},
    {"AltGr as group switch", Qt::Key_5, "5", Qt::GroupSwitchModifier, true},
    {"plain 5", Qt::Key_5, "5", Qt::NoModifier, true},
};

} // namespace

class AltTyping : public MainWindowTest {
protected:
    // Presses and releases the key as the window system delivers it: to the focused window,
    // through the access keys first, then to the control with the focus.
    static void strike(QWidget* edit, const Key& k) {
        QWindow* window = edit->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        QTest::sendKeyEvent(QTest::Press, window, k.key, k.text, k.modifiers);
        QTest::sendKeyEvent(QTest::Release, window, k.key, k.text, k.modifiers);
    }

    static void focus(QWidget* edit) {
        QWidget* window = edit->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus()) << edit->objectName().toStdString();
        // Past the end of the text, with nothing selected.
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_End);
    }

    template <std::size_t N> void expectTyping(QWidget* edit, const Key (&keys)[N]) {
        SCOPED_TRACE(edit->objectName().toStdString());
        focus(edit);
        for (const Key& k : keys) {
            SCOPED_TRACE(k.name);
            const QString before = textOf(edit);
            strike(edit, k);
            EXPECT_EQ(textOf(edit), k.types ? before + k.text : before);
            EXPECT_TRUE(edit->hasFocus());
        }
    }
};

TEST_F(AltTyping, TheWizardsEditsTypeNoAltCombination) {
    const struct {
        int page;
        QWidget* edit;
    } edits[] = {{0, form->edName},    {0, form->mInfo},     {1, form->reTextQ_G},
                 {2, form->reTextQ_V}, {3, form->reTextA_G}, {4, form->reTextA_V}};
    for (const auto& e : edits) {
        goToPage(e.page);
        expectTyping(e.edit, LetterKeys);
    }
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(AltTyping, TheCountsTypeNoAltCombination) {
    goToPage(5); // makes the field window
    CrossFieldForm->show();
    for (TSpinEdit* count : {CrossFieldForm->seCount_G, CrossFieldForm->seCount_V}) {
        count->setValue(1);
        expectTyping(count, DigitKeys);
    }
}

TEST_F(AltTyping, AnAccessKeyStillPressesItsButton) {
    goToPage(0);
    focus(form->edName);
    type(QStringLiteral("Зоопарк"));
    strike(form->edName,
           Key{"Alt+Д", Qt::Key(0x0414), QString(QChar(0x0434)), Qt::AltModifier, false});
    // An access key clicks its button the way the mouse does, a moment later.
    QTRY_COMPARE(form->KWizard1->activePageIndex(), 1);
    EXPECT_EQ(form->edName->text(), QStringLiteral("Зоопарк"));
    EXPECT_TRUE(dialogs.calls().isEmpty());
}
