#pragma once
// "Add All RTF Files In Folder": asks for an extension and a folder, then appends every
// matching file of that folder and of all folders below it to the list.
#include "filelist/FileList.h"
#include "platform/Services.h"
#include "shell/MainWindow.h"

namespace vellumor {

inline constexpr const char* kExtensionPrompt =
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)";
inline constexpr const char* kDefaultExtension = "rtf";

// The button handler. Failures are reported in the "Application Error" box under their step
// and the handler goes on; the pointer is busy from the folder choice to the end and always
// returns to the default. Window events run during the walk (not while adding), so the list
// may change meanwhile; the scan's entries then follow whatever it holds.
void PushButton4_Click(FileList& list, MainWindow& window, Services& services);

}  // namespace vellumor
