/*
 * Turns a section's page setup from the parsed document into a geometry that stays printable, then
 * answers layout questions about it. geometryOf builds it: paper sizes out of range fall back to
 * US Letter, the gutter is added to one margin, margins shrink to leave text room, and columns
 * fall back to one when too narrow. makeRoomForHeaderAndFooter is called on that result once
 * header and footer heights are known. The column helpers read either the equal-column fields or
 * unequalColumns, whichever is set. chromeOfSections carries headers and footers forward from
 * section to section, and pickChrome chooses one variant for a page.
 */
#include "render/PageGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace vellumor::render {

namespace {

constexpr int kMinimumPaper = 1440;       // one inch
constexpr int kMaximumPaper = 31680 * 4;  // four times Tabloid's long side
// The least text width or height a page keeps; half of it is also the narrowest unequal column
// allowed.
constexpr int kMinimumText = 720;

// Shrinks two margins in proportion until the text between them has at least kMinimumText.
void fitMargins(int paper, int& first, int& second) {
    // Clamping each margin to the paper first keeps the sum below from overflowing on absurd
    // values.
    first = std::clamp(first, 0, paper);
    second = std::clamp(second, 0, paper);
    const int room = paper - kMinimumText;
    if (first + second <= room) return;
    // Example: paper 12240 with margins 6000 and 6000 gives room 11520 and scale 0.96, so 5760
    // each. Truncating toward zero leaves at least kMinimumText of text.
    const double scale = room > 0 ? double(room) / (first + second) : 0.0;
    first = static_cast<int>(first * scale);
    second = static_cast<int>(second * scale);
}

}  // namespace

int PageGeometry::columnWidth() const {
    if (!unequalColumns.empty()) {
        int narrowest = unequalColumns.front().first;
        for (const auto& [width, gap] : unequalColumns) narrowest = std::min(narrowest, width);
        return narrowest;
    }
    // Example: text width 8640, two columns and spacing 720 give (8640 - 720) / 2 = 3960.
    return columns > 1 ? (textWidth() - (columns - 1) * columnSpacing) / columns : textWidth();
}

int PageGeometry::flowWidth() const {
    int widest = columnWidth();
    // With equal columns this stays columnWidth(), since the loop has nothing to visit.
    for (const auto& [width, gap] : unequalColumns) widest = std::max(widest, width);
    return widest;
}

int PageGeometry::columnLeft(int column) const {
    // Equal columns sit at whole multiples of width plus spacing; unequal ones at the sum of the
    // widths and gaps before them.
    if (unequalColumns.empty()) return column * (columnWidth() + columnSpacing);
    int left = 0;
    for (int i = 0; i < column; ++i)
        left += unequalColumns[static_cast<std::size_t>(i)].first +
                unequalColumns[static_cast<std::size_t>(i)].second;
    return left;
}

int PageGeometry::extraWidth(int column) const {
    if (unequalColumns.empty()) return 0;
    // The index is taken modulo the column count, so a column number past the last repeats the
    // pattern.
    return unequalColumns[static_cast<std::size_t>(column) % unequalColumns.size()].first -
           columnWidth();
}

int PageGeometry::gapBefore(int column) const {
    // The first column has no gap before it; later ones use the gap stored after the previous
    // column.
    if (column <= 0) return 0;
    return unequalColumns.empty() ? columnSpacing
                                  : unequalColumns[static_cast<std::size_t>(column - 1)].second;
}

// Unequal columns as the writer gave them, scaled down when they are wider than the text;
// written for another number of columns, or with a column of no width, they are ignored.
static std::vector<std::pair<int, int>> unequalColumnsOf(const rtf::PageSetup& page,
                                                         const PageGeometry& g) {
    // Widths written for a different column count, or for a single column, fall back to equal
    // columns.
    if (page.columnWidths.size() != static_cast<std::size_t>(g.columns) || g.columns < 2) return {};
    std::vector<std::pair<int, int>> columns;
    long long total = 0;
    for (const rtf::PageSetup::Column& column : page.columnWidths) {
        if (column.widthTwips <= 0) return {};
        // The last column's gap is forced to 0 because nothing follows it.
        const int gap = &column == &page.columnWidths.back() ? 0 : column.spaceAfterTwips;
        columns.emplace_back(column.widthTwips, gap);
        total += column.widthTwips + gap;
    }
    // Example: text width 8000 and a total of 10000 scale every width and gap by 0.8.
    if (total > g.textWidth())
        for (auto& [width, gap] : columns) {
            width = static_cast<int>(width * g.textWidth() / total);
            gap = static_cast<int>(gap * g.textWidth() / total);
        }
    for (const auto& [width, gap] : columns)
        if (width < kMinimumText / 2) return {};
    return columns;
}

PageGeometry geometryOf(const rtf::PageSetup& page) {
    PageGeometry g;
    g.paperWidth = page.paperWidthTwips;
    g.paperHeight = page.paperHeightTwips;
    if (g.paperWidth < kMinimumPaper || g.paperWidth > kMaximumPaper) g.paperWidth = 12240;
    if (g.paperHeight < kMinimumPaper || g.paperHeight > kMaximumPaper) g.paperHeight = 15840;
    // \landscape with portrait dimensions: the writer meant the paper turned.
    if (page.landscape && g.paperWidth < g.paperHeight) std::swap(g.paperWidth, g.paperHeight);
    // The gutter widens the inside margin: the left one (the right one with \rtlgutter), or
    // the top one with \gutterprl.
    const int gutter = std::max(0, page.gutterTwips);
    // gutterAtTop sends the gutter to the top margin; otherwise it goes left, or right when
    // gutterRight is set.
    const bool side = !page.gutterAtTop;
    g.marginLeft = std::abs(page.marginLeftTwips) + (side && !page.gutterRight ? gutter : 0);
    g.marginRight = std::abs(page.marginRightTwips) + (side && page.gutterRight ? gutter : 0);
    g.marginTop = std::abs(page.marginTopTwips) + (page.gutterAtTop ? gutter : 0);
    g.marginBottom = std::abs(page.marginBottomTwips);
    // A negative margin marks a fixed one. Its sign is recorded here before abs() discards it.
    g.growTop = page.marginTopTwips >= 0;
    g.growBottom = page.marginBottomTwips >= 0;
    // The margins are fitted after the gutter is added, so the gutter cannot squeeze the text
    // below kMinimumText.
    fitMargins(g.paperWidth, g.marginLeft, g.marginRight);
    fitMargins(g.paperHeight, g.marginTop, g.marginBottom);
    g.headerDistance = std::clamp(page.headerDistanceTwips, 0, g.paperHeight / 2);
    g.footerDistance = std::clamp(page.footerDistanceTwips, 0, g.paperHeight / 2);
    g.mirrorMargins = page.mirrorMargins;
    g.lineBetweenColumns = page.lineBetweenColumns;
    g.columns = std::clamp(page.columns, 1, 12);
    g.columnSpacing = std::clamp(page.columnSpacingTwips, 0, g.textWidth() / 2);
    // This test uses the equal-column width. unequalColumnsOf reads columns and textWidth, so it
    // must run after they are settled.
    if (g.columnWidth() < kMinimumText) g.columns = 1;
    g.unequalColumns = unequalColumnsOf(page, g);
    return g;
}

void makeRoomForHeaderAndFooter(PageGeometry& g, int headerHeightTwips, int footerHeightTwips) {
    // Example: paper height 15840 gives a maximum of 7560. A 720 distance plus a 1200 header
    // raises a 1440 top margin to 1920. A margin already above the maximum is never lowered.
    const int maximum = g.paperHeight / 2 - kMinimumText / 2;
    if (g.growTop && headerHeightTwips > 0)
        g.marginTop = std::clamp(g.headerDistance + headerHeightTwips, g.marginTop,
                                 std::max(g.marginTop, maximum));
    if (g.growBottom && footerHeightTwips > 0)
        g.marginBottom = std::clamp(g.footerDistance + footerHeightTwips, g.marginBottom,
                                    std::max(g.marginBottom, maximum));
}

// The result holds pointers into document, which must outlive it.
std::vector<SectionChrome> chromeOfSections(const rtf::Document& document) {
    std::vector<SectionChrome> result;
    SectionChrome current;
    for (const rtf::Section& section : document.sections) {
        const rtf::HeadersFooters& hf = section.headersFooters;
        const std::vector<rtf::Block>* headers[4] = {&hf.header, &hf.headerFirst, &hf.headerLeft,
                                                     &hf.headerRight};
        const std::vector<rtf::Block>* footers[4] = {&hf.footer, &hf.footerFirst, &hf.footerLeft,
                                                     &hf.footerRight};
        for (int i = 0; i < 4; ++i) {
            // current is reused across sections, so an empty variant keeps the previous section's
            // pointer.
            if (!headers[i]->empty()) current.header[i] = headers[i];
            if (!footers[i]->empty()) current.footer[i] = footers[i];
        }
        result.push_back(current);
    }
    return result;
}

const std::vector<rtf::Block>* pickChrome(const std::vector<rtf::Block>* const (&variants)[4],
                                          bool titlePage, bool firstOfSection, bool facingPages,
                                          int pageNumber) {
    // This returns the first-page variant even when it is null.
    if (titlePage && firstOfSection) return variants[1];
    if (facingPages) {
        // Even pages take left and odd pages take right. A missing side falls through to the
        // default header, then to right.
        const std::vector<rtf::Block>* side = pageNumber % 2 == 0 ? variants[2] : variants[3];
        if (side) return side;
    }
    // Without facing pages \headerr is the writer's name for the one header.
    return variants[0] ? variants[0] : variants[3];
}

}  // namespace vellumor::render
