#pragma once
// What `vellumor` is asked on its command line: files to list (what a file manager's "Open
// with" passes), or --help / --version, answered without opening a window.
#include <string>
#include <vector>

namespace vellumor {

struct StartArguments {
    enum class Action { OpenWindow, PrintHelp, PrintVersion, Refuse };
    Action action = Action::OpenWindow;
    std::vector<std::string> files;  // in the order given, each a full path
    std::string error;               // for Refuse: one line saying what was wrong
};

// Reads the arguments after the program name. Relative file names are taken from
// currentFolder; "--" ends the options, so a file may start with "-".
StartArguments readStartArguments(const std::vector<std::string>& arguments,
                                  const std::string& currentFolder);

std::string startUsageText();
std::string versionText();

}  // namespace vellumor
