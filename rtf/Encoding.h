#pragma once
// Code pages for the RTF reader: byte strings in a Windows/Mac code page to UTF-8 through
// glibc iconv (converters cached), the Symbol font's private encoding, and helpers.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vellumor::rtf {

// Code page numbers with a special meaning to the reader.
inline constexpr int kCodePageSymbol = -2;  // \fcharset2: the Symbol font's own encoding
inline constexpr int kCodePageUtf8 = 65001;

// The code page for an \fcharsetN value; 0 when the charset names none (use the document's).
int codePageForCharset(int charset);
bool isDoubleByteCodePage(int codePage);
bool isLeadByte(int codePage, std::uint8_t byte);

void appendUtf8(std::string& out, char32_t codePoint);
// The Unicode character a Symbol-font byte shows (Greek letters, math signs ...).
char32_t symbolToUnicode(std::uint8_t byte);
// The same for Wingdings, for the few characters used as list bullets; 0 if unknown.
char32_t wingdingsToUnicode(std::uint8_t byte);

// Converts byte strings to UTF-8. Keeps one iconv converter per code page and thread, for the
// life of the thread.
class Decoder {
  public:
    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder();
    // Appends the UTF-8 of bytes in codePage to out. Invalid bytes become U+FFFD.
    // Returns false if the code page is unknown (then the bytes were read as Windows-1252).
    bool decode(std::string_view bytes, int codePage, std::string& out);

  private:
    static void* converter(int codePage);  // iconv_t, or (void*)-1 when unavailable
};

}  // namespace vellumor::rtf
