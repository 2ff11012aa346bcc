#pragma once
// Lays a document file out and writes it as a paginated PDF: what the word processor's print
// does for us. RTF and plain text are read; any other type fails with a message naming it.
#include <string>
#include <vector>

namespace vellumor::render {

struct RenderOutcome {
    bool ok = false;
    std::string error;                  // one line naming the document and the cause
    std::vector<std::string> warnings;  // things drawn differently from the document (stderr)
    int pageCount = 0;
};

// Reads the document at inputPath and writes its PDF to pdfPath (replacing any file there).
// Needs no display. Callers that must not leave half-written files write to a temporary path
// and rename.
RenderOutcome renderDocumentToPdf(const std::string& inputPath, const std::string& pdfPath);

}  // namespace vellumor::render
