// The RTF reader: positioned paragraphs (frames). Their words are paragraph formatting; a run of
// paragraphs with the same frame becomes one text box, anchored in the next paragraph of the
// story.
#include <cstdlib>
#include <string>
#include <utility>

#include "rtf/ReaderImpl.h"

namespace vellumor::rtf::reader {

namespace {

constexpr int kEmuPerTwip = 635;

// The box: a text box without line, fill or inner margins, at the frame's place. A width or
// height taken from the text is left to the renderer (the box has none until then).
Shape frameShape(const ParagraphFrame& frame) {
    Shape shape;
    shape.frame = frame;
    using From = ParagraphFrame::From;
    auto from = [](From f) {
        return f == From::Page     ? Shape::From::Page
               : f == From::Margin ? Shape::From::Margin
               : f == From::Column ? Shape::From::Column
                                   : Shape::From::Paragraph;
    };
    shape.horizontalFrom = from(frame.horizontalFrom);
    shape.verticalFrom = from(frame.verticalFrom);
    shape.leftTwips = frame.xTwips;
    shape.topTwips = frame.yTwips;
    if (frame.alignY == 6) {  // in line: where the paragraph would have started
        shape.verticalFrom = Shape::From::Paragraph;
        shape.topTwips = 0;
    }
    shape.wrap = frame.wrap;
    if (frame.dropCap()) {
        // A dropped capital starts the paragraph after it: at its top, at the column's start
        // (in the text) or just left of it (in the margin, where the renderer moves it once
        // its width is known); text goes beside it only in the text.
        shape.horizontalFrom = Shape::From::Column;
        shape.leftTwips = 0;
        if (frame.verticalFrom != From::Paragraph) shape.topTwips = 0;
        shape.verticalFrom = Shape::From::Paragraph;
        shape.wrap = frame.dropCapType == 2 ? 3 : 2;
        shape.wrapSides = 2;
    }
    shape.rightTwips = shape.leftTwips + std::max(0, frame.widthTwips);
    shape.bottomTwips = shape.topTwips + std::abs(frame.heightTwips);
    auto& p = shape.properties;
    p["shapeType"] = "202";
    p["fLine"] = p["fFilled"] = "0";
    p["dxTextLeft"] = p["dxTextRight"] = p["dyTextTop"] = p["dyTextBottom"] = "0";
    p["dxWrapDistLeft"] = p["dxWrapDistRight"] = std::to_string(frame.distanceXTwips * kEmuPerTwip);
    p["dyWrapDistTop"] = p["dyWrapDistBottom"] = std::to_string(frame.distanceYTwips * kEmuPerTwip);
    // Named places as the drawing alignments, which number them alike (inside 4, outside 5).
    if (frame.alignX > 0 && !frame.dropCap()) {
        p["posh"] = std::to_string(frame.alignX);
        p["posrelh"] = frame.horizontalFrom == From::Margin ? "0"
                       : frame.horizontalFrom == From::Page ? "1"
                                                            : "2";
    }
    if (frame.alignY > 0 && frame.alignY < 6 && !frame.dropCap()) {
        p["posv"] = std::to_string(frame.alignY);
        p["posrelv"] = frame.verticalFrom == From::Page ? "1" : "0";
    }
    return shape;
}

}  // namespace

// The words that place a frame (size, position, reference). False for any other word.
bool Reader::setFramePlace(ParagraphFrame& frame, Op op, int p) {
    using From = ParagraphFrame::From;
    switch (op) {
        case Op::AbsW: frame.widthTwips = clampW(p, 0, kMaxTwips); break;
        case Op::AbsH: frame.heightTwips = clampTwipsW(p); break;
        case Op::PosX: frame.xTwips = clampTwipsW(p), frame.alignX = 0; break;
        case Op::PosY: frame.yTwips = clampTwipsW(p), frame.alignY = 0; break;
        case Op::PosXAlign: frame.alignX = p; break;
        case Op::PosYAlign: frame.alignY = p; break;
        case Op::PhMrg: frame.horizontalFrom = From::Margin; break;
        case Op::PhPg: frame.horizontalFrom = From::Page; break;
        case Op::PhCol: frame.horizontalFrom = From::Column; break;
        case Op::PvMrg: frame.verticalFrom = From::Margin; break;
        case Op::PvPg: frame.verticalFrom = From::Page; break;
        case Op::PvPara: frame.verticalFrom = From::Paragraph; break;
        case Op::DropCapLi: frame.dropCapLines = clampW(p, 0, 10); break;
        case Op::DropCapT: frame.dropCapType = clampW(p, 0, 2); break;
        default: return false;
    }
    frame.positioned = true;
    return true;
}

bool Reader::applyFrameWord(const ControlWordInfo& info, int p) {
    ParagraphFrame& frame = st().para.frame;
    if (setFramePlace(frame, info.op, p)) return true;
    switch (info.op) {
        case Op::FrameWrap: frame.wrap = p; return true;
        case Op::DxFrText:
            frame.distanceXTwips = frame.distanceYTwips = clampW(p, 0, kMaxTwips);
            return true;
        case Op::DfrmTxtX: frame.distanceXTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::DfrmTxtY: frame.distanceYTwips = clampW(p, 0, kMaxTwips); return true;
        default: return false;
    }
}

// A row's position words are the paragraph frame's with a leading t; \tdfrmtxt* its gaps.
bool Reader::applyRowPositionWord(const ControlWordInfo& info, int p) {
    TableRow& row = st().row.props;
    if (info.op == Op::TableFromText) {
        const std::string_view side = info.name.substr(std::string_view("tdfrmtxt").size());
        const int index = side == "Left" ? 0 : side == "Top" ? 1 : side == "Right" ? 2 : 3;
        row.fromTextTwips[index] = clampW(p, 0, kMaxTwips);
        return true;
    }
    if (info.op != Op::TablePosition) return false;
    if (const ControlWordInfo* twin = findControlWord(info.name.substr(1)))
        setFramePlace(row.position, twin->op, p);
    return true;
}

// A table at the story's outer level whose first row (or a cell paragraph) carries a position
// floats as a frame does, waiting with the frames for the paragraph that anchors it. False: it
// stays in the flow (nested, or in a note).
bool Reader::floatTable(Story& story, Table& table, const ParagraphFrame& cellFrame) {
    if (story.kind == Story::Kind::Note || table.nestingLevel != 1 || table.rows.empty())
        return false;
    const TableRow& first = table.rows.front();
    const ParagraphFrame& frame = first.position.positioned ? first.position : cellFrame;
    if (!frame.positioned) return false;
    Shape shape = frameShape(frame);
    if (first.position.positioned) {
        const char* gaps[4] = {"dxWrapDistLeft", "dyWrapDistTop", "dxWrapDistRight",
                               "dyWrapDistBottom"};
        for (int i = 0; i < 4; ++i)
            shape.properties[gaps[i]] = std::to_string(first.fromTextTwips[i] * kEmuPerTwip);
    }
    shape.text.push_back(Block{std::move(table)});
    story.pendingFrames.push_back(std::move(shape));
    return true;
}

// A frame paragraph joins the box before it when their frames match, or starts a new box. Frames
// are honoured in the body, headers, footers and text boxes, outside tables; in notes the
// paragraph stays in the text.
bool Reader::collectFrameParagraph(Story& story, Paragraph& paragraph, int level) {
    ParagraphFrame frame = paragraph.format.frame;
    paragraph.format.frame = ParagraphFrame{};
    const bool honoured = story.kind != Story::Kind::Note;
    if (level == 1 && frame.positioned) {
        ensureLevel(story, 1);
        if (!story.levels[1].cellFrame.positioned) story.levels[1].cellFrame = frame;
    }
    if (!frame.positioned || !honoured || level > 0) {
        if (!story.pendingFrames.empty()) {
            if (level == 0) {
                paragraph.shapes.insert(paragraph.shapes.begin(),
                                        std::make_move_iterator(story.pendingFrames.begin()),
                                        std::make_move_iterator(story.pendingFrames.end()));
                story.pendingFrames.clear();
            } else {
                flushFrames(story);  // before the table
            }
        }
        return false;
    }
    if (story.pendingFrames.empty() || story.pendingFrames.back().frame != frame)
        story.pendingFrames.push_back(frameShape(frame));
    story.pendingFrames.back().text.push_back(Block{std::move(paragraph)});
    return true;
}

// Frames that no paragraph follows (before a page or column break, a table or the story's end)
// are anchored in an empty one of their own, which takes the breaks written before them.
void Reader::flushFrames(Story& story) {
    if (story.pendingFrames.empty()) return;
    Paragraph anchor;
    anchor.format.pageBreakBefore = std::exchange(story.pageBreakPending, false);
    anchor.format.columnBreakBefore = std::exchange(story.columnBreakPending, false);
    anchor.shapes = std::move(story.pendingFrames);
    story.pendingFrames.clear();
    story.levels[0].blocks.push_back(Block{std::move(anchor)});
}

// Frames written before a page or column break stay on the page (column) they were written on,
// after any table before them.
void Reader::flushFramesBeforeBreak(std::size_t offset) {
    if (story().pendingFrames.empty()) return;
    closeLevelsAbove(story(), 0, offset);
    flushFrames(story());
}

}  // namespace vellumor::rtf::reader
