// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/picture/PictureLoader.h"
#include "logic/recognition/ClueSheet.h"
#include "logic/recognition/DoubtfulStarts.h"
#include "widgets/field/FieldWindowHost.h"
#include "widgets/mainform/PageControl.h"
#include "widgets/platform/Dialogs.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class FieldView;
class FocusTracker;
class MemTable;
struct CrossingConflict;
class TDataSource;
class TDBGrid;
class TKWizard;
class TKWizardPage;
class TKWizardWelcomePage;
class TKWizardInteriorPage;
class TMemo;
class TRichEdit;
class TStatusText;
class SettingsStore;

// What the last recognition of a clue editor found doubtful, and the texts the user has been
// asked about already, so that each question comes once.
struct ClueDoubts {
    std::vector<recognition::DoubtfulStart> starts;
    // The text (as recognition leaves it) whose doubtful starts the user chose to keep.
    QString keptAsIs;
    // The text (from its first digit, trimmed) whose other numbering the user chose to keep.
    QString numberingKept;
};

// The main window: the six-page wizard, the clue editors and every operation of the wizard's
// steps. The pages of recognition and of the field, with their operations and those of the
// output, are members of this class defined in files of their own beside it
// (MainForm<Topic>.cpp).
class TMainForm final : public QWidget, public FieldWindowHost {
    Q_OBJECT
public:
    // The form keeps its settings (image folder, save folder, cell size) in `settings`.
    TMainForm(Dialogs& dialogs, SettingsStore& settings, QWidget* parent = nullptr);
    ~TMainForm() override;

    Dialogs& dialogs() const { return dialogs_; }
    // How the field window is made: the first time the main form needs it (the field page is
    // entered, a handler of the page runs), not before, since most of a start passes on the
    // other pages and the window costs the start-up. The main form reaches it through this
    // alone.
    using FieldWindowMaker = std::function<FieldView*()>;
    void setFieldWindowMaker(FieldWindowMaker make) { makeField_ = std::move(make); }
    // The field window is going: the main form forgets it (and makes no other).
    void forgetFieldWindow() {
        field_ = nullptr;
        makeField_ = nullptr;
    }

    // The window keeps its own size; only on a screen too small for it is it made smaller, to
    // this size for the room the screen leaves it, the pages then scrolling above the whole
    // button band.
    QSize sizeWithin(const QSize& room) const;

    // Controls outside the pages.
    QLabel* Image1;
    QToolButton* sbAbout;
    // Right of «О программе»: the outcome of a successful «Проверить», told to a screen reader
    // as well; cleared by the next check and by a change of page.
    TStatusText* sbStatus;
    QWidget* Panel1;
    TKWizard* KWizard1;
    QPushButton* btCheck;

    // Pages.
    TKWizardWelcomePage* KWizardWelcomePage1;
    TKWizardInteriorPage* KWizardInteriorPage1;
    TKWizardInteriorPage* KWizardInteriorPage2;
    TKWizardInteriorPage* KWizardInteriorPage3;
    TKWizardInteriorPage* KWizardInteriorPage4;
    TKWizardInteriorPage* KWizardInteriorPage5;

    // Welcome page.
    QLabel* Label1;
    QLabel* Label17;
    QLineEdit* edName;
    QLabel* Label8;
    TMemo* mInfo;

    // Clue pages. The controls of the pages after the first are built with their page, when it
    // is first entered or one of them is first reached.
    PageControl<QLabel> Label16{&KWizardInteriorPage1};
    PageControl<QLabel> Label2{&KWizardInteriorPage1};
    PageControl<TRichEdit> reTextQ_G{&KWizardInteriorPage1};
    PageControl<QLabel> Label18{&KWizardInteriorPage2};
    PageControl<QLabel> Label3{&KWizardInteriorPage2};
    PageControl<TRichEdit> reTextQ_V{&KWizardInteriorPage2};
    PageControl<QLabel> Label6{&KWizardInteriorPage3};
    PageControl<QLabel> Label4{&KWizardInteriorPage3};
    PageControl<TRichEdit> reTextA_G{&KWizardInteriorPage3};
    PageControl<QLabel> Label10{&KWizardInteriorPage4};
    PageControl<QLabel> Label5{&KWizardInteriorPage4};
    PageControl<TRichEdit> reTextA_V{&KWizardInteriorPage4};

    // Field page.
    PageControl<QLabel> Label9{&KWizardInteriorPage5};
    PageControl<QLabel> Label7{&KWizardInteriorPage5};
    PageControl<QLineEdit> edPath{&KWizardInteriorPage5};
    PageControl<QToolButton> sbOpenImage{&KWizardInteriorPage5};
    PageControl<QGroupBox> GroupBox1{&KWizardInteriorPage5};
    PageControl<QLabel> Label12{&KWizardInteriorPage5};
    PageControl<QLabel> Label13{&KWizardInteriorPage5};
    PageControl<QLabel> Label14{&KWizardInteriorPage5};
    PageControl<QLabel> Label15{&KWizardInteriorPage5};
    PageControl<TDBGrid> dxDBGrid1{&KWizardInteriorPage5};
    PageControl<QPushButton> btCrossField{&KWizardInteriorPage5};
    PageControl<QPushButton> btClear{&KWizardInteriorPage5};

    // Components without a place of their own.
    OpenDialogSettings OpenPictureDialog1;
    SaveDialogSettings SaveDialog1;
    PageControl<QMenu> PopupMenu1{&KWizardInteriorPage5};
    PageControl<QAction> N1{&KWizardInteriorPage5};
    PageControl<QAction> N2{&KWizardInteriorPage5};
    PageControl<QAction> N3{&KWizardInteriorPage5};

    // Flags.
    bool HasAnswers = false;
    bool ValidQ_G = false;
    bool ValidQ_V = false;
    bool ValidA_G = false;
    bool ValidA_V = false;

    // Marking mode: the cell of a word start whose end click is awaited; StartX -1: none.
    int StartX = -1;
    int StartY = 0;

    // Where the image loading and the saving keep their settings.
    SettingsStore* const Settings;
    // The helper and time limits the picture loading uses; tests point it at the built helper.
    PictureLoaderOptions PictureOptions;

    // The window's active control and the enter handlers of its controls.
    FocusTracker* Focus;

    // ---- The frame, the welcome page and the navigation (uMain.cpp) ----
    void FormShow(QObject* Sender);
    void sbAboutClick(QObject* Sender);
    void btCheckClick(QObject* Sender);
    void KWizardWelcomePage1EnterPage(QObject* Sender, TKWizardPage* Page);
    void KWizardWelcomePage1ExitPage(QObject* Sender, TKWizardPage* Page);
    void KWizardWelcomePage1NextButtonClick(QObject* Sender, bool& Stop);
    void KWizard1CancelButtonClick(QObject* Sender);

    // ---- Clue tables and the recognition of questions and answers (MainFormRecognition.cpp) ----
    MemTable* mdText_G; // clues across: Number, Question, Answer
    MemTable* mdText_V; // clues down
    MemTable* mdCoor_G; // placements across: Number, X, Y, LWord
    MemTable* mdCoor_V; // placements down

    void reTextQ_GEnter(QObject* Sender);
    void reTextQ_VEnter(QObject* Sender);
    void reTextA_GEnter(QObject* Sender);
    void reTextA_VEnter(QObject* Sender);
    static QString SkipToFirstDigit(const QString& text);
    void CheckQuestions_G();
    void CheckQuestions_V();
    void CheckAnswers_G();
    void CheckAnswers_V();
    void KWizardInteriorPage1NextButtonClick(QObject* Sender, bool& Stop);
    void KWizardInteriorPage2NextButtonClick(QObject* Sender, bool& Stop);
    void KWizardInteriorPage3NextButtonClick(QObject* Sender, bool& Stop);
    void KWizardInteriorPage4NextButtonClick(QObject* Sender, bool& Stop);
    void KWizardInteriorPage5BackButtonClick(QObject* Sender, bool& Stop);

    // One for each clue editor, in the order of recognition::ClueEditor.
    std::array<ClueDoubts, recognition::ClueEditorCount> Doubts;

private:
    void createCluePages();
    void createTables();
    void bindRecognitionHandlers();
    // The handlers of a clue editor, bound as its page is built.
    void bindClueEditor(TRichEdit* editor, recognition::ClueEditor which, bool& flag,
                        void (TMainForm::*enter)(QObject*));
    // The enter rule shared by the four clue editors.
    void enterClueEditor(TRichEdit* editor, bool& flag);
    // Text pasted or dropped into a clue editor, as the editors take text in; a whole clue
    // sheet goes to the editors its headings name instead, and nothing is inserted.
    std::optional<QString> incomingClueText(recognition::ClueEditor into, const QString& text);
    // ---- end of recognition ----

public:
    // ---- Field page, placement lists and the picture (MainFormFieldPage.cpp, MainFormPicture.cpp)
    // ----
    TDataSource* dsCoor = nullptr; // feeds dxDBGrid1 with the list of the chosen direction

    void KWizardInteriorPage5EnterPage(QObject* Sender, TKWizardPage* Page);
    void btCrossFieldClick(QObject* Sender);
    void FillCoordinates();
    // selector: 0 across, 1 down, 2 both
    void ClearCoordinates(quint8 selector) override;
    void btClearClick(QObject* Sender);
    void btDeleteClick(QObject* Sender);
    void WordTypeClick(QObject* Sender) override;
    void mdCoor_GAfterScroll(MemTable* DataSet);
    void mdCoor_VAfterScroll(MemTable* DataSet);
    bool HasCoordinates() override;
    // The lists, their current rows and the crossing conflicts for the marks on the picture.
    FieldMarks fieldMarks() const override;
    // The open button: the dialog, then loadPictureFile with the chosen file.
    void sbOpenImageClick(QObject* Sender);
    // Loads the grid picture into the field window, derives the cell size and counts, clears
    // the lists and stores the folder; a file that cannot be loaded is reported and changes
    // nothing. Everything that loads a picture comes here: the open button, a file dropped and
    // the picture named on the command line.
    void loadPictureFile(const QString& path);
    // The picture named when the program started: loaded as soon as the field page is entered
    // (at once when it is the current page), since the loading works on the page's lists.
    void loadPictureOnFieldPage(const QString& path);
    // Files dropped onto the field page or the field window: exactly one is loaded; more than
    // one is refused and changes nothing.
    void loadDroppedPictures(const QStringList& paths) override;

private:
    void createFieldPage();
    void buildFieldPage();
    // The group of the placement list: its headings, the grid with its menu and the buttons.
    void createPlacementGroup();
    void setUpPictureDialog();
    void bindFieldHandlers();
    // The handlers of the page's controls, bound as the page is built.
    void bindFieldControls();
    // The field window, made if it does not exist yet.
    FieldView& field() const;
    // Repaints the marks over the picture; harmless before the field window exists.
    void fieldMarksChanged() const;
    // The hint names the list's current word, or says that all are done; a pending start goes.
    void showNextWord(MemTable& list);
    void loadPendingPicture();
    QString pendingPicture_; // named on the command line, waiting for the field page
    // The picture helper, started as the field page is entered and kept for every loading.
    void startPictureHelper();
    picture::HelperProcess pictureHelper_;
    // Back from the field page: the next entry keeps the marks of the clues that stay the same.
    bool keepMarksOnEntry_ = false;
    // The placement list of a direction: mdCoor_G or mdCoor_V.
    MemTable& coordinates(Direction direction) const;
    // The after-scroll handler of a direction's list: the hint and the grid follow that list.
    void afterScroll(Direction direction);
    // ---- end of the field page ----

public:
    // ---- Word marking (MainFormMarking.cpp) ----
    void CrossWordMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                            int X, int Y) override;
    // The clicked cell: the start cell in answer mode, the end cell in marking mode.
    void PlaceWord_G(int column, int row);
    void PlaceWord_V(int column, int row);
    QList<ClueEntry> clueEntries(Direction direction) const override;
    void placePlannedWords(const QList<PlannedWord>& words) override;

private:
    void placeWord(Direction direction, int column, int row);
    // The hint ends with the mark of the awaited end click exactly while a start is pending.
    void showPendingEnd();
    // ---- end of word marking ----

public:
    // ---- Completeness check, saving and Finish (MainFormSaving.cpp) ----
    // Every placement of both directions has a start and a length; otherwise names the first
    // word without and puts the field window and the grid on its direction.
    bool CheckCoordinates();
    // Asks for the file name, writes the file and remembers the folder and the cell size.
    bool SaveCrossword();
    // Writes the crossword file to the path chosen in SaveDialog1 (its fileName after the
    // dialog).
    bool WriteCrosswordFile();
    void KWizard1FinishButtonClick(QObject* Sender);

private:
    void setUpSaveDialog();
    // ---- end of the output ----

public:
    // ---- Crossing letters (MainFormCrossings.cpp) ----
    // In answer mode: the cells where an across and a down word disagree.
    QList<CrossingConflict> CrossingConflicts() const;
    // The cells of CrossingConflicts, for the marks on the picture.
    QList<Cell> CrossingCells() const;
    // Before saving: true when there is nothing to report or the user saves anyway.
    bool ConfirmCrossings();
    // For Check on the field page: lists the conflicts, if any; saves nothing.
    void ReportCrossings();
    // ---- end of crossing letters ----

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createSideControls();
    void createWizard();
    void createWelcomePage();
    void bindHandlers();
    // Connects a click to a handler through the error guard.
    template <class Button> void onClick(Button* button, void (TMainForm::*handler)(QObject*));

    Dialogs& dialogs_;
    // Null until made; made from a const member too, as reading it is all the caller asks.
    mutable FieldView* field_ = nullptr;
    FieldWindowMaker makeField_;
};

extern TMainForm* MainForm;
