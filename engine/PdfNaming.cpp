#include "engine/PdfNaming.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace vellumor {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string pdfFileName(const std::string& documentFileName) {
    return documentFileName.substr(0, documentFileName.rfind('.')) + kPdfExtension;
}

std::string OutputPathClaims::claim(const std::string& candidatePath,
                                    const std::string& documentPath) {
    const std::string stem =
        candidatePath.substr(0, candidatePath.size() - std::string(kPdfExtension).size());
    for (std::int64_t copy = 1;; ++copy) {
        const std::string path =
            copy == 1 ? candidatePath : stem + " (" + std::to_string(copy) + ")" + kPdfExtension;
        const auto [owner, isNew] = owners_.emplace(lowerCase(path), documentPath);
        if (isNew || owner->second == documentPath) return path;
    }
}

}  // namespace vellumor
