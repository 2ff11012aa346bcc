#pragma once
#include <QStringList>

#include "platform/DragData.h"

class QMimeData;

namespace vellumor {

// What a Qt drag carries, read as a list of dropped files: the local files among its URLs.
class QtDragData final : public DragData {
  public:
    explicit QtDragData(const QMimeData* data);

    bool GetFormat(int format) const override;
    std::int64_t FileCount() const override;
    // Throws PlatformError 9 "Subscript out of range" outside 1..FileCount().
    std::string File(std::int64_t position) const override;

  private:
    QStringList files_;
};

}  // namespace vellumor
