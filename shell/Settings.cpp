#include "shell/Settings.h"

#include "shell/Product.h"

namespace vellumor {

std::string ReadSetting(ProfileStore& store, const std::string& key,
                        const std::string& defaultText) {
    return store.read(product::kSettingsApplication, product::kSettingsSection, key)
        .value_or(defaultText);
}

void WriteSetting(ProfileStore& store, const std::string& key, const std::string& text) {
    store.write(product::kSettingsApplication, product::kSettingsSection, key, text);
}

}  // namespace vellumor
