#include "render/CharFormats.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <utility>

#include "render/FontMapping.h"

namespace vellumor::render {

namespace {

enum class SymbolSet { None, Symbol, Wingdings };

SymbolSet symbolSetOf(const rtf::CharFormat& format) {
    const QString family = QString::fromStdString(format.fontFamily).trimmed().toLower();
    if (family == "symbol") return SymbolSet::Symbol;
    if (family.startsWith("wingdings") || family.startsWith("webdings"))
        return SymbolSet::Wingdings;
    return format.symbolFont ? SymbolSet::Symbol : SymbolSet::None;
}

// Adobe Symbol encoding: the codes that differ from ASCII and that documents use.
const std::array<std::pair<unsigned char, char16_t>, 93> kSymbolCodes = {{
    {0x22, u'\u2200'}, {0x24, u'\u2203'}, {0x27, u'\u220B'}, {0x2A, u'\u2217'}, {0x2D, u'\u2212'},
    {0x40, u'\u2245'}, {0x41, u'\u0391'}, {0x42, u'\u0392'}, {0x43, u'\u03A7'}, {0x44, u'\u0394'},
    {0x45, u'\u0395'}, {0x46, u'\u03A6'}, {0x47, u'\u0393'}, {0x48, u'\u0397'}, {0x49, u'\u0399'},
    {0x4A, u'\u03D1'}, {0x4B, u'\u039A'}, {0x4C, u'\u039B'}, {0x4D, u'\u039C'}, {0x4E, u'\u039D'},
    {0x4F, u'\u039F'}, {0x50, u'\u03A0'}, {0x51, u'\u0398'}, {0x52, u'\u03A1'}, {0x53, u'\u03A3'},
    {0x54, u'\u03A4'}, {0x55, u'\u03A5'}, {0x56, u'\u03C2'}, {0x57, u'\u03A9'}, {0x58, u'\u039E'},
    {0x59, u'\u03A8'}, {0x5A, u'\u0396'}, {0x5C, u'\u2234'}, {0x5E, u'\u22A5'}, {0x61, u'\u03B1'},
    {0x62, u'\u03B2'}, {0x63, u'\u03C7'}, {0x64, u'\u03B4'}, {0x65, u'\u03B5'}, {0x66, u'\u03C6'},
    {0x67, u'\u03B3'}, {0x68, u'\u03B7'}, {0x69, u'\u03B9'}, {0x6A, u'\u03D5'}, {0x6B, u'\u03BA'},
    {0x6C, u'\u03BB'}, {0x6D, u'\u03BC'}, {0x6E, u'\u03BD'}, {0x6F, u'\u03BF'}, {0x70, u'\u03C0'},
    {0x71, u'\u03B8'}, {0x72, u'\u03C1'}, {0x73, u'\u03C3'}, {0x74, u'\u03C4'}, {0x75, u'\u03C5'},
    {0x76, u'\u03D6'}, {0x77, u'\u03C9'}, {0x78, u'\u03BE'}, {0x79, u'\u03C8'}, {0x7A, u'\u03B6'},
    {0x7E, u'\u223C'}, {0xA3, u'\u2264'}, {0xA5, u'\u221E'}, {0xA7, u'\u2663'}, {0xA8, u'\u2666'},
    {0xA9, u'\u2665'}, {0xAA, u'\u2660'}, {0xAB, u'\u2194'}, {0xAC, u'\u2190'}, {0xAD, u'\u2191'},
    {0xAE, u'\u2192'}, {0xAF, u'\u2193'}, {0xB3, u'\u2265'}, {0xB4, u'\u00D7'}, {0xB5, u'\u221D'},
    {0xB6, u'\u2202'}, {0xB7, u'\u2022'}, {0xB8, u'\u00F7'}, {0xB9, u'\u2260'}, {0xBA, u'\u2261'},
    {0xBB, u'\u2248'}, {0xBC, u'\u2026'}, {0xC6, u'\u2205'}, {0xC7, u'\u2229'}, {0xC8, u'\u222A'},
    {0xD1, u'\u2207'}, {0xD5, u'\u220F'}, {0xD6, u'\u221A'}, {0xD7, u'\u22C5'}, {0xD8, u'\u00AC'},
    {0xE5, u'\u2211'}, {0xF2, u'\u222B'}, {0xB0, u'\u00B0'},
}};

// Wingdings: the shapes lists use as bullets; anything else draws as a plain bullet.
const std::array<std::pair<unsigned char, char16_t>, 14> kWingdingsCodes = {{
    {0x6C, u'\u25CF'},
    {0x6E, u'\u25A0'},
    {0x6F, u'\u25A1'},
    {0x71, u'\u274F'},
    {0x75, u'\u25C6'},
    {0x76, u'\u2756'},
    {0xA7, u'\u25AA'},
    {0xA8, u'\u25FB'},
    {0xD8, u'\u27A2'},
    {0xE8, u'\u2794'},
    {0xF0, u'\u21E8'},
    {0xFB, u'\u2717'},
    {0xFC, u'\u2713'},
    {0x9F, u'\u2022'},
}};

char16_t mapSymbol(char16_t c, SymbolSet set) {
    // Symbol fonts are addressed either through the private use area or directly.
    unsigned code = c;
    if (code >= 0xF020 && code <= 0xF0FF) code -= 0xF000;
    if (code < 0x20 || code > 0xFF) return c;
    if (set == SymbolSet::Wingdings) {
        for (const auto& [from, to] : kWingdingsCodes)
            if (from == code) return to;
        return code >= 0x21 ? u'\u2022' : u' ';
    }
    for (const auto& [from, to] : kSymbolCodes)
        if (from == code) return to;
    return static_cast<char16_t>(code);
}

QTextCharFormat::UnderlineStyle underlineStyle(rtf::Underline underline) {
    switch (underline) {
        case rtf::Underline::None: return QTextCharFormat::NoUnderline;
        case rtf::Underline::Dotted: return QTextCharFormat::DotLine;
        case rtf::Underline::Dash: return QTextCharFormat::DashUnderline;
        case rtf::Underline::DashDot: return QTextCharFormat::DashDotLine;
        case rtf::Underline::DashDotDot: return QTextCharFormat::DashDotDotLine;
        case rtf::Underline::Wave: return QTextCharFormat::WaveUnderline;
        default: return QTextCharFormat::SingleUnderline;
    }
}

QColor toQColor(const rtf::Color& color) {
    return QColor(color.red, color.green, color.blue);
}

}  // namespace

QString FontResolver::family(const std::string& rtfFontName) {
    const QString key = QString::fromStdString(rtfFontName);
    auto found = cache_.constFind(key);
    if (found != cache_.constEnd()) return *found;
    QString family = rtfFontName.empty() ? defaultFontFamily() : mappedFontFamily(rtfFontName);
    if (family == key.trimmed() && !QFontDatabase::hasFamily(family)) {
        const QString hinted = fromHints(rtfFontName);
        if (!hinted.isEmpty()) family = hinted;
    }
    cache_.insert(key, family);
    return family;
}

// A face that is neither mapped nor installed: its alternative name when that one is, else a
// face of the look the font table gives (monospace, serif, sans serif); empty without hints.
QString FontResolver::fromHints(const std::string& rtfFontName) const {
    if (!hints_) return {};
    const auto found = hints_->find(rtfFontName);
    if (found == hints_->end()) return {};
    const rtf::FontHints& hints = found->second;
    if (!hints.alternative.empty()) {
        const QString alternative = mappedFontFamily(hints.alternative);
        if (QFontDatabase::hasFamily(alternative)) return alternative;
    }
    switch (hints.look) {
        case rtf::FontHints::Look::Monospace: return mappedFontFamily("Courier New");
        case rtf::FontHints::Look::Serif: return mappedFontFamily("Times New Roman");
        case rtf::FontHints::Look::Sans: return mappedFontFamily("Arial");
        default: return {};
    }
}

QTextCharFormat toQtFormat(const rtf::CharFormat& format, FontResolver& fonts, const Units& units) {
    QTextCharFormat result;
    // Symbol fonts are drawn as Unicode (see textForDrawing) in a face that has those shapes.
    const QString family = symbolSetOf(format) != SymbolSet::None ? QStringLiteral("DejaVu Sans")
                                                                  : fonts.family(format.fontFamily);
    result.setFontFamilies({family});
    result.setFontPointSize(format.fontSizeHalfPoints > 0 ? format.fontSizeHalfPoints / 2.0 : 12.0);
    result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    result.setFontItalic(format.italic);
    result.setFontStrikeOut(format.strike || format.doubleStrike);
    result.setUnderlineStyle(underlineStyle(format.underline));
    if (format.underline == rtf::Underline::Double || format.underline == rtf::Underline::Thick)
        result.setProperty(kHeavyUnderlineProperty, static_cast<int>(format.underline));
    if (format.allCaps)
        result.setFontCapitalization(QFont::AllUppercase);
    else if (format.smallCaps)
        result.setFontCapitalization(QFont::SmallCaps);
    if (format.color) result.setForeground(toQColor(*format.color));
    if (format.highlight) result.setBackground(toQColor(*format.highlight));
    if (format.position == rtf::VerticalPosition::Superscript) {
        result.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        // Raised by a third of the font's height, as word processors do (Qt's default is half).
        result.setSuperScriptBaseline(33.0);
    } else if (format.position == rtf::VerticalPosition::Subscript)
        result.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else if (format.baselineShiftHalfPoints != 0 && format.fontSizeHalfPoints > 0)
        // A raised or lowered run keeps its size; the offset is a share of the font height.
        result.setBaselineOffset(100.0 * format.baselineShiftHalfPoints /
                                 format.fontSizeHalfPoints);
    // Any letter spacing turns Latin ligatures off; the smallest step Qt knows (1/64 pixel)
    // does so without moving the text. A ligature glyph ("fi", "ti") reaches the PDF without
    // its letters, so text copied or searched in the PDF would lose them.
    result.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    // Qt scales the spacing to the device itself, like a length in points.
    result.setFontLetterSpacing(format.spacingTwips != 0 ? units.scaled(format.spacingTwips)
                                                         : 1.0 / 64);
    if (format.scalePercent > 0 && format.scalePercent != 100)
        result.setFontStretch(format.scalePercent);
    return result;
}

void addEastAsianFallback(QTextCharFormat& format, const QString& text) {
    bool eastAsian = false;
    bool korean = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool hangul = (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F) ||
                            (u >= 0xAC00 && u <= 0xD7AF);
        korean = korean || hangul;
        eastAsian = eastAsian || hangul || (u >= 0x2E80 && u <= 0x9FFF) ||
                    (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
                    (u >= 0xFF00 && u <= 0xFFEF);
    }
    if (!eastAsian) return;
    QStringList families = format.fontFamilies().toStringList();
    const auto add = [&families](const QString& family) {
        if (!families.contains(family)) families.append(family);
    };
    if (korean) add(koreanFallbackFamily());
    add(eastAsianFallbackFamily());
    format.setFontFamilies(families);
}

// Qt measures a word to its end for every line it fills, so one word of a million letters took
// minutes; a zero-width space after this many letters without a break gives it a place to stop.
constexpr int kLongestUnbrokenRun = 1000;

QString textForDrawing(const std::string& utf8, const rtf::CharFormat& format) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const SymbolSet set = symbolSetOf(format);
    QString result;
    result.reserve(text.size());
    int unbroken = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\v') {
            result.append(QChar::LineSeparator);
        } else if (u == u'\t') {
            result.append(c);
        } else if (u < 0x20 || u == 0x7F) {
            continue;
        } else {
            result.append(set == SymbolSet::None ? c : QChar(mapSymbol(u, set)));
        }
        if (c.isSpace() || u == u'-') {
            unbroken = 0;
        } else if (++unbroken >= kLongestUnbrokenRun && !c.isHighSurrogate()) {
            result.append(QChar(0x200B));
            unbroken = 0;
        }
    }
    return result;
}

}  // namespace vellumor::render
