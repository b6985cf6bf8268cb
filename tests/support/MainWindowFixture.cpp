// SPDX-License-Identifier: GPL-2.0-or-later
#include "MainWindowFixture.h"

#include "widgets/mainform/Windows.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <QApplication>
#include <QTest>

// Drives the real main window from tests by sending key and mouse events or by calling the form
// directly. SetUp() must run first, because it fills the form pointer that goToPage() and
// enterFieldPage() use, and TearDown() clears that pointer once the windows are destroyed. The key
// helpers act on whichever widget has the focus. Their assertions leave only the helper, so the
// test body continues after a failure.
void MainWindowTest::SetUp() {
    createApplicationWindows(dialogs, &settings);
    form = MainForm;
    // Pictures are read by the helper as built, not by one installed next to the test.
    form->PictureOptions.helper = QStringLiteral(VETROSLOV_METAFILE_HELPER);
    showApplicationWindows(picturePath);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
}

void MainWindowTest::TearDown() {
    destroyApplicationWindows();
    form = nullptr;
}

void MainWindowTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClick(target, key, modifiers);
}

void MainWindowTest::type(const QString& text) {
    // The target is looked up once, so all characters go to the same widget even if a key moves
    // the focus.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    for (QChar c : text) {
        // Qt's codes for letter keys are those of the capitals, so 'a' is sent as Key_A (0x41),
        // while the event's text keeps the case as given.
        const Qt::Key key = c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
}

void MainWindowTest::pressLetter(QChar letter, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    // The code comes from the capital and the text from the small letter: u'Д' gives key 0x414
    // with the text "д".
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(letter.toUpper().unicode()),
                        QString(letter.toLower()), modifiers);
}

void MainWindowTest::click(QWidget* widget) {
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString() << " is not visible";
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void MainWindowTest::goToPage(int index) {
    form->KWizard1->setActivePageIndex(index);
}

void MainWindowTest::enterFieldPage(const QString& questionsG, const QString& questionsV,
                                    const QString& answersG, const QString& answersV) {
    form->reTextQ_G->setText(questionsG);
    form->CheckQuestions_G();
    form->reTextQ_V->setText(questionsV);
    form->CheckQuestions_V();
    form->reTextA_G->setText(answersG);
    form->CheckAnswers_G();
    // With no answers across, answersV is ignored and the down editor is left as it was.
    if (!answersG.isEmpty()) {
        form->reTextA_V->setText(answersV);
        form->CheckAnswers_V();
    }
    goToPage(5);
}
