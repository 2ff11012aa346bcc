#pragma once
// The outline of a drawing from its kind (shapeType) or its own vertices, in its box.
#include <QPainterPath>
#include <QRectF>

#include "rtf/Document.h"

namespace vellumor::render {

// An empty path when the kind is not one this draws.
QPainterPath shapeOutline(const rtf::Shape& shape, const QRectF& box);

// Lines and connectors are strokes, never filled.
bool isLineShape(const rtf::Shape& shape);

}  // namespace vellumor::render
