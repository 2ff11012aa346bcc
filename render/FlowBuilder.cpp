#include "render/FlowBuilder.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <variant>

#include "render/LineMetrics.h"
#include "render/NoteNumbers.h"
#include "render/PictureDecoder.h"
#include "render/PictureObject.h"
#include "render/Shapes.h"

namespace vellumor::render {

namespace {

// Absolute, so that the side is the one the writer meant: in a right-to-left paragraph "left"
// is the paragraph's start, its right side.
Qt::Alignment toQtAlignment(rtf::Alignment alignment, bool rightToLeft) {
    const Qt::Alignment start = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment end = rightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    switch (alignment) {
        case rtf::Alignment::Center: return Qt::AlignHCenter;
        case rtf::Alignment::Right: return end | Qt::AlignAbsolute;
        case rtf::Alignment::Justify: return Qt::AlignJustify;
        default: return start | Qt::AlignAbsolute;
    }
}

// The paragraph's tab stops with the one word processors add at a hanging indent: a list
// label followed by a tab then lines its text up with the following lines.
std::vector<rtf::TabStop> effectiveTabs(const rtf::ParagraphFormat& format) {
    std::vector<rtf::TabStop> tabs;
    for (const rtf::TabStop& stop : format.tabs)
        if (stop.kind != rtf::TabStop::Kind::Bar) tabs.push_back(stop);
    if (format.firstLineIndentTwips < 0) {
        const int hanging = format.leftIndentTwips;
        const bool present = std::any_of(tabs.begin(), tabs.end(), [hanging](const auto& stop) {
            return stop.positionTwips == hanging;
        });
        if (!present) tabs.push_back(rtf::TabStop{hanging, rtf::TabStop::Kind::Left, {}});
    }
    std::sort(tabs.begin(), tabs.end(),
              [](const auto& a, const auto& b) { return a.positionTwips < b.positionTwips; });
    return tabs;
}

bool hasLeader(const std::vector<rtf::TabStop>& tabs) {
    return std::any_of(tabs.begin(), tabs.end(), [](const rtf::TabStop& stop) {
        return stop.leader != rtf::TabStop::Leader::None;
    });
}

bool hasBorder(const rtf::Borders& borders) {
    return borders.top.present() || borders.bottom.present() || borders.left.present() ||
           borders.right.present();
}

// The format an empty paragraph's line takes: an empty run's, else the flow's last one.
std::optional<rtf::CharFormat> emptyParagraphFormat(const rtf::Paragraph& paragraph) {
    for (const rtf::Inline& item : paragraph.content)
        if (const auto* run = std::get_if<rtf::TextRun>(&item)) return run->format;
    if (paragraph.marker) return paragraph.marker->format;
    return std::nullopt;
}

// A run written against its paragraph's direction (\rtlch in a left-to-right paragraph, \ltrch
// in a right-to-left one) is embedded in its own direction, so that its spaces and punctuation
// stay with it as in word processors; Qt's bidi algorithm then orders the line.
QString withRunDirection(const QString& text, rtf::CharFormat::Direction direction,
                         bool rightToLeftParagraph) {
    using Direction = rtf::CharFormat::Direction;
    if (direction == Direction::Default ||
        (direction == Direction::RightToLeft) == rightToLeftParagraph)
        return text;
    const QChar embedding(direction == Direction::RightToLeft ? 0x202B : 0x202A);
    return embedding + text + QChar(0x202C);
}

// Words-only underline: the spaces and tabs between the words stay bare.
void insertWordsUnderlined(QTextCursor& cursor, const QString& text,
                           const QTextCharFormat& format) {
    QTextCharFormat bare = format;
    bare.setFontUnderline(false);
    qsizetype start = 0;
    while (start < text.size()) {
        const bool space = text[start].isSpace();
        qsizetype end = start;
        while (end < text.size() && text[end].isSpace() == space) ++end;
        cursor.insertText(text.mid(start, end - start), space ? bare : format);
        start = end;
    }
}

}  // namespace

// The font that sets the paragraph's line height: its largest one.
FlowBuilder::LineContent FlowBuilder::lineContent(const rtf::Paragraph& paragraph,
                                                  const QFont& emptyLineFont) const {
    LineContent line{emptyLineFont, false};
    const rtf::CharFormat* tallest = nullptr;
    for (const rtf::Inline& item : paragraph.content) {
        if (const auto* run = std::get_if<rtf::TextRun>(&item)) {
            if (!run->text.empty() &&
                (!tallest || run->format.fontSizeHalfPoints > tallest->fontSizeHalfPoints))
                tallest = &run->format;
            if (run->text.find('\t') != std::string::npos) line.indentAsObject = true;
        } else if (std::holds_alternative<rtf::InlinePicture>(item)) {
            line.hasPicture = true;
        }
    }
    if (tallest) line.font = toQtFormat(*tallest, context_.fonts, context_.units).font();
    // Tabs on a later line measure from the same origin as on the first (a hanging indent keeps
    // Qt's indent: an object cannot be narrower than nothing).
    line.indentAsObject =
        line.indentAsObject && paragraph.format.firstLineIndentTwips != 0 && !paragraph.marker;
    return line;
}

void setUpLikeFlow(QTextDocument& document, const QTextDocument& flow) {
    // Settings before the layout: a document lays itself out again on every change once it has
    // one, and a layout before the flow's font and device loads faces nobody prints with.
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
    document.setDefaultFont(flow.defaultFont());
    document.setDefaultTextOption(flow.defaultTextOption());
    document.documentLayout()->setPaintDevice(flow.documentLayout()->paintDevice());
}

FlowBuilder::FlowBuilder(QTextDocument& document, BuildContext& context)
    : document_(document), context_(context) {}

void FlowBuilder::setExtraIndent(int leftTwips, int rightTwips) {
    extraLeftTwips_ = leftTwips;
    extraRightTwips_ = rightTwips;
}

void FlowBuilder::nestIn(int depth, const std::optional<rtf::CharFormat>& lastFormat) {
    top_.depth = depth;
    top_.lastFormat = lastFormat;
}

void FlowBuilder::appendBlocks(QTextCursor& cursor, const std::vector<rtf::Block>& blocks,
                               int widthTwips) {
    top_.widthTwips = widthTwips;
    appendBlocksTo(cursor, blocks, top_);
}

void FlowBuilder::finish() {
    finishFlow(top_);
}

void FlowBuilder::appendBlocksTo(QTextCursor& cursor, const std::vector<rtf::Block>& blocks,
                                 FlowState& state) {
    for (const rtf::Block& block : blocks) {
        if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block.content))
            appendParagraph(cursor, *paragraph, state, nullptr);
        else
            appendTable(cursor, std::get<rtf::Table>(block.content), state);
    }
}

void FlowBuilder::finishFlow(FlowState& state) {
    // Space after the last paragraph of a flow (or before a table) belongs to that paragraph.
    if (state.previous.isValid() && state.pendingSpaceAfter > 0) {
        QTextBlockFormat format = state.previous.blockFormat();
        format.setBottomMargin(context_.units.scaled(state.pendingSpaceAfter));
        QTextCursor(state.previous).setBlockFormat(format);
    }
    state.previous = QTextBlock();
    state.pendingSpaceAfter = 0;
    state.previousStyle = -1;
}

// Multiple line spacing grows each line by a share of its font's height. Qt's proportional
// height would multiply whole lines, so a line holding a tall picture would grow by the same
// share and could push the picture off its page.
void FlowBuilder::setMultipleSpacing(QTextBlockFormat& format, double multiple,
                                     const QFont& font) const {
    const QPaintDevice* device = document_.documentLayout()->paintDevice();
    const qreal excess = lineHeightExcess(font, device);
    if (multiple == 1.0 && excess == 0) return;  // the common case: nothing to correct
    const qreal natural = QFontMetricsF(font, device).lineSpacing();
    const qreal extra = multiple * (natural - excess) - natural;
    if (std::abs(extra) < 0.01) return;
    format.setLineHeight(context_.units.scaledFromPx(extra), QTextBlockFormat::LineDistanceHeight);
}

// "At least" spacing below the font's own line height changes nothing; above it the line
// takes the given height. A picture's line keeps Qt's minimum, which grows to hold it.
void FlowBuilder::setAtLeastSpacing(QTextBlockFormat& format, int twips, const QFont& font,
                                    bool hasPicture) const {
    const QPaintDevice* device = document_.documentLayout()->paintDevice();
    const qreal excess = lineHeightExcess(font, device);
    const Units& units = context_.units;
    if (excess == 0 || hasPicture) {
        format.setLineHeight(units.scaled(twips), QTextBlockFormat::MinimumHeight);
        return;
    }
    const qreal natural = QFontMetricsF(font, device).lineSpacing();
    const qreal extra = std::max(units.px(twips), natural - excess) - natural;
    format.setLineHeight(units.scaledFromPx(extra), QTextBlockFormat::LineDistanceHeight);
}

void FlowBuilder::setLineSpacing(QTextBlockFormat& result, const rtf::ParagraphFormat& format,
                                 const LineContent& line) const {
    if (format.lineSpacing == 0)
        setMultipleSpacing(result, 1.0, line.font);
    else if (format.lineSpacingMultiple && format.lineSpacing > 0)
        setMultipleSpacing(result, format.lineSpacing / 240.0, line.font);
    else if (format.lineSpacing > 0)
        setAtLeastSpacing(result, limitSpacing(format.lineSpacing), line.font, line.hasPicture);
    else
        result.setLineHeight(context_.units.scaled(limitSpacing(-format.lineSpacing)),
                             QTextBlockFormat::FixedHeight);
}

// Space or line heights beyond a page (damaged documents) would only print empty pages.
int FlowBuilder::limitSpacing(int twips) const {
    const int most = context_.maxPictureHeightTwips > 0 ? context_.maxPictureHeightTwips : 31680;
    return std::clamp(twips, 0, most);
}

constexpr int kAutoSpacingTwips = 280;

// The room above a paragraph. Word processors add the space after one paragraph to the space
// before the next (Qt would take the larger). Word's automatic spacing is 14 pt and, as between
// paragraphs of a web page, overlaps the space above it; there is none before the first
// paragraph of a flow (the document, a table cell) or of a page it starts. Between paragraphs
// of one style, one that asks for it (\contextualspace) leaves its own space out.
int FlowBuilder::spaceAbove(const rtf::ParagraphFormat& format, const FlowState& state) {
    const bool sameStyle = state.previousStyle == format.styleIndex;
    const int after = sameStyle && state.previousContextualSpace ? 0 : state.pendingSpaceAfter;
    if (sameStyle && format.contextualSpace) return after;
    if (!format.spaceBeforeAuto) return format.spaceBeforeTwips + after;
    if (!state.previous.isValid() || format.pageBreakBefore) return after;
    return std::max(kAutoSpacingTwips, after);
}

QTextBlockFormat FlowBuilder::blockFormat(const rtf::ParagraphFormat& format, FlowState& state,
                                          const LineContent& line) {
    const Units& units = context_.units;
    const bool topLevel = state.depth == 0;
    const int extraLeft = topLevel ? extraLeftTwips_ : 0;
    const int extraRight = topLevel ? extraRightTwips_ : 0;
    // A right-to-left paragraph's indents mirror: \li is its start's, on the right. The
    // section's extra indents stay on their sides.
    const bool rightToLeft = format.rightToLeft;
    const int startExtra = rightToLeft ? extraRight : extraLeft;
    const int leftIndent =
        (rightToLeft ? format.rightIndentTwips : format.leftIndentTwips) + extraLeft;
    const int rightIndent =
        (rightToLeft ? format.leftIndentTwips : format.rightIndentTwips) + extraRight;
    QTextBlockFormat result;
    result.setAlignment(toQtAlignment(format.alignment, rightToLeft));
    result.setLeftMargin(units.px(leftIndent));
    result.setRightMargin(units.px(rightIndent));
    result.setTextIndent(line.indentAsObject ? 0 : units.px(format.firstLineIndentTwips));
    result.setTopMargin(units.scaled(limitSpacing(spaceAbove(format, state))));
    result.setBottomMargin(0);
    setLineSpacing(result, format, line);
    const std::vector<rtf::TabStop> tabs = effectiveTabs(format);
    // Qt measures tabs from the line's start, on the right in a right-to-left line; with the
    // indent as an object every line starts at the left indent.
    rtf::ParagraphFormat tabOrigin = format;
    if (line.indentAsObject) tabOrigin.firstLineIndentTwips = 0;
    result.setTabPositions(qtTabs(tabs, tabOrigin, startExtra, state.widthTwips, true));
    tabReach_ = tabReach(tabs, tabOrigin, startExtra, state.widthTwips);
    if ((format.pageBreakBefore || format.columnBreakBefore) && topLevel)
        result.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (format.columnBreakBefore && topLevel) result.setProperty(kColumnBreakProperty, true);
    result.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    if (format.shading) {
        const rtf::Color& c = *format.shading;
        result.setBackground(QColor(c.red, c.green, c.blue));
    }
    if (format.keepWithNext) result.setProperty(kKeepWithNextProperty, true);
    if (format.keepTogether) result.setProperty(kKeepTogetherProperty, true);
    if (hasLeader(tabs) || hasBorder(format.borders)) {
        BlockDecoration decoration;
        for (rtf::TabStop stop : tabs) {
            stop.positionTwips += startExtra;
            decoration.tabs.push_back(stop);
        }
        decoration.rightToLeft = rightToLeft;
        decoration.startEdgeTwips = rightToLeft ? extraLeft + state.widthTwips : 0;
        decoration.borders = format.borders;
        decoration.leftIndentTwips = leftIndent;
        decoration.rightIndentTwips = rightIndent;
        result.setProperty(kDecorationProperty, static_cast<int>(context_.decorations.size()));
        context_.decorations.push_back(std::move(decoration));
    }
    return result;
}

// Qt drops the space before a flow's first block; word processors keep it at the top of the
// document. A block of no height in front makes the paragraph a second block, which keeps it
// (the spacer takes over a page break before, which only it can honour).
void FlowBuilder::insertSpacer(QTextCursor& cursor, QTextBlockFormat& paragraphFormat) {
    QTextBlockFormat spacer;
    spacer.setLineHeight(0.01, QTextBlockFormat::FixedHeight);
    spacer.setPageBreakPolicy(paragraphFormat.pageBreakPolicy());
    paragraphFormat.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    cursor.setBlockFormat(spacer);
    cursor.insertBlock();
}

// A centred or right-aligned list label (\leveljc) sits against the first line's indent: the
// line starts earlier by the label's share, and the tab stops, which Qt measures from the
// line's start, move by as much to stay where they were.
void FlowBuilder::alignMarker(const rtf::ListMarker& marker, QTextBlockFormat& format) const {
    if (marker.alignment == rtf::ListMarker::Alignment::Left) return;
    const QTextCharFormat markerFormat = toQtFormat(marker.format, context_.fonts, context_.units);
    const qreal width =
        QFontMetricsF(markerFormat.font(), document_.documentLayout()->paintDevice())
            .horizontalAdvance(textForDrawing(marker.text, marker.format));
    const qreal shift = marker.alignment == rtf::ListMarker::Alignment::Right ? width : width / 2;
    format.setTextIndent(format.textIndent() - shift);
    QList<QTextOption::Tab> tabs = format.tabPositions();
    for (QTextOption::Tab& tab : tabs) tab.position += context_.units.scaledFromPx(shift);
    format.setTabPositions(tabs);
}

void FlowBuilder::appendParagraph(QTextCursor& cursor, const rtf::Paragraph& paragraph,
                                  FlowState& state, const CollectedNote* noteMark) {
    std::optional<rtf::CharFormat> markFormat = emptyParagraphFormat(paragraph);
    if (!markFormat) markFormat = state.lastFormat;
    const QTextCharFormat charFormat =
        toQtFormat(markFormat.value_or(rtf::CharFormat{}), context_.fonts, context_.units);
    const LineContent line = lineContent(paragraph, charFormat.font());
    QTextBlockFormat format = blockFormat(paragraph.format, state, line);
    if (paragraph.marker) alignMarker(*paragraph.marker, format);
    // A table cell's flow keeps that space through its row (see TableLayout).
    if (state.blockUnused && state.depth == 0 && format.topMargin() > 0 &&
        cursor.block() == document_.begin())
        insertSpacer(cursor, format);
    startBlock(cursor, state, format, charFormat);
    if (!paragraph.shapes.empty()) {
        anchorShapes(cursor, paragraph.shapes, state.widthTwips, state.depth == 0, context_);
        // A line holding only a float would have no height: an empty paragraph keeps its line.
        if (paragraph.content.empty() && !paragraph.marker && cursor.block().length() > 1)
            cursor.insertText(QStringLiteral(" "), charFormat);
    }
    if (line.indentAsObject) insertIndent(cursor, paragraph.format.firstLineIndentTwips);
    if (noteMark) {
        // The number at the foot as the note's own text formats it; raised when it gives none.
        const rtf::NoteReference& note = *noteMark->note;
        rtf::CharFormat mark = note.numberFormat.value_or(note.format);
        if (!note.numberFormat) mark.position = rtf::VerticalPosition::Superscript;
        cursor.insertText(noteMark->mark, noteMarkFormat(mark, noteMark->mark));
    }
    if (paragraph.marker) {
        const rtf::ListMarker& marker = *paragraph.marker;
        QTextCharFormat markerFormat = toQtFormat(marker.format, context_.fonts, context_.units);
        const QString label = textForDrawing(marker.text, marker.format);
        addEastAsianFallback(markerFormat, label);  // 一、 二、 as in text
        cursor.insertText(label, markerFormat);
        cursor.insertText(marker.followedByTab ? QStringLiteral("\t") : QStringLiteral(" "),
                          markerFormat);
    }
    const rtf::ParagraphFormat& pf = paragraph.format;
    const int available = state.widthTwips - pf.leftIndentTwips - pf.rightIndentTwips -
                          std::max(0, pf.firstLineIndentTwips);
    for (const rtf::Inline& item : paragraph.content) {
        appendInline(cursor, item, available, pf.rightToLeft);
        if (const auto* run = std::get_if<rtf::TextRun>(&item)) state.lastFormat = run->format;
    }
    finishTabs(paragraph, cursor.block());
    state.previous = cursor.block();
    state.pendingSpaceAfter =
        limitSpacing(pf.spaceAfterAuto ? kAutoSpacingTwips : pf.spaceAfterTwips);
    state.previousStyle = pf.styleIndex;
    state.previousContextualSpace = pf.contextualSpace;
}

void FlowBuilder::appendInline(QTextCursor& cursor, const rtf::Inline& item, int availableTwips,
                               bool rightToLeftParagraph) {
    if (const auto* run = std::get_if<rtf::TextRun>(&item)) {
        if (run->text.empty()) return;
        QTextCharFormat format = toQtFormat(run->format, context_.fonts, context_.units);
        if (!run->link.empty()) {
            format.setAnchor(true);
            format.setAnchorHref(QString::fromStdString(run->link));
        }
        const QString text = withRunDirection(textForDrawing(run->text, run->format),
                                              run->format.direction, rightToLeftParagraph);
        addEastAsianFallback(format, text);
        if (run->format.underline == rtf::Underline::Word)
            insertWordsUnderlined(cursor, text, format);
        else
            cursor.insertText(text, format);
    } else if (const auto* field = std::get_if<rtf::PageField>(&item)) {
        QString text = QString::fromStdString(field->storedResult);
        if (context_.fields || text.isEmpty()) {
            const FieldValues values = context_.fields.value_or(FieldValues{});
            const int value = field->kind == rtf::PageField::Kind::Page       ? values.page
                              : field->kind == rtf::PageField::Kind::NumPages ? values.pages
                                                                              : values.sectionPages;
            text = QString::number(value);
        }
        cursor.insertText(text, toQtFormat(field->format, context_.fonts, context_.units));
    } else if (const auto* picture = std::get_if<rtf::InlinePicture>(&item)) {
        appendPicture(cursor, *picture, availableTwips);
    } else if (const auto* note = std::get_if<rtf::NoteReference>(&item)) {
        appendNoteMark(cursor, *note);
    }
}

void FlowBuilder::appendNoteMark(QTextCursor& cursor, const rtf::NoteReference& note) {
    QString mark = QString::fromStdString(note.customMark);
    const rtf::NoteNumbering* numbering = nullptr;
    if (mark.isEmpty()) {
        static const rtf::NoteNumbering kFootnotes,
            kEndnotes{rtf::NoteNumbering::Format::LowerRoman};
        numbering = note.endnote ? context_.endnoteNumbering : context_.footnoteNumbering;
        if (!numbering) numbering = note.endnote ? &kEndnotes : &kFootnotes;
        int* counter = note.endnote ? context_.endnoteCounter : context_.footnoteCounter;
        mark = noteNumberText(counter ? ++*counter : 1, *numbering);
    }
    rtf::CharFormat format = note.format;
    if (note.customMark.empty()) format.position = rtf::VerticalPosition::Superscript;
    const int position = cursor.position();
    cursor.insertText(mark, noteMarkFormat(format, mark));
    if (context_.notes)
        context_.notes->push_back(
            CollectedNote{mark, note.endnote, &note, position, numbering, &document_, position});
}

// East Asian numbers (一, ㈠, ９) come from the East Asian face, as in text.
QTextCharFormat FlowBuilder::noteMarkFormat(const rtf::CharFormat& format, const QString& mark) {
    QTextCharFormat qtFormat = toQtFormat(format, context_.fonts, context_.units);
    addEastAsianFallback(qtFormat, mark);
    return qtFormat;
}

void FlowBuilder::appendNotes(QTextCursor& cursor, const std::vector<CollectedNote>& notes,
                              int widthTwips, bool withRule) {
    FlowState& state = top_;
    finishFlow(state);
    state.widthTwips = widthTwips;
    if (withRule) appendRule(cursor, state);
    for (const CollectedNote& note : notes) {
        const std::vector<rtf::Block>& content = note.note->content;
        // A note without text (or that starts with a table) still prints its number.
        bool first = !content.empty() && std::holds_alternative<rtf::Paragraph>(content[0].content);
        if (!first) appendParagraph(cursor, rtf::Paragraph{}, state, &note);
        for (const rtf::Block& block : content) {
            if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block.content))
                appendParagraph(cursor, *paragraph, state, first ? &note : nullptr);
            else
                appendTable(cursor, std::get<rtf::Table>(block.content), state);
            first = false;
        }
    }
    finishFlow(state);
}

// A short rule sets notes at the end of the text apart from it.
void FlowBuilder::appendRule(QTextCursor& cursor, FlowState& state) {
    QTextBlockFormat rule;
    rule.setTopMargin(context_.units.scaled(240));
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 33));
    const QTextCharFormat ruleFormat =
        toQtFormat(rtf::CharFormat{}, context_.fonts, context_.units);
    startBlock(cursor, state, rule, ruleFormat);
}

// A flow starts in Qt's empty first block: the first paragraph takes it over rather than leaving
// an empty line above itself.
void FlowBuilder::startBlock(QTextCursor& cursor, FlowState& state, const QTextBlockFormat& format,
                             const QTextCharFormat& charFormat) {
    if (state.blockUnused) {
        cursor.setBlockFormat(format);
        cursor.setBlockCharFormat(charFormat);
        state.blockUnused = false;
    } else {
        cursor.insertBlock(format, charFormat);
    }
}

void FlowBuilder::registerPictures() {
    if (picturesRegistered_) return;
    // The handler belongs to the document and draws from this flow's pictures.
    document_.documentLayout()->registerHandler(kPictureObjectType,
                                                new PictureObject(context_.pictures, &document_));
    picturesRegistered_ = true;
}

// A first line's indent as an empty picture as wide as it.
void FlowBuilder::insertIndent(QTextCursor& cursor, int twips) {
    registerPictures();
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      emptyPictureFormat(context_.units.px(twips)));
}

void FlowBuilder::appendPicture(QTextCursor& cursor, const rtf::InlinePicture& picture,
                                int availableTwips) {
    DecodedPicture decoded = decodePicture(picture.picture);
    if (!decoded.problem.empty())
        context_.warnings.push_back("picture at byte " +
                                    std::to_string(picture.picture.sourceOffset) + ": " +
                                    decoded.problem);
    double width = decoded.displaySizeTwips.width();
    double height = decoded.displaySizeTwips.height();
    if (width <= 0 || height <= 0) return;
    // Larger than the text width (or the page): scaled down, keeping its proportions. Its line
    // also holds the descent of its font below it, and must still fit a page.
    double scale = 1.0;
    if (availableTwips > 0 && width > availableTwips) scale = availableTwips / width;
    const QFont font = toQtFormat(picture.format, context_.fonts, context_.units).font();
    const double tallest =
        context_.maxPictureHeightTwips -
        context_.units.twipsFromPx(
            QFontMetricsF(font, document_.documentLayout()->paintDevice()).descent());
    if (context_.maxPictureHeightTwips > 0 && height * scale > tallest)
        scale = std::max(tallest, 1.0) / height;
    registerPictures();
    QTextCharFormat format;
    format.setObjectType(kPictureObjectType);
    format.setProperty(kPictureIndexProperty, static_cast<int>(context_.pictures.size()));
    format.setProperty(kPictureWidthProperty, context_.units.px(width * scale));
    format.setProperty(kPictureHeightProperty, context_.units.px(height * scale));
    // A picture that cannot be drawn keeps its place on the page, empty.
    context_.pictures.push_back(std::make_shared<DecodedPicture>(std::move(decoded)));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

}  // namespace vellumor::render
