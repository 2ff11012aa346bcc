#pragma once
// Splitting and joining path texts at the platform's separator (platform/PathStyle.h).
#include <string>
#include <vector>

namespace vellumor {

// Splits at every occurrence of the separator, keeping empty pieces, as a plain split does.
std::vector<std::string> splitText(const std::string& text, char delimiter);

// folder, one separator, name: plain joining, so a folder that already ends in a separator
// gets a doubled one (RepairRootSeparator undoes it after a root).
std::string joinPath(const std::string& folder, const std::string& name);

// Undoes the doubled separator that joining produces after the file-system root: "C:\\" to
// "C:\" with Windows paths, a leading "//" to "/" on Linux. A network path's leading "\\"
// stays.
std::string RepairRootSeparator(std::string path);

}  // namespace vellumor
