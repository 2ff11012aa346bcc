#include "render/Frames.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vellumor::render {

namespace {

// Laid out again at the measured width, a line must not wrap for a rounding difference.
constexpr int kWidthSlackTwips = 2;

}  // namespace

rtf::Shape sizedFrame(const rtf::Shape& frame, const QTextDocument& flow, int columnWidthTwips,
                      BuildContext& context) {
    rtf::Shape sized = frame;
    if (!frame.frame) return sized;
    const rtf::ParagraphFrame& f = *frame.frame;
    const int maxWidth = f.widthTwips > 0 ? f.widthTwips : std::max(columnWidthTwips, 144);
    QTextDocument text;
    setUpLikeFlow(text, flow);
    text.setPageSize(QSizeF(context.units.px(maxWidth), -1));
    BuildContext measuring(context.units, context.fonts, context.warnings);
    measuring.defaultTabTwips = context.defaultTabTwips;
    measuring.fields = context.fields;
    FlowBuilder builder(text, measuring);
    QTextCursor cursor(&text);
    cursor.beginEditBlock();
    builder.appendBlocks(cursor, frame.text, maxWidth);
    builder.finish();
    cursor.endEditBlock();
    const QSizeF size = text.documentLayout()->documentSize();
    const int width =
        f.widthTwips > 0
            ? f.widthTwips
            : std::min(maxWidth,
                       static_cast<int>(std::ceil(context.units.twipsFromPx(text.idealWidth()))) +
                           kWidthSlackTwips);
    const int textHeight = static_cast<int>(std::ceil(context.units.twipsFromPx(size.height())));
    const int height = f.heightTwips < 0   ? -f.heightTwips
                       : f.heightTwips > 0 ? std::max(f.heightTwips, textHeight)
                                           : textHeight;
    if (f.dropCapType == 2) sized.leftTwips = -width - f.distanceXTwips;  // in the margin
    sized.rightTwips = sized.leftTwips + width;
    sized.bottomTwips = sized.topTwips + height;
    return sized;
}

}  // namespace vellumor::render
