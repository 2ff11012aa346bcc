#include "filelist/SampleFiles.h"

#include <vector>

#include "filelist/AddFolder.h"
#include "platform/PathStyle.h"
#include "shell/Product.h"
#include "shell/TrappedHandler.h"

namespace vellumor {

void PushButton6_Click(FileList& list, FileSystem& fileSystem, MessageBoxes& boxes,
                       ShellServices& shell) {
    TrappedHandler h("PushButton6_Click", boxes);
    const char separator = pathSeparator();
    std::vector<std::string> names;
    h.step(100, [&] {
        names = AddFolder::GetFolderFiles(
            fileSystem, shell.programFolder() + separator + kSamplesFolderName, "*.*");
    });
    h.forLoop(
        102, 104, [&] { return static_cast<std::int64_t>(names.size()); },
        [&](std::int64_t i) {
            h.step(104, [&] {
                list.Add(shell.programFolder() + separator + kSamplesFolderName + separator +
                         names.at(static_cast<std::size_t>(i - 1)));
            });
        });
    MessageAnswer answer = MessageAnswer::No;
    h.step(106, [&] {
        answer = boxes.show(kOpenSamplesQuestion, MessageButtons::YesNo, MessageIcon::None,
                            product::kTitle);
    });
    // No shell parses the path on Linux, so it goes to the file manager without quotes.
    h.oneLineIf(
        108, [&] { return answer == MessageAnswer::Yes; },
        [&] {
            try {
                shell.openDocument(shell.programFolder() + separator + kSamplesFolderName +
                                   separator);
            } catch (...) {
                // A folder that cannot be opened is not reported.
            }
        });
}

}  // namespace vellumor
