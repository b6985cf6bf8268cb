// SPDX-License-Identifier: GPL-2.0-or-later
// The wizard control on its own: the button protocol with Stop, the page change protocol in
// its order, the buttons per page, and the keyboard.
#include "widgets/platform/FocusTracker.h"
#include "widgets/platform/Guard.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include "ScriptedDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window that passes the keys its controls leave alone to the wizard, as the main window does.
class Host final : public QWidget {
public:
    TKWizard* wizard = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (wizard == nullptr || !wizard->handleDialogKey(e))
            QWidget::keyPressEvent(e);
    }
};

class Wizard : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(395, 522);
        focus = new FocusTracker(&host);
        wizard = new TKWizard(&host, dialogs, *focus);
        host.wizard = wizard;
        wizard->setGeometry(0, 0, 395, 522);
        for (int i = 0; i < 3; ++i) {
            TKWizardPage* page = i == 0
                                     ? static_cast<TKWizardPage*>(new TKWizardWelcomePage(wizard))
                                     : new TKWizardInteriorPage(wizard);
            wizard->addPage(page);
            auto* edit = new QLineEdit(page);
            edit->setObjectName(QStringLiteral("edit%1").arg(i));
            edits.append(edit);
            page->OnEnterPage = [this, i](QObject*, TKWizardPage*) {
                log << QStringLiteral("enter %1").arg(i);
            };
            page->OnExitPage = [this, i](QObject*, TKWizardPage*) {
                log << QStringLiteral("exit %1").arg(i);
            };
            focus->onEnter(edit, [this, i] { log << QStringLiteral("focus %1").arg(i); });
        }
        memo = new TMemo(wizard->page(1));
        memo->move(0, 60);
        wizard->page(2)->VisibleButtons = {WizardButton::Back, WizardButton::Finish,
                                           WizardButton::Cancel};
        wizard->OnFinishButtonClick = [this](QObject*) {
            log << QStringLiteral("finish");
        };
        wizard->OnCancelButtonClick = [this](QObject*) {
            log << QStringLiteral("cancel");
        };
        wizard->setActivePageIndex(0);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        log.clear();
    }

    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    ScriptedDialogs dialogs;
    Host host;
    FocusTracker* focus = nullptr;
    TKWizard* wizard = nullptr;
    QList<QLineEdit*> edits;
    TMemo* memo = nullptr;
    QStringList log;
};

} // namespace

TEST_F(Wizard, PageChangeRunsExitEnterThenFocusesTheFirstControl) {
    click(wizard->NextButton);
    EXPECT_EQ(log, (QStringList{"exit 0", "enter 1", "focus 1"}));
    EXPECT_EQ(wizard->activePageIndex(), 1);
    EXPECT_TRUE(wizard->page(1)->isVisible());
    EXPECT_FALSE(wizard->page(0)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edits[1]);
}

TEST_F(Wizard, StopKeepsThePageAndAnEventMayRedirect) {
    wizard->page(0)->OnNextButtonClick = [](QObject*, bool& stop) {
        stop = true;
    };
    click(wizard->NextButton);
    EXPECT_EQ(wizard->activePageIndex(), 0);
    EXPECT_TRUE(log.isEmpty());

    wizard->page(0)->OnNextButtonClick = [this](QObject*, bool& stop) {
        stop = true;
        wizard->setActivePageIndex(2);
    };
    click(wizard->NextButton);
    EXPECT_EQ(wizard->activePageIndex(), 2);
    EXPECT_EQ(log, (QStringList{"exit 0", "enter 2", "focus 2"}));
}

TEST_F(Wizard, ButtonsFollowThePage) {
    // Back is disabled on the first page whatever its set says.
    EXPECT_TRUE(wizard->page(0)->EnabledButtons.testFlag(WizardButton::Back));
    EXPECT_FALSE(wizard->BackButton->isEnabled());
    EXPECT_TRUE(wizard->NextButton->isVisible());
    EXPECT_FALSE(wizard->FinishButton->isVisible());
    wizard->setActivePageIndex(2);
    EXPECT_TRUE(wizard->BackButton->isEnabled());
    EXPECT_FALSE(wizard->NextButton->isVisible());
    EXPECT_TRUE(wizard->FinishButton->isVisible());
    for (QPushButton* b : {wizard->BackButton, wizard->FinishButton, wizard->CancelButton})
        EXPECT_EQ(b->width(), 75);
    // Back, Finish and Cancel stand at the right end in that order.
    EXPECT_LT(wizard->BackButton->x(), wizard->FinishButton->x());
    EXPECT_LT(wizard->FinishButton->x(), wizard->CancelButton->x());
    EXPECT_EQ(wizard->CancelButton->geometry().right(), 395 - 8 - 1);
}

TEST_F(Wizard, EnterPressesTheDefaultButtonUnlessTheControlUsesIt) {
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_EQ(wizard->activePageIndex(), 1);
    // A multi-line control keeps Enter for itself.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(wizard->activePageIndex(), 1);
    EXPECT_EQ(memo->text(), QStringLiteral("\r\n"));
    wizard->setActivePageIndex(2);
    log.clear();
    QTest::keyClick(edits[2], Qt::Key_Enter);
    EXPECT_EQ(log, QStringList{"finish"});
    QTest::keyClick(edits[2], Qt::Key_Escape);
    EXPECT_EQ(log, (QStringList{"finish", "cancel"}));
}

TEST_F(Wizard, FinishHasItsMnemonic) {
    wizard->setActivePageIndex(2);
    log.clear();
    QTest::sendKeyEvent(QTest::Click, edits[2], Qt::Key(0x0413), QString(QChar(0x0433)),
                        Qt::AltModifier); // Alt+Г
    EXPECT_TRUE(QTest::qWaitFor([&] { return log == QStringList{"finish"}; }));
}

TEST_F(Wizard, AnExceptionInAPageEventEndsThePressOnly) {
    wizard->page(0)->OnNextButtonClick = [](QObject*, bool&) {
        throw AppError(QStringLiteral("Значение имеет неверный тип."));
    };
    click(wizard->NextButton);
    EXPECT_EQ(wizard->activePageIndex(), 0);
    EXPECT_EQ(dialogs.reports(), QList<QString>{QStringLiteral("Значение имеет неверный тип.")});
    // The program goes on.
    wizard->page(0)->OnNextButtonClick = nullptr;
    click(wizard->NextButton);
    EXPECT_EQ(wizard->activePageIndex(), 1);
}

TEST_F(Wizard, ReturningToAControlRunsItsEnterHandlerAgain) {
    click(wizard->NextButton);
    click(wizard->BackButton);
    click(wizard->NextButton);
    EXPECT_EQ(log.count(QStringLiteral("focus 1")), 2);
    // Moving the focus inside the same control runs nothing.
    edits[1]->setFocus();
    EXPECT_EQ(log.count(QStringLiteral("focus 1")), 2);
}

// Smaller than the page area its pages are made for, the wizard scrolls its pages and keeps its
// band whole, a control placed in the band keeping to the band's bottom; a control that takes
// the focus, however it gets it, is scrolled into view. At its own size nothing scrolls.
TEST_F(Wizard, SmallerThanItsPagesItScrollsThemAboveTheWholeBand) {
    wizard->setPageAreaMinimum({395, 482});
    auto* inBand = new QPushButton(QStringLiteral("Проверить"), wizard);
    inBand->setGeometry(12, 492, 75, 25);
    inBand->show();
    auto* low = new QLineEdit(wizard->page(0));
    low->setGeometry(12, 440, 200, 21);
    low->show();
    QCoreApplication::processEvents();
    QScrollBar* bar = wizard->pageArea()->verticalScrollBar();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(wizard->pageArea()->horizontalScrollBar()->isVisible());

    // As large as the room allows, the scroll bar's width more.
    const QSize smaller = wizard->sizeWithin({600, 300});
    EXPECT_EQ(smaller.height(), 300);
    EXPECT_GT(smaller.width(), 395);
    host.resize(smaller);
    wizard->resize(smaller);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(wizard->pageArea()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(inBand->geometry(), QRect(12, 300 - 30, 75, 25));
    for (QPushButton* b : {wizard->NextButton, wizard->CancelButton, inBand}) {
        EXPECT_EQ(b->visibleRegion(), QRegion(b->rect())) << b->text().toStdString();
        EXPECT_GE(b->y(), wizard->pageAreaHeight());
    }

    // The program gives the focus to a control below the visible part of the page.
    ASSERT_EQ(bar->value(), 0);
    EXPECT_TRUE(low->visibleRegion().isEmpty());
    low->setFocus();
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(low->visibleRegion(), QRegion(low->rect()));

    // Another page is entered at its top, its first control shown no further than its top
    // lines: here a control taller than what is left below the page's top.
    edits[2]->setGeometry(0, 40, 200, 240);
    wizard->setActivePageIndex(2);
    EXPECT_EQ(QApplication::focusWidget(), edits[2]);
    EXPECT_EQ(bar->value(), 0);

    // Never smaller than the band with its buttons above a few lines of page.
    const QSize smallest = wizard->sizeWithin({10, 10});
    EXPECT_EQ(smallest, wizard->minimumSizeHint());
    EXPECT_GE(smallest.width(), inBand->geometry().right() + 1 + 3 * TKWizard::ButtonWidth);
}
