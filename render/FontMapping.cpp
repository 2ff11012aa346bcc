/*
 * Turns a font name from a document into an installed family to draw it with. The name is first
 * normalised by lower-casing it, trimming it, dropping a leading '@' and stripping charset
 * suffixes. The result is looked up by halving in a table sorted by name. A name missing from the
 * table goes to the East Asian face if it looks East Asian, and otherwise keeps its own spelling.
 * installFontSubstitutions hands the same table to Qt once, so that names reaching Qt without
 * going through mappedFontFamily end on the same faces.
 */
#include "render/FontMapping.h"

#include <QFont>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <string_view>

namespace vellumor::render {
namespace {

// The families the table maps to. kSerif is also the face for an empty name and the last
// substitute Qt is given for every entry.
constexpr const char* kSerif = "Liberation Serif";
constexpr const char* kSans = "Liberation Sans";
constexpr const char* kSansNarrow = "Liberation Sans Narrow";
constexpr const char* kMono = "Liberation Mono";
constexpr const char* kCalibri = "Carlito";
constexpr const char* kCambria = "Caladea";
// URW's faces with the metrics of the PostScript originals Windows faces were drawn after.
constexpr const char* kPalatino = "P052";
constexpr const char* kBookman = "URW Bookman";
constexpr const char* kCenturyGothic = "URW Gothic";
constexpr const char* kSchoolbook = "C059";
constexpr const char* kHelvetica = "Nimbus Sans";
constexpr const char* kHelveticaNarrow = "Nimbus Sans Narrow";
constexpr const char* kSymbols = "DejaVu Sans";            // Greek, mathematical signs, dingbats
constexpr const char* kEastAsian = "Droid Sans Fallback";  // Chinese and Japanese glyphs
// Droid Sans Fallback holds a handful of Hangul syllables only: Korean text needs its own faces.
constexpr const char* kKoreanSans = "NanumGothic";
constexpr const char* kKoreanSerif = "NanumMyeongjo";

struct Mapping {
    std::string_view name;  // lower case, charset qualifiers removed
    // Points at one of the constants above, so every entry for a family shares the same string.
    const char* family;
};

// Sorted by name for a binary search.
constexpr std::array kTable = std::to_array<Mapping>({
    {"albany", kSans},
    {"andale mono", kMono},
    {"aptos", kSans},
    {"arial", kSans},
    {"arial black", kSans},
    {"arial narrow", kSansNarrow},
    {"arial unicode ms", kSans},
    {"arimo", kSans},
    {"batang", kKoreanSerif},
    {"book antiqua", kPalatino},
    {"bookman", kBookman},
    {"bookman old style", kBookman},
    {"calibri", kCalibri},
    {"calibri light", kCalibri},
    {"cambria", kCambria},
    {"cambria math", kCambria},
    {"candara", kSans},
    {"century", kSerif},
    {"century gothic", kCenturyGothic},
    {"century schoolbook", kSchoolbook},
    {"cg times", kSerif},
    {"comic sans ms", kSans},  // a plain face rather than whatever script face matching finds
    {"consolas", kMono},
    {"constantia", kSerif},
    {"corbel", kSans},
    {"courier", kMono},
    {"courier new", kMono},
    {"cousine", kMono},
    {"dengxian", kEastAsian},
    {"dfkai-sb", kEastAsian},
    {"dotum", kKoreanSans},
    {"fangsong", kEastAsian},
    {"fixedsys", kMono},
    {"franklin gothic book", kSans},
    {"franklin gothic medium", kSans},
    {"garamond", kSerif},
    {"geneva", kSans},
    {"georgia", kSerif},
    {"gill sans", kSans},
    {"gill sans mt", kSans},
    {"gulim", kKoreanSans},
    {"gungsuh", kKoreanSerif},
    {"helv", kSans},
    {"helvetica", kHelvetica},
    {"helvetica narrow", kHelveticaNarrow},
    {"helvetica neue", kHelvetica},
    {"helvetica-narrow", kHelveticaNarrow},
    {"hiragino kaku gothic pro", kEastAsian},
    {"hiragino mincho pro", kEastAsian},
    {"kaiti", kEastAsian},
    {"liberation mono", kMono},
    {"liberation sans", kSans},
    {"liberation sans narrow", kSansNarrow},
    {"liberation serif", kSerif},
    {"lucida console", kMono},
    {"lucida grande", kSans},
    {"lucida sans", kSans},
    {"lucida sans typewriter", kMono},
    {"lucida sans unicode", kSans},
    {"lucidasans", kSans},
    {"malgun gothic", kKoreanSans},
    {"marlett", kSymbols},
    {"meiryo", kEastAsian},
    {"menlo", kMono},
    {"microsoft jhenghei", kEastAsian},
    {"microsoft sans serif", kSans},
    {"microsoft yahei", kEastAsian},
    {"mincho", kEastAsian},
    {"mingliu", kEastAsian},
    {"modern", kMono},
    {"monaco", kMono},
    {"monospace", kMono},
    {"monotype sorts", kSymbols},
    {"ms gothic", kEastAsian},
    {"ms mincho", kEastAsian},
    {"ms pgothic", kEastAsian},
    {"ms pmincho", kEastAsian},
    {"ms sans serif", kSans},
    {"ms serif", kSerif},
    {"ms ui gothic", kEastAsian},
    {"new century schoolbook", kSchoolbook},
    {"new york", kSerif},
    {"nsimsun", kEastAsian},
    {"opensymbol", kSymbols},
    {"osaka", kEastAsian},
    {"palatino", kPalatino},
    {"palatino linotype", kPalatino},
    {"pmingliu", kEastAsian},
    {"roman", kSerif},
    {"sans", kSans},
    {"sans serif", kSans},
    {"sans-serif", kSans},
    {"segoe ui", kSans},
    {"segoe ui symbol", kSymbols},
    {"serif", kSerif},
    {"simhei", kEastAsian},
    {"simsun", kEastAsian},
    {"swiss", kSans},
    {"symbol", kSymbols},
    {"tahoma", kSans},
    {"thorndale", kSerif},
    {"times", kSerif},
    {"times new roman", kSerif},
    {"times roman", kSerif},
    {"tinos", kSerif},
    {"tms rmn", kSerif},
    {"trebuchet ms", kSans},
    {"univers", kSans},
    {"verdana", kSans},
    {"webdings", kSymbols},
    {"wingdings", kSymbols},
    {"wingdings 2", kSymbols},
    {"wingdings 3", kSymbols},
    {"yu gothic", kEastAsian},
    {"yu mincho", kEastAsian},
    {"zapf dingbats", kSymbols},
    {"zapfdingbats", kSymbols},
});

static_assert(std::is_sorted(kTable.begin(), kTable.end(),
                             [](const Mapping& a, const Mapping& b) { return a.name < b.name; }),
              "the font table is searched by halving: keep it sorted");

// Word names a font once per character set ("Arial Cyr", "Times New Roman CE",
// "Arial (Hebrew)"); they are all the same face.
constexpr std::array<std::string_view, 12> kQualifiers = {
    " ce",           " cyr",      " greek",    " tur",    " baltic", " western",
    " (vietnamese)", " (hebrew)", " (arabic)", " (thai)", " (w1)",   " (central european)"};

// Worked example: "  Times New Roman CYR CE; " is lower-cased and trimmed to "times new roman cyr
// ce". The first pass strips " ce" and then " cyr", since the qualifiers are tried in list order
// within a pass. The second pass finds nothing, which ends the loop with "times new roman".
std::string normalise(const std::string& name) {
    std::string s;
    s.reserve(name.size());
    // The cast to unsigned char keeps bytes of UTF-8 names from reaching tolower as negative
    // values.
    for (char c : name) s += char(std::tolower(static_cast<unsigned char>(c)));
    // Trailing semicolons count as space, so a name carrying the font table's terminator still
    // matches.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c) && c != ';'; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    if (!s.empty() && s.front() == '@') s.erase(0, 1);  // vertical East Asian variant
    // Converted documents stack them: "Times New Roman CYR CE".
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (std::string_view q : kQualifiers) {
            // The strict size test means stripping never empties the name: a name of exactly " ce"
            // would stay as it is.
            if (s.size() > q.size() && std::string_view(s).substr(s.size() - q.size()) == q) {
                s.resize(s.size() - q.size());
                stripped = true;
            }
        }
    }
    return s;
}

const char* lookUp(std::string_view key) {
    const auto it =
        std::lower_bound(kTable.begin(), kTable.end(), key,
                         [](const Mapping& m, std::string_view k) { return m.name < k; });
    // lower_bound lands on the first entry not below the key, which can be a longer name. For
    // example, "aria" lands on "arial", so the exact comparison returns null for it.
    return it != kTable.end() && it->name == key ? it->family : nullptr;
}

// Names written in a CJK script (MS Mincho as Japanese Windows spells it, SimSun as 宋体...)
// and the "HG" and "MS" families of Japanese faces.
bool looksEastAsian(const std::string& key) {
    // Any byte at or above 0x80 counts, so every name with non-ASCII letters takes the East Asian
    // face.
    for (unsigned char c : key)
        if (c >= 0x80) return true;  // the reader hands over UTF-8; Latin names are ASCII
    if (key.find("cjk") != std::string::npos) return true;  // "Noto Sans CJK SC" and kin
    // A starts-with test on "hg" combined with a search for "-pro" anywhere in the key.
    return key.rfind("hg", 0) == 0 && key.find("-pro") != std::string::npos;
}

}  // namespace

QString eastAsianFallbackFamily() {
    return QString::fromLatin1(kEastAsian);
}

QString koreanFallbackFamily() {
    return QString::fromLatin1(kKoreanSans);
}

QString defaultFontFamily() {
    return QString::fromLatin1(kSerif);
}

// The checks run in order: table, East Asian guess, then the name itself. For example, "Noto Sans
// CJK SC" is not in the table, but its key contains "cjk", so it maps to the East Asian face.
QString mappedFontFamily(const std::string& rtfFontName) {
    const std::string key = normalise(rtfFontName);
    // A name made only of spaces, semicolons or '@' normalises to nothing.
    if (key.empty()) return defaultFontFamily();
    if (const char* family = lookUp(key)) return QString::fromLatin1(family);
    if (looksEastAsian(key)) return QString::fromLatin1(kEastAsian);
    // The caller's own spelling is returned, not the normalised key, so case and charset suffixes
    // reach the system's font matching unchanged.
    return QString::fromUtf8(rtfFontName).trimmed();
}

void installFontSubstitutions() {
    // A function-local once_flag, so concurrent first calls register the table only once.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Mapping& m : kTable) {
            // m.name is a string_view that need not end in a terminator, so its size is passed
            // explicitly.
            const QString name = QString::fromLatin1(m.name.data(), qsizetype(m.name.size()));
            const QString family = QString::fromLatin1(m.family);
            // An entry whose name is its own family would otherwise substitute a face for itself.
            // Every other name gets its family, with the default serif face as the fallback after
            // it.
            if (name.compare(family, Qt::CaseInsensitive) == 0) continue;
            // Qt matches substitutions case-insensitively on the family name.
            QFont::insertSubstitutions(name, {family, defaultFontFamily()});
        }
    });
}

}  // namespace vellumor::render
