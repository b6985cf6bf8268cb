// SPDX-License-Identifier: GPL-2.0-or-later
// The About box: opened by the main window's button, modal, closed four ways, the same each
// time.
#include "MainWindowFixture.h"
#include "ModalHelper.h"

#include "widgets/about/uAbout.h"
#include "widgets/mainform/Windows.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/KWizard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using Closer = std::function<void(QWidget*)>;

struct Way {
    const char* name;
    Closer close;
};

const Way ways[] = {
    {"button",
     [](QWidget* box) {
         auto* b = box->findChild<QPushButton*>(QStringLiteral("Button1"));
         QTest::mouseClick(b, Qt::LeftButton);
     }},
    {"Enter",
     [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_Return);
     }},
    {"Esc",
     [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_Escape);
     }},
    {"close box",
     [](QWidget* box) {
         box->close();
     }},
};

} // namespace

class AboutBox : public MainWindowTest {};

TEST_F(AboutBox, OpensModallyAndClosesEveryWay) {
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool wasModal = false;
        QString version;
        ModalHelper helper([&](QWidget* box) {
            wasModal = box == AboutForm && AboutForm->isModal();
            version = AboutForm->Label4->text();
            way.close(box);
        });
        click(form->sbAbout); // returns when the box has closed
        EXPECT_TRUE(helper.appeared());
        EXPECT_EQ(helper.seenTitle(), QStringLiteral("О программе"));
        EXPECT_TRUE(wasModal);
        EXPECT_EQ(version, QStringLiteral("Версия 1.03"));
        EXPECT_FALSE(AboutForm->isVisible());
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// A keyboard user reaches the button by Tab after the band's last button, opens the box with
// Space and comes back to the button.
TEST_F(AboutBox, OpensFromTheKeyboard) {
    form->KWizard1->CancelButton->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->sbAbout));
    ModalHelper helper([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    press(Qt::Key_Space); // returns when the box has closed
    EXPECT_TRUE(helper.appeared());
    EXPECT_EQ(helper.seenTitle(), QStringLiteral("О программе"));
    // The window system gives the activation back to the main window (offscreen, the test).
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // The focus comes back with the activation, which may arrive a moment after the window
    // counts as active again.
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == form->sbAbout; });
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->sbAbout))
        << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                  : QStringLiteral("none"));
    // Tab goes on to the page.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->edName));
}

TEST_F(AboutBox, NamesTheProgramAndTheHandheldReader) {
    // Made on first use; the test asks for it before the button has.
    ASSERT_EQ(aboutBox(), AboutForm);
    ASSERT_NE(AboutForm, nullptr);
    EXPECT_FALSE(AboutForm->isVisible());
    EXPECT_EQ(AboutForm->Label3->text(), QStringLiteral("Ветрослов"));
    EXPECT_EQ(AboutForm->Label1->text(), QStringLiteral("Специально для программы"));
    EXPECT_EQ(AboutForm->Label2->text(), QStringLiteral("Zyndra (Palm OS)"));
    EXPECT_EQ(AboutForm->Label5->text(), QStringLiteral("2008 г."));
    EXPECT_EQ(AboutForm->Button1->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(AboutForm->size(), QSize(377, 272));
    EXPECT_FALSE(AboutForm->Image1->pixmap().isNull());
    EXPECT_EQ(form->sbAbout->toolTip(), QStringLiteral("О программе"));
}
