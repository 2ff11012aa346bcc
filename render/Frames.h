#pragma once
// Positioned paragraphs (frames): the reader makes each a text box; here the box gets the width
// and height its text takes where the frame leaves them open.
#include <QTextDocument>

#include "render/FlowBuilder.h"
#include "rtf/Document.h"

namespace vellumor::render {

// The frame with its box complete: \absw or the width of its longest line (at most the column's),
// \absh as exact, as a least height, or its text's height. `flow` is the document the frame is
// anchored in, for the device and defaults its text is measured with.
rtf::Shape sizedFrame(const rtf::Shape& frame, const QTextDocument& flow, int columnWidthTwips,
                      BuildContext& context);

}  // namespace vellumor::render
