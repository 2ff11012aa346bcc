#include "shell/Paths.h"

#include "platform/PathStyle.h"

namespace vellumor {

std::vector<std::string> splitText(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(delimiter, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return pieces;
        start = end + 1;
    }
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder + pathSeparator() + name;
}

std::string RepairRootSeparator(std::string path) {
    if (pathSeparator() == '\\') {
        for (auto at = path.find(":\\\\"); at != std::string::npos; at = path.find(":\\\\", at + 1))
            path.erase(at + 1, 1);
        return path;
    }
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/') path.erase(0, 1);
    return path;
}

}  // namespace vellumor
