#pragma once
// Emptying the list: the selected entry by double-click or the Delete key, everything by
// "Clear List".
#include <cstdint>
#include <optional>

#include "filelist/FileList.h"
#include "platform/MessageBoxes.h"

namespace vellumor {

inline constexpr int kDeleteKeyCode = 46;

// Removes the selected entry (1-based position); with none selected nothing happens. Every
// failure is ignored and leaves the list as it was.
void ListView1_DblClick(FileList& list, std::optional<std::int64_t> selected);

// The Delete key removes the selected entry whatever Shift, Ctrl or Alt state comes with it;
// every other key is ignored.
void ListView1_KeyDown(FileList& list, int keyCode, int shift,
                       std::optional<std::int64_t> selected);

// "Clear List": one numbered step (100); a failure shows the "Application Error" box.
void PushButton5_Click(FileList& list, MessageBoxes& boxes);

}  // namespace vellumor
