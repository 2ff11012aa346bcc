#pragma once
// "Add RTF Files": the documents picked in the open-file dialog are appended to the list.
#include "filelist/FileList.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"

namespace vellumor {

inline constexpr std::uint32_t kAddFilesDialogFlags = 0x280201;
inline constexpr const char* kAddFilesDialogTitle =
    "Add File(s) - Use Ctrl & Shift to select multiple files";
inline constexpr const char* kAddFilesDialogFilter = "RTF Files (*.rtf)|*.rtf";

// The button handler: failures are reported in the "Application Error" box under their step
// and the handler goes on; entries added before a failure stay.
void PushButton1_Click(FileList& list, FileDialogs& dialogs, MessageBoxes& boxes);

}  // namespace vellumor
