#pragma once
// Page-breaking rules QTextDocument does not know, applied after its layout by moving
// paragraphs to the next page: keep with next, keep lines together, no single first line of
// a paragraph at the foot of a page.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <vector>

#include "render/Units.h"

namespace vellumor::render {

// The room a line takes in its paragraph, from the paragraph's top (document units). With an
// exact line height Qt sets the text 4/5 of the height down from the room's top, so a line
// taller than its room starts above it; pages are cut between rooms.
struct LineRoom {
    qreal top = 0, height = 0;
};
LineRoom lineRoom(const QTextBlock& block, const QTextLine& line);

// The document is laid out with pages of pageHeight (document units). Stops after a time
// budget on very long documents: the rules are a nicety, the text must come out.
void applyKeepRules(QTextDocument& document, qreal pageHeight);

// Splits the paragraph before its line `line` (> 0); the rest becomes a paragraph of its own
// that starts the next page. Returns the document position where the new paragraph starts.
int moveLinesToNextPage(QTextDocument& document, const QTextBlock& block, int line);

// Splits the paragraph before its line `line` (> 0): the rest has no space before or first-line
// indent, then takes what `restChanges` sets. Returns where the new paragraph starts.
int splitBeforeLine(QTextDocument& document, const QTextBlock& block, int line,
                    const QTextBlockFormat& restChanges);

// Where the text on each of the flow's first `pages` pages ends (document units, from the
// page's top): for centring a page's text vertically.
std::vector<qreal> contentBottoms(const QTextDocument& document, qreal pageHeight, int pages);

// \vertalj: on each page the room under the text (rooms[page], document units) is shared out
// between the paragraphs that start on it, as extra space above each but the first.
void justifyVertically(QTextDocument& document, qreal pageHeight, const std::vector<qreal>& rooms,
                       const Units& units);

// Drops a "page break before" from the flow's first paragraph: at the top of a fresh page it
// would leave that page empty.
void dropLeadingPageBreak(QTextDocument& document);

}  // namespace vellumor::render
