#pragma once
// Lays a document file out and writes it as a paginated PDF: what the word processor's print
// does for us. RTF and plain text are read; any other type fails with a message naming it.
#include <cstddef>
#include <string>
#include <vector>

class QIODevice;

namespace vellumor::render {

// Documents are read from regular files of at most this size; larger ones are refused unread.
inline constexpr std::size_t kMaximumDocumentBytes = std::size_t{256} * 1024 * 1024;

struct RenderOutcome {
    bool ok = false;
    std::string error;                  // one line naming the document and the cause
    std::vector<std::string> warnings;  // things drawn differently from the document (stderr)
    int pageCount = 0;
};

// Reads the document at inputPath and writes its PDF to pdfPath whole or not at all: on any
// failure (the document, the layout, a full disk) the file that stood at pdfPath is kept and no
// temporary file is left. pdfPath must be a new or regular file other than the document itself.
// Paths are bytes. Needs no display.
RenderOutcome renderDocumentToPdf(const std::string& inputPath, const std::string& pdfPath);

// The same onto an open device; the caller checks the device for write errors.
// What libraries write to standard error meanwhile becomes the outcome's warnings: the process's
// standard error is redirected while a document is printed, so two threads must not print at
// once (the batch mode prints in worker processes).
RenderOutcome renderDocumentToPdf(const std::string& inputPath, QIODevice& pdf);

}  // namespace vellumor::render
