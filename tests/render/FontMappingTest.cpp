// The document fonts land on installed, metric-compatible faces.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <string>

#include "render/FontMapping.h"

namespace vellumor::render {
namespace {

TEST(FontMapping, WindowsFacesMapToMetricCompatibleFaces) {
    const std::pair<const char*, const char*> cases[] = {
        {"Times New Roman", "Liberation Serif"},
        {"Tms Rmn", "Liberation Serif"},
        {"Garamond", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Nimbus Sans"},
        {"Palatino Linotype", "P052"},
        {"Book Antiqua", "P052"},
        {"Bookman Old Style", "URW Bookman"},
        {"Century Gothic", "URW Gothic"},
        {"Century Schoolbook", "C059"},
        {"Comic Sans MS", "Liberation Sans"},
        {"Verdana", "Liberation Sans"},
        {"Segoe UI", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"Consolas", "Liberation Mono"},
        {"Lucida Console", "Liberation Mono"},
        {"Calibri", "Carlito"},
        {"Cambria", "Caladea"},
        {"Symbol", "DejaVu Sans"},
        {"Wingdings", "DejaVu Sans"},
        {"MS Mincho", "Droid Sans Fallback"},
        {"SimSun", "Droid Sans Fallback"},
        {"Malgun Gothic", "NanumGothic"},
        {"Batang", "NanumMyeongjo"},
    };
    for (const auto& [name, family] : cases) EXPECT_EQ(mappedFontFamily(name), family) << name;
}

TEST(FontMapping, SpellingVariantsOfTheSameFace) {
    // Case, charset variants, padding, vertical East Asian variants, native CJK names.
    EXPECT_EQ(mappedFontFamily("ARIAL"), "Liberation Sans");
    EXPECT_EQ(mappedFontFamily("Arial Cyr"), "Liberation Sans");
    EXPECT_EQ(mappedFontFamily("Times New Roman CE"), "Liberation Serif");
    EXPECT_EQ(mappedFontFamily("Times New Roman (Hebrew)"), "Liberation Serif");
    EXPECT_EQ(mappedFontFamily("Times New Roman CYR CE"), "Liberation Serif");
    EXPECT_EQ(mappedFontFamily("@Microsoft YaHei Western"), "Droid Sans Fallback");
    EXPECT_EQ(mappedFontFamily("Noto Sans CJK SC Regular"), "Droid Sans Fallback");
    EXPECT_EQ(mappedFontFamily(" Courier New ;"), "Liberation Mono");
    EXPECT_EQ(mappedFontFamily("@MS Gothic"), "Droid Sans Fallback");
    EXPECT_EQ(mappedFontFamily("\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D"),  // ＭＳ 明朝
              "Droid Sans Fallback");
    EXPECT_EQ(mappedFontFamily("\xE5\xAE\x8B\xE4\xBD\x93"), "Droid Sans Fallback");  // 宋体
}

TEST(FontMapping, UnknownNamesAreKeptAndEmptyMeansTheDefault) {
    EXPECT_EQ(mappedFontFamily("DejaVu Serif"), "DejaVu Serif");
    EXPECT_EQ(mappedFontFamily("Some Font Nobody Has"), "Some Font Nobody Has");
    EXPECT_EQ(mappedFontFamily(""), "Liberation Serif");
    EXPECT_EQ(mappedFontFamily("  "), "Liberation Serif");
    EXPECT_EQ(defaultFontFamily(), "Liberation Serif");
}

// A misspelt target in the table would silently fall back to some other face.
TEST(FontMapping, EveryTargetFaceIsInstalled) {
    for (const char* name : {"Times New Roman", "Arial", "Arial Narrow", "Courier New", "Calibri",
                             "Cambria", "Symbol", "MS Mincho", "Batang", "Gulim"}) {
        const QString family = mappedFontFamily(name);
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
    }
}

TEST(FontMapping, QtResolvesWindowsNamesThroughTheSubstitutions) {
    installFontSubstitutions();
    installFontSubstitutions();  // a second call changes nothing
    EXPECT_EQ(QFont::substitutes("Times New Roman").value(0).toLower(), "liberation serif");
    EXPECT_EQ(QFont::substitutes("Calibri").value(0).toLower(), "carlito");
    EXPECT_EQ(QFontInfo(QFont("Calibri")).family(), "Carlito");
    EXPECT_EQ(QFontInfo(QFont("Times New Roman")).family(), "Liberation Serif");
}

}  // namespace
}  // namespace vellumor::render
