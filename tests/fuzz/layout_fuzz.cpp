// libFuzzer entry point: any byte sequence the reader accepts must lay out and print to a PDF
// (in memory, no display) without crashing, hanging or tripping a sanitizer; libFuzzer's
// -timeout and -rss_limit_mb turn slow or greedy layouts into findings. See README.md here.
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "render/PageComposer.h"
#include "render/Units.h"
#include "rtf/Reader.h"

namespace {

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(quietMessages);
    static QGuiApplication application(*argc, *argv);  // fonts need one; it lives until exit
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    std::vector<std::string> warnings;
    try {
        const vellumor::rtf::Document document = vellumor::rtf::readRtf(bytes);
        QPdfWriter writer(&pdf);
        writer.setResolution(vellumor::render::kPdfResolution);
        if (vellumor::render::printDocument(document, writer, warnings) <= 0) __builtin_trap();
    } catch (const std::exception&) {
        // The printer reports these as a document that could not be laid out, not a crash.
    }
    return 0;
}
