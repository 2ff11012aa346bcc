#include "render/NoteNumbers.h"

#include <QTextCursor>

#include <algorithm>
#include <utility>

#include "rtf/NumberFormats.h"

namespace vellumor::render {

QString noteNumberText(int count, const rtf::NoteNumbering& numbering) {
    const int n = numbering.start + count - 1;
    return QString::fromStdString(rtf::formatNumber(n, static_cast<int>(numbering.format)));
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
