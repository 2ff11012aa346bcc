#pragma once
// How an export names its PDFs; the window's export run and rtf-print's batch mode share it, so
// a folder converted either way gets the same names.
#include <map>
#include <string>

namespace vellumor {

inline constexpr const char* kPdfExtension = ".pdf";

// The PDF's file name for a document's file name: the text after the last "." is replaced by
// "pdf" in lower case ("report.final.RTF" gives "report.final.pdf", "memo." gives "memo.pdf");
// a name without "." gains ".pdf".
std::string pdfFileName(const std::string& documentFileName);

// The output paths one run hands out: a path that another document of the run already took gets
// " (2)", " (3)" ... before ".pdf"; the same document keeps its own path. Paths compare
// case-insensitively, as the file systems of the user's PDFs may.
class OutputPathClaims {
  public:
    std::string claim(const std::string& candidatePath, const std::string& documentPath);

  private:
    std::map<std::string, std::string> owners_;  // lower-case output path -> document
};

}  // namespace vellumor
