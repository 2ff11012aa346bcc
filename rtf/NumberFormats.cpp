#include "rtf/NumberFormats.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "rtf/Encoding.h"

namespace vellumor::rtf {

namespace {

std::string roman(int n, bool upperCase) {
    static const std::pair<int, const char*> kNumerals[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string out;
    for (const auto& [value, numeral] : kNumerals)
        for (; n >= value; n -= value) out += numeral;
    if (upperCase)
        std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c - 32; });
    return out;
}

std::string ordinal(int n) {
    const int mod100 = n % 100, mod10 = n % 10;
    const char* suffix = (mod100 >= 11 && mod100 <= 13) ? "th"
                         : mod10 == 1                   ? "st"
                         : mod10 == 2                   ? "nd"
                         : mod10 == 3                   ? "rd"
                                                        : "th";
    return std::to_string(n) + suffix;
}

// A set of signs counted through, then each sign twice, three times ... (a..z, aa..zz; the
// notes' *, dagger ...), so that no two numbers of a long list look alike.
std::string repeatedSigns(int n, std::u32string_view signs) {
    const int count = static_cast<int>(signs.size());
    const int times = std::min((n - 1) / count + 1, 50);
    std::string out;
    for (int i = 0; i < times; ++i)
        appendUtf8(out, signs[static_cast<std::size_t>((n - 1) % count)]);
    return out;
}

std::string oneCharacter(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

// Digits enclosed in a circle, parentheses or with a full stop exist up to `last`; word
// processors go on in plain digits.
std::string enclosed(int n, char32_t first, int last) {
    return n <= last ? oneCharacter(first + static_cast<char32_t>(n - 1)) : std::to_string(n);
}

// Each decimal digit as a sign of its own (一〇 for 10, full-width ２５).
std::string digitByDigit(int n, std::u32string_view digits) {
    std::string out;
    for (char c : std::to_string(n)) appendUtf8(out, digits[static_cast<std::size_t>(c - '0')]);
    return out;
}

// East Asian counting: digits with the signs for ten, hundred, thousand and ten thousand
// (二十三, 壱拾弐). oneBeforeUnit: legal forms write the 1 before a unit (壱拾), others not (十).
struct Counting {
    std::u32string_view digits;  // 1 to 9 at their index
    std::u32string_view units;   // ten, hundred, thousand, ten thousand
    bool oneBeforeUnit = false;
};

void countBelowTenThousand(int n, const Counting& counting, std::string& out) {
    static const int kPlaces[] = {1000, 100, 10};
    for (int i = 0; i < 3; ++i) {
        const int digit = n / kPlaces[i] % 10;
        if (digit == 0) continue;
        if (digit > 1 || counting.oneBeforeUnit) appendUtf8(out, counting.digits[digit]);
        appendUtf8(out, counting.units[static_cast<std::size_t>(2 - i)]);
    }
    if (n % 10) appendUtf8(out, counting.digits[static_cast<std::size_t>(n % 10)]);
}

std::string counted(int n, const Counting& counting) {
    if (n >= 100000000) return std::to_string(n);
    std::string out;
    if (n >= 10000) {
        countBelowTenThousand(n / 10000, counting, out);
        appendUtf8(out, counting.units[3]);
    }
    countBelowTenThousand(n % 10000, counting, out);
    return out;
}

constexpr std::u32string_view kIdeographDigits = U"〇一二三四五六七八九";
constexpr Counting kJapaneseCounting{kIdeographDigits, U"十百千万"};
constexpr Counting kJapaneseLegal{U"〇壱弐参四伍六七八九", U"拾百阡萬", true};
constexpr Counting kTraditionalLegal{U"〇壹貳參肆伍陸柒捌玖", U"拾佰仟萬", true};
constexpr Counting kSimplifiedLegal{U"〇壹贰叁肆伍陆柒捌玖", U"拾佰仟万", true};
constexpr Counting kKoreanCounting{U"영일이삼사오육칠팔구", U"십백천만"};
constexpr std::u32string_view kHeavenlyStems = U"甲乙丙丁戊己庚辛壬癸";
constexpr std::u32string_view kEarthlyBranches = U"子丑寅卯辰巳午未申酉戌亥";

// The sixty-year cycle: a stem and a branch, 甲子, 乙丑 ... 癸亥.
std::string sexagenary(int n) {
    if (n > 60) return std::to_string(n);
    std::string out;
    appendUtf8(out, kHeavenlyStems[static_cast<std::size_t>((n - 1) % 10)]);
    appendUtf8(out, kEarthlyBranches[static_cast<std::size_t>((n - 1) % 12)]);
    return out;
}

}  // namespace

std::string formatNumber(int n, int code) {
    if (code == 255) return "";
    if (code == 23) return "\u2022";
    if (n <= 0 || ((code == 1 || code == 2) && n >= 4000)) return std::to_string(n);
    switch (code) {
        case 1: return roman(n, true);
        case 2: return roman(n, false);
        case 3: return repeatedSigns(n, U"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        case 4: return repeatedSigns(n, U"abcdefghijklmnopqrstuvwxyz");
        case 5: return ordinal(n);
        case 9: return repeatedSigns(n, U"*\u2020\u2021\u00a7");  // *, dagger, double dagger, §
        case 10:
        case 17:
        case 36:
        case 43: return digitByDigit(n, kIdeographDigits);
        case 11:
        case 33:
        case 35:
        case 37:
        case 39: return counted(n, kJapaneseCounting);
        case 14:
        case 19: return digitByDigit(n, U"０１２３４５６７８９");
        case 16: return counted(n, kJapaneseLegal);
        case 18:
        case 28: return enclosed(n, U'\u2460', 20);  // ①
        case 22: return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
        case 24: return repeatedSigns(n, U"가나다라마바사아자차카타파하");
        case 25: return repeatedSigns(n, U"ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ");
        case 26: return enclosed(n, U'\u2488', 20);  // ⒈
        case 27: return enclosed(n, U'\u2474', 20);  // ⑴
        case 29: return enclosed(n, U'\u3220', 10);  // ㈠
        case 30: return repeatedSigns(n, kHeavenlyStems);
        case 31: return repeatedSigns(n, kEarthlyBranches);
        case 32: return sexagenary(n);
        case 34: return counted(n, kTraditionalLegal);
        case 38: return counted(n, kSimplifiedLegal);
        case 40: return digitByDigit(n, U"영일이삼사오육칠팔구");
        case 41: return counted(n, kKoreanCounting);
        default: return std::to_string(n);
    }
}

}  // namespace vellumor::rtf
