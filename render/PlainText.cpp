#include "render/PlainText.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace vellumor::render {

namespace {

constexpr std::size_t kLinesPerPart = 100000;

QString decodeText(std::string_view bytes) {
    using namespace std::string_view_literals;
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (bytes.substr(0, 2) == "\xFF\xFE"sv)
        return QStringDecoder(QStringConverter::Utf16LE)(data.mid(2));
    if (bytes.substr(0, 2) == "\xFE\xFF"sv)
        return QStringDecoder(QStringConverter::Utf16BE)(data.mid(2));
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF"sv) data = data.mid(3);
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(data);
    if (!utf8.hasError()) return text;
    QStringDecoder windows("windows-1252");
    if (windows.isValid()) return windows(data);
    return QString::fromLatin1(data);
}

rtf::Paragraph lineParagraph(const QString& line, const rtf::CharFormat& format, bool newPage) {
    rtf::Paragraph paragraph;
    paragraph.format.pageBreakBefore = newPage;
    // An empty run still gives an empty line its font, so blank lines keep their height.
    paragraph.content.push_back(rtf::TextRun{line.toStdString(), format, {}});
    return paragraph;
}

}  // namespace

rtf::Document plainTextDocument(std::string_view bytes) {
    rtf::Document document;
    // Courier New at 10 points is 6 points a character: a tab stop every eight is 960 twips.
    document.defaultTabTwips = 960;
    rtf::CharFormat format;
    format.fontFamily = "Courier New";
    format.fontSizeHalfPoints = 20;
    rtf::Section section;
    section.page.marginLeftTwips = section.page.marginRightTwips = 1440;
    QString text = decodeText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    if (text.endsWith(QChar('\n'))) text.chop(1);
    bool newPage = false;
    for (const QString& line : text.split(QChar('\n'))) {
        // A very long file is printed in parts of its own pages: one part laid out as a whole
        // would run out of the layout's coordinate range.
        if (section.blocks.size() >= kLinesPerPart) {
            document.sections.push_back(std::move(section));
            section = rtf::Section();
            section.page = document.sections.front().page;
        }
        // A form feed ends the page: the text after it starts the next one.
        const QStringList pages = line.split(QChar('\f'));
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0) newPage = true;
            if (pages[i].isEmpty() && i + 1 < pages.size()) continue;
            section.blocks.push_back(rtf::Block{lineParagraph(pages[i], format, newPage)});
            newPage = false;
        }
    }
    document.sections.push_back(std::move(section));
    return document;
}

}  // namespace vellumor::render
