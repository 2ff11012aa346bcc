/*
 * Builds small documents in memory, prints them to a PDF, and reads the PDF back for the render
 * tests. run, paragraph, block, table and document assemble a one-section rtf::Document, with a
 * fixed font and cell layout so positions can be predicted. RenderedPdf does all the rendering in
 * its constructor through render::printDocument and keeps only the file path. Each query
 * afterwards (text, words, find, pages, pageSize, darkPixels) runs a poppler command-line tool on
 * that file through commandOutput and parses its output. Nothing is cached, so every call runs the
 * tool again.
 */
#include "RenderSupport.h"

#include <QPdfWriter>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "render/PageComposer.h"
#include "render/Units.h"

namespace vellumor::testing {

rtf::TextRun run(const std::string& text, rtf::CharFormat format) {
    // A run without a family gets Times New Roman, so every run names a font.
    if (format.fontFamily.empty()) format.fontFamily = "Times New Roman";
    return rtf::TextRun{text, format, {}};
}

rtf::Paragraph paragraph(const std::string& text, rtf::ParagraphFormat format) {
    rtf::Paragraph result;
    result.format = format;
    // The paragraph's only content is one run in the default character format.
    result.content.push_back(run(text));
    return result;
}

rtf::Block block(rtf::Paragraph paragraph) {
    return rtf::Block{std::move(paragraph)};
}
rtf::Block block(rtf::Table table) {
    return rtf::Block{std::move(table)};
}

rtf::Table table(const std::vector<std::vector<std::string>>& rows, int cellWidthTwips) {
    rtf::Table result;
    for (const auto& texts : rows) {
        rtf::TableRow row;
        // 108 half-twips between cells. Each cell's right boundary is the running sum of widths:
        // with 2000 twips, 2000, 4000, 6000.
        row.gapHalfTwips = 108;
        int right = 0;
        for (const std::string& text : texts) {
            rtf::TableCell cell;
            right += cellWidthTwips;
            cell.format.rightBoundaryTwips = right;
            cell.blocks.push_back(block(paragraph(text)));
            row.cells.push_back(std::move(cell));
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

// All blocks go into a single section.
rtf::Document document(std::vector<rtf::Block> blocks) {
    rtf::Document result;
    rtf::Section section;
    section.blocks = std::move(blocks);
    result.sections.push_back(std::move(section));
    return result;
}

// The PDF is written here, at render::kPdfResolution, and printDocument returns the page count and
// collects warnings_.
RenderedPdf::RenderedPdf(const rtf::Document& document) : path_(folder_.file("out.pdf")) {
    QPdfWriter writer(QString::fromStdString(path_));
    writer.setResolution(render::kPdfResolution);
    printedPages_ = render::printDocument(document, writer, warnings_);
}

std::string commandOutput(const std::string& command) {
    // pclose is the deleter, so the pipe is closed when the function returns; a failed popen gives
    // an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string output;
    char buffer[4096];
    std::size_t count;
    // Reads in 4096-byte chunks until fread returns 0.
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        output.append(buffer, count);
    return output;
}

std::string RenderedPdf::text() const {
    return commandOutput("pdftotext -enc UTF-8 '" + path_ + "' -");
}

std::string RenderedPdf::layoutText() const {
    return commandOutput("pdftotext -layout -enc UTF-8 '" + path_ + "' -");
}

std::vector<Word> RenderedPdf::words() const {
    // pdftotext -bbox writes an HTML page of <page> and <word> elements, one word per line, with
    // coordinates in points.
    const std::string xml = commandOutput("pdftotext -bbox -enc UTF-8 '" + path_ + "' -");
    static const std::regex page("<page ");
    static const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<Word> result;
    std::istringstream lines(xml);
    std::string line;
    int pageNumber = 0;
    while (std::getline(lines, line)) {
        // pageNumber counts <page> tags, so each word carries its 1-based page.
        if (std::regex_search(line, page)) ++pageNumber;
        std::smatch match;
        if (!std::regex_search(line, match, word)) continue;
        // Group 5 is the word's text as written in the HTML; groups 1–4 are xMin, yMin, xMax,
        // yMax.
        result.push_back(Word{match[5], std::stod(match[1]), std::stod(match[2]),
                              std::stod(match[3]), std::stod(match[4]), pageNumber});
    }
    return result;
}

// The first word in reading order whose text matches exactly; each call runs pdftotext again.
std::optional<Word> RenderedPdf::find(const std::string& text) const {
    for (const Word& w : words())
        if (w.text == text) return w;
    return std::nullopt;
}

int RenderedPdf::pages() const {
    const std::string info = commandOutput("pdfinfo '" + path_ + "'");
    std::smatch match;
    static const std::regex pagesLine(R"(Pages:\s+(\d+))");
    // -1 when pdfinfo prints no Pages line, as when the tool or file is missing.
    return std::regex_search(info, match, pagesLine) ? std::stoi(match[1]) : -1;
}

PageSize RenderedPdf::pageSize(int page) const {
    const std::string n = std::to_string(page);
    // -f and -l limit pdfinfo to one page, so the "Page N size" line is printed for that page.
    const std::string info = commandOutput("pdfinfo -f " + n + " -l " + n + " '" + path_ + "'");
    static const std::regex sizeLine(R"(Page\s+\d+ size:\s+([0-9.]+) x ([0-9.]+))");
    std::smatch match;
    // A default PageSize when the line isn't found.
    if (!std::regex_search(info, match, sizeLine)) return {};
    return PageSize{std::stod(match[1]), std::stod(match[2])};
}

int RenderedPdf::darkPixels(int page, double left, double top, double right, double bottom) const {
    const std::string n = std::to_string(page);
    const auto at = [](double points) { return std::to_string(static_cast<int>(points)); };
    // At -r 72 one pixel is one point, so the crop box given in points maps directly; coordinates
    // are truncated to whole points.
    std::istringstream in(commandOutput("pdftoppm -gray -r 72 -f " + n + " -l " + n + " -x " +
                                        at(left) + " -y " + at(top) + " -W " + at(right - left) +
                                        " -H " + at(bottom - top) + " '" + path_ + "'"));
    std::string magic;
    int width = 0, height = 0, maxValue = 0, dark = 0;
    in >> magic >> width >> height >> maxValue;
    // Skips the single whitespace byte that ends the header.
    in.get();
    // Pixels below 128 count as dark; the loop stops early if the stream runs out.
    for (int i = 0; i < width * height && in; ++i) dark += in.get() < 128;
    return dark;
}

std::string RenderedPdf::rawBytes() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream out;
    // The whole file, bytes unchanged, read through the stream buffer.
    out << in.rdbuf();
    return out.str();
}

}  // namespace vellumor::testing
