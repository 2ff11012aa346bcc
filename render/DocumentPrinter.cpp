#include "render/DocumentPrinter.h"

#include <QIODevice>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <variant>

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/SafeFiles.h"
#include "render/FileKind.h"
#include "render/PageComposer.h"
#include "render/PlainText.h"
#include "render/Units.h"
#include "rtf/Reader.h"

namespace vellumor::render {

namespace {

// The path's last part, as bytes: messages show what the user named, whatever its encoding.
std::string displayName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? path : name;
}

// The PDF writer's device over an AtomicOutputFile: writes gathered in large blocks, each one
// checked, so a full disk fails the document with the system's own reason.
class AtomicFileDevice final : public QIODevice {
  public:
    explicit AtomicFileDevice(AtomicOutputFile& output) : output_(output) {
        open(QIODevice::WriteOnly);
    }
    ~AtomicFileDevice() override { flushBlock(); }
    bool flushBlock() {
        const bool written = block_.empty() || output_.write(block_.data(), block_.size());
        block_.clear();
        return written;
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        block_.append(data, static_cast<std::size_t>(size));
        if (block_.size() >= kBlockBytes && !flushBlock()) return -1;
        return size;
    }

  private:
    static constexpr std::size_t kBlockBytes = 256 * 1024;
    AtomicOutputFile& output_;
    std::string block_;
};

// Qt lays a paragraph out in one piece, at a cost that grows faster than its length and some
// forty bytes of memory a character: a longer paragraph would take many minutes and hold far
// more memory than the document itself, so the document fails with the reason instead.
constexpr std::size_t kLongestParagraphBytes = std::size_t{2} * 1024 * 1024;

std::size_t longestParagraphBytes(const rtf::Document& document) {
    std::size_t longest = 0;
    for (const rtf::Section& section : document.sections) {
        for (const rtf::Block& block : section.blocks) {
            const auto* paragraph = std::get_if<rtf::Paragraph>(&block.content);
            if (paragraph == nullptr) continue;
            std::size_t bytes = 0;
            for (const rtf::Inline& piece : paragraph->content)
                if (const auto* run = std::get_if<rtf::TextRun>(&piece)) bytes += run->text.size();
            longest = std::max(longest, bytes);
        }
    }
    return longest;
}

RenderOutcome print(const rtf::Document& document, const std::string& name, QIODevice& pdf,
                    RenderOutcome outcome) {
    if (const std::size_t longest = longestParagraphBytes(document);
        longest > kLongestParagraphBytes) {
        outcome.error = name + ": it holds a paragraph of " + std::to_string(longest / 1024) +
                        " KB of text, longer than can be laid out (" +
                        std::to_string(kLongestParagraphBytes / 1024 / 1024) +
                        " MB); break it into smaller paragraphs";
        return outcome;
    }
    QPdfWriter writer(&pdf);
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Vellumor"));
    if (!document.info.title.empty()) writer.setTitle(QString::fromStdString(document.info.title));
    outcome.pageCount = printDocument(document, writer, outcome.warnings);
    if (outcome.pageCount == 0) {
        outcome.error = name + ": the PDF could not be started";
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

RenderOutcome renderBytes(std::string bytes, const std::string& name, QIODevice& pdf) {
    RenderOutcome outcome;
    decodeByteOrderMark(bytes);
    const std::string_view view(bytes);
    const FileKind kind = classifyDocument(view, name);
    if (kind.kind == FileKind::Kind::Unsupported) {
        outcome.error = name + ": this is " + kind.description +
                        "; Vellumor prints RTF and plain-text documents";
        return outcome;
    }
    if (kind.kind == FileKind::Kind::PlainText)
        return print(plainTextDocument(view), name, pdf, std::move(outcome));
    const rtf::Document document = rtf::readRtf(view);
    for (const rtf::ReadWarning& warning : document.warnings)
        outcome.warnings.push_back("byte " + std::to_string(warning.offset) + ": " +
                                   warning.message);
    return print(document, name, pdf, std::move(outcome));
}

RenderOutcome renderFile(const std::string& inputPath, QIODevice& pdf) {
    RenderOutcome outcome;
    const std::string name = displayName(inputPath);
    try {
        std::string bytes;
        std::string problem;
        if (!readRegularFile(inputPath, kMaximumDocumentBytes, bytes, problem)) {
            outcome.error = name + ": " + problem;
            return outcome;
        }
        return renderBytes(std::move(bytes), name, pdf);
    } catch (const std::bad_alloc&) {
        outcome.error = name + ": not enough memory to lay the document out";
    } catch (const std::length_error& e) {  // more pages than the layout can hold
        outcome.error = name + ": " + e.what();
    } catch (const std::exception& e) {
        outcome.error = name + ": the document could not be laid out (" + e.what() + ")";
    }
    outcome.ok = false;
    return outcome;
}

// Libraries under the renderer (libpng, for one) write their complaints straight to standard
// error, where they would reach the user raw. While a document is printed they go to a
// temporary file instead and come back as the document's warnings.
class LibraryMessages {
  public:
    LibraryMessages() {
        std::fflush(stderr);
        char pattern[] = "/tmp/vellumor-messages-XXXXXX";
        capture_ = ::mkostemp(pattern, O_CLOEXEC);
        if (capture_ < 0) return;
        ::unlink(pattern);
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ < 0 || ::dup2(capture_, STDERR_FILENO) < 0) restore();
    }
    ~LibraryMessages() { restore(); }
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

    // Ends the capture; each line written meanwhile becomes a warning.
    void moveTo(std::vector<std::string>& warnings) {
        restore();
        if (capture_ < 0) return;
        std::string text(4096, '\0');
        const ssize_t got = ::pread(capture_, text.data(), text.size(), 0);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) warnings.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

  private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }
    int capture_ = -1;
    int saved_ = -1;
};

}  // namespace

RenderOutcome renderDocumentToPdf(const std::string& inputPath, QIODevice& pdf) {
    LibraryMessages messages;
    RenderOutcome outcome = renderFile(inputPath, pdf);
    messages.moveTo(outcome.warnings);
    return outcome;
}

RenderOutcome renderDocumentToPdf(const std::string& inputPath, const std::string& pdfPath) {
    AtomicOutputFile output(pdfPath, inputPath);
    if (!output.isOpen()) {
        RenderOutcome refused;
        refused.error = displayName(inputPath) + ": " + output.problem();
        return refused;
    }
    AtomicFileDevice device(output);
    RenderOutcome outcome = renderDocumentToPdf(inputPath, device);
    if (!outcome.ok) return outcome;  // the temporary file goes with `output`
    device.flushBlock();
    if (!output.commit()) {
        outcome.ok = false;
        outcome.error = displayName(inputPath) + ": " + output.problem();
    }
    return outcome;
}

}  // namespace vellumor::render
