#include "app/StartArguments.h"

#include <filesystem>

namespace vellumor {

StartArguments readStartArguments(const std::vector<std::string>& arguments,
                                  const std::string& currentFolder) {
    StartArguments result;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            result.action = StartArguments::Action::PrintHelp;
            return result;
        } else if (!optionsEnded && argument == "--version") {
            result.action = StartArguments::Action::PrintVersion;
            return result;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            result.action = StartArguments::Action::Refuse;
            result.error = "unknown option " + argument + " (vellumor --help lists the options)";
            return result;
        } else {
            // The list holds full paths, as the open dialog gives them.
            result.files.push_back(
                (std::filesystem::path(currentFolder) / argument).lexically_normal().string());
        }
    }
    return result;
}

std::string startUsageText() {
    return "usage: vellumor [FILE...]\n"
           "       vellumor --help | --version\n"
           "Opens the Vellumor window with the files in its list, in the order given, as if\n"
           "they had been picked with \"Add RTF Files\". To convert documents without a window\n"
           "use rtf-print --output-dir DIR DOC... (see rtf-print --help).\n";
}

std::string versionText() {
    return std::string("vellumor ") + VELLUMOR_VERSION + "\n";
}

}  // namespace vellumor
