#pragma once
// Small document models for the renderer's tests, and what poppler reads back from the PDF.
#include <optional>
#include <string>
#include <vector>

#include "rtf/Document.h"
#include "support/TempFolder.h"

namespace vellumor::testing {

rtf::TextRun run(const std::string& text, rtf::CharFormat format = {});
rtf::Paragraph paragraph(const std::string& text, rtf::ParagraphFormat format = {});
rtf::Block block(rtf::Paragraph paragraph);
rtf::Block block(rtf::Table table);
// A table of plain-text cells, each row with cells of equal width starting at the margin.
rtf::Table table(const std::vector<std::vector<std::string>>& rows, int cellWidthTwips = 2000);
rtf::Document document(std::vector<rtf::Block> blocks);

struct Word {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the page's top left
    int page = 0;                                   // 1-based
};

struct PageSize {
    double width = 0, height = 0;  // points
};

// A PDF written from a model (or a file) in a temporary folder, with readers for its content.
class RenderedPdf {
  public:
    explicit RenderedPdf(const rtf::Document& document);
    RenderedPdf() = default;

    const std::string& path() const { return path_; }
    int printedPages() const { return printedPages_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

    std::string text() const;        // pdftotext, reading order
    std::string layoutText() const;  // pdftotext -layout
    std::vector<Word> words() const;
    std::optional<Word> find(const std::string& text) const;  // the first word with this text
    int pages() const;                                        // pdfinfo
    PageSize pageSize(int page) const;
    std::string rawBytes() const;
    // Dark pixels at 72 dpi in a rectangle of a page, in points from its top left.
    int darkPixels(int page, double left, double top, double right, double bottom) const;

  protected:
    TempFolder folder_;
    std::string path_;
    int printedPages_ = 0;
    std::vector<std::string> warnings_;
};

// Output of a command (stdout), empty when it could not run.
std::string commandOutput(const std::string& command);

}  // namespace vellumor::testing
