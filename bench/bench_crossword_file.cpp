// SPDX-License-Identifier: GPL-2.0-or-later
// Composing the file of a large crossword: 100 clues across and 100 down, with answers and
// with masks.
#include "logic/output/CrosswordFile.h"

#include <benchmark/benchmark.h>

namespace {

CrosswordFileData largeCrossword(bool hasAnswers) {
    CrosswordFileData data;
    data.title = QStringLiteral("Большой кроссворд");
    data.information = QStringLiteral("  Сборник для тренировки\r\nСложность: высокая\r\n\r\n");
    // The records below carry an answer either way, so the two runs differ in this flag alone.
    data.hasAnswers = hasAnswers;
    for (int n = 1; n <= 100; ++n) {
        const QString number = QString::number(n);
        const ClueRecord clue{n,
                              number + QStringLiteral(". Вопрос о чём-то весьма длинном, чтобы "
                                                      "строка была похожа на настоящую"),
                              number + QStringLiteral(". Ответ")};
        data.cluesG.append(clue);
        data.cluesV.append(clue);
        // The middle two values stay within 1 to 30 and 1 to 4, and swap places for the down list:
        // n = 30 gives {30, 1, 2, 7} here and {30, 2, 1, 7} there.
        data.coorG.append({n, n % 30 + 1, n / 30 + 1, 5 + n % 7});
        data.coorV.append({n, n / 30 + 1, n % 30 + 1, 4 + n % 9});
    }
    return data;
}

void composeLarge(benchmark::State& state) {
    // Built before the loop, so that only the composing is timed.
    const CrosswordFileData data = largeCrossword(state.range(0) != 0);
    for (auto _ : state) {
        Result<QByteArray> result = composeCrosswordFile(data);
        // Keeps the compiler from dropping the composing as unused work.
        benchmark::DoNotOptimize(result.value().data());
    }
}
BENCHMARK(composeLarge)->Arg(0)->Arg(1)->ArgName("answers");

} // namespace

// No application object is created: this benchmark draws nothing.
BENCHMARK_MAIN();
