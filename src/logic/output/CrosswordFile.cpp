// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/output/CrosswordFile.h"

#include "logic/platform/Cp1251.h"

#include <QStringEncoder>
#include <QStringList>

namespace {

// Composes the bytes of a crossword file: title and information, then the questions, answers and
// positions, across before down in each, joined into one text and encoded in one go. Only when
// that encoding fails are the texts gone through one by one, to name the first character at fault
// and where it stands. The caller gets either the complete bytes or a message for the user, never
// a partly converted file.
constexpr char encodingName[] = "windows-1251";

// Every text is converted whole. Stateless makes a lone surrogate at the end an error instead
// of pending input that is silently dropped.
QStringEncoder newEncoder() {
    return QStringEncoder(encodingName, QStringConverter::Flag::Stateless);
}

const QString lineEnd = QStringLiteral("\r\n");

// One text headed for the file, with the words that say where the user finds it.
struct CheckedText {
    // A view only: the string it points into must outlive the list of checked texts.
    QStringView text;
    QString place;
};

QString clueDirection(bool across) {
    return across ? QStringLiteral("по горизонтали") : QStringLiteral("по вертикали");
}

void addClueTexts(QList<CheckedText>& texts, const QList<ClueRecord>& clues, bool across,
                  bool withAnswers) {
    for (const ClueRecord& clue : clues) {
        texts.append(
            {clue.question,
             QStringLiteral("в вопросе номер %1 %2").arg(clue.number).arg(clueDirection(across))});
        // Without answers the file holds masks made of X alone, which always encode, so there is
        // nothing to check.
        if (withAnswers)
            texts.append({clue.answer, QStringLiteral("в ответе номер %1 %2")
                                           .arg(clue.number)
                                           .arg(clueDirection(across))});
    }
}

QString unencodableMessage(const QList<CheckedText>& texts) {
    for (const CheckedText& checked : texts) {
        // The first text with such a character ends the search, so the order of the list decides
        // which one the user hears of.
        if (const std::optional<qsizetype> at = cp1251::firstUnencodable(checked.text)) {
            return QStringLiteral("Символ %1 %2 отсутствует в кодировке Windows-1251, и файл "
                                  "кроссворда не может быть записан. Замените или удалите "
                                  "этот символ.")
                .arg(cp1251::describeCharacter(checked.text, *at), checked.place);
        }
    }
    return {};
}

// Without answers, the k-th clue takes the mask of the k-th placement row: both lists stand in
// the same order, so clues with equal numbers each keep their own length. Should the lists
// ever disagree, the first row with the clue's number serves.
int maskLength(const QList<PlacedWord>& placements, qsizetype k, int number) {
    // Two rows numbered 5 with lengths 4 and 7 give their clues 4 and 7 here; the search by number
    // below would give both 4. A row without a length counts as 0, which makes an empty mask.
    if (k < placements.size() && placements[k].number == number)
        return placements[k].lword.value_or(0);
    for (const PlacedWord& placement : placements) {
        if (placement.number == number)
            return placement.lword.value_or(0);
    }
    return 0;
}

QString answerLine(const QList<ClueRecord>& clues, const QList<PlacedWord>& placements,
                   bool hasAnswers) {
    QString line;
    for (qsizetype k = 0; k < clues.size(); ++k) {
        line +=
            hasAnswers ? clues[k].answer : LengthMask(maskLength(placements, k, clues[k].number));
        // The space follows every entry, the last included: lengths 3 and 5 give "XXX XXXXX ". An
        // empty entry still leaves its space.
        line += u' ';
    }
    return line;
}

QString positionLine(const QList<PlacedWord>& placements) {
    QStringList entries;
    entries.reserve(placements.size());
    for (const PlacedWord& placement : placements) {
        // A missing coordinate leaves its side of the point empty, so x = 3 without y gives "3."
        // and the entry keeps its place in the row.
        const QString x = placement.x ? QString::number(*placement.x) : QString();
        const QString y = placement.y ? QString::number(*placement.y) : QString();
        entries.append(x + u'.' + y);
    }
    return entries.join(u' ');
}

} // namespace

QString LengthMask(int count) {
    return count > 0 ? QString(count, u'X') : QString();
}

QString cleanInformation(const QString& information) {
    const auto isEdge = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u' ';
    };
    // The kept part is [first, last); a text of nothing but spaces and line breaks ends with the
    // two equal and gives an empty string.
    qsizetype first = 0;
    qsizetype last = information.size();
    while (first < last && isEdge(information[first]))
        ++first;
    while (last > first && isEdge(information[last - 1]))
        --last;

    QString cleaned;
    cleaned.reserve(last - first);
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = information[i];
        // CR LF shrinks to a bare CR, while an LF with no CR kept before it stays. The result
        // therefore never holds the CR LF pair that ends the file's lines.
        if (c == u'\n' && !cleaned.isEmpty() && cleaned.back() == u'\r')
            continue;
        cleaned.append(c);
    }
    return cleaned;
}

Result<QByteArray> composeCrosswordFile(const CrosswordFileData& data) {
    QStringEncoder encoder = newEncoder();
    // Windows-1251 is not among the encodings Qt always carries, so the encoder may be unusable on
    // some systems.
    if (!encoder.isValid()) {
        return Result<QByteArray>::failure(
            QStringLiteral("Кодировка Windows-1251 недоступна: файл кроссворда не может "
                           "быть записан."));
    }
    const QString information = cleanInformation(data.information);

    QStringList lines;
    // The 18 fixed lines: 2 for title and information, 4 for the blank lines and headings of the
    // two question lists, and 3 for each of the four answer and position sections.
    lines.reserve(18 + data.cluesG.size() + data.cluesV.size());
    lines << QStringLiteral("rTQN#") + data.title << QStringLiteral("info#") + information;
    lines << QString() << QStringLiteral("(qh)");
    for (const ClueRecord& clue : data.cluesG)
        lines << clue.question;
    lines << QString() << QStringLiteral("(qv)");
    for (const ClueRecord& clue : data.cluesV)
        lines << clue.question;
    lines << QString() << QStringLiteral("(ah)")
          << answerLine(data.cluesG, data.coorG, data.hasAnswers);
    lines << QString() << QStringLiteral("(av)")
          << answerLine(data.cluesV, data.coorV, data.hasAnswers);
    lines << QString() << QStringLiteral("(ph)") << positionLine(data.coorG);
    lines << QString() << QStringLiteral("(pv)") << positionLine(data.coorV);

    QString text;
    for (const QString& line : std::as_const(lines))
        text += line + lineEnd;

    const QByteArray bytes = encoder.encode(text);
    // The error state covers the whole text, since it was encoded in a single call.
    if (!encoder.hasError())
        return bytes;

    // Only now look for the text that holds the character, to tell the user where it stands.
    QList<CheckedText> texts;
    texts.append({data.title, QStringLiteral("в названии кроссворда")});
    // The cleaned text is checked, because that is what was encoded.
    texts.append({information, QStringLiteral("в общей информации")});
    addClueTexts(texts, data.cluesG, true, data.hasAnswers);
    addClueTexts(texts, data.cluesV, false, data.hasAnswers);
    QString message = unencodableMessage(texts);
    // Encoding may fail though no single text shows a culprit; a failure still carries a message.
    if (message.isEmpty()) {
        message = QStringLiteral("Текст кроссворда не удалось перевести в кодировку "
                                 "Windows-1251, и файл кроссворда не может быть записан.");
    }
    return Result<QByteArray>::failure(message);
}
