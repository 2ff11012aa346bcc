#pragma once
// Command lines read by the Windows rules, so that a command built for the word processor means
// the same program and arguments here, and no shell ever sees it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumor {

struct CommandLine {
    std::string program;                 // as written, quotes removed
    std::vector<std::string> arguments;  // after the program, quotes and escapes resolved
};

// Finds the file a program name stands for: a name with a "/" is taken as a path, any other is
// looked for along PATH. nullopt when no executable regular file answers to it.
std::optional<std::string> resolveProgram(const std::string& name);

// Splits a command line into its program and arguments.
// - A program path in double quotes runs to the next double quote.
// - An unquoted program path may hold blanks: of the prefixes that end before a blank (and
//   before any double quote), the longest one that `isProgram` accepts is the program; when
//   none is accepted the first word is. (Windows tries the shortest first; the longest one
//   cannot be hijacked by a stray file such as "/opt/my" beside "/opt/my app".)
// - The arguments follow the rules of CommandLineToArgvW (see splitArguments).
CommandLine parseCommandLine(std::string_view line,
                             const std::function<bool(const std::string&)>& isProgram);

// The CommandLineToArgvW rules: blanks and tabs separate arguments outside double quotes;
// 2n backslashes before a double quote give n backslashes and the quote opens or closes a
// quoted run; 2n+1 backslashes before one give n backslashes and a literal quote; other
// backslashes are literal; inside a quoted run "" gives a literal quote and ends the run.
std::vector<std::string> splitArguments(std::string_view text);

}  // namespace vellumor
