/*
 * Turns a parsed document model into two text forms: an indented dump with one line per element
 * that shows only attributes differing from their defaults, and a plain concatenation of the
 * document's text. The helpers in the anonymous namespace format single values (quoted strings,
 * colours, character and paragraph formats, borders, pictures) as fragments that are either empty
 * or begin with a space, so callers can append them without checks. Dumper collects its lines in
 * its public string and walks blocks, paragraphs, shapes and tables recursively, one indent level
 * per nesting step. Note content, shape text and table cells all re-enter blocks. dumpDocument
 * drives Dumper over the document, while plainText uses the separate plainParagraph/plainBlocks
 * pair.
 */
#include "rtf/DocumentDump.h"

#include "rtf/ControlWords.h"

#include <cstdio>
#include <string_view>

namespace vellumor::rtf {
namespace {

// Escapes newline, tab, double quote and backslash as two-character sequences and any other byte
// below 0x20 as \xNN, so a value always stays on one output line. Bytes of 0x80 and above pass
// through unchanged, so UTF-8 text stays readable.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise
                // compare as negative, count as below 0x20 and be escaped.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    // The eight-byte buffer holds the four visible characters of "\xNN" plus the
                    // terminator.
                    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Writes "#rrggbb" with two lowercase hex digits per component; red 255, green 0, blue 128 gives
// "#ff0080".
std::string colorText(const Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red, c.green, c.blue);
    return buf;
}

const char* underlineName(Underline u) {
    switch (u) {
        case Underline::None: return "none";
        case Underline::Single: return "single";
        case Underline::Double: return "double";
        case Underline::Thick: return "thick";
        case Underline::Dotted: return "dotted";
        case Underline::Dash: return "dash";
        case Underline::DashDot: return "dashdot";
        case Underline::DashDotDot: return "dashdotdot";
        case Underline::Wave: return "wave";
        case Underline::Word: return "word";
    }
    // Reached only for a value matching no enumerator, which prints as "?" instead of failing.
    return "?";
}

// The add lambda puts a space only between items, and the result is wrapped as " [...]". A bold
// run at 10 points (20 half-points) dumps as " [fs=20 b]".
std::string charFormat(const CharFormat& f) {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
    if (!f.fontFamily.empty()) add("font=" + quote(f.fontFamily));
    // 24 half-points, i.e. 12 points, is the size left out as the default.
    if (f.fontSizeHalfPoints != 24) add("fs=" + std::to_string(f.fontSizeHalfPoints));
    if (f.bold) add("b");
    if (f.italic) add("i");
    if (f.strike) add("strike");
    if (f.doubleStrike) add("dstrike");
    if (f.allCaps) add("caps");
    if (f.smallCaps) add("scaps");
    if (f.hidden) add("hidden");
    if (f.outline) add("outline");
    if (f.shadow) add("shadow");
    if (f.underline != Underline::None) add(std::string("ul=") + underlineName(f.underline));
    if (f.color) add("color=" + colorText(*f.color));
    if (f.highlight) add("highlight=" + colorText(*f.highlight));
    if (f.position == VerticalPosition::Superscript) add("super");
    if (f.position == VerticalPosition::Subscript) add("sub");
    if (f.baselineShiftHalfPoints != 0) add("shift=" + std::to_string(f.baselineShiftHalfPoints));
    if (f.spacingTwips != 0) add("spacing=" + std::to_string(f.spacingTwips));
    if (f.scalePercent != 100) add("scale=" + std::to_string(f.scalePercent));
    if (f.kerningHalfPoints != 0) add("kerning=" + std::to_string(f.kerningHalfPoints));
    if (f.symbolFont) add("symbol");
    if (f.direction == CharFormat::Direction::RightToLeft) add("rtl");
    // Only a format with at least one non-default attribute adds anything, so all-default runs
    // print no brackets.
    return out.empty() ? "" : " [" + out + "]";
}

const char* borderStyleName(BorderLine::Style s) {
    using S = BorderLine::Style;
    switch (s) {
        case S::None: return "none";
        case S::Single: return "single";
        case S::Double: return "double";
        case S::Thick: return "thick";
        case S::Dotted: return "dotted";
        case S::Dashed: return "dashed";
        case S::DotDash: return "dotdash";
        case S::Triple: return "triple";
        case S::Wavy: return "wavy";
        case S::Inset: return "inset";
        case S::Outset: return "outset";
    }
    return "?";
}

// Produces fragments such as " top=single/w15/sp20/#000000". A side is skipped only when it is
// absent, zero-width and uncoloured together, so a style-None line that has a width still prints
// as "none/w...".
std::string border(const char* name, const BorderLine& b) {
    if (!b.present() && b.widthTwips == 0 && !b.color) return "";
    std::string out = std::string(" ") + name + "=" + borderStyleName(b.style);
    if (b.widthTwips) out += "/w" + std::to_string(b.widthTwips);
    if (b.spacingTwips) out += "/sp" + std::to_string(b.spacingTwips);
    if (b.color) out += "/" + colorText(*b.color);
    return out;
}

// Sides always appear in the order top, left, bottom, right, between, and each skipped side
// contributes nothing, so an all-empty set yields "".
std::string borders(const Borders& b) {
    return border("top", b.top) + border("left", b.left) + border("bottom", b.bottom) +
           border("right", b.right) + border("between", b.between);
}

const char* alignName(Alignment a) {
    switch (a) {
        case Alignment::Left: return "left";
        case Alignment::Center: return "center";
        case Alignment::Right: return "right";
        case Alignment::Justify: return "justify";
    }
    return "?";
}

// Unlike charFormat, each item here adds its own leading space and no brackets are used. The num
// lambda drops zero values, so only set indents and spacings appear, e.g. " li=720 fi=-360".
std::string paragraphFormat(const ParagraphFormat& f) {
    std::string out;
    auto num = [&](const char* name, int v) {
        if (v != 0) out += std::string(" ") + name + "=" + std::to_string(v);
    };
    if (f.alignment != Alignment::Left) out += std::string(" align=") + alignName(f.alignment);
    num("li", f.leftIndentTwips);
    num("ri", f.rightIndentTwips);
    num("fi", f.firstLineIndentTwips);
    num("sb", f.spaceBeforeTwips);
    num("sa", f.spaceAfterTwips);
    if (f.spaceBeforeAuto) out += " sbauto";
    if (f.spaceAfterAuto) out += " saauto";
    num("sl", f.lineSpacing);
    if (f.lineSpacingMultiple) out += " slmult";
    // Tab stops are joined by commas, each as its position followed by kind and leader codes; a
    // centred stop at 1440 with a dot leader prints as "1440c.".
    if (!f.tabs.empty()) {
        out += " tabs=";
        bool first = true;
        for (const TabStop& t : f.tabs) {
            if (!first) out += ",";
            first = false;
            out += std::to_string(t.positionTwips);
            // Both tables are indexed by the enums' underlying values, so their order must follow
            // the enumerator order, and index 0 is empty so the default kind and leader add no
            // letters.
            static const char* kinds[] = {"", "c", "r", "d", "bar"};
            static const char* leaders[] = {"", ".", "-", "_", "=th", "==", "mid"};
            out += kinds[static_cast<int>(t.kind)];
            out += leaders[static_cast<int>(t.leader)];
        }
    }
    if (f.keepTogether) out += " keep";
    if (f.keepWithNext) out += " keepn";
    if (f.pageBreakBefore) out += " pagebreak";
    if (f.columnBreakBefore) out += " columnbreak";
    if (f.rightToLeft) out += " rtl";
    if (f.contextualSpace) out += " contextualspace";
    out += borders(f.borders);
    if (f.shading) out += " shading=" + colorText(*f.shading);
    // Style index 0 is dropped by num like any other zero value.
    num("style", f.styleIndex);
    // Level 0 is printed; only negative levels are left out.
    if (f.outlineLevel >= 0) out += " outline=" + std::to_string(f.outlineLevel);
    return out;
}

const char* pictureFormatName(Picture::Format f) {
    switch (f) {
        case Picture::Format::Png: return "png";
        case Picture::Format::Jpeg: return "jpeg";
        case Picture::Format::Emf: return "emf";
        case Picture::Format::Wmf: return "wmf";
        case Picture::Format::Dib: return "dib";
        case Picture::Format::Bitmap: return "bitmap";
        case Picture::Format::MacPict: return "macpict";
        case Picture::Format::Unknown: return "unknown";
    }
    return "?";
}

// Summarises a picture without dumping its bytes: format, byte count, a 32-bit FNV-1a hash of the
// data and the native size, then goal, scale, crop and map mode when set, and always the source
// offset last.
std::string pictureText(const Picture& pc) {
    // FNV-1a offset basis and prime; for empty data the loop does not run and the hash is the
    // offset basis itself.
    std::uint32_t hash = 2166136261u;
    for (std::uint8_t byte : pc.data) hash = (hash ^ byte) * 16777619u;
    char buf[16];
    // %08x zero-pads to eight hex digits, so every hash has the same width.
    std::snprintf(buf, sizeof buf, "%08x", hash);
    std::string text = std::string("picture ") + pictureFormatName(pc.format) +
                       " bytes=" + std::to_string(pc.data.size()) + " fnv=" + buf +
                       " size=" + std::to_string(pc.widthUnits) + "x" +
                       std::to_string(pc.heightUnits);
    // Both goal dimensions are printed when either one is non-zero.
    if (pc.goalWidthTwips || pc.goalHeightTwips)
        text +=
            " goal=" + std::to_string(pc.goalWidthTwips) + "x" + std::to_string(pc.goalHeightTwips);
    // Scale appears when either axis differs from 100 percent.
    if (pc.scaleXPercent != 100 || pc.scaleYPercent != 100)
        text +=
            " scale=" + std::to_string(pc.scaleXPercent) + "x" + std::to_string(pc.scaleYPercent);
    if (pc.cropLeftTwips || pc.cropTopTwips || pc.cropRightTwips || pc.cropBottomTwips)
        text += " crop=" + std::to_string(pc.cropLeftTwips) + "," +
                std::to_string(pc.cropTopTwips) + "," + std::to_string(pc.cropRightTwips) + "," +
                std::to_string(pc.cropBottomTwips);
    if (pc.metafileMapMode) text += " mapmode=" + std::to_string(pc.metafileMapMode);
    text += " @" + std::to_string(pc.sourceOffset);
    return text;
}

// Collects the dump in out. The methods call one another recursively: blocks dispatches to
// paragraph or table, paragraph reaches blocks again through notes, shape through its text and
// child shapes, and table through its cells.
class Dumper {
  public:
    std::string out;

    // Each indent level is two spaces, so level 3 starts a line with six.
    void line(int indent, const std::string& text) {
        out.append(static_cast<std::size_t>(indent) * 2, ' ');
        out += text;
        out += '\n';
    }

    // A block whose content is not a Paragraph is read as a Table with std::get, which would throw
    // std::bad_variant_access for any other alternative.
    void blocks(int indent, const std::vector<Block>& list) {
        for (const Block& b : list) {
            if (const auto* p = std::get_if<Paragraph>(&b.content))
                paragraph(indent, *p);
            else
                table(indent, std::get<Table>(b.content));
        }
    }

    // The paragraph line comes first, then its list marker and inline items one level deeper.
    // Shapes anchored in the paragraph follow after all inline content, also one level deeper.
    void paragraph(int indent, const Paragraph& p) {
        line(indent, "paragraph" + paragraphFormat(p.format));
        if (p.marker) {
            // Produces lines such as `marker "1." tab right [b]`; left alignment adds no word.
            line(indent + 1, "marker " + quote(p.marker->text) +
                                 (p.marker->followedByTab ? " tab" : "") +
                                 (p.marker->alignment == ListMarker::Alignment::Center  ? " centred"
                                  : p.marker->alignment == ListMarker::Alignment::Right ? " right"
                                                                                        : "") +
                                 charFormat(p.marker->format));
        }
        for (const Inline& item : p.content) {
            if (const auto* run = std::get_if<TextRun>(&item)) {
                line(indent + 1, "run " + quote(run->text) + charFormat(run->format) +
                                     (run->link.empty() ? "" : " link=" + quote(run->link)));
            } else if (const auto* field = std::get_if<PageField>(&item)) {
                // Indexed by the field kind's underlying value, so the order must match the enum.
                static const char* kinds[] = {"PAGE", "NUMPAGES", "SECTIONPAGES"};
                line(indent + 1, std::string("pagefield ") + kinds[static_cast<int>(field->kind)] +
                                     " stored=" + quote(field->storedResult) +
                                     charFormat(field->format));
            } else if (const auto* pic = std::get_if<InlinePicture>(&item)) {
                line(indent + 1, pictureText(pic->picture));
            } else if (const auto* note = std::get_if<NoteReference>(&item)) {
                // The note line holds its kind, any custom mark, the reference's character format
                // and, if present, the number's own format after " number".
                line(indent + 1,
                     std::string(note->endnote ? "endnote" : "footnote") +
                         (note->customMark.empty() ? "" : " mark=" + quote(note->customMark)) +
                         charFormat(note->format) +
                         (note->numberFormat ? " number" + charFormat(*note->numberFormat) : ""));
                // Note content goes two levels deeper than the paragraph, so it nests under its
                // note line and not beside the runs.
                blocks(indent + 2, note->content);
            }
        }
        // this-> is needed because the loop variable shape hides the member function of the same
        // name.
        for (const Shape& shape : p.shapes) this->shape(indent + 1, shape);
    }

    // froms is indexed by both the horizontal and vertical anchor enums, so both must keep the
    // same order page, margin, column, para.
    void shape(int indent, const Shape& s) {
        static const char* froms[] = {"page", "margin", "column", "para"};
        std::string text =
            std::string(s.group ? "group" : "shape") + " box=" + std::to_string(s.leftTwips) + "," +
            std::to_string(s.topTwips) + "," + std::to_string(s.rightTwips) + "," +
            std::to_string(s.bottomTwips) + " from=" + froms[static_cast<int>(s.horizontalFrom)] +
            "/" + froms[static_cast<int>(s.verticalFrom)] + " wrap=" + std::to_string(s.wrap) +
            " z=" + std::to_string(s.zOrder);
        if (s.behindText) text += " behind";
        if (s.wrapSides != 0) text += " sides=" + std::to_string(s.wrapSides);
        if (s.frame)
            text += " frame=" + std::to_string(s.frame->widthTwips) + "x" +
                    std::to_string(s.frame->heightTwips) +
                    (s.frame->dropCap() ? " dropcap=" + std::to_string(s.frame->dropCapLines) +
                                              "/" + std::to_string(s.frame->dropCapType)
                                        : "");
        // Each property value is cut to its first 40 characters before quoting; substr returns
        // shorter values whole.
        for (const auto& [name, value] : s.properties)
            text += " " + name + "=" + quote(value.substr(0, 40));
        line(indent, text);
        // A shape's picture, text blocks and child shapes all sit one level below the shape line,
        // and children recurse through this same method.
        if (s.picture) line(indent + 1, pictureText(*s.picture));
        blocks(indent + 1, s.text);
        for (const Shape& child : s.children) shape(indent + 1, child);
    }

    // Rows appear one level below the table line, cells two levels below it and cell blocks three
    // levels below it, so nested tables indent further through blocks.
    void table(int indent, const Table& t) {
        line(indent, "table level=" + std::to_string(t.nestingLevel));
        for (const TableRow& r : t.rows) {
            std::string text = "row";
            if (r.leftTwips) text += " left=" + std::to_string(r.leftTwips);
            if (r.gapHalfTwips) text += " gaph=" + std::to_string(r.gapHalfTwips);
            if (r.alignment != Alignment::Left)
                text += std::string(" align=") + alignName(r.alignment);
            if (r.heightTwips) text += " height=" + std::to_string(r.heightTwips);
            if (r.header) text += " header";
            if (r.keepTogether) text += " keep";
            if (r.rightToLeft) text += " rtl";
            // Left and right padding print whenever they are zero or more, so an explicit 0 shows
            // and only negative values are left out; top and bottom padding print only when
            // non-zero.
            if (r.paddingLeftTwips >= 0) text += " padl=" + std::to_string(r.paddingLeftTwips);
            if (r.paddingRightTwips >= 0) text += " padr=" + std::to_string(r.paddingRightTwips);
            if (r.paddingTopTwips) text += " padt=" + std::to_string(r.paddingTopTwips);
            if (r.paddingBottomTwips) text += " padb=" + std::to_string(r.paddingBottomTwips);
            line(indent + 1, text);
            for (const TableCell& c : r.cells) {
                const CellFormat& f = c.format;
                // x is the cell's right boundary, followed by any border fragments.
                std::string ct =
                    "cell x=" + std::to_string(f.rightBoundaryTwips) + borders(f.borders);
                if (f.shading) ct += " shading=" + colorText(*f.shading);
                if (f.verticalAlign == CellFormat::VerticalAlign::Center) ct += " valign=center";
                if (f.verticalAlign == CellFormat::VerticalAlign::Bottom) ct += " valign=bottom";
                if (f.mergeFirst) ct += " mgf";
                if (f.mergeContinue) ct += " mrg";
                if (f.verticalMergeFirst) ct += " vmgf";
                if (f.verticalMergeContinue) ct += " vmrg";
                if (f.preferredWidthTwips) ct += " width=" + std::to_string(f.preferredWidthTwips);
                line(indent + 2, ct);
                blocks(indent + 3, c.blocks);
            }
        }
    }
};

// Declared ahead because plainParagraph and plainBlocks call each other through note content.
void plainBlocks(const std::vector<Block>& blocks, std::string& out);

// Writes the marker and a space, the text of runs, and the stored results of page fields, then
// ends the paragraph with a newline; pictures add nothing. A marker "1." with a run "Hi" gives "1.
// Hi\n".
void plainParagraph(const Paragraph& p, std::string& out) {
    if (p.marker) out += p.marker->text + " ";
    for (const Inline& item : p.content) {
        if (const auto* run = std::get_if<TextRun>(&item))
            out += run->text;
        else if (const auto* field = std::get_if<PageField>(&item))
            out += field->storedResult;
        else if (const auto* note = std::get_if<NoteReference>(&item)) {
            // The mark is followed by a newline so the note's paragraphs start on their own lines.
            // Any runs after the note continue after the note's last newline, still within this
            // paragraph.
            out += note->customMark;
            out += '\n';
            plainBlocks(note->content, out);
        }
    }
    out += '\n';
}

// Tables are flattened row by row and cell by cell, with each cell's paragraphs one per line and
// no separator between cells.
void plainBlocks(const std::vector<Block>& blocks, std::string& out) {
    for (const Block& b : blocks) {
        if (const auto* p = std::get_if<Paragraph>(&b.content)) {
            plainParagraph(*p, out);
        } else {
            for (const TableRow& r : std::get<Table>(b.content).rows)
                for (const TableCell& c : r.cells) plainBlocks(c.blocks, out);
        }
    }
}

// A section's note numbering as "format/restart/start", when it differs from the default.
std::string noteNumbering(const char* label, const NoteNumbering& n, const NoteNumbering& usual) {
    // Returns nothing when the numbering equals the given default, so only changed sections show
    // it.
    if (n == usual) return "";
    static const char* restarts[] = {"continuous", "section", "page"};
    std::string format = std::to_string(static_cast<int>(n.format));
    // The numeric value is kept unless an entry in kNoteFormatEndings has the same code; if
    // several match, the last one wins.
    for (const auto& [ending, code] : kNoteFormatEndings)
        if (code == static_cast<int>(n.format)) format = ending;
    return label + format + "/" + restarts[static_cast<int>(n.restart)] + "/" +
           std::to_string(n.start);
}

}  // namespace

// Emits the document line, non-empty info fields, then for each section its summary line,
// non-empty header and footer parts and its body, and finally all read warnings at indent 0.
std::string dumpDocument(const Document& d) {
    Dumper dump;
    dump.line(0,
              "document" + std::string(d.facingPages ? " facingp" : "") +
                  (d.defaultTabTwips != 720 ? " deftab=" + std::to_string(d.defaultTabTwips) : ""));
    if (!d.info.title.empty()) dump.line(1, "title " + quote(d.info.title));
    if (!d.info.subject.empty()) dump.line(1, "subject " + quote(d.info.subject));
    if (!d.info.author.empty()) dump.line(1, "author " + quote(d.info.author));
    if (!d.info.company.empty()) dump.line(1, "company " + quote(d.info.company));
    // Sections are numbered from 1 because of the pre-increment below.
    int index = 0;
    for (const Section& s : d.sections) {
        // Indexed by the break kind's underlying value, so the order must match the enum.
        static const char* breaks[] = {"page", "continuous", "column", "even", "odd"};
        const PageSetup& p = s.page;
        std::string text =
            "section " + std::to_string(++index) +
            " break=" + breaks[static_cast<int>(s.breakBefore)] +
            " paper=" + std::to_string(p.paperWidthTwips) + "x" +
            std::to_string(p.paperHeightTwips) + " margins=" + std::to_string(p.marginLeftTwips) +
            "," + std::to_string(p.marginTopTwips) + "," + std::to_string(p.marginRightTwips) +
            "," + std::to_string(p.marginBottomTwips);
        // 720 twips is the header and footer distance left out as the default.
        if (p.headerDistanceTwips != 720)
            text += " headery=" + std::to_string(p.headerDistanceTwips);
        if (p.footerDistanceTwips != 720)
            text += " footery=" + std::to_string(p.footerDistanceTwips);
        if (p.gutterTwips) text += " gutter=" + std::to_string(p.gutterTwips);
        if (p.landscape) text += " landscape";
        if (p.columns != 1)
            text += " columns=" + std::to_string(p.columns) + "/" +
                    std::to_string(p.columnSpacingTwips);
        if (p.lineBetweenColumns) text += " linebetcol";
        // Index 0, the default vertical alignment, adds nothing; the others add their flag.
        static const char* vertical[] = {"", " vertalc", " vertalj", " vertalb"};
        text += vertical[static_cast<int>(p.verticalAlignment)];
        if (p.mirrorMargins) text += " margmirror";
        if (p.gutterAtTop) text += " gutterprl";
        if (p.gutterRight) text += " rtlgutter";
        for (const PageSetup::Column& column : p.columnWidths)
            text += " col=" + std::to_string(column.widthTwips) + "+" +
                    std::to_string(column.spaceAfterTwips);
        if (p.pageBorderAroundHeader) text += " pgbrdrhead";
        if (p.pageBorderAroundFooter) text += " pgbrdrfoot";
        if (p.pageBorderSnap) text += " pgbrdrsnap";
        if (p.pageBorderOptions) text += " pgbrdropt=" + std::to_string(p.pageBorderOptions);
        // Page borders are compared with a default-constructed Borders and printed as a set only
        // when any part differs.
        if (p.pageBorders != Borders{}) text += " pageborders" + borders(p.pageBorders);
        if (s.titlePage) text += " titlepg";
        if (s.pageNumberStart != 1) text += " pgnstart=" + std::to_string(s.pageNumberStart);
        if (s.restartPageNumbers) text += " pgnrestart";
        // The footnote default is a value-initialised NoteNumbering, while endnotes count
        // LowerRoman as their default format, so each is only printed when it departs from its own
        // default.
        text += noteNumbering(" footnotes=", s.footnotes, NoteNumbering{});
        text += noteNumbering(" endnotes=", s.endnotes,
                              NoteNumbering{NoteNumbering::Format::LowerRoman});
        dump.line(1, text);
        const HeadersFooters& hf = s.headersFooters;
        // The eight header and footer slots are listed in a fixed order and held by pointer, so
        // the vectors are not copied.
        const std::pair<const char*, const std::vector<Block>*> parts[] = {
            {"header", &hf.header},      {"headerf", &hf.headerFirst},
            {"headerl", &hf.headerLeft}, {"headerr", &hf.headerRight},
            {"footer", &hf.footer},      {"footerf", &hf.footerFirst},
            {"footerl", &hf.footerLeft}, {"footerr", &hf.footerRight}};
        for (const auto& [name, blocks] : parts) {
            // Empty parts are skipped entirely, label included.
            if (blocks->empty()) continue;
            dump.line(2, name);
            dump.blocks(3, *blocks);
        }
        // The body label is always written, even for a section without blocks.
        dump.line(2, "body");
        dump.blocks(3, s.blocks);
    }
    for (const ReadWarning& w : d.warnings)
        dump.line(0, "warning @" + std::to_string(w.offset) + " " + w.message);
    return dump.out;
}

// For each section, writes every header variant, then the body, then every footer variant, without
// labels. First, left and right variants are all included, so text repeated across them appears
// more than once, while empty parts add nothing.
std::string plainText(const Document& d) {
    std::string out;
    for (const Section& s : d.sections) {
        const HeadersFooters& hf = s.headersFooters;
        for (const auto* part : {&hf.header, &hf.headerFirst, &hf.headerLeft, &hf.headerRight})
            plainBlocks(*part, out);
        plainBlocks(s.blocks, out);
        for (const auto* part : {&hf.footer, &hf.footerFirst, &hf.footerLeft, &hf.footerRight})
            plainBlocks(*part, out);
    }
    return out;
}

}  // namespace vellumor::rtf
