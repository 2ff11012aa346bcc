#include "platform/qt/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>

#include "platform/PathStyle.h"

#include <cctype>

namespace vellumor {
namespace {

// The folder part of a path; a root keeps its separator ("/", "C:\").
std::string parentFolder(const std::string& path) {
    const char separator = pathSeparator();
    const auto last = path.rfind(separator);
    if (last == std::string::npos) return {};
    std::string head = path.substr(0, last);
    const bool isRoot = head.empty() || (head.size() == 2 && head[1] == ':');
    return isRoot ? head + separator : head;
}

std::string withSeparator(const std::string& folder) {
    if (!folder.empty() && folder.back() == pathSeparator()) return folder;
    return folder + pathSeparator();
}

bool allInside(const std::vector<std::string>& paths, const std::string& folder) {
    const std::string prefix = withSeparator(folder);
    for (const std::string& path : paths) {
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
            return false;
    }
    return true;
}

}  // namespace

std::string caseInsensitivePattern(const std::string& pattern) {
    std::string result;
    for (const char c : pattern) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ';') {
            result += ' ';
        } else if (std::isalpha(u) != 0) {
            result += '[';
            result += static_cast<char>(std::tolower(u));
            result += static_cast<char>(std::toupper(u));
            result += ']';
        } else {
            result += c;
        }
    }
    return result;
}

std::string openSelectionText(const std::vector<std::string>& paths) {
    if (paths.empty()) return {};
    if (paths.size() == 1) return paths.front();
    // A dialog picks in one folder; climbing keeps the text whole should it ever not.
    std::string folder = parentFolder(paths.front());
    while (!folder.empty() && !allInside(paths, folder)) {
        const std::string up = parentFolder(
            folder.back() == pathSeparator() ? folder.substr(0, folder.size() - 1) : folder);
        if (up == folder) break;
        folder = up;
    }
    const std::size_t skip = withSeparator(folder).size();
    std::string text = folder;
    for (const std::string& path : paths) {
        text += '\0';
        text += path.substr(skip);
    }
    return text;
}

std::vector<std::string> nameFilters(const std::string& filter) {
    std::vector<std::string> filters;
    std::size_t start = 0;
    while (start < filter.size()) {
        const auto bar = filter.find('|', start);
        const std::string description = filter.substr(start, bar - start);
        std::string pattern;
        if (bar != std::string::npos) {
            const auto next = filter.find('|', bar + 1);
            pattern = filter.substr(bar + 1, next - bar - 1);
            start = next == std::string::npos ? filter.size() : next + 1;
        } else {
            start = filter.size();
        }
        // Qt reads the patterns from the last bracket; the dialog shows only the description.
        filters.push_back(description + " (" + caseInsensitivePattern(pattern) + ")");
    }
    return filters;
}

std::string QtFileDialogs::showOpen(const OpenFileDialogSettings& settings) {
    QFileDialog dialog(owner_, QString::fromStdString(settings.dialogTitle));
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((settings.flags & ofn::kAllowMultiSelect) != 0 ? QFileDialog::ExistingFiles
                                                                      : QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& filter : nameFilters(settings.filter))
        filters.append(QString::fromStdString(filter));
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!lastOpenFolder_.isEmpty()) dialog.setDirectory(lastOpenFolder_);
    if (!settings.fileName.empty()) dialog.selectFile(QString::fromStdString(settings.fileName));
    if (dialog.exec() != QDialog::Accepted) return {};
    // The next dialog opens where the user last picked, as the system dialog does.
    lastOpenFolder_ = dialog.directory().absolutePath();
    std::vector<std::string> paths;
    for (const QString& file : dialog.selectedFiles())
        paths.push_back(QDir::toNativeSeparators(file).toStdString());
    return openSelectionText(paths);
}

std::string QtFileDialogs::browseForFolder(const std::string& prompt) {
    // The whole file system from its top; only folders can be chosen.
    QFileDialog dialog(owner_, QString::fromStdString(prompt), QDir::rootPath());
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::FileName, QString::fromStdString(prompt));
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {};
    // cleanPath drops a trailing separator but keeps the root "/".
    return QDir::toNativeSeparators(QDir::cleanPath(chosen.front())).toStdString();
}

}  // namespace vellumor
