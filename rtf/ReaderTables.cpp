// The RTF reader: table levels, cells and rows.
#include "rtf/ReaderImpl.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace vellumor::rtf::reader {

namespace {

// Word writes a cell's left padding as \clpadt (with \clpadft) and its top padding as \clpadl
// (with \clpadfl), the other way round from their names; documents print as Word shows them.
void applyCellPadding(const RowDef& row, CellFormat& cell) {
    auto given = [&](int word) { return row.padUnit[word] == 3 ? row.padValue[word] : -1; };
    cell.paddingTopTwips = given(0);
    cell.paddingLeftTwips = given(1);
    cell.paddingRightTwips = given(2);
    cell.paddingBottomTwips = given(3);
}

// Cell spacing counts only where its unit word says twips.
void applyCellSpacingUnits(const RowDef& def, TableRow& row) {
    if (def.spacingUnit[0] != 3) row.spacingLeftTwips = 0;
    if (def.spacingUnit[1] != 3) row.spacingTopTwips = 0;
    if (def.spacingUnit[2] != 3) row.spacingRightTwips = 0;
    if (def.spacingUnit[3] != 3) row.spacingBottomTwips = 0;
}

// A cell the row's definition has no \cellx for: the last definition's borders and shading,
// without a boundary (the layout gives it room inside the table).
CellFormat formatBeyondDefinitions(const std::vector<CellFormat>& defined) {
    CellFormat format = defined.empty() ? CellFormat{} : defined.back();
    format.rightBoundaryTwips = 0;
    format.mergeFirst = format.mergeContinue = false;
    format.verticalMergeFirst = format.verticalMergeContinue = false;
    format.preferredWidthTwips = 0;
    return format;
}

}  // namespace

int Reader::paragraphLevel() const {
    const State& s = stack_.back();
    if (s.itap > 0) return s.itap;
    return s.inTable ? 1 : 0;
}

void Reader::ensureLevel(Story& s, int level) {
    while (static_cast<int>(s.levels.size()) <= level) s.levels.emplace_back();
}

void Reader::closeLevelsAbove(Story& s, int level, std::size_t offset) {
    while (static_cast<int>(s.levels.size()) > level + 1) {
        Level& top = s.levels.back();
        if (!top.blocks.empty() && top.rowCells.empty() && top.table.rows.empty()) {
            // Table paragraphs that no \cell ever ends (a stray \intbl in a note, say) are
            // paragraphs of the level around them, not a table.
            warn(offset, "table paragraph without \\cell; kept as a paragraph");
            std::vector<Block> blocks = std::move(top.blocks);
            s.levels.pop_back();
            for (Block& block : blocks) s.levels.back().blocks.push_back(std::move(block));
            continue;
        }
        if (!top.blocks.empty()) {
            warn(offset, "table cell without \\cell at the end of a table; closed");
            TableCell cell;
            cell.blocks = std::move(top.blocks);
            top.rowCells.push_back(std::move(cell));
        }
        if (!top.rowCells.empty()) {
            warn(offset, "table row without \\row; closed");
            TableRow row = st().row.props;
            applyCellSpacingUnits(st().row, row);
            const std::vector<CellFormat>& defined = st().row.cells();
            for (std::size_t i = 0; i < top.rowCells.size(); ++i)
                top.rowCells[i].format =
                    i < defined.size() ? defined[i] : formatBeyondDefinitions(defined);
            row.cells = std::move(top.rowCells);
            top.table.rows.push_back(std::move(row));
        }
        Table table = std::move(top.table);
        const ParagraphFrame cellFrame = top.cellFrame;
        table.nestingLevel = static_cast<int>(s.levels.size()) - 1;
        s.levels.pop_back();
        if (!table.rows.empty() && !floatTable(s, table, cellFrame))
            s.levels.back().blocks.push_back(Block{std::move(table)});
    }
}

void Reader::finishStoryTables(Story& s, std::size_t offset) {
    closeLevelsAbove(s, 0, offset);
}

void Reader::endCell(int level, std::size_t offset) {
    Story& story = this->story();
    if (paragraphLevel() == 0) warn(offset, "\\cell outside a table paragraph; read as a cell");
    ensureLevel(story, level);
    closeLevelsAbove(story, level, offset);
    Level& lv = story.levels[static_cast<std::size_t>(level)];
    {
        // The cell's last paragraph ends at \cell; after "\par\cell" it is an empty line of
        // its own, as word processors show it.
        Paragraph paragraph = std::move(story.para);
        story.para = Paragraph{};
        paragraph.format = resolvedParagraphFormat();
        paragraph.marker = markerFor(paragraph);
        if (level == 1 && !lv.cellFrame.positioned) lv.cellFrame = paragraph.format.frame;
        paragraph.format.frame = ParagraphFrame{};
        lv.blocks.push_back(Block{std::move(paragraph)});
    }
    if (lv.rowCells.size() >= kMaxCellsPerRow) {
        warn(offset, "too many cells in one row; merged into the last");
        for (Block& b : lv.blocks) lv.rowCells.back().blocks.push_back(std::move(b));
        lv.blocks.clear();
        return;
    }
    TableCell cell;
    cell.blocks = std::move(lv.blocks);
    lv.blocks.clear();
    lv.rowCells.push_back(std::move(cell));
}

void Reader::endRow(int level, std::size_t offset) {
    Story& story = this->story();
    ensureLevel(story, level);
    closeLevelsAbove(story, level, offset);
    Level& lv = story.levels[static_cast<std::size_t>(level)];
    if (!story.para.content.empty() || !lv.blocks.empty()) {
        warn(offset, "text before \\row without \\cell; made a cell");
        endCell(level, offset);
    }
    if (lv.rowCells.empty()) {
        warn(offset, "\\row without cells ignored");
        return;
    }
    const RowDef& rowDef = st().row;
    const std::vector<CellFormat>& defCells = rowDef.cells();
    TableRow row = rowDef.props;
    applyCellSpacingUnits(rowDef, row);
    if (lv.rowCells.size() > defCells.size() && !defCells.empty())
        warn(offset, "row has more cells than \\cellx; widths made up");
    for (std::size_t i = 0; i < lv.rowCells.size(); ++i)
        lv.rowCells[i].format =
            i < defCells.size() ? defCells[i] : formatBeyondDefinitions(defCells);
    row.cells = std::move(lv.rowCells);
    lv.rowCells.clear();
    if (level == 1 && !lv.table.rows.empty() && lv.table.rows.back().position != row.position) {
        // A row placed elsewhere than the one before starts a table of its own.
        Table earlier = std::move(lv.table);
        lv.table = Table{};
        if (!floatTable(story, earlier, lv.cellFrame))
            story.levels[0].blocks.push_back(Block{std::move(earlier)});
        lv.cellFrame = ParagraphFrame{};
    }
    lv.table.rows.push_back(std::move(row));
}

// Row definition words. False when the word is not one of these.
bool Reader::applyTableWord(const ControlWordInfo& info, bool on, int p, std::size_t /*offset*/) {
    State& s = st();
    switch (info.op) {
        case Op::Trowd: s.row = RowDef{}; return true;
        case Op::TrLeft: s.row.props.leftTwips = clampTwipsW(p); return true;
        case Op::TrGaph: s.row.props.gapHalfTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::TrQl: s.row.props.alignment = Alignment::Left; return true;
        case Op::TrQc: s.row.props.alignment = Alignment::Center; return true;
        case Op::TrQr: s.row.props.alignment = Alignment::Right; return true;
        case Op::TrRh: s.row.props.heightTwips = clampTwipsW(p); return true;
        case Op::TrHdr: s.row.props.header = on; return true;
        case Op::TrKeep: s.row.props.keepTogether = on; return true;
        case Op::TrKeepFollow: s.row.props.keepWithNext = on; return true;
        case Op::RtlRow: s.row.props.rightToLeft = true; return true;
        case Op::LtrRow: s.row.props.rightToLeft = false; return true;
        case Op::TrSpdL: s.row.props.spacingLeftTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::TrSpdT: s.row.props.spacingTopTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::TrSpdR: s.row.props.spacingRightTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::TrSpdB: s.row.props.spacingBottomTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::TrSpdFL: s.row.spacingUnit[0] = p; return true;
        case Op::TrSpdFT: s.row.spacingUnit[1] = p; return true;
        case Op::TrSpdFR: s.row.spacingUnit[2] = p; return true;
        case Op::TrSpdFB: s.row.spacingUnit[3] = p; return true;
        case Op::TrBrdrT: s.border = BorderTarget::RowTop; return true;
        case Op::TrBrdrL: s.border = BorderTarget::RowLeft; return true;
        case Op::TrBrdrB: s.border = BorderTarget::RowBottom; return true;
        case Op::TrBrdrR: s.border = BorderTarget::RowRight; return true;
        case Op::TrBrdrH: s.border = BorderTarget::RowInsideH; return true;
        case Op::TrBrdrV: s.border = BorderTarget::RowInsideV; return true;
        case Op::TrPaddL: s.row.props.paddingLeftTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::TrPaddR: s.row.props.paddingRightTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::TrPaddT: s.row.props.paddingTopTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::TrPaddB: s.row.props.paddingBottomTwips = clampW(p, 0, kMaxTwips); return true;
        default: return applyRowPositionWord(info, p);
    }
}

// Cell definition words: boundary, borders, shading, alignment, merges, width. False when the word
// is not one of these.
bool Reader::applyCellWord(const ControlWordInfo& info, bool /*on*/, int p, std::size_t offset) {
    State& s = st();
    switch (info.op) {
        case Op::CellX: {
            RowDef& row = s.row;
            if (row.cells().size() >= kMaxCellsPerRow) {
                warn(offset, "too many \\cellx in one row; ignored");
                return true;
            }
            CellFormat cell = row.pending;
            cell.rightBoundaryTwips = clampTwipsW(p);
            if (row.pendingCbPat >= 0 || row.pendingShading > 0) {
                std::optional<Color> back =
                    row.pendingCbPat >= 0 ? color(row.pendingCbPat) : std::nullopt;
                if (row.pendingShading > 0) {
                    const Color fg =
                        row.pendingCfPat >= 0 ? color(row.pendingCfPat).value_or(Color{}) : Color{};
                    const Color bg = back.value_or(Color{255, 255, 255});
                    auto mix = [&](int f, int b) {
                        return static_cast<std::uint8_t>(
                            (f * row.pendingShading + b * (10000 - row.pendingShading)) / 10000);
                    };
                    back =
                        Color{mix(fg.red, bg.red), mix(fg.green, bg.green), mix(fg.blue, bg.blue)};
                }
                cell.shading = back;
            }
            applyCellPadding(row, cell);
            row.addCell(cell);
            row.pending = CellFormat{};
            row.pendingCbPat = row.pendingCfPat = -1;
            row.pendingShading = 0;
            std::fill(std::begin(row.padValue), std::end(row.padValue), 0);
            std::fill(std::begin(row.padUnit), std::end(row.padUnit), 0);
            if (s.border >= BorderTarget::CellTop && s.border <= BorderTarget::CellRight)
                s.border = BorderTarget::None;
            return true;
        }
        case Op::ClBrdrT: s.border = BorderTarget::CellTop; return true;
        case Op::ClBrdrL: s.border = BorderTarget::CellLeft; return true;
        case Op::ClBrdrB: s.border = BorderTarget::CellBottom; return true;
        case Op::ClBrdrR: s.border = BorderTarget::CellRight; return true;
        case Op::ClPadL: s.row.padValue[0] = clampW(p, 0, kMaxTwips); return true;
        case Op::ClPadT: s.row.padValue[1] = clampW(p, 0, kMaxTwips); return true;
        case Op::ClPadR: s.row.padValue[2] = clampW(p, 0, kMaxTwips); return true;
        case Op::ClPadB: s.row.padValue[3] = clampW(p, 0, kMaxTwips); return true;
        case Op::ClPadFL: s.row.padUnit[0] = p; return true;
        case Op::ClPadFT: s.row.padUnit[1] = p; return true;
        case Op::ClPadFR: s.row.padUnit[2] = p; return true;
        case Op::ClPadFB: s.row.padUnit[3] = p; return true;
        case Op::ClCbPat: s.row.pendingCbPat = p; return true;
        case Op::ClCfPat: s.row.pendingCfPat = p; return true;
        case Op::ClShdng: s.row.pendingShading = clampW(p, 0, 10000); return true;
        case Op::ClVertAlT:
            s.row.pending.verticalAlign = CellFormat::VerticalAlign::Top;
            return true;
        case Op::ClVertAlC:
            s.row.pending.verticalAlign = CellFormat::VerticalAlign::Center;
            return true;
        case Op::ClVertAlB:
            s.row.pending.verticalAlign = CellFormat::VerticalAlign::Bottom;
            return true;
        case Op::ClMgf: s.row.pending.mergeFirst = true; return true;
        case Op::ClMrg: s.row.pending.mergeContinue = true; return true;
        case Op::ClVmgf: s.row.pending.verticalMergeFirst = true; return true;
        case Op::ClVmrg: s.row.pending.verticalMergeContinue = true; return true;
        case Op::ClWWidth: s.row.pending.preferredWidthTwips = clampW(p, 0, kMaxTwips); return true;
        case Op::ClFtsWidth:
            if (p != 3) s.row.pending.preferredWidthTwips = 0;
            return true;
        default: return false;
    }
}

}  // namespace vellumor::rtf::reader
