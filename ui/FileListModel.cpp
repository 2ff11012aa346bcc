#include "ui/FileListModel.h"

#include "ui/Form1Layout.h"

namespace vellumor::ui {

FileListModel::FileListModel(FileList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), title_(QString::fromLatin1(kListColumnTitle)) {
    for (std::int64_t position = 1; position <= list.Count(); ++position)
        shown_.push_back(QString::fromStdString(list.Text(position)));
    FileList::Observer observer;
    observer.added = [this](std::int64_t position) {
        const int row = static_cast<int>(position - 1);
        beginInsertRows({}, row, row);
        shown_.insert(shown_.begin() + row, QString::fromStdString(list_.Text(position)));
        endInsertRows();
    };
    observer.removed = [this](std::int64_t position) {
        const int row = static_cast<int>(position - 1);
        beginRemoveRows({}, row, row);
        shown_.erase(shown_.begin() + row);
        endRemoveRows();
    };
    observer.cleared = [this] {
        beginResetModel();
        shown_.clear();
        endResetModel();
    };
    list_.setObserver(std::move(observer));
}

FileListModel::~FileListModel() {
    list_.setObserver({});
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || role != Qt::DisplayRole) return {};
    const auto row = static_cast<std::size_t>(index.row());
    return row < shown_.size() ? QVariant(shown_[row]) : QVariant();
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return title_;
    return {};
}

bool FileListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                  int role) {
    if (section != 0 || orientation != Qt::Horizontal ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    setColumnTitle(value.toString());
    return true;
}

void FileListModel::setColumnTitle(const QString& title) {
    title_ = title;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace vellumor::ui
