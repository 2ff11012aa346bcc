#pragma once
// Paper, margins and columns of a section in twips, made safe to lay out, and the header and
// footer a page of a section shows.
#include <utility>
#include <vector>

#include "rtf/Document.h"

namespace vellumor::render {

struct PageGeometry {
    int paperWidth = 12240, paperHeight = 15840;  // as printed: landscape is wider than high
    int marginLeft = 1800, marginRight = 1800, marginTop = 1440, marginBottom = 1440;
    int headerDistance = 720, footerDistance = 720;
    int columns = 1, columnSpacing = 720;
    bool growTop = true, growBottom = true;  // false: a negative margin, fixed however tall
    bool lineBetweenColumns = false;
    bool mirrorMargins = false;  // even pages swap left and right (the gutter goes inside)
    // Unequal columns (\colw, \colsr): each column's width and the gap after it; empty when
    // the columns are equal.
    std::vector<std::pair<int, int>> unequalColumns;

    int textWidth() const { return paperWidth - marginLeft - marginRight; }
    int textHeight() const { return paperHeight - marginTop - marginBottom; }
    // The width the text is laid out at: with unequal columns, the narrowest.
    int columnWidth() const;
    // The flow's width: with unequal columns the widest, its paragraphs narrowed to the
    // narrowest and widened again page by page.
    int flowWidth() const;
    // How much wider than columnWidth() a column is (unequal columns).
    int extraWidth(int column) const;
    // Where a column starts, from the text's left edge, and the gap before it.
    int columnLeft(int column) const;
    int gapBefore(int column) const;
    bool landscape() const { return paperWidth > paperHeight; }
    // The geometry of the sheet that prints page number `pageNumber`.
    PageGeometry onSheet(int pageNumber) const {
        PageGeometry sheet = *this;
        if (mirrorMargins && pageNumber % 2 == 0) std::swap(sheet.marginLeft, sheet.marginRight);
        return sheet;
    }
    bool samePaper(const PageGeometry& other) const {
        return paperWidth == other.paperWidth && paperHeight == other.paperHeight;
    }
};

// Absurd values (zero or negative paper, margins wider than the paper) fall back to something
// printable, so that a damaged document still comes out.
PageGeometry geometryOf(const rtf::PageSetup& page);

// Widens the top or bottom margin so that a header or footer taller than the space the document
// left for it pushes the text down (or up), as word processors do.
void makeRoomForHeaderAndFooter(PageGeometry& geometry, int headerHeightTwips,
                                int footerHeightTwips);

// The headers and footers in effect for each section: a section that defines none of a kind
// takes its predecessor's.
struct SectionChrome {
    const std::vector<rtf::Block>* header[4] = {};  // default, first, left, right
    const std::vector<rtf::Block>* footer[4] = {};
};
std::vector<SectionChrome> chromeOfSections(const rtf::Document& document);

// The header (or footer) blocks of a page: firstOfSection with \titlepg takes the first-page
// variant; facing pages take left on even and right on odd numbers.
const std::vector<rtf::Block>* pickChrome(const std::vector<rtf::Block>* const (&variants)[4],
                                          bool titlePage, bool firstOfSection, bool facingPages,
                                          int pageNumber);

}  // namespace vellumor::render
