#pragma once
// The module AddFolder: the folder walk behind "Add All RTF Files In Folder" and the listing of
// one folder's matching files, which the sample files use too.
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileSystem.h"

namespace vellumor {

// Lets pending window events run from inside a long walk. A yield that finds nothing pending
// still costs a trip through the event loop, so yields closer together than the interval on the
// clock are skipped; an interval of 0 yields at every call.
class EventYield {
  public:
    EventYield(EventPump& events, const Clock& clock, double minimumInterval)
        : events_(events), clock_(clock), interval_(minimumInterval) {}
    void operator()();

  private:
    EventPump& events_;
    const Clock& clock_;
    double interval_;
    double last_ = 0;
    bool yielded_ = false;
};

// How far apart the folder walk's yields are at least: well under what a user notices.
inline constexpr double kFolderWalkYieldInterval = 0.010;

namespace AddFolder {

// Appends to `folders` (paths ending in the separator) every folder below any of them, each
// ending in the separator, breadth-first: all folders one level down, in their parents' order
// and each parent's listing order, then two levels down, and so on. Hidden folders and names
// holding "?" are not entered; a folder reached again through a link is entered once. Events
// run after each listing is opened, per entry and per folder appended. A failure leaves
// `folders` as it was and reaches the caller.
void CollectSubfolders(std::vector<std::string>& folders, FileSystem& fileSystem,
                       EventYield& yield);

// The names of the files (never folders) in that one folder that match the wildcard pattern,
// hidden ones included, in the listing's order; none when the folder is missing. The folder may
// end in the separator or not.
std::vector<std::string> GetFolderFiles(FileSystem& fileSystem, const std::string& folder,
                                        const std::string& pattern);

}  // namespace AddFolder
}  // namespace vellumor
