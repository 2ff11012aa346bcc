#include "filelist/FolderScan.h"

#include "filelist/AddFolder.h"
#include "platform/PathStyle.h"
#include "shell/OutputFolder.h"
#include "shell/Paths.h"
#include "shell/Product.h"
#include "shell/Settings.h"
#include "shell/TrappedHandler.h"

namespace vellumor {

void PushButton4_Click(FileList& list, MainWindow& window, Services& services) {
    TrappedHandler h("PushButton4_Click", services.messageBoxes);
    const char separator = pathSeparator();
    std::string answer;
    bool stop = false;

    h.step(100, [&] {
        answer =
            services.messageBoxes.inputBox(kExtensionPrompt, product::kTitle, kDefaultExtension);
    });
    h.oneLineIf(
        102, [&] { return answer.empty(); }, [&] { stop = true; });
    if (stop) return;
    h.step(104, [&] { WriteSetting(services.profile, setting_key::kExtension, answer); });

    std::string chosen;
    h.step(106, [&] { chosen = BrowseForFolder(services.fileDialogs, kBrowsePrompt); });
    h.oneLineIf(
        108, [&] { return chosen.empty(); }, [&] { stop = true; });
    if (stop) return;

    h.step(110, [&] { window.setMousePointer(pointer::kBusy); });
    std::vector<std::string> folders;
    h.step(112, [&] { folders = {chosen + separator}; });
    EventYield yield(services.events, services.clock, kFolderWalkYieldInterval);
    h.step(114, [&] { AddFolder::CollectSubfolders(folders, services.fileSystem, yield); });

    const std::string pattern = "*." + answer;
    std::string folder, path;
    std::vector<std::string> names;
    h.forLoop(
        116, 130, [&] { return static_cast<std::int64_t>(folders.size()); },
        [&](std::int64_t i) {
            const std::string& element = folders.at(static_cast<std::size_t>(i - 1));
            h.step(118, [&] { folder = element.substr(0, element.size() - 1); });
            // A folder whose files cannot be listed adds nothing rather than the names
            // of the folder before it.
            names.clear();
            h.step(120, [&] {
                names = AddFolder::GetFolderFiles(services.fileSystem, folder, pattern);
            });
            h.forLoop(
                122, 130, [&] { return static_cast<std::int64_t>(names.size()); },
                [&](std::int64_t j) {
                    const std::string& name = names[static_cast<std::size_t>(j - 1)];
                    bool skip = false;
                    h.oneLineIf(
                        124, [&] { return !name.empty() && name.front() == '~'; },
                        [&] { skip = true; });
                    if (skip) return;
                    h.step(126, [&] { path = folder + separator + name; });
                    h.step(128, [&] { list.Add(RepairRootSeparator(path)); });
                });
        });

    h.step(132, [&] { window.setMousePointer(pointer::kDefault); });
}

}  // namespace vellumor
