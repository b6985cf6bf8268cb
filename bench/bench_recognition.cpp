// SPDX-License-Identifier: GPL-2.0-or-later
// Question recognition with highlighting on the real main window, against merely setting the
// same text into the editor, for texts of 1,000 to 100,000 items numbered upwards, and numbered
// downwards, which posts every row in front of all the others.
#include "RunBenchmarks.h"
#include "logic/settings/SettingsStore.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Dialogs.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class SilentDialogs final : public Dialogs {
public:
    void error(const QString&) override {}
    void information(const QString&) override {}
    Answer question(const QString&) override { return Answer::Cancel; }
    std::optional<QString> openFile(const OpenDialogSettings&) override { return {}; }
    std::optional<QString> saveFile(const SaveDialogSettings&) override { return {}; }
    void errorReport(const QString&) override {}
    // Recognition runs nothing in the background.
    bool runWithProgress(const QString&, const BackgroundWork&) override { return false; }
};

// Recognition keeps no settings: a store that cannot be opened leaves every default.
class NoSettings final : public SettingsStore {
public:
    std::unique_ptr<SettingsKey> openKey() override { return nullptr; }
};

enum class Numbering { Ascending, Descending };

QString clueText(int items, Numbering numbering = Numbering::Ascending) {
    QString s = QStringLiteral("Вопросы по горизонтали:\r\n");
    for (int i = 1; i <= items; ++i) {
        const int number = numbering == Numbering::Ascending ? i : items + 1 - i;
        s += QString::number(number) + QStringLiteral(". Город на реке, столица края.\r\n");
    }
    return s;
}

struct Window {
    SilentDialogs dialogs;
    NoSettings settings;
    TMainForm form{dialogs, settings};
    Window() {
        form.show();
        form.KWizard1->setActivePageIndex(1);
        QApplication::processEvents();
    }
};

// Made on first use and gone before the application object, whose fonts and screens its
// widgets still need when they are destroyed.
std::unique_ptr<Window>& windowHolder() {
    static std::unique_ptr<Window> w;
    return w;
}

Window& window() {
    if (!windowHolder())
        windowHolder() = std::make_unique<Window>();
    return *windowHolder();
}

void BM_SetText(benchmark::State& state) {
    const QString text = clueText(int(state.range(0)));
    TRichEdit* editor = window().form.reTextQ_G;
    for (auto _ : state) {
        editor->setText(text);
        benchmark::DoNotOptimize(editor->document());
    }
    state.SetComplexityN(state.range(0));
}

// Setting the text and laying all of it out, which the editor otherwise finishes in the
// background to size its scroll bar; the recognition does it at once, because it leaves the
// last number selected and scrolled into view.
void BM_SetTextLaidOut(benchmark::State& state) {
    const QString text = clueText(int(state.range(0)));
    TRichEdit* editor = window().form.reTextQ_G;
    for (auto _ : state) {
        editor->setText(text);
        benchmark::DoNotOptimize(editor->document()->documentLayout()->documentSize());
    }
    state.SetComplexityN(state.range(0));
}

void recognizeQuestions(benchmark::State& state, Numbering numbering) {
    const QString text = clueText(int(state.range(0)), numbering);
    TMainForm& form = window().form;
    for (auto _ : state) {
        state.PauseTiming();
        form.reTextQ_G->setText(text);
        state.ResumeTiming();
        form.CheckQuestions_G();
        benchmark::DoNotOptimize(form.reTextQ_G->document()->documentLayout()->documentSize());
        if (!form.ValidQ_G)
            state.SkipWithError("recognition failed");
    }
    state.SetComplexityN(state.range(0));
}

// «Проверить» once more on a text it has already cleaned, after an entry into the editor has
// taken the highlighting away: the text stays as it is.
void BM_RecognizeQuestionsAgain(benchmark::State& state) {
    const QString text = clueText(int(state.range(0)));
    TMainForm& form = window().form;
    for (auto _ : state) {
        state.PauseTiming();
        form.reTextQ_G->setText(text);
        form.CheckQuestions_G();
        form.reTextQ_G->resetLook();
        benchmark::DoNotOptimize(form.reTextQ_G->document()->documentLayout()->documentSize());
        state.ResumeTiming();
        form.CheckQuestions_G();
        benchmark::DoNotOptimize(form.reTextQ_G->document()->documentLayout()->documentSize());
        if (!form.ValidQ_G)
            state.SkipWithError("recognition failed");
    }
    state.SetComplexityN(state.range(0));
}

void BM_RecognizeQuestions(benchmark::State& state) {
    recognizeQuestions(state, Numbering::Ascending);
}

void BM_RecognizeQuestionsDescending(benchmark::State& state) {
    recognizeQuestions(state, Numbering::Descending);
}

BENCHMARK(BM_SetText)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SetTextLaidOut)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_RecognizeQuestions)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_RecognizeQuestionsAgain)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_RecognizeQuestionsDescending)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = runBenchmarks(argc, argv);
    windowHolder().reset();
    return result;
}
