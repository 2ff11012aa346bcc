#pragma once
// Paints what QTextDocument lays out but cannot draw: leader characters in front of tab stops
// and borders around paragraphs. Runs after Qt has drawn the same clip of the document.
#include <QPainter>
#include <QRectF>
#include <QTextDocument>

#include <vector>

#include "render/FlowBuilder.h"
#include "render/Units.h"

namespace vellumor::render {

// clip: the part of the document (in its own coordinates) being drawn on this page. The first
// call finds the decorated blocks of the document (whose layout must be final by then) and keeps
// them in the context.
void paintDecorations(QPainter& painter, const QTextDocument& document, const BuildContext& context,
                      const QRectF& clip, const Units& units);

}  // namespace vellumor::render
