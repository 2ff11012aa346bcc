#include "render/NoteNumbers.h"

#include <QTextCursor>

#include <algorithm>
#include <utility>

namespace vellumor::render {

namespace {

QString romanLower(int n) {
    static const std::pair<int, const char*> kNumerals[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString result;
    for (const auto& [value, numeral] : kNumerals)
        while (n >= value) {
            result += QLatin1String(numeral);
            n -= value;
        }
    return result;
}

// a..z, then aa..zz, as word processors letter notes.
QString letters(int n, char first) {
    const int repeat = std::min((n - 1) / 26 + 1, 50);
    return QString(repeat, QChar(first + (n - 1) % 26));
}

// *, dagger, double dagger, section sign; then each of them twice, three times ...
QString chicago(int n) {
    static const char16_t kSigns[] = {u'*', u'\u2020', u'\u2021', u'\u00a7'};
    const int repeat = std::min((n - 1) / 4 + 1, 50);
    return QString(repeat, QChar(kSigns[(n - 1) % 4]));
}

}  // namespace

QString noteNumberText(int count, const rtf::NoteNumbering& numbering) {
    using F = rtf::NoteNumbering::Format;
    const int n = numbering.start + count - 1;
    if (n <= 0 ||
        (n >= 4000 && (numbering.format == F::LowerRoman || numbering.format == F::UpperRoman)))
        return QString::number(n);
    switch (numbering.format) {
        case F::LowerLetter: return letters(n, 'a');
        case F::UpperLetter: return letters(n, 'A');
        case F::LowerRoman: return romanLower(n);
        case F::UpperRoman: return romanLower(n).toUpper();
        case F::Chicago: return chicago(n);
        default: return QString::number(n);
    }
}

std::vector<std::size_t> numberNotesPerPage(QTextDocument& body, std::vector<CollectedNote>& notes,
                                            const std::vector<int>& markPositions,
                                            const std::vector<FootnoteArea>& pages) {
    std::vector<std::pair<std::size_t, QString>> changes;
    for (const FootnoteArea& page : pages) {
        int count = 0;
        for (std::size_t index : page.notes) {
            const CollectedNote& note = notes[index];
            if (!note.numbering || note.numbering->restart != rtf::NoteNumbering::Restart::EachPage)
                continue;
            QString mark = noteNumberText(++count, *note.numbering);
            if (mark != note.mark) changes.emplace_back(index, std::move(mark));
        }
    }
    // A mark in the flow is where the placement left it; one in a table cell stays where the
    // cell's text has it.
    const auto markAt = [&](std::size_t index) {
        const CollectedNote& note = notes[index];
        const bool inFlow = !note.markDocument || note.markDocument == &body;
        return std::pair{inFlow ? &body : note.markDocument,
                         inFlow ? markPositions[index] : note.markPosition};
    };
    // From the last mark back, so that a changed length does not move the marks still to do.
    std::sort(changes.begin(), changes.end(), [&](const auto& a, const auto& b) {
        return markAt(a.first).second > markAt(b.first).second;
    });
    std::vector<std::size_t> changed;
    for (auto& [index, mark] : changes) {
        CollectedNote& note = notes[index];
        const auto [document, position] = markAt(index);
        QTextCursor cursor(document);
        cursor.setPosition(position);
        cursor.setPosition(position + static_cast<int>(note.mark.size()), QTextCursor::KeepAnchor);
        if (cursor.selectedText() == note.mark) cursor.insertText(mark, cursor.charFormat());
        note.mark = std::move(mark);
        changed.push_back(index);
    }
    return changed;
}

}  // namespace vellumor::render
