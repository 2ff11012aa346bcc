// The RTF reader: pictures, their properties and hex or binary data.
#include "rtf/ReaderImpl.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vellumor::rtf::reader {

// ------------------------------------------------------------------- pictures
void Reader::finishPicture(std::size_t offset) {
    inPict_ = false;
    if (pictOdd_) warn(offset, "picture hex data has an odd number of digits");
    pictOdd_ = false;
    if (st().dest != Dest::Body && st().dest != Dest::ShapeValue) return;
    if (st().dest == Dest::ShapeValue) shapeProduced_ = true;
    if (st().dest == Dest::ShapeValue && !shapes_.empty()) {
        if (!picture_.data.empty()) shapes_.back().picture = std::move(picture_);
        picture_ = Picture{};
        return;
    }
    InlinePicture inlinePicture{std::move(picture_), st().chr};
    picture_ = Picture{};
    if (inlinePicture.picture.data.empty()) {
        warn(offset, "picture without data dropped");
        return;
    }
    // A shape's picture lands in the story of the group around the shape.
    addInline(std::move(inlinePicture));
}

// Inside a picture: its format, size, scale and crop.
void Reader::applyPictWord(const ControlWordInfo& info, int p) {
    switch (info.op) {
        case Op::PngBlip: picture_.format = Picture::Format::Png; return;
        case Op::JpegBlip: picture_.format = Picture::Format::Jpeg; return;
        case Op::EmfBlip: picture_.format = Picture::Format::Emf; return;
        case Op::WMetafile:
            picture_.format = Picture::Format::Wmf;
            picture_.metafileMapMode = p;
            return;
        case Op::DiBitmap: picture_.format = Picture::Format::Dib; return;
        case Op::WBitmap: picture_.format = Picture::Format::Bitmap; return;
        case Op::MacPict: picture_.format = Picture::Format::MacPict; return;
        case Op::PicW: picture_.widthUnits = clampW(p, 0, kMaxTwips); return;
        case Op::PicH: picture_.heightUnits = clampW(p, 0, kMaxTwips); return;
        case Op::PicWGoal: picture_.goalWidthTwips = clampW(p, 0, kMaxTwips); return;
        case Op::PicHGoal: picture_.goalHeightTwips = clampW(p, 0, kMaxTwips); return;
        case Op::PicScaleX: picture_.scaleXPercent = clampW(p, 1, 10000); return;
        case Op::PicScaleY: picture_.scaleYPercent = clampW(p, 1, 10000); return;
        case Op::PicCropL: picture_.cropLeftTwips = clampTwipsW(p); return;
        case Op::PicCropR: picture_.cropRightTwips = clampTwipsW(p); return;
        case Op::PicCropT: picture_.cropTopTwips = clampTwipsW(p); return;
        case Op::PicCropB: picture_.cropBottomTwips = clampTwipsW(p); return;
        default: return;
    }
}

// A picture's hex data: pairs of hex digits, anything else between them ignored.
void Reader::pictureHex(std::string_view bytes) {
    static const auto hexTable = [] {
        std::array<std::int8_t, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 10; ++i)
            t[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
        for (int i = 0; i < 6; ++i) {
            t[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
            t[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
        }
        return t;
    }();
    auto& data = picture_.data;
    for (unsigned char c : bytes) {
        const int v = hexTable[c];
        if (v < 0) continue;
        if (pictOdd_) {
            data.push_back(static_cast<std::uint8_t>(pictNibble_ * 16 + v));
            pictOdd_ = false;
        } else {
            pictNibble_ = v;
            pictOdd_ = true;
        }
    }
}

}  // namespace vellumor::rtf::reader
