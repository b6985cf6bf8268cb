// SPDX-License-Identifier: GPL-2.0-or-later
// The real boxes behind the Dialogs interface, pressed through a helper that waits for them;
// the filter text parser; the error guard.
#include "widgets/platform/Dialogs.h"
#include "widgets/platform/Guard.h"

#include "ModalHelper.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Opens real message and progress boxes through QtDialogs, and checks what they show and what
// their calls return. Such a call blocks until its box is closed, so each test sets up a
// ModalHelper first; its handler runs while the box is up, records it and then presses something
// to end it. The checks follow once the call has returned, reading the locals that the handler
// filled through references. The filter parser and the guard are tested without a box, the guard
// against scripted dialogs that collect its reports.
struct BoxSeen {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// A widget that is not a message box gives an empty BoxSeen, which then fails the checks on
// caption and text instead of crashing the handler.
BoxSeen describe(QWidget* w) {
    BoxSeen seen;
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box == nullptr)
        return seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* b : box->buttons())
        seen.buttons << b->text().remove(QLatin1Char('&'));
    // The order of the buttons in a QMessageBox depends on the platform's style, so they are
    // sorted and compared with a list in code point order.
    seen.buttons.sort();
    return seen;
}

// Compares captions without the '&' that marks an access key. The widget must be a QMessageBox,
// and null comes back when no button has the text.
QAbstractButton* buttonWithText(QWidget* w, const QString& text) {
    for (QAbstractButton* b : qobject_cast<QMessageBox*>(w)->buttons()) {
        if (b->text().remove(QLatin1Char('&')) == text)
            return b;
    }
    return nullptr;
}

} // namespace

TEST(QtDialogsTest, QuestionBoxOnlyYesProceedsAndClosingIsCancel) {
    QtDialogs dialogs;
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        Answer expected;
    };
    // Three of the five ways out give Cancel: the button, Esc and closing the window. QMessageBox
    // answers the last two with its escape button and would ignore them if it had none.
    const Case cases[] = {
        {"Да", [](QWidget* b) { buttonWithText(b, QStringLiteral("Да"))->click(); }, Answer::Yes},
        {"Нет", [](QWidget* b) { buttonWithText(b, QStringLiteral("Нет"))->click(); }, Answer::No},
        {"Отмена", [](QWidget* b) { buttonWithText(b, QStringLiteral("Отмена"))->click(); },
         Answer::Cancel},
        {"Esc", [](QWidget* b) { QTest::keyClick(b, Qt::Key_Escape); }, Answer::Cancel},
        {"close box", [](QWidget* b) { b->close(); }, Answer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for every case, so that a box seen in an earlier round cannot satisfy the checks
        // of this one.
        BoxSeen seen;
        ModalHelper helper([&](QWidget* box) {
            seen = describe(box);
            // Closes the box and thereby lets question() return, so the box has to be described
            // before.
            c.act(box);
        });
        const Answer a = dialogs.question(QStringLiteral("Вы уверены?"));
        ASSERT_TRUE(helper.appeared());
        EXPECT_EQ(a, c.expected);
        EXPECT_EQ(seen.caption, QStringLiteral("Предупреждение"));
        EXPECT_EQ(seen.text, QStringLiteral("Вы уверены?"));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(seen.buttons, (QStringList{"Да", "Нет", "Отмена"}));
    }
}

TEST(QtDialogsTest, ErrorBoxAndErrorReport) {
    QtDialogs dialogs;
    BoxSeen seen;
    ModalHelper error([&](QWidget* box) {
        seen = describe(box);
        // Return presses the default button, which here is the only one.
        QTest::keyClick(box, Qt::Key_Return);
    });
    dialogs.error(QStringLiteral("Не указано название кроссворда"));
    ASSERT_TRUE(error.appeared());
    EXPECT_EQ(seen.caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});

    ModalHelper report([&](QWidget* box) {
        seen = describe(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    dialogs.errorReport(QStringLiteral("Сбой"));
    // Both boxes share the critical icon, and seen keeps the first box until the second handler
    // overwrites it; stopping here keeps those old values from being checked as the report's.
    ASSERT_TRUE(report.appeared());
    EXPECT_EQ(seen.caption, QStringLiteral("Ветрослов"));
    EXPECT_EQ(seen.text, QStringLiteral("Сбой"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
}

TEST(QtDialogsTest, InformationBox) {
    QtDialogs dialogs;
    BoxSeen seen;
    ModalHelper information([&](QWidget* box) {
        seen = describe(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    dialogs.information(QStringLiteral("Разметка выполнена не полностью."));
    ASSERT_TRUE(information.appeared());
    EXPECT_EQ(seen.caption, QStringLiteral("Информация"));
    EXPECT_EQ(seen.text, QStringLiteral("Разметка выполнена не полностью."));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
}

// The list of top-level widgets includes hidden ones, so null means that no progress box exists at
// all, not just that none is visible.
QProgressDialog* progressBox() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QProgressDialog*>(w))
            return box;
    }
    return nullptr;
}

TEST(QtDialogsTest, WorkOfAMomentShowsNoBox) {
    QtDialogs dialogs;
    // Starts as true, so the test also fails if the timer's function never runs.
    bool boxWhileRunning = true;
    int cancels = 0;
    const bool completed = dialogs.runWithProgress(QStringLiteral("Загрузка изображения…"),
                                                   {[&](std::function<void()> done) {
                                                        // The work is a 50 ms timer. It keeps its own copy
                                                        // of done, because the function that received done
                                                        // has returned by the time the timer fires, and it
                                                        // looks for a box just before reporting the end.
                                                        QTimer::singleShot(50, [&, done] {
                                                            boxWhileRunning =
                                                                progressBox() != nullptr;
                                                            done();
                                                        });
                                                    },
                                                    [&] {
                                                        ++cancels;
                                                    }});
    EXPECT_TRUE(completed);
    EXPECT_FALSE(boxWhileRunning);
    EXPECT_EQ(cancels, 0);
}

TEST(QtDialogsTest, LongWorkShowsABoxWhoseCancelEndsIt) {
    struct Case {
        const char* what;
        bool pressCancel; // otherwise the work ends by itself while the box is up
    };
    for (const Case c : {Case{"cancelled", true}, Case{"finished", false}}) {
        SCOPED_TRACE(c.what);
        QtDialogs dialogs;
        // Holds the done callback that runWithProgress gives to the work, so that the box's
        // handler or the cancel function can end the work later.
        std::function<void()> finish;
        int cancels = 0;
        QString text, caption, button;
        ModalHelper helper([&](QWidget* box) {
            caption = box->windowTitle();
            if (auto* label = box->findChild<QLabel*>())
                text = label->text();
            auto* cancel = box->findChild<QPushButton*>();
            // A fatal assertion leaves only this lambda, not the test around it.
            ASSERT_NE(cancel, nullptr);
            button = cancel->text();
            if (c.pressCancel)
                QTest::mouseClick(cancel, Qt::LeftButton);
            else
                finish();
        });
        const bool completed = dialogs.runWithProgress(
            QStringLiteral("Загрузка изображения…"),
            {[&](std::function<void()> done) { finish = done; },
             [&] {
                 ++cancels;
                 // Cancelling only asks the work to stop; the zero timer calls finish from the
                 // event loop, after this function has returned.
                 QTimer::singleShot(0, finish); // the work ends soon after it is asked
             }});
        ASSERT_TRUE(helper.appeared());
        // Pressing cancel gives false and one call of the cancel function; work that ends by
        // itself gives true and none.
        EXPECT_EQ(completed, !c.pressCancel);
        EXPECT_EQ(cancels, c.pressCancel ? 1 : 0);
        EXPECT_EQ(caption, QStringLiteral("Ветрослов"));
        EXPECT_EQ(text, QStringLiteral("Загрузка изображения…"));
        EXPECT_EQ(button, QStringLiteral("Отмена"));
        // The box must be gone, not merely hidden, once runWithProgress has returned.
        EXPECT_EQ(progressBox(), nullptr);
    }
}

// Descriptions and patterns alternate between the '|' signs, so four pieces make two filters. A
// ';' splits only the patterns: the first description keeps its own, while its pattern piece
// becomes three entries.
TEST(FilterText, SplitsDescriptionsAndPatterns) {
    const QList<FileFilter> f = parseFilterText(
        QStringLiteral("All (*.gif;*.jpg)|*.gif;*.jpg;*.bmp|Bitmaps (*.bmp)|*.bmp"));
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0].description, QStringLiteral("All (*.gif;*.jpg)"));
    EXPECT_EQ(f[0].patterns, (QStringList{"*.gif", "*.jpg", "*.bmp"}));
    EXPECT_EQ(f[1].patterns, QStringList{"*.bmp"});
    EXPECT_TRUE(parseFilterText(QString()).isEmpty());
}

// Each kind of exception has its own report: an AppError its text, a standard exception its
// what(), and anything else, such as the 42, a general message. The first call counts a step
// before it throws and the last one counts another, so two steps show that work goes on after
// three failures.
TEST(Guard, ReportsWhatEscapesAHandlerAndGoesOn) {
    ScriptedDialogs dialogs;
    int steps = 0;
    guarded(dialogs, [&] {
        ++steps;
        throw AppError(QStringLiteral("Неверный тип значения BoxWidth."));
    });
    guarded(dialogs, [&] { throw std::runtime_error("disk"); });
    guarded(dialogs, [&] { throw 42; });
    guarded(dialogs, [&] { ++steps; });
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(dialogs.reports(),
              (QList<QString>{QStringLiteral("Неверный тип значения BoxWidth."),
                              QStringLiteral("disk"), QStringLiteral("Непредвиденная ошибка.")}));
}
