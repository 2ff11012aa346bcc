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

// clip: the part of the document (in its own coordinates) being drawn on this page.
void paintDecorations(QPainter& painter, const QTextDocument& document,
                      const std::vector<BlockDecoration>& decorations, const QRectF& clip,
                      const Units& units);

}  // namespace vellumor::render
