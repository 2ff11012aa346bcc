#include "render/Decorations.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPen>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vellumor::render {

namespace {

QChar leaderCharacter(rtf::TabStop::Leader leader) {
    switch (leader) {
        case rtf::TabStop::Leader::Hyphens: return QChar('-');
        case rtf::TabStop::Leader::Underline:
        case rtf::TabStop::Leader::ThickLine: return QChar('_');
        case rtf::TabStop::Leader::Equals: return QChar('=');
        case rtf::TabStop::Leader::MiddleDots: return QChar(0x00B7);
        default: return QChar('.');
    }
}

QTextCharFormat formatAt(const QTextBlock& block, int index) {
    const int position = block.position() + index;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() <= position && position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    return block.charFormat();
}

// The leader of the stop a tab starting at `start` (from the paragraph's start edge) goes to.
rtf::TabStop::Leader leaderFor(const BlockDecoration* decoration, qreal start, const Units& units) {
    if (!decoration) return rtf::TabStop::Leader::None;
    const auto stop =
        std::find_if(decoration->tabs.begin(), decoration->tabs.end(),
                     [&](const rtf::TabStop& s) { return units.px(s.positionTwips) > start + 1; });
    return stop != decoration->tabs.end() ? stop->leader : rtf::TabStop::Leader::None;
}

// Fills the gap each tab leaves before a stop that has a leader, flush with the stop's side
// (its left one in a right-to-left paragraph, where the gap runs leftwards from the tab).
// A tab without a leader is filled with spaces: invisible, but the PDF's text then reads
// across the gap as one line ("1. First item") instead of as two columns.
// Only the lines in the clip: a paragraph over many pages is painted a page at a time.
void paintTabs(QPainter& painter, const QTextBlock& block, const QPointF& origin,
               const BlockDecoration* decoration, const QRectF& clip, const Units& units) {
    const QString text = block.text();
    const QTextLayout* layout = block.layout();
    const bool rightToLeft = decoration && decoration->rightToLeft;
    for (int i = text.indexOf(QChar('\t')); i >= 0; i = text.indexOf(QChar('\t'), i + 1)) {
        const QTextLine line = layout->lineForTextPosition(i);
        if (!line.isValid() || formatAt(block, i).hasProperty(kTabSectionEndProperty)) continue;
        const qreal top = origin.y() + line.y();
        if (top >= clip.bottom() || top + line.height() <= clip.top()) continue;
        const qreal a = line.cursorToX(i), b = line.cursorToX(i + 1);
        const qreal x0 = std::min(a, b), x1 = std::max(a, b);
        const qreal start = rightToLeft ? units.px(decoration->startEdgeTwips) - x1 : x0;
        const rtf::TabStop::Leader leader = leaderFor(decoration, start, units);
        const QFont font = formatAt(block, i).font();
        const QFontMetricsF metrics(font, painter.device());
        const QChar c = leader == rtf::TabStop::Leader::None ? QChar(' ') : leaderCharacter(leader);
        const qreal advance = metrics.horizontalAdvance(c);
        if (advance <= 0) continue;
        const qreal space = x1 - x0 - advance * 0.5;
        const int count = static_cast<int>(space / advance);
        if (count <= 0) continue;
        painter.setFont(font);
        painter.setPen(Qt::black);
        const qreal baseline = origin.y() + line.y() + line.ascent();
        const qreal left = rightToLeft ? x0 : x1 - count * advance;
        painter.drawText(QPointF(origin.x() + left, baseline), QString(count, c));
    }
}

bool hasHeavyUnderline(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().hasProperty(kHeavyUnderlineProperty)) return true;
    return false;
}

// Double and thick underlines: a second rule a rule's width under Qt's single one, or one
// right under it, along each line's part of the run (spaces and tabs included, as Qt's own rule).
void paintHeavyUnderlines(QPainter& painter, const QTextBlock& block, const QPointF& origin,
                          const QRectF& clip) {
    const QTextLayout* layout = block.layout();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!format.hasProperty(kHeavyUnderlineProperty)) continue;
        const bool thick =
            format.intProperty(kHeavyUnderlineProperty) == static_cast<int>(rtf::Underline::Thick);
        const QFontMetricsF metrics(format.font(), painter.device());
        const qreal width = std::max<qreal>(metrics.lineWidth(), 1);
        const QColor color = format.underlineColor().isValid() ? format.underlineColor()
                             : format.foreground().style() != Qt::NoBrush
                                 ? format.foreground().color()
                                 : QColor(Qt::black);
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        for (int i = start; i < end;) {
            const QTextLine line = layout->lineForTextPosition(i);
            if (!line.isValid()) break;
            const int lineEnd = std::min(end, line.textStart() + line.textLength());
            const qreal baseline = origin.y() + line.y() + line.ascent();
            if (baseline >= clip.top() && baseline - line.ascent() < clip.bottom()) {
                const qreal x0 = origin.x() + line.cursorToX(i);
                const qreal x1 = origin.x() + line.cursorToX(lineEnd);
                const qreal y = baseline + metrics.underlinePos() + ((thick ? width : width * 2));
                painter.setPen(QPen(color, width));
                painter.drawLine(QPointF(x0, y), QPointF(x1, y));
            }
            i = std::max(lineEnd, i + 1);
        }
    }
}

struct Box {
    qreal left, right, top, bottom;
};

Box blockBox(const QTextBlock& block, const QPointF& origin, const BlockDecoration& decoration,
             const Units& units) {
    const QTextLayout* layout = block.layout();
    qreal right = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        right = std::max(right, line.x() + line.width());
    }
    const qreal left = std::min(units.px(decoration.leftIndentTwips),
                                layout->lineCount() ? layout->lineAt(0).x() : right);
    const qreal height = layout->boundingRect().height();
    return {origin.x() + left, origin.x() + right, origin.y(), origin.y() + height};
}

void drawSide(QPainter& painter, const rtf::BorderLine& line, QPointF from, QPointF to,
              const Units& units) {
    if (!line.present()) return;
    QColor color = Qt::black;
    if (line.color) color = QColor(line.color->red, line.color->green, line.color->blue);
    QPen pen(color, units.px(std::max(line.widthTwips, 10)));
    if (line.style == rtf::BorderLine::Style::Dotted) pen.setStyle(Qt::DotLine);
    if (line.style == rtf::BorderLine::Style::Dashed) pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(from, to);
}

const BlockDecoration* decorationOf(const QTextBlock& block,
                                    const std::vector<BlockDecoration>& decorations) {
    if (!block.isValid()) return nullptr;
    const QVariant index = block.blockFormat().property(kDecorationProperty);
    if (!index.isValid()) return nullptr;
    const auto i = static_cast<std::size_t>(index.toInt());
    return i < decorations.size() ? &decorations[i] : nullptr;
}

// \pgbrdrsnap: a side near the page border's moves onto it, where the page border is drawn
// instead. Returns whether it moved.
bool snapSide(qreal& side, const std::optional<qreal>& pageBorder, qreal reach) {
    if (!pageBorder || std::abs(side - *pageBorder) > reach) return false;
    side = *pageBorder;
    return true;
}

// Consecutive paragraphs with the same borders share one box, as in word processors.
void paintBorders(QPainter& painter, const QTextBlock& block, const QPointF& origin,
                  const BuildContext& context, const Units& units) {
    const std::vector<BlockDecoration>& decorations = context.decorations;
    const BlockDecoration& decoration = *decorationOf(block, decorations);
    const rtf::Borders& borders = decoration.borders;
    const BlockDecoration* before = decorationOf(block.previous(), decorations);
    const BlockDecoration* after = decorationOf(block.next(), decorations);
    const bool joinsBefore = before && before->borders == borders;
    const bool joinsAfter = after && after->borders == borders;
    Box box = blockBox(block, origin, decoration, units);
    box.left -= units.px(borders.left.spacingTwips);
    box.right += units.px(borders.right.spacingTwips);
    if (!joinsBefore) box.top -= units.px(borders.top.spacingTwips);
    if (!joinsAfter) box.bottom += units.px(borders.bottom.spacingTwips);
    bool snappedLeft = false, snappedRight = false;
    if (const auto& snap = context.borderSnap; snap && snap->flow == block.document()) {
        snappedLeft = snapSide(box.left, snap->left, snap->reach);
        snappedRight = snapSide(box.right, snap->right, snap->reach);
    }
    painter.save();
    if (!joinsBefore)
        drawSide(painter, borders.top, {box.left, box.top}, {box.right, box.top}, units);
    else
        drawSide(painter, borders.between, {box.left, box.top}, {box.right, box.top}, units);
    if (!joinsAfter)
        drawSide(painter, borders.bottom, {box.left, box.bottom}, {box.right, box.bottom}, units);
    if (!snappedLeft)
        drawSide(painter, borders.left, {box.left, box.top}, {box.left, box.bottom}, units);
    if (!snappedRight)
        drawSide(painter, borders.right, {box.right, box.top}, {box.right, box.bottom}, units);
    painter.restore();
}

// One pass over the laid-out document: the blocks that have a decoration or a tab, by top.
DecoratedBlocks findDecoratedBlocks(const QTextDocument& document,
                                    const std::vector<BlockDecoration>& decorations) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    std::vector<DecoratedBlock> found;
    qreal tallest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!decorationOf(block, decorations) && !block.text().contains(QChar('\t')) &&
            !hasHeavyUnderline(block))
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        found.push_back({rect.top(), rect.bottom(), block.position()});
        tallest = std::max(tallest, rect.height());
    }
    std::stable_sort(
        found.begin(), found.end(),
        [](const DecoratedBlock& a, const DecoratedBlock& b) { return a.top < b.top; });
    return {document.revision(), std::move(found), tallest};
}

}  // namespace

void paintDecorations(QPainter& painter, const QTextDocument& document, const BuildContext& context,
                      const QRectF& clip, const Units& units) {
    DecoratedBlocks& found = context.decoratedBlocks[&document];
    if (found.revision != document.revision())
        found = findDecoratedBlocks(document, context.decorations);
    const std::vector<DecoratedBlock>& blocks = found.blocks;
    // Only blocks starting less than the tallest block's height above the clip can reach it.
    auto it =
        std::lower_bound(blocks.begin(), blocks.end(), clip.top() - found.tallest,
                         [](const DecoratedBlock& block, qreal top) { return block.top < top; });
    for (; it != blocks.end() && it->top < clip.bottom(); ++it) {
        if (it->bottom <= clip.top()) continue;
        const QTextBlock block = document.findBlock(it->position);
        const BlockDecoration* decoration = decorationOf(block, context.decorations);
        const QPointF origin(document.documentLayout()->blockBoundingRect(block).topLeft());
        painter.save();
        paintTabs(painter, block, origin, decoration, clip, units);
        paintHeavyUnderlines(painter, block, origin, clip);
        if (decoration) {
            const rtf::Borders& b = decoration->borders;
            if (b.top.present() || b.bottom.present() || b.left.present() || b.right.present())
                paintBorders(painter, block, origin, context, units);
        }
        painter.restore();
    }
}

}  // namespace vellumor::render
