#pragma once
// "Load Sample/Example Files": every file of the Samples folder beside the program goes into
// the list, then the user may have the folder opened in the file manager.
#include "filelist/FileList.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/ShellServices.h"

namespace vellumor {

inline constexpr const char* kSamplesFolderName = "Samples";
inline constexpr const char* kOpenSamplesQuestion =
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?";

// The button handler. Failures are reported in the "Application Error" box under their step
// and the handler goes on. The question is asked after every press, also when no sample was
// found; Yes opens the Samples folder (its path ending in the separator) with the desktop's
// default action.
void PushButton6_Click(FileList& list, FileSystem& fileSystem, MessageBoxes& boxes,
                       ShellServices& shell);

}  // namespace vellumor
