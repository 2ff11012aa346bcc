// Command lines read by the Windows rules: the program path, then the arguments.
#include <gtest/gtest.h>

#include <set>

#include "platform/posix/CommandLine.h"

namespace vellumor {
namespace {

using Arguments = std::vector<std::string>;

CommandLine parseWith(const std::string& line, std::set<std::string> programs) {
    return parseCommandLine(line,
                            [&](const std::string& name) { return programs.count(name) > 0; });
}

TEST(CommandLineTest, QuotedProgramPathKeepsItsBlanks) {
    const CommandLine parsed =
        parseWith("\"/opt/my app/rtf-print\" /p \"/home/u/My Docs/a b.rtf\"", {});
    EXPECT_EQ(parsed.program, "/opt/my app/rtf-print");
    EXPECT_EQ(parsed.arguments, (Arguments{"/p", "/home/u/My Docs/a b.rtf"}));
}

TEST(CommandLineTest, UnquotedProgramPathWithBlanksIsTheLongestExistingPrefix) {
    const CommandLine parsed =
        parseWith("/opt/my app/rtf-print /p \"/d/a.rtf\"", {"/opt/my", "/opt/my app/rtf-print"});
    EXPECT_EQ(parsed.program, "/opt/my app/rtf-print");
    EXPECT_EQ(parsed.arguments, (Arguments{"/p", "/d/a.rtf"}));

    // No prefix names a program: the first word is taken (and fails to start later).
    const CommandLine unknown = parseWith("/opt/my app/rtf-print /p x", {});
    EXPECT_EQ(unknown.program, "/opt/my");
    EXPECT_EQ(unknown.arguments, (Arguments{"app/rtf-print", "/p", "x"}));

    // A prefix never reaches into a quoted argument.
    const CommandLine stops = parseWith("  prog \"a b\"", {"prog \"a b\"", "prog"});
    EXPECT_EQ(stops.program, "prog");
    EXPECT_EQ(stops.arguments, (Arguments{"a b"}));
}

TEST(CommandLineTest, EmptyProgramFromAnEmptyLocatorResult) {
    // What the print command looks like when the word processor's path could not be read.
    const CommandLine parsed = parseWith(" /p \"/d/a.rtf\"", {});
    EXPECT_EQ(parsed.program, "/p");
    EXPECT_EQ(parsed.arguments, (Arguments{"/d/a.rtf"}));
}

TEST(CommandLineTest, ArgumentsFollowTheBackslashAndQuoteRules) {
    EXPECT_EQ(splitArguments(R"(a\\b c\d)"), (Arguments{R"(a\\b)", R"(c\d)"}));
    EXPECT_EQ(splitArguments(R"(a\"b)"), (Arguments{"a\"b"}));          // 1 -> literal quote
    EXPECT_EQ(splitArguments(R"(a\\"b c")"), (Arguments{R"(a\b c)"}));  // 2 -> \ and a quoted run
    EXPECT_EQ(splitArguments(R"(a\\\"b)"), (Arguments{R"(a\"b)"}));     // 3 -> \ and literal quote
    EXPECT_EQ(splitArguments(R"("C:\dir\" next)"), (Arguments{R"(C:\dir" next)"}));
    // "" inside a quoted run: a literal quote, and the run ends.
    EXPECT_EQ(splitArguments(R"("a""b c)"), (Arguments{"a\"b", "c"}));
    EXPECT_EQ(splitArguments(R"("a""b" c)"), (Arguments{"a\"b c"}));
    EXPECT_EQ(splitArguments(R"("a"""b c")"), (Arguments{"a\"b c"}));
    EXPECT_EQ(splitArguments("\"\" x"), (Arguments{"", "x"}));  // empty argument
    EXPECT_EQ(splitArguments("\t one\t\ttwo  "), (Arguments{"one", "two"}));
    EXPECT_EQ(splitArguments("\"unclosed run"), (Arguments{"unclosed run"}));
    EXPECT_EQ(splitArguments(R"(end\\)"), (Arguments{R"(end\\)"}));
}

TEST(CommandLineTest, ShellCharactersAreJustText) {
    const CommandLine parsed =
        parseWith("prog /p \"/d/$(rm -rf x); `id` & 'q' %PATH% *.rtf\"", {"prog"});
    EXPECT_EQ(parsed.arguments, (Arguments{"/p", "/d/$(rm -rf x); `id` & 'q' %PATH% *.rtf"}));
}

}  // namespace
}  // namespace vellumor
