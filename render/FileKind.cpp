#include "render/FileKind.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace vellumor::render {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string lowerExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(fileName.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Office Open XML and OpenDocument files are ZIP archives; the names of their first entries
// (stored uncompressed in the local headers) tell them apart.
std::string describeZip(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, 64 * 1024);
    if (head.find("mimetypeapplication/vnd.oasis.opendocument.text") != std::string_view::npos)
        return "an OpenDocument text (.odt) document";
    if (head.find("mimetypeapplication/vnd.oasis.opendocument.spreadsheet") !=
        std::string_view::npos)
        return "an OpenDocument spreadsheet (.ods)";
    if (head.find("mimetypeapplication/epub+zip") != std::string_view::npos) return "an EPUB book";
    if (head.find("word/") != std::string_view::npos) return "a Word (.docx) document";
    if (head.find("xl/") != std::string_view::npos) return "an Excel (.xlsx) workbook";
    if (head.find("ppt/") != std::string_view::npos) return "a PowerPoint (.pptx) presentation";
    return "a ZIP archive";
}

// The old Office formats share one container; the file name is the practical way to tell.
std::string describeCompoundFile(std::string_view fileName) {
    const std::string extension = lowerExtension(fileName);
    if (extension == "doc" || extension == "dot") return "a Word 97-2003 (.doc) document";
    if (extension == "xls") return "an Excel 97-2003 (.xls) workbook";
    if (extension == "ppt") return "a PowerPoint 97-2003 (.ppt) presentation";
    if (extension == "msg") return "an Outlook message (.msg)";
    return "a Microsoft Office (compound file) document";
}

bool plausibleBitmap(std::string_view bytes) {
    if (bytes.size() < 18 || !startsWith(bytes, "BM")) return false;
    const auto headerSize = static_cast<std::uint8_t>(bytes[14]);
    return (headerSize == 12 || headerSize == 40 || headerSize == 56 || headerSize == 108 ||
            headerSize == 124) &&
           bytes[15] == 0 && bytes[16] == 0 && bytes[17] == 0;
}

std::string describeBinarySignature(std::string_view bytes, std::string_view fileName) {
    using namespace std::string_view_literals;
    if (startsWith(bytes, "PK\x03\x04"sv) || startsWith(bytes, "PK\x05\x06"sv))
        return describeZip(bytes);
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv))
        return describeCompoundFile(fileName);
    if (startsWith(bytes, "%PDF")) return "a PDF document";
    if (startsWith(bytes, "%!PS")) return "a PostScript document";
    if (startsWith(bytes, "\x89PNG"sv)) return "a PNG image";
    if (startsWith(bytes, "\xFF\xD8\xFF"sv)) return "a JPEG image";
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) return "a GIF image";
    if (plausibleBitmap(bytes)) return "a BMP image";
    if (startsWith(bytes, "II*\0"sv) || startsWith(bytes, "MM\0*"sv)) return "a TIFF image";
    if (startsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") return "a WebP image";
    if (startsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WAVE") return "a WAVE audio file";
    if (startsWith(bytes, "\xFFWPC"sv)) return "a WordPerfect document";
    if (startsWith(bytes,
                   "\x7F"
                   "ELF"sv))
        return "a program (ELF executable)";
    if (startsWith(bytes, "MZ") && bytes.find("PE\0\0"sv) != std::string_view::npos)
        return "a Windows program";
    if (startsWith(bytes, "\x1F\x8B"sv)) return "a gzip archive";
    if (startsWith(bytes, "7z\xBC\xAF\x27\x1C"sv)) return "a 7-Zip archive";
    if (startsWith(bytes, "Rar!")) return "a RAR archive";
    return {};
}

// Text is what a person could have typed: no NUL bytes and hardly any other control characters.
// Legacy 8-bit text is text too; only the share of control characters decides.
bool looksLikeText(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (startsWith(bytes, "\xFF\xFE"sv) || startsWith(bytes, "\xFE\xFF"sv)) return true;
    std::size_t controls = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        if (c == 0) return false;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' &&
            c != 0x1B && c != 0x1A)
            ++controls;
    }
    return controls * 100 <= bytes.size();
}

}  // namespace

void decodeByteOrderMark(std::string& bytes) {
    using namespace std::string_view_literals;
    const std::string_view head = std::string_view(bytes).substr(0, 3);
    if (head == "\xEF\xBB\xBF"sv) {
        bytes.erase(0, 3);
        return;
    }
    const bool little = head.substr(0, 2) == "\xFF\xFE"sv;
    if (!little && head.substr(0, 2) != "\xFE\xFF"sv) return;
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QString text = decoder(QByteArrayView(bytes).sliced(2));
    bytes.clear();  // the raw text goes before its UTF-8 copy is made, to keep the peak lower
    bytes.shrink_to_fit();
    const QByteArray utf8 = text.toUtf8();
    bytes.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

bool looksLikeRtf(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (startsWith(bytes, "\xEF\xBB\xBF"sv)) bytes.remove_prefix(3);
    auto skipSpace = [&bytes] {
        while (!bytes.empty() && std::isspace(static_cast<unsigned char>(bytes.front())))
            bytes.remove_prefix(1);
    };
    skipSpace();
    return startsWith(bytes, "{\\rtf");
}

FileKind classifyDocument(std::string_view bytes, std::string_view fileName) {
    if (looksLikeRtf(bytes)) return {FileKind::Kind::Rtf, {}};
    std::string description = describeBinarySignature(bytes, fileName);
    if (!description.empty()) return {FileKind::Kind::Unsupported, description};
    if (looksLikeText(bytes)) return {FileKind::Kind::PlainText, {}};
    return {FileKind::Kind::Unsupported, "a binary file, not text"};
}

}  // namespace vellumor::render
