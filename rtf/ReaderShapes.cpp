// The RTF reader: drawings (\shp, \shpgrp), their placement and properties, and the picture
// alternatives around them.
#include <cstdlib>
#include <string>
#include <utility>

#include "rtf/ReaderImpl.h"
#include "rtf/ShapeTypes.h"

namespace vellumor::rtf::reader {

namespace {

int propertyInt(const Shape& shape, const char* name, int fallback) {
    const auto found = shape.properties.find(name);
    if (found == shape.properties.end() || found->second.empty()) return fallback;
    return std::atoi(found->second.c_str());
}

// Word writes the real anchor in posrelh / posrelv and marks \shpbx / \shpby as to be ignored
// (\shpbxignore): the properties win. A character or line anchor is taken as the column's or
// the paragraph's.
void anchorAsPositionSays(Shape& shape) {
    using From = Shape::From;
    switch (propertyInt(shape, "posrelh", -1)) {
        case 0: shape.horizontalFrom = From::Margin; break;
        case 1: shape.horizontalFrom = From::Page; break;
        case 2:
        case 3: shape.horizontalFrom = From::Column; break;
        default: break;
    }
    switch (propertyInt(shape, "posrelv", -1)) {
        case 0: shape.verticalFrom = From::Margin; break;
        case 1: shape.verticalFrom = From::Page; break;
        case 2:
        case 3: shape.verticalFrom = From::Paragraph; break;
        default: break;
    }
}

}  // namespace

bool Reader::shapeUnderstood(const Shape& shape) const {
    if (shape.group || shape.picture || !shape.text.empty()) return true;
    if (propertyInt(shape, "fBackground", 0) != 0) return true;  // the page's colour: not drawn
    const int type = propertyInt(shape, "shapeType", -1);
    if (type == 0) return shape.properties.count("pVerticies") > 0;
    return isDrawnShapeType(type);
}

void Reader::openShape(bool group) {
    Shape shape;
    shape.group = group;
    shapes_.push_back(std::move(shape));
    st().closes |= kCloseShape;
    st().dest = Dest::Body;
    shapeProduced_ = false;
}

// A finished shape joins its group, or the paragraph it is anchored in; one the renderer cannot
// draw is dropped, its \shprslt having been read as text instead.
void Reader::closeShape() {
    if (shapes_.empty()) return;
    Shape shape = std::move(shapes_.back());
    shapes_.pop_back();
    if (!shapeUnderstood(shape) || propertyInt(shape, "fHidden", 0) != 0) return;
    anchorAsPositionSays(shape);
    if (!shapes_.empty()) {
        shapes_.back().children.push_back(std::move(shape));
        return;
    }
    story().para.shapes.push_back(std::move(shape));
}

void Reader::finishShapeProperty() {
    const std::string name = trim(shapeName_);
    std::string value = std::move(shapeValue_);
    shapeValue_.clear();
    if (shapes_.empty() || name.empty() || name == "pib") return;
    Shape& shape = shapes_.back();
    if (shape.properties.size() < kMaxShapeProperties) shape.properties[name] = trim(value);
}

// \shpleft ... inside a shape's instructions. False when the word is not one of these.
bool Reader::applyShapeWord(const ControlWordInfo& info, int p) {
    if (shapes_.empty() || st().dest != Dest::ShapeInst) return false;
    Shape& shape = shapes_.back();
    switch (info.op) {
        case Op::ShpLeft: shape.leftTwips = clampTwips(p); return true;
        case Op::ShpTop: shape.topTwips = clampTwips(p); return true;
        case Op::ShpRight: shape.rightTwips = clampTwips(p); return true;
        case Op::ShpBottom: shape.bottomTwips = clampTwips(p); return true;
        case Op::ShpBxPage: shape.horizontalFrom = Shape::From::Page; return true;
        case Op::ShpBxMargin: shape.horizontalFrom = Shape::From::Margin; return true;
        case Op::ShpBxColumn: shape.horizontalFrom = Shape::From::Column; return true;
        case Op::ShpByPage: shape.verticalFrom = Shape::From::Page; return true;
        case Op::ShpByMargin: shape.verticalFrom = Shape::From::Margin; return true;
        case Op::ShpByPara: shape.verticalFrom = Shape::From::Paragraph; return true;
        case Op::ShpWr: shape.wrap = clampInt(p, 0, 5); return true;
        case Op::ShpWrk: shape.wrapSides = clampInt(p, 0, 3); return true;
        case Op::ShpFBlwTxt: shape.behindText = p != 0; return true;
        case Op::ShpZ: shape.zOrder = clampInt(p, -1000000, 1000000); return true;
        default: return false;
    }
}

// Shapes and their text, and the picture alternatives around them. False when the word is not one
// of these or is out of place.
bool Reader::destinationShapes(const ControlWordInfo& info, std::size_t offset) {
    State& s = st();
    const Dest dest = s.dest;
    const bool bodyLike = dest == Dest::Body;
    switch (info.op) {
        case Op::Shape:
        case Op::ShapeGroup: {
            // A group's children sit in its instructions.
            const bool child = dest == Dest::ShapeInst && !shapes_.empty() && shapes_.back().group;
            if ((!bodyLike && !child) || shapes_.size() >= kMaxShapeNesting) {
                startSkip(offset);
                return true;
            }
            openShape(info.op == Op::ShapeGroup);
            return true;
        }
        case Op::ShapeInst:
            if (!bodyLike) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::ShapeInst;
            shapeProduced_ = false;
            return true;
        case Op::ShapeProp:
            if (dest != Dest::ShapeInst) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::ShapeProp;
            s.closes |= kCloseShapeProp;
            shapeName_.clear();
            shapeValue_.clear();
            return true;
        case Op::ShapeName:
            if (dest != Dest::ShapeProp) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::ShapeName;
            s.closes |= kCloseShapeName;
            shapeName_.clear();
            return true;
        case Op::ShapeValue:
            if (dest != Dest::ShapeProp) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::ShapeValue;
            return true;
        case Op::ShapeText:
            if ((dest != Dest::ShapeInst && dest != Dest::Body) || stories_.size() >= kMaxStories ||
                (s.closes & kCloseStory)) {
                startSkip(offset);
                return true;
            }
            s.dest = Dest::Body;
            openStory(Story::Kind::TextBox, Op::None, offset);
            return true;
        case Op::ShapeResult: {
            const bool drawn = shapes_.empty() ? shapeProduced_ : shapeUnderstood(shapes_.back());
            if (drawn || !bodyLike) startSkip(offset);
            return true;
        }
        case Op::ShpPict:
            if (!bodyLike) {
                startSkip(offset);
                return true;
            }
            s.closes |= kCloseShpPict;
            return true;
        case Op::NonShpPict:  // the same picture again for readers without \shppict
            if (afterShpPict_ || !bodyLike) startSkip(offset);
            afterShpPict_ = false;
            return true;
        case Op::Transparent: return true;
        case Op::NestTableProps: return true;
        case Op::NoNestTables: startSkip(offset); return true;
        default: break;
    }
    return false;
}

}  // namespace vellumor::rtf::reader
