#pragma once
// The drawing kinds (\sp shapeType) the renderer draws itself; a shape of another kind prints
// from the picture its writer stored beside it (\shprslt).
namespace vellumor::rtf {

inline bool isDrawnShapeType(int type) {
    switch (type) {
        case 1:    // rectangle
        case 2:    // rounded rectangle
        case 3:    // ellipse
        case 4:    // diamond
        case 5:    // isosceles triangle
        case 6:    // right triangle
        case 7:    // parallelogram
        case 8:    // trapezoid
        case 9:    // hexagon
        case 10:   // octagon
        case 11:   // plus
        case 12:   // five-pointed star
        case 13:   // right arrow
        case 20:   // line
        case 32:   // straight connector
        case 56:   // pentagon
        case 66:   // left arrow
        case 67:   // down arrow
        case 68:   // up arrow
        case 69:   // left-right arrow
        case 70:   // up-down arrow
        case 187:  // four-pointed star
        case 202:  // text box
            return true;
        default: return false;
    }
}

}  // namespace vellumor::rtf
