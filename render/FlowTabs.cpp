// The flow builder's tab stops: Qt's stops from the paragraph's, and what is done to the
// paragraph's text once built so that its tabs land where word processors put them.
#include <QTextCursor>

#include <algorithm>

#include "render/FlowBuilder.h"
#include "render/TabOverhang.h"

namespace vellumor::render {

namespace {

// A left stop as Qt lays it out, in constant time: Qt measures the text from a left tab to the
// paragraph's end and then ignores it, which made each tab cost the whole paragraph (minutes for
// a few thousand tabs). A delimiter stop whose delimiter cannot occur in a paragraph (Qt's own
// paragraph separator) measures nothing and lands the text at the stop, as a left stop does.
QTextOption::Tab leftTab(qreal position) {
    return QTextOption::Tab(position, QTextOption::DelimiterTab, QChar::ParagraphSeparator);
}

QTextOption::Tab toQtTab(const rtf::TabStop& stop, qreal position) {
    switch (stop.kind) {
        case rtf::TabStop::Kind::Center: return QTextOption::Tab(position, QTextOption::CenterTab);
        case rtf::TabStop::Kind::Right: return QTextOption::Tab(position, QTextOption::RightTab);
        case rtf::TabStop::Kind::Decimal:
            return QTextOption::Tab(position, QTextOption::DelimiterTab, QChar('.'));
        default: return leftTab(position);
    }
}

}  // namespace

// Word processors measure tab stops from the text's left edge; Qt measures them from where
// the line starts. The stops are given for the first line, which is where tabs mostly are,
// with the default stops spelt out, since they too count from the edge.
// pullIn: a right-aligned stop past the right indent (a table of contents' page numbers in the
// margin) would break the line before it, as lines cannot run past the text's edge: the stop
// moves to that edge (and TabOverhang lets the line run past it where it can).
QList<QTextOption::Tab> FlowBuilder::qtTabs(const std::vector<rtf::TabStop>& tabs,
                                            const rtf::ParagraphFormat& format, int extraLeft,
                                            int widthTwips, bool pullIn) const {
    const Units& units = context_.units;
    const int lineStart = format.leftIndentTwips + format.firstLineIndentTwips + extraLeft;
    QList<QTextOption::Tab> result;
    int last = lineStart;
    const int rightEdge = widthTwips - format.rightIndentTwips + extraLeft;
    for (const rtf::TabStop& stop : tabs) {
        int position = stop.positionTwips + extraLeft;
        if (pullIn && stop.kind != rtf::TabStop::Kind::Left)
            position = std::min(position, rightEdge);
        if (position < lineStart) continue;
        result.append(toQtTab(stop, units.scaled(position - lineStart)));
        last = std::max(last, position);
    }
    const int step = std::max(context_.defaultTabTwips, 144);
    const int end = std::max(widthTwips, last) + extraLeft + step;
    for (int position = ((last - extraLeft) / step + 1) * step + extraLeft; position < end;
         position += step)
        result.append(leftTab(units.scaled(position - lineStart)));
    return result;
}

TabReach FlowBuilder::tabReach(const std::vector<rtf::TabStop>& tabs,
                               const rtf::ParagraphFormat& format, int extraLeft,
                               int widthTwips) const {
    TabReach reach;
    const int rightEdge = widthTwips - format.rightIndentTwips + extraLeft;
    int farthest = rightEdge;
    for (const rtf::TabStop& stop : tabs) {
        if (stop.kind == rtf::TabStop::Kind::Left) continue;
        reach.aligned = true;
        farthest = std::max(farthest, stop.positionTwips + extraLeft);
    }
    if (!reach.aligned) return reach;
    reach.pulledIn = farthest > rightEdge;
    reach.asWritten = reach.pulledIn ? qtTabs(tabs, format, extraLeft, widthTwips, false)
                                     : QList<QTextOption::Tab>{};
    return reach;
}

// After a paragraph with right, centre or decimal stops is built: the text aligned at a stop
// ends at a line break (TabOverhang), and text after such a tab that does not fit runs into
// the margin rather than wrapping, in left-to-right paragraphs whose lines start at their left.
// Note marks after what went in move with their text.
void FlowBuilder::finishTabs(const rtf::Paragraph& paragraph, const QTextBlock& block) {
    if (!tabReach_.aligned) return;
    registerPictures();
    shiftNoteMarks(endTabTextAtLineBreaks(block));
    const rtf::ParagraphFormat& format = paragraph.format;
    const bool leftAligned =
        format.alignment == rtf::Alignment::Left || format.alignment == rtf::Alignment::Justify;
    const bool plainMarker =
        !paragraph.marker || paragraph.marker->alignment == rtf::ListMarker::Alignment::Left;
    if (format.rightToLeft || !leftAligned || !plainMarker || !paragraph.shapes.empty()) return;
    shiftNoteMarks(letTabTextOverhang(document_, block, tabReach_, context_.units));
}

void FlowBuilder::shiftNoteMarks(const std::vector<int>& insertedAt) {
    if (insertedAt.empty() || !context_.notes) return;
    for (CollectedNote& note : *context_.notes) {
        const auto before = std::upper_bound(insertedAt.begin(), insertedAt.end(), note.position);
        note.position += static_cast<int>(before - insertedAt.begin());
    }
}

}  // namespace vellumor::render
