#pragma once
#include "platform/ProfileStore.h"

#include <string>

namespace vellumor {

// One INI file per application name, ${XDG_CONFIG_HOME:-~/.config}/<application>.ini, one INI
// section per section name. Written through Qt's settings files: locked and replaced
// atomically, so two running copies never corrupt it (the last write wins).
class IniProfileStore final : public ProfileStore {
  public:
    // configFolder empty: the XDG configuration folder.
    explicit IniProfileStore(std::string configFolder = {});
    std::optional<std::string> read(const std::string& application, const std::string& section,
                                    const std::string& key) override;
    void write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& text) override;

    static std::string defaultConfigFolder();

  private:
    std::string filePath(const std::string& application) const;
    std::string configFolder_;
};

}  // namespace vellumor
