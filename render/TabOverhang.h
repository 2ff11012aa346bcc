#pragma once
// Text after a right, centre or decimal tab that does not fit before the text's right edge
// overhangs into the margin, as word processors print a table of contents' page number after a
// long title, instead of wrapping to a line of its own; a stop past the right edge applies.
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include <vector>

#include "render/Units.h"

namespace vellumor::render {

// A paragraph's stops as written. Qt cannot let a line run past the text's edge, so the block
// first gets them pulled in to that edge; the stops as written apply where the line may overhang.
struct TabReach {
    QList<QTextOption::Tab> asWritten;
    bool aligned = false;   // the paragraph has a right, centre or decimal stop
    bool pulledIn = false;  // some aligned stop was moved to the edge for the block
};

// For `block`, the paragraph just appended (left-to-right, left-aligned or justified, with no
// objects but pictures): when the text after its last tab goes to an aligned stop and does not
// fit there on the tab's line (or the stop lies past the edge), the lines before the tab's end
// where they did at the text's width (line separators go in) and the block's lines may no
// longer break, so that the tab's line runs past the edge. Returns the document positions where
// separators went in, ascending, as they were before the insertion.
// Qt aligns the text after a right or centre tab up to the next tab, across a line break: a tab
// before each line break in `block` that follows a tab ends that text there (at the line's end,
// it takes no room; nothing is drawn in it: its format has kTabSectionEndProperty). Returns the
// positions where tabs went in, as letTabTextOverhang does.
inline constexpr int kTabSectionEndProperty = QTextFormat::UserProperty + 40;
std::vector<int> endTabTextAtLineBreaks(const QTextBlock& block);

std::vector<int> letTabTextOverhang(QTextDocument& document, const QTextBlock& block,
                                    const TabReach& reach, const Units& units);

}  // namespace vellumor::render
