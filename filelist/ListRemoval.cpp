#include "filelist/ListRemoval.h"

#include "shell/TrappedHandler.h"

namespace vellumor {

void ListView1_DblClick(FileList& list, std::optional<std::int64_t> selected) {
    if (!selected) return;
    try {
        list.Remove(*selected);
    } catch (...) {
        // The entry is already gone: nothing to do and nothing to tell.
    }
}

void ListView1_KeyDown(FileList& list, int keyCode, int /*shift*/,
                       std::optional<std::int64_t> selected) {
    if (keyCode == kDeleteKeyCode) ListView1_DblClick(list, selected);
}

void PushButton5_Click(FileList& list, MessageBoxes& boxes) {
    TrappedHandler h("PushButton5_Click", boxes);
    h.step(100, [&] { list.Clear(); });
}

}  // namespace vellumor
