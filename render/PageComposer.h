#pragma once
// Lays a document out section by section and prints it page by page. Sections that share pages
// (continuous breaks) form one run, laid out as one QTextDocument cut into pages (or columns);
// a page or odd/even break starts a new run with its own paper and margins. Headers, footers
// and page numbers are drawn around each page's text.
#include <QPdfWriter>

#include <string>
#include <vector>

#include "rtf/Document.h"

namespace vellumor::render {

// Prints the document to the writer (which must not be painted on yet) and returns the number
// of pages printed, or 0 when the writer could not be opened.
int printDocument(const rtf::Document& document, QPdfWriter& writer,
                  std::vector<std::string>& warnings);

}  // namespace vellumor::render
