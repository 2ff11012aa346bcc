#pragma once
// Footnotes at the foot of the page their mark is on. QTextDocument pages all have one height,
// so room for the notes is made by moving the text that would stand where they go to the next
// page: a paragraph is split at the first line that does not fit, and its rest starts the next
// page.
#include <QTextDocument>

#include <vector>

namespace vellumor::render {

struct FootnoteArea {
    std::vector<std::size_t> notes;  // indexes into the marks given, in order
    qreal height = 0;                // room taken from the page's text, separator included
};

// markPositions: where each note's mark is in the document (updated as text moves); noteHeights:
// each note laid out at the page's width; separator: the space above the notes for the rule.
// Returns one area per page of the document after the text has been moved.
std::vector<FootnoteArea> placeFootnotes(QTextDocument& document, std::vector<int>& markPositions,
                                         const std::vector<qreal>& noteHeights, qreal separator);

}  // namespace vellumor::render
