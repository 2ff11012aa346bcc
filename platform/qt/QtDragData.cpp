#include "platform/qt/QtDragData.h"

#include <QMimeData>
#include <QUrl>

#include "platform/PlatformError.h"

namespace vellumor {

QtDragData::QtDragData(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return;
    for (const QUrl& url : data->urls()) {
        // Remote addresses (http:, sftp:) name no file this program could read.
        if (url.isLocalFile()) files_.append(url.toLocalFile());
    }
}

bool QtDragData::GetFormat(int format) const {
    return format == kFileListFormat && !files_.isEmpty();
}

std::int64_t QtDragData::FileCount() const {
    return files_.size();
}

std::string QtDragData::File(std::int64_t position) const {
    if (position < 1 || position > FileCount()) throw PlatformError::subscriptOutOfRange();
    return files_.at(static_cast<qsizetype>(position - 1)).toStdString();
}

}  // namespace vellumor
