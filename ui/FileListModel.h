#pragma once
#include <QAbstractTableModel>

#include <string>
#include <vector>

#include "filelist/FileList.h"

namespace vellumor::ui {

// Shows a FileList in one column "RTF Files". It follows the list through the list's observer
// and keeps its own copy of the texts, so the view always reads a consistent model.
class FileListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit FileListModel(FileList& list, QObject* parent = nullptr);
    ~FileListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    void setColumnTitle(const QString& title);

  private:
    FileList& list_;
    std::vector<QString> shown_;
    QString title_;
};

}  // namespace vellumor::ui
