#pragma once
// Footnotes at the foot of the page their mark is on. QTextDocument pages all have one height,
// so room for the notes is made by moving the text that would stand where they go to the next
// page: a paragraph is split at the first line that does not fit, and its rest starts the next
// page.
#include <QTextDocument>

#include <functional>
#include <vector>

namespace vellumor::render {

struct FootnoteArea {
    std::vector<std::size_t> notes;  // indexes into the marks given, in order
    qreal height = 0;                // room taken from the page's text, separator included
    qreal separator = 0;             // the room at its top for the rule (0: none is drawn)
};

// What placing notes needs to know of the pages besides their height.
struct NotePages {
    qreal separator = 0;  // the space above a page's notes for the rule
    // The flow's first `sharedPages` pages share their sheet with earlier text: they are
    // `shortenedBy` shorter, and with `followsNotes` their notes go under the earlier text's
    // notes, without a rule of their own.
    int sharedPages = 0;
    qreal shortenedBy = 0;
    bool followsNotes = false;
    // When set, called for every page of the flow in order before the page's notes are placed
    // (unequal columns give the page's paragraphs its column's width there); returns where it
    // split a paragraph (the new paragraph's position) or -1.
    std::function<int(int page)> preparePage;
};

// markPositions: where each note's mark is in the document (updated as text moves); noteHeights:
// each note laid out at the page's width. Returns one area per page of the document after the
// text has been moved.
std::vector<FootnoteArea> placeFootnotes(QTextDocument& document, std::vector<int>& markPositions,
                                         const std::vector<qreal>& noteHeights,
                                         const NotePages& pages);

}  // namespace vellumor::render
