#include "render/DocumentPrinter.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace vellumor::render {

// Placeholder until the real renderer lands: the file's bytes as plain text.
RenderOutcome renderDocumentToPdf(const std::string& inputPath, const std::string& pdfPath) {
    RenderOutcome outcome;
    QFile input(QString::fromStdString(inputPath));
    if (!input.open(QIODevice::ReadOnly)) {
        outcome.error = inputPath + ": cannot be read";
        return outcome;
    }
    QTextDocument document;
    document.setPlainText(QString::fromUtf8(input.readAll()));
    QPdfWriter writer(QString::fromStdString(pdfPath));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    document.print(&writer);
    outcome.ok = true;
    outcome.pageCount = document.pageCount();
    return outcome;
}

}  // namespace vellumor::render
