// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFlags>
#include <QFont>
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QKeyEvent;
class QScrollArea;
class Dialogs;
class FocusTracker;

enum class WizardButton : unsigned { Back = 0x1, Next = 0x2, Finish = 0x4, Cancel = 0x8 };
Q_DECLARE_FLAGS(WizardButtons, WizardButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(WizardButtons)

class TKWizard;

// The band across the top of a page: title, word-wrapped subtitle, and on interior pages a
// divider along its lower edge.
class WizardHeader final : public QWidget {
    Q_OBJECT
public:
    WizardHeader(bool welcome, QWidget* parent);

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    void relayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool welcome_;
    QLabel* title_;
    QLabel* subtitle_;
};

class TKWizardPage : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Welcome, Interior };

    using PageEvent = std::function<void(QObject* sender, TKWizardPage* page)>;
    using ButtonEvent = std::function<void(QObject* sender, bool& Stop)>;

    TKWizardPage(Kind kind, TKWizard* wizard);

    Kind kind() const { return kind_; }

    QString title() const;
    void setTitle(const QString& title);
    QString subtitle() const;
    void setSubtitle(const QString& subtitle);
    // The height the page asks for. The header grows beyond it to hold the whole text of a label
    // of the page that begins inside it (an instruction written into the header's lower part),
    // so that no line of that text runs across the header's lower edge.
    int headerHeight() const { return headerHeight_; }
    void setHeaderHeight(int height);
    WizardHeader* header() const { return header_; }
    // The page's controls may be built when the page is first needed rather than with the
    // wizard: `build` runs once, at the latest before the page is first entered.
    void setBuilder(std::function<void()> build) { builder_ = std::move(build); }
    void build();

    WizardButtons VisibleButtons = {WizardButton::Back, WizardButton::Next, WizardButton::Cancel};
    WizardButtons EnabledButtons = {WizardButton::Back, WizardButton::Next, WizardButton::Finish,
                                    WizardButton::Cancel};

    PageEvent OnEnterPage;
    PageEvent OnExitPage;
    ButtonEvent OnBackButtonClick;
    ButtonEvent OnNextButtonClick;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeader();
    // The height of a label's text at the label's width. Showing a page sends each of its
    // labels' moves, sizes and shows, each fitting the header again: a text is measured again
    // only when it, its width or its font changed.
    int textHeight(const QLabel& label);

    Kind kind_;
    WizardHeader* header_;
    int headerHeight_ = 60;
    struct Measured {
        QString text;
        QFont font;
        int width = -1;
        bool wordWrap = false;
        int height = 0;
    };
    QHash<const QObject*, Measured> measured_;
    std::function<void()> builder_;
};

class TKWizardWelcomePage final : public TKWizardPage {
    Q_OBJECT
public:
    explicit TKWizardWelcomePage(TKWizard* wizard) : TKWizardPage(Kind::Welcome, wizard) {}
};

class TKWizardInteriorPage final : public TKWizardPage {
    Q_OBJECT
public:
    explicit TKWizardInteriorPage(TKWizard* wizard) : TKWizardPage(Kind::Interior, wizard) {}
};

// The wizard control: an ordered list of pages above a band with Back, Next / Finish and
// Cancel at its right end. Where the wizard is smaller than the page area its pages are made
// for, the pages scroll and the band stays whole; controls placed in the band keep to its
// bottom edge.
//
// Button protocol: a press first calls the active page's own event for the button with Stop
// false; when the event sets Stop the press ends there, otherwise Back and Next move to the
// neighbouring page and Finish and Cancel call the wizard's events.
//
// Page change protocol (B replacing A): the focus is taken off A; A's exit event runs and A is
// hidden; B's enter event runs; B is shown and becomes active; the buttons follow B; the focus
// goes to B's first control in tab order, which runs that control's enter handler.
class TKWizard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int ButtonBandHeight = 40;
    static constexpr int ButtonWidth = 75;
    static constexpr int ButtonHeight = 25;

    TKWizard(QWidget* parent, Dialogs& dialogs, FocusTracker& focus);

    void addPage(TKWizardPage* page);
    int pageCount() const { return int(pages_.size()); }
    TKWizardPage* page(int index) const;
    int indexOf(const TKWizardPage* page) const;

    int activePageIndex() const { return active_; }
    TKWizardPage* activePage() const { return page(active_); }
    void setActivePageIndex(int index);
    void setActivePage(TKWizardPage* page);

    // Presses, as by a click (each runs its page's event first).
    void pressBack();
    void pressNext();
    void pressFinish();
    void pressCancel();
    // Enter and Esc that no control used: the default button (Next while shown and enabled,
    // else Finish) and Cancel. Returns whether the key was taken.
    bool handleDialogKey(QKeyEvent* event);

    // Shows and enables the buttons as the active page asks.
    void updateButtons();

    std::function<void(QObject* sender)> OnFinishButtonClick;
    std::function<void(QObject* sender)> OnCancelButtonClick;

    QPushButton* BackButton;
    QPushButton* NextButton;
    QPushButton* FinishButton;
    QPushButton* CancelButton;

    int pageAreaHeight() const { return height() - ButtonBandHeight; }
    // The page area the pages' controls need: a smaller one scrolls.
    void setPageAreaMinimum(const QSize& size);
    QScrollArea* pageArea() const { return pageArea_; }
    // The smallest wizard: the band with its buttons and the controls placed in it, above a
    // page area of a few lines.
    QSize minimumSizeHint() const override;
    // The largest wizard within `room` up to the size its pages need, no smaller than the
    // smallest. Where the pages scroll one way, their scroll bar takes its room the other way
    // if `room` has it.
    QSize sizeWithin(const QSize& room) const;

Q_SIGNALS:
    // Another page became the active one (after its enter event).
    void activePageChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool pageEvent(const TKWizardPage::ButtonEvent& event, QObject* sender);
    void layoutButtons();
    void showFocused(QWidget* widget);

    QScrollArea* pageArea_;
    QWidget* pageHolder_;
    Dialogs& dialogs_;
    FocusTracker& focus_;
    QList<TKWizardPage*> pages_;
    int active_ = -1;
    bool entering_ = false;
};
