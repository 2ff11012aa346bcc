// Page chrome: headers and footers (built once per text and page number, their drawings
// floating), and the page's borders.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "render/ComposerParts.h"
#include "render/PageBorders.h"

namespace vellumor::render::compose {

// Searches paragraphs and, recursively, every table cell; any block that is not a paragraph is
// read as a table.
bool containsPageField(const std::vector<rtf::Block>& blocks) {
    for (const rtf::Block& block : blocks) {
        if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block.content)) {
            for (const rtf::Inline& item : paragraph->content)
                if (std::holds_alternative<rtf::PageField>(item)) return true;
        } else {
            for (const rtf::TableRow& row : std::get<rtf::Table>(block.content).rows)
                for (const rtf::TableCell& cell : row.cells)
                    if (containsPageField(cell.blocks)) return true;
        }
    }
    return false;
}

Flow Composer::buildChrome(const std::vector<rtf::Block>& blocks, int widthTwips,
                           std::optional<FieldValues> fields) {
    // Unpaginated: a header taller than the page is cut by the page, not spread over pages.
    Flow flow = newFlow(units_.px(widthTwips), -1);
    flow.context->fields = fields;
    FlowBuilder builder(*flow.document, *flow.context);
    QTextCursor cursor(flow.document.get());
    // One edit: Qt lays the document out once at its end, not after every insertion.
    cursor.beginEditBlock();
    builder.appendBlocks(cursor, blocks, widthTwips);
    builder.finish();
    cursor.endEditBlock();
    return flow;
}

// Builds each of the up to four variants with empty field values and returns the tallest in twips;
// null or empty variants are skipped, and 0 comes back when all of them are.
int Composer::chromeHeight(const std::vector<rtf::Block>* const (&variants)[4], int widthTwips) {
    qreal tallest = 0;
    for (const std::vector<rtf::Block>* blocks : variants)
        if (blocks && !blocks->empty())
            tallest = std::max(tallest, buildChrome(*blocks, widthTwips, FieldValues{}).height());
    return static_cast<int>(units_.twipsFromPx(tallest));
}

Flow& Composer::cachedChrome(const std::vector<rtf::Block>& blocks, int widthTwips, int number) {
    const bool numbered = containsPageField(blocks);
    // The key is the blocks' address plus the page number only when they hold a page field, so
    // chrome without one is built once and shared by every page. The width is not part of the key,
    // so the same blocks reuse the first build at any width.
    const std::pair<const void*, int> key{&blocks, numbered ? number : 0};
    auto found = chromeCache_.find(key);
    if (found == chromeCache_.end()) {
        FieldValues values{number, totalPages_, 0};
        found = chromeCache_.emplace(key, buildChrome(blocks, widthTwips, values)).first;
    }
    return found->second;
}

void Composer::drawChrome(QPainter& painter, const PageRun& run, int paperPage, int number) {
    const PageGeometry& g = run.geometry;
    const SectionStart* current = &sectionAtSheetTop(run, paperPage);
    const rtf::Section& section = document_.sections[current->index];
    const SectionChrome& chrome = chrome_[current->index];
    // A sheet counts as the section's first only for the run's first sheet when the section at its
    // top is the run's first section.
    const bool first = paperPage == 0 && current == &run.sections.front();
    // The section's own geometry gives the chrome's left margin and width, while the run's
    // geometry gives the vertical distances.
    const PageGeometry own = geometryOf(section.page).onSheet(number);
    paintPageBorders(painter, section.page, g.onSheet(number), first, units_);
    const int width = own.textWidth();
    const auto* header =
        pickChrome(chrome.header, section.titlePage, first, document_.facingPages, number);
    const auto* footer =
        pickChrome(chrome.footer, section.titlePage, first, document_.facingPages, number);
    for (const auto* blocks : {header, footer}) {
        if (!blocks || blocks->empty()) continue;
        Flow& flow = cachedChrome(*blocks, width, number);
        const qreal height = flow.height();
        // A header's top sits at the header distance; a footer's bottom sits at the footer
        // distance above the paper's foot, so its top lies its height above that.
        const qreal y = blocks == header ? units_.px(g.headerDistance)
                                         : units_.px(g.paperHeight - g.footerDistance) - height;
        const QPointF at(units_.px(own.marginLeft), y);
        std::vector<std::pair<const rtf::Shape*, PlacementFrame>> shapes;
        const QRectF margin(units_.px(own.marginLeft), units_.px(g.marginTop),
                            units_.px(own.textWidth()), units_.px(g.textHeight()));
        for (const ShapeAnchor& anchor : flow.context->shapes) {
            const QTextBlock block = flow.document->findBlock(anchor.blockPosition);
            const qreal blockTop = flow.document->documentLayout()->blockBoundingRect(block).top();
            // Each shape is placed against the whole paper and the text margins, with its anchor
            // paragraph's top given in sheet coordinates.
            const PlacementFrame frame{
                QRectF(0, 0, units_.px(g.paperWidth), units_.px(g.paperHeight)), margin, margin,
                y + blockTop, insideReversed(g, number)};
            shapes.push_back({anchor.shape, inAnchorsCell(frame, anchor)});
        }
        // Shapes are drawn in two passes, one before the flow's text and one after it.
        drawShapes(painter, shapes, true);
        drawFlow(painter, flow, at, -units_.px(own.marginLeft), units_.px(g.paperWidth));
        drawShapes(painter, shapes, false);
    }
}

}  // namespace vellumor::render::compose
