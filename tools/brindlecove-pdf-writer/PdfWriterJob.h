#pragma once
// The virtual printer "Brindlecove PDF Writer": one print job, a spooled PDF, becomes the file
// that the registry value "OutputFile" names, without a dialog when "BypassSaveAs" is "1".
#include <cstdint>
#include <string>

#include "platform/Registry.h"

namespace vellumor::pdfwriter {

struct JobOutcome {
    int status = 0;       // 0 written; 1 refused or failed (nothing written)
    std::string message;  // one line for standard error when status is not 0
};

// The largest print job taken; a larger spool file is refused unread.
inline constexpr std::uint64_t kMaximumSpoolBytes = std::uint64_t{2} * 1024 * 1024 * 1024;

// Reads both values under HKEY_CURRENT_USER\Software\Brindlecove PDF Writer as the job
// arrives and writes the spool file's bytes to "OutputFile" through a temporary file in the
// same folder and a rename. Refuses, writing nothing, when a value is missing, "OutputFile" is
// not a full path or names no writable file in an existing folder, or "BypassSaveAs" is not
// "1" (the save dialog is not offered: hasDisplay only shapes the message). The spool must be a
// regular file holding a whole PDF. documentPath, when known, names the document printed:
// "OutputFile" naming that same file is refused, so a document is never replaced by its PDF.
JobOutcome writeJob(Registry& registry, const std::string& spoolPath, bool hasDisplay,
                    const std::string& documentPath = {});

}  // namespace vellumor::pdfwriter
