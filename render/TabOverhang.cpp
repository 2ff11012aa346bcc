#include "render/TabOverhang.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>

#include "render/FlowBuilder.h"
#include "render/PictureObject.h"

namespace vellumor::render {

namespace {

bool isAligned(const QTextOption::Tab& tab) {
    // Left stops are delimiter stops whose delimiter never occurs (see FlowBuilder).
    return tab.type == QTextOption::RightTab || tab.type == QTextOption::CenterTab ||
           (tab.type == QTextOption::DelimiterTab && tab.delimiter != QChar::ParagraphSeparator);
}

// The stop a tab starting `x` from its line's start goes to, as Qt picks it: a tab that starts
// on a stop (where the tab before it ended) goes to the next one, whichever way `x`, measured
// back from the laid-out line, was rounded.
const QTextOption::Tab* stopAfter(const QList<QTextOption::Tab>& tabs, qreal x) {
    constexpr qreal kRounding = 0.01;  // scaled units: far less than a twip
    for (const QTextOption::Tab& tab : tabs)
        if (tab.position > x + kRounding) return &tab;
    return nullptr;
}

// The width the text from `from` to `to` takes over the lines it is laid out on.
qreal textWidth(const QTextLayout& layout, int from, int to) {
    qreal width = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int start = std::max(from, line.textStart());
        const int end = std::min(to, line.textStart() + line.textLength());
        if (start < end) width += line.cursorToX(end) - line.cursorToX(start);
    }
    return width;
}

// The stops with the one a tab starting at `start` goes to moved out to `need` at least, so that
// the text after it keeps a space from the text before (Qt would set them flush).
QList<QTextOption::Tab> withRoomAfter(QList<QTextOption::Tab> tabs, qreal start, qreal need) {
    for (QTextOption::Tab& tab : tabs) {
        if (tab.position <= start) continue;
        if (isAligned(tab)) tab.position = std::max(tab.position, need);
        break;
    }
    return tabs;
}

}  // namespace

std::vector<int> endTabTextAtLineBreaks(const QTextBlock& block) {
    const QString text = block.text();
    std::vector<int> ends;
    bool afterTab = false;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QChar('\t')) afterTab = true;
        if (text[i] != QChar::LineSeparator || !afterTab) continue;
        ends.push_back(block.position() + i);
        afterTab = false;
    }
    QTextCursor cursor(block);
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        cursor.setPosition(*it);
        QTextCharFormat format = cursor.charFormat();
        format.setProperty(kTabSectionEndProperty, true);
        cursor.insertText(QStringLiteral("\t"), format);
    }
    return ends;
}

std::vector<int> letTabTextOverhang(QTextDocument& document, const QTextBlock& block,
                                    const TabReach& reach, const Units& units) {
    const QString text = block.text();
    const int tab = static_cast<int>(text.lastIndexOf(QChar('\t')));
    const int end = static_cast<int>(text.size());
    if (tab < 0 || tab + 1 >= end || text.indexOf(QChar::LineSeparator, tab) >= 0) return {};
    // The paragraph alone, laid out as the flow lays it out (pictures and indents take their
    // room without being drawn).
    QTextDocument probe;
    setUpLikeFlow(probe, document);
    static const std::vector<std::shared_ptr<DecodedPicture>> kNothingToDraw;
    probe.documentLayout()->registerHandler(kPictureObjectType,
                                            new PictureObject(kNothingToDraw, &probe));
    probe.setTextWidth(document.textWidth());
    QTextCursor from(&document);
    from.setPosition(block.position());
    from.setPosition(block.position() + end, QTextCursor::KeepAnchor);
    QTextCursor to(&probe);
    to.setBlockFormat(block.blockFormat());
    to.setBlockCharFormat(block.charFormat());
    to.insertFragment(from.selection());
    // The fragment brings the format of the block before it; the paragraph's own stops apply.
    to.setBlockFormat(block.blockFormat());
    probe.documentLayout()->documentSize();
    const QTextLayout& layout = *probe.begin().layout();
    const QTextLine tabLine = layout.lineForTextPosition(tab);
    if (!tabLine.isValid()) return {};
    const qreal start = units.scaledFromPx(tabLine.cursorToX(tab) - tabLine.x());
    const QList<QTextOption::Tab> stops = block.blockFormat().tabPositions();  // `stop` points here
    const QTextOption::Tab* stop = stopAfter(stops, start);
    if (!stop || !isAligned(*stop)) return {};
    const bool fits = layout.lineForTextPosition(end - 1).lineNumber() == tabLine.lineNumber();
    if (fits && !reach.pulledIn) return {};
    // A page number, not a passage: longer text after the tab wraps as before.
    const qreal width = textWidth(layout, tab + 1, end);
    if (width > tabLine.width() / 4) return {};
    const QTextBlockFormat format = block.blockFormat();
    // Lines ended by a separator are not justified.
    if (tabLine.lineNumber() > 0 && format.alignment().testFlag(Qt::AlignJustify)) return {};

    std::vector<int> breaks;
    for (int i = 1; i <= tabLine.lineNumber(); ++i)
        breaks.push_back(block.position() + layout.lineAt(i).textStart());
    QTextCursor cursor(block);
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
        cursor.setPosition(*it);
        cursor.insertText(QString(QChar::LineSeparator));
    }
    // Qt never lets a line pass the frame's right edge, only a line it may not break.
    QTextBlockFormat unbroken = format;
    unbroken.setNonBreakableLines(true);
    const QFontMetricsF metrics(to.charFormat().font(), document.documentLayout()->paintDevice());
    const qreal after = stop->type == QTextOption::CenterTab ? width / 2 : width;
    const qreal need = start + units.scaledFromPx(metrics.horizontalAdvance(' ') + after);
    unbroken.setTabPositions(
        withRoomAfter(reach.pulledIn ? reach.asWritten : format.tabPositions(), start, need));
    cursor.setBlockFormat(unbroken);
    return breaks;
}

}  // namespace vellumor::render
