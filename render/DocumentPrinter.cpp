#include "render/DocumentPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

#include <exception>
#include <new>

#include "render/FileKind.h"
#include "render/PageComposer.h"
#include "render/PlainText.h"
#include "render/Units.h"
#include "rtf/Reader.h"

namespace vellumor::render {

namespace {

// Larger files are not documents a person prints; reading them would only exhaust memory.
constexpr qint64 kMaximumBytes = 512LL * 1024 * 1024;

std::string displayName(const std::string& path) {
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    return name.isEmpty() ? path : name.toStdString();
}

bool readFile(const std::string& path, QByteArray& bytes, std::string& problem) {
    QFile file(QString::fromStdString(path));
    if (QFileInfo(file.fileName()).isDir()) {
        problem = "is a folder, not a document";
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        problem = "cannot be read (" + file.errorString().toStdString() + ")";
        return false;
    }
    if (file.size() > kMaximumBytes) {
        problem = "is too large to print (over 512 MB)";
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        problem = "cannot be read (" + file.errorString().toStdString() + ")";
        return false;
    }
    return true;
}

RenderOutcome print(const rtf::Document& document, const std::string& name,
                    const std::string& pdfPath, RenderOutcome outcome) {
    QPdfWriter writer(QString::fromStdString(pdfPath));
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Vellumor"));
    if (!document.info.title.empty()) writer.setTitle(QString::fromStdString(document.info.title));
    outcome.pageCount = printDocument(document, writer, outcome.warnings);
    if (outcome.pageCount == 0) {
        outcome.error = name + ": cannot write the PDF " + pdfPath;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace

RenderOutcome renderDocumentToPdf(const std::string& inputPath, const std::string& pdfPath) {
    RenderOutcome outcome;
    const std::string name = displayName(inputPath);
    try {
        QByteArray bytes;
        std::string problem;
        if (!readFile(inputPath, bytes, problem)) {
            outcome.error = name + ": " + problem;
            return outcome;
        }
        const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const FileKind kind = classifyDocument(view, name);
        if (kind.kind == FileKind::Kind::Unsupported) {
            outcome.error = name + ": this is " + kind.description +
                            "; Vellumor prints RTF and plain-text documents";
            return outcome;
        }
        if (kind.kind == FileKind::Kind::PlainText)
            return print(plainTextDocument(view), name, pdfPath, std::move(outcome));
        rtf::Document document = rtf::readRtf(view);
        for (const rtf::ReadWarning& warning : document.warnings)
            outcome.warnings.push_back("byte " + std::to_string(warning.offset) + ": " +
                                       warning.message);
        return print(document, name, pdfPath, std::move(outcome));
    } catch (const std::bad_alloc&) {
        outcome.ok = false;
        outcome.error = name + ": not enough memory to lay the document out";
    } catch (const std::exception& e) {
        outcome.ok = false;
        outcome.error = name + ": the document could not be laid out (" + e.what() + ")";
    }
    return outcome;
}

}  // namespace vellumor::render
