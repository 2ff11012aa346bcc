#pragma once
// The ordered list of input documents: one full path per entry, positions 1 to Count,
// duplicates kept, nothing validated. The window's list control shows it through an observer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vellumor {

class FileList {
  public:
    // Told after every change, so a view can follow the list.
    struct Observer {
        std::function<void(std::int64_t position)> added;    // the new last position
        std::function<void(std::int64_t position)> removed;  // the position that went
        std::function<void()> cleared;
    };

    void setObserver(Observer observer) { observer_ = std::move(observer); }

    void Add(const std::string& text);
    // Throws PlatformError 9 "Subscript out of range" for a position outside 1..Count.
    void Remove(std::int64_t position);
    void Clear();
    std::int64_t Count() const { return static_cast<std::int64_t>(entries_.size()); }
    // Throws PlatformError 9 "Subscript out of range" for a position outside 1..Count.
    const std::string& Text(std::int64_t position) const;

  private:
    std::vector<std::string> entries_;
    Observer observer_;
};

}  // namespace vellumor
