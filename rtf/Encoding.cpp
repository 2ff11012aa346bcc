#include "rtf/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace vellumor::rtf {
namespace {

const char32_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void decode1252(std::string_view bytes, std::string& out) {
    for (unsigned char b : bytes) {
        if (b < 0x80)
            out.push_back(static_cast<char>(b));
        else if (b < 0xA0)
            appendUtf8(out, kCp1252High[b - 0x80]);
        else
            appendUtf8(out, b);
    }
}

std::string iconvName(int codePage) {
    switch (codePage) {
        case 10000: return "MACINTOSH";
        case 65001: return "UTF-8";
        case 1361: return "JOHAB";
        case 20127: return "ASCII";
        case 28591: return "ISO-8859-1";
        case 28592: return "ISO-8859-2";
        case 28595: return "ISO-8859-5";
        case 20866: return "KOI8-R";
        case 21866: return "KOI8-U";
        case 50220:
        case 50221:
        case 50222: return "ISO-2022-JP";
        case 51932: return "EUC-JP";
        case 51949: return "EUC-KR";
        case 54936: return "GB18030";
        case 10001: return "SHIFT_JIS";
        case 10007: return "MAC-CYRILLIC";
        case 10029: return "MAC-CENTRALEUROPE";
        default: return "CP" + std::to_string(codePage);
    }
}

}  // namespace

int codePageForCharset(int charset) {
    switch (charset) {
        case 0: return 1252;
        case 2: return kCodePageSymbol;
        case 77: return 10000;
        case 78: return 10001;
        case 128: return 932;
        case 129: return 949;
        case 130: return 1361;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        case 254: return 437;
        case 255: return 850;
        default: return 0;  // 1 (default), 3 (OEM) and unknown ones: the document's code page
    }
}

bool isDoubleByteCodePage(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 1361 || codePage == 10001;
}

bool isLeadByte(int codePage, std::uint8_t b) {
    switch (codePage) {
        case 932:
        case 10001: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        case 936:
        case 949:
        case 950: return b >= 0x81 && b <= 0xFE;
        case 1361: return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xF9);
        default: return false;
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char32_t symbolToUnicode(std::uint8_t b) {
    // Adobe Symbol encoding, the parts with an obvious Unicode counterpart.
    static const char32_t upper[26] = {0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
                                       0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D,
                                       0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5,
                                       0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
    static const char32_t lower[26] = {0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
                                       0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD,
                                       0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5,
                                       0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
    if (b >= 'A' && b <= 'Z') return upper[b - 'A'];
    if (b >= 'a' && b <= 'z') return lower[b - 'a'];
    switch (b) {
        case 0x22: return 0x2200;
        case 0x24: return 0x2203;
        case 0x27: return 0x220B;
        case 0x2A: return 0x2217;
        case 0x2D: return 0x2212;
        case 0x40: return 0x2245;
        case 0x5C: return 0x2234;
        case 0x5E: return 0x22A5;
        case 0x60: return 0xF8E5;
        case 0x7E: return 0x223C;
        case 0xA1: return 0x03D2;
        case 0xA2: return 0x2032;
        case 0xA3: return 0x2264;
        case 0xA4: return 0x2044;
        case 0xA5: return 0x221E;
        case 0xA6: return 0x0192;
        case 0xA7: return 0x2663;
        case 0xA8: return 0x2666;
        case 0xA9: return 0x2665;
        case 0xAA: return 0x2660;
        case 0xAB: return 0x2194;
        case 0xAC: return 0x2190;
        case 0xAD: return 0x2191;
        case 0xAE: return 0x2192;
        case 0xAF: return 0x2193;
        case 0xB0: return 0x00B0;
        case 0xB1: return 0x00B1;
        case 0xB2: return 0x2033;
        case 0xB3: return 0x2265;
        case 0xB4: return 0x00D7;
        case 0xB5: return 0x221D;
        case 0xB6: return 0x2202;
        case 0xB7: return 0x2022;
        case 0xB8: return 0x00F7;
        case 0xB9: return 0x2260;
        case 0xBA: return 0x2261;
        case 0xBB: return 0x2248;
        case 0xBC: return 0x2026;
        case 0xC0: return 0x2135;
        case 0xC1: return 0x2111;
        case 0xC2: return 0x211C;
        case 0xC3: return 0x2118;
        case 0xC4: return 0x2297;
        case 0xC5: return 0x2295;
        case 0xC6: return 0x2205;
        case 0xC7: return 0x2229;
        case 0xC8: return 0x222A;
        case 0xC9: return 0x2283;
        case 0xCA: return 0x2287;
        case 0xCB: return 0x2284;
        case 0xCC: return 0x2282;
        case 0xCD: return 0x2286;
        case 0xCE: return 0x2208;
        case 0xCF: return 0x2209;
        case 0xD0: return 0x2220;
        case 0xD1: return 0x2207;
        case 0xD2: return 0x00AE;
        case 0xD3: return 0x00A9;
        case 0xD4: return 0x2122;
        case 0xD5: return 0x220F;
        case 0xD6: return 0x221A;
        case 0xD7: return 0x22C5;
        case 0xD8: return 0x00AC;
        case 0xD9: return 0x2227;
        case 0xDA: return 0x2228;
        case 0xDB: return 0x21D4;
        case 0xDC: return 0x21D0;
        case 0xDD: return 0x21D1;
        case 0xDE: return 0x21D2;
        case 0xDF: return 0x21D3;
        case 0xE0: return 0x25CA;
        case 0xE1: return 0x2329;
        case 0xE5: return 0x2211;
        case 0xF1: return 0x232A;
        case 0xF2: return 0x222B;
        default: break;
    }
    if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
    return b;  // digits, punctuation: the same as ASCII / Latin-1
}

char32_t wingdingsToUnicode(std::uint8_t b) {
    switch (b) {
        case 0x6C: return 0x25CF;
        case 0x6E: return 0x25A0;
        case 0x6F: return 0x25A1;
        case 0x71: return 0x2751;
        case 0x75: return 0x25C6;
        case 0x76: return 0x2756;
        case 0x77: return 0x2B25;
        case 0x9F: return 0x2022;
        case 0xA1: return 0x25CB;
        case 0xA7: return 0x25AA;
        case 0xA8: return 0x25FB;
        case 0xD8: return 0x27A2;
        case 0xE0: return 0x27A2;
        case 0xE8: return 0x2794;
        case 0xF0: return 0x21E8;
        case 0xFB: return 0x2717;
        case 0xFC: return 0x2714;
        case 0xFE: return 0x2611;
        default: return 0;
    }
}

namespace {

// iconv_open costs about a millisecond for the CJK code pages: keep each converter for the
// life of the thread (a converter is not safe to share between threads).
struct ConverterCache {
    std::map<int, iconv_t> converters;
    ConverterCache() = default;
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;
    ~ConverterCache() {
        for (auto& [cp, cd] : converters) {
            if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        }
    }
};

}  // namespace

Decoder::~Decoder() = default;

void* Decoder::converter(int codePage) {
    thread_local ConverterCache cache;
    auto it = cache.converters.find(codePage);
    if (it != cache.converters.end()) return reinterpret_cast<void*>(it->second);
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    if (codePage > 0 && codePage < 100000) cd = iconv_open("UTF-8", iconvName(codePage).c_str());
    cache.converters.emplace(codePage, cd);
    return reinterpret_cast<void*>(cd);
}

bool Decoder::decode(std::string_view bytes, int codePage, std::string& out) {
    if (bytes.empty()) return true;
    bool ascii = true;
    for (unsigned char b : bytes) {
        if (b >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (codePage == kCodePageSymbol) {
        for (unsigned char b : bytes) appendUtf8(out, symbolToUnicode(b));
        return true;
    }
    if (ascii) {
        out.append(bytes);
        return true;
    }
    if (codePage == 1252 || codePage == 0) {
        decode1252(bytes, out);
        return true;
    }
    void* cdv = converter(codePage);
    if (cdv == reinterpret_cast<void*>(-1)) {
        decode1252(bytes, out);
        return false;
    }
    iconv_t cd = static_cast<iconv_t>(cdv);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    // Hebrew (1255) and Vietnamese (1258) converters hold the last letter back to combine it
    // with a following mark: the end of the run (or a bad byte) must release it.
    const auto releaseHeld = [&] {
        for (;;) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (result != static_cast<std::size_t>(-1) || errno != E2BIG) break;
        }
    };
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: one bad (or incomplete) byte; replace it and go on.
            releaseHeld();
            appendUtf8(out, 0xFFFD);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    releaseHeld();
    return true;
}

}  // namespace vellumor::rtf
