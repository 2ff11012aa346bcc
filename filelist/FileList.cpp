#include "filelist/FileList.h"

#include "platform/PlatformError.h"

namespace vellumor {

void FileList::Add(const std::string& text) {
    entries_.push_back(text);
    if (observer_.added) observer_.added(Count());
}

void FileList::Remove(std::int64_t position) {
    if (position < 1 || position > Count()) throw PlatformError::subscriptOutOfRange();
    entries_.erase(entries_.begin() + (position - 1));
    if (observer_.removed) observer_.removed(position);
}

void FileList::Clear() {
    entries_.clear();
    if (observer_.cleared) observer_.cleared();
}

const std::string& FileList::Text(std::int64_t position) const {
    if (position < 1 || position > Count()) throw PlatformError::subscriptOutOfRange();
    return entries_[static_cast<std::size_t>(position - 1)];
}

}  // namespace vellumor
