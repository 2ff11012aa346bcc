#pragma once
// The per-user store of named text values (application, section, key), written through to
// disk at every write.
#include <optional>
#include <string>

namespace vellumor {

class ProfileStore {
  public:
    virtual ~ProfileStore() = default;
    // nullopt when the value was never written; an empty text when it was written empty.
    // Throws PlatformError when the store cannot be read.
    virtual std::optional<std::string> read(const std::string& application,
                                            const std::string& section, const std::string& key) = 0;
    // Stores the text, replacing any previous one; returns once it is on disk. Throws
    // PlatformError when it cannot be written.
    virtual void write(const std::string& application, const std::string& section,
                       const std::string& key, const std::string& text) = 0;
};

}  // namespace vellumor
