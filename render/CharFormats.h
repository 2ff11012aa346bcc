#pragma once
// Character formats of the document model as Qt text formats.
#include <QHash>
#include <QString>
#include <QTextCharFormat>

#include <map>
#include <string>

#include "render/Units.h"
#include "rtf/Document.h"

namespace vellumor::render {

// Installed faces for the document's font names, looked up once per name.
class FontResolver {
  public:
    QString family(const std::string& rtfFontName);
    // The document's font table hints, used for names that are neither known nor installed.
    void setHints(const std::map<std::string, rtf::FontHints>* hints) { hints_ = hints; }

  private:
    QString fromHints(const std::string& rtfFontName) const;
    QHash<QString, QString> cache_;
    const std::map<std::string, rtf::FontHints>* hints_ = nullptr;
};

// Underlines Qt cannot draw (double, thick): Qt draws the single rule and the decorations add
// to it; the property holds the rtf::Underline.
inline constexpr int kHeavyUnderlineProperty = QTextFormat::UserProperty + 30;

QTextCharFormat toQtFormat(const rtf::CharFormat& format, FontResolver& fonts, const Units& units);

// The run's text for drawing. Symbol fonts keep their characters in the private use area
// (U+F020 to U+F0FF) or in the ASCII range; those become the Unicode characters they show, so
// bullets and Greek letters survive on machines without the symbol fonts. "\n" becomes a line
// separator and other control characters are dropped.
QString textForDrawing(const std::string& utf8, const rtf::CharFormat& format);

// Text with Chinese, Japanese or Korean characters falls back to the East Asian face before
// any other: left to the system's matching, CJK punctuation ("、") came from unrelated scripts'
// faces that draw it differently.
void addEastAsianFallback(QTextCharFormat& format, const QString& text);

}  // namespace vellumor::render
