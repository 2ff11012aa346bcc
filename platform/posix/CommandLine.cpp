#include "platform/posix/CommandLine.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace vellumor {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> resolveProgram(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        if (isExecutableFile(name)) return name;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        if (folder.empty()) folder = ".";
        const std::string candidate = folder + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        folders.remove_prefix(colon + 1);
    }
}

CommandLine parseCommandLine(std::string_view line,
                             const std::function<bool(const std::string&)>& isProgram) {
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    line.remove_prefix(start);

    CommandLine result;
    std::size_t rest = 0;
    if (!line.empty() && line.front() == '"') {
        const std::size_t close = line.find('"', 1);
        result.program = std::string(
            line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        rest = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        const std::size_t quote = line.find('"');
        const std::string_view unquoted = line.substr(0, quote);
        std::vector<std::size_t> ends;  // where each candidate prefix ends
        for (std::size_t i = 0; i < unquoted.size(); ++i)
            if (isBlank(unquoted[i]) && i > 0 && !isBlank(unquoted[i - 1])) ends.push_back(i);
        if (quote == std::string_view::npos && !unquoted.empty() && !isBlank(unquoted.back()))
            ends.push_back(unquoted.size());
        rest = ends.empty() ? unquoted.size() : ends.front();
        for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
            if (isProgram(std::string(line.substr(0, *end)))) {
                rest = *end;
                break;
            }
        }
        result.program = std::string(line.substr(0, rest));
    }
    result.arguments = splitArguments(line.substr(rest));
    return result;
}

std::vector<std::string> splitArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    int quotes = 0;  // 1 inside a quoted run
    std::size_t backslashes = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isBlank(c) && quotes == 0) {
            current.append(backslashes, '\\');
            backslashes = 0;
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            ++backslashes;
            ++i;
            continue;
        }
        if (c != '"') {
            current.append(backslashes, '\\');
            backslashes = 0;
            current += c;
            ++i;
            continue;
        }
        current.append(backslashes / 2, '\\');
        const bool escaped = backslashes % 2 == 1;
        backslashes = 0;
        ++i;
        if (escaped) {
            current += '"';
            continue;
        }
        // A run of quotes: each third one is literal, and the run ends outside a quoted part
        // unless it left one open.
        ++quotes;
        while (i < text.size() && text[i] == '"') {
            if (++quotes == 3) {
                current += '"';
                quotes = 0;
            }
            ++i;
        }
        if (quotes == 2) quotes = 0;
    }
    current.append(backslashes, '\\');
    if (inArgument) arguments.push_back(current);
    return arguments;
}

}  // namespace vellumor
