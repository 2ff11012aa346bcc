/*
 * Draws a section's page borders with QPainter. paintPageBorders first decides from the option
 * bits whether this sheet gets borders at all. It then works out the frame's four edges, measured
 * either from the paper's edge or from the text area (widened to take in the header and footer
 * when asked). drawSide strokes each present side with a pen from borderPen, repeating it for
 * double and triple styles. Spacing goes from points to twips through pageBorderSpacingTwips
 * before units turn twips into pixels.
 */
#include "render/PageBorders.h"

#include <QColor>
#include <QPen>

#include <algorithm>

namespace vellumor::render {

namespace {

// Bits of pageBorderOptions: 32 measures from the text, while 8 and 16 keep the border from
// enclosing the header and the footer.
constexpr int kFromText = 32;
constexpr int kNotAroundHeader = 8, kNotAroundFooter = 16;

QPen borderPen(const rtf::BorderLine& line, const Units& units) {
    const QColor color =
        line.color ? QColor(line.color->red, line.color->green, line.color->blue) : Qt::black;
    // Widths under 10 twips are raised to 10, so a hairline border still shows.
    QPen pen(color, units.px(std::max(line.widthTwips, 10)));
    pen.setCapStyle(Qt::SquareCap);
    if (line.style == rtf::BorderLine::Style::Dotted) pen.setStyle(Qt::DotLine);
    if (line.style == rtf::BorderLine::Style::Dashed) pen.setStyle(Qt::DashLine);
    if (line.style == rtf::BorderLine::Style::DotDash) pen.setStyle(Qt::DashDotLine);
    return pen;
}

// A double or triple line is drawn as that many thin lines, a line's width apart.
void drawSide(QPainter& painter, const rtf::BorderLine& line, QPointF from, QPointF to,
              QPointF inward, const Units& units) {
    if (!line.present()) return;
    const QPen pen = borderPen(line, units);
    painter.setPen(pen);
    const int count = line.style == rtf::BorderLine::Style::Double   ? 2
                      : line.style == rtf::BorderLine::Style::Triple ? 3
                                                                     : 1;
    // Twice the pen's width, so with a 1 px pen the lines fall at 0, 2 and 4 px, leaving a line's
    // width of gap between them.
    const qreal step = pen.widthF() * 2;
    for (int i = 0; i < count; ++i)
        painter.drawLine(from + inward * (i * step), to + inward * (i * step));
}

}  // namespace

int pageBorderSpacingTwips(const rtf::BorderLine& line) {
    // Spacing is taken as 0 to 31 points and turned into twips: 24 gives 480, and 40 is capped to
    // 31, giving 620.
    return std::clamp(line.spacingTwips, 0, 31) * 20;
}

void paintPageBorders(QPainter& painter, const rtf::PageSetup& page, const PageGeometry& g,
                      bool firstOfSection, const Units& units) {
    const rtf::Borders& b = page.pageBorders;
    if (!b.top.present() && !b.left.present() && !b.bottom.present() && !b.right.present()) return;
    // Low three bits: 1 draws on the section's first page only, 2 on every page but the first, any
    // other value on every page.
    const int pages = page.pageBorderOptions & 7;
    if ((pages == 1 && !firstOfSection) || (pages == 2 && firstOfSection)) return;
    const auto space = pageBorderSpacingTwips;
    qreal left, top, right, bottom;
    if (page.pageBorderOptions & kFromText) {
        // \pgbrdrhead and \pgbrdrfoot: the border goes round the header and footer too.
        const bool aroundHeader =
            page.pageBorderAroundHeader && !(page.pageBorderOptions & kNotAroundHeader);
        const bool aroundFooter =
            page.pageBorderAroundFooter && !(page.pageBorderOptions & kNotAroundFooter);
        // Taking the smaller distance lets the border rise above the header: headerDistance 720
        // with marginTop 1440 gives textTop 720.
        const int textTop = aroundHeader ? std::min(g.headerDistance, g.marginTop) : g.marginTop;
        const int textBottom =
            aroundFooter ? std::min(g.footerDistance, g.marginBottom) : g.marginBottom;
        // From the text, each edge lies outside the text area by its spacing; from the page, each
        // edge lies inside the paper by its spacing.
        left = units.px(g.marginLeft - space(b.left));
        top = units.px(textTop - space(b.top));
        right = units.px(g.paperWidth - g.marginRight + space(b.right));
        bottom = units.px(g.paperHeight - textBottom + space(b.bottom));
    } else {
        left = units.px(space(b.left));
        top = units.px(space(b.top));
        right = units.px(g.paperWidth - space(b.right));
        bottom = units.px(g.paperHeight - space(b.bottom));
    }
    const bool fromText = page.pageBorderOptions & kFromText;
    // From the page's edge the sign is positive, so extra lines step toward the page's centre.
    const qreal in = fromText ? -1 : 1;  // further lines of a double border go away from the text
    // save and restore keep the pens set by drawSide from reaching the caller's painter.
    painter.save();
    drawSide(painter, b.top, {left, top}, {right, top}, {0, in}, units);
    drawSide(painter, b.bottom, {left, bottom}, {right, bottom}, {0, -in}, units);
    drawSide(painter, b.left, {left, top}, {left, bottom}, {in, 0}, units);
    drawSide(painter, b.right, {right, top}, {right, bottom}, {-in, 0}, units);
    painter.restore();
}

}  // namespace vellumor::render
