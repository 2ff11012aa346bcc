#pragma once
#include <QString>

#include <string>
#include <vector>

#include "platform/FileDialogs.h"

class QWidget;

namespace vellumor {

// The open-file dialog and the folder chooser on Qt's own file dialog.
class QtFileDialogs final : public FileDialogs {
  public:
    // owner: the window the dialogs are modal to (may be null).
    explicit QtFileDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    std::string showOpen(const OpenFileDialogSettings& settings) override;
    std::string browseForFolder(const std::string& prompt) override;

  private:
    QWidget* owner_;
    QString lastOpenFolder_;
};

// The selection text for the full paths the dialog returned: "" for none, the path itself for
// one, otherwise the shared folder then each name, separated by NUL characters. The folder
// part keeps its separator only when it is a root ("/" or "C:\"). Uses pathSeparator().
std::string openSelectionText(const std::vector<std::string>& paths);

// "Description|pattern|Description|pattern" as the dialog's name filters. The patterns match
// letters in either case, as on Windows, so "REPORT.RTF" is offered too; the dialog shows
// only the descriptions ("RTF Files (*.rtf)").
std::vector<std::string> nameFilters(const std::string& filter);
// "*.rtf" as "*.[rR][tT][fF]"; ";" between patterns becomes a blank.
std::string caseInsensitivePattern(const std::string& pattern);

}  // namespace vellumor
