#pragma once
#include "platform/ShellServices.h"

namespace vellumor {

class QtShellServices final : public ShellServices {
  public:
    std::string programFolder() const override;
    std::string specialFolderPath(int folderId) const override;
    std::string environmentVariable(const std::string& name) const override;
    void openDocument(const std::string& path) override;
    void openInBrowser(const std::string& address) override;
};

}  // namespace vellumor
