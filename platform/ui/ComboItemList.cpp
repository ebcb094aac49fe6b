#include "platform/ui/ComboItemList.h"

void TComboItemList::Replace(const QStringList& Texts) {
  if (!FTexts.isEmpty()) {
    beginRemoveRows(QModelIndex(), 0, int(FTexts.size()) - 1);
    FTexts.clear();
    endRemoveRows();
  }
  if (Texts.isEmpty()) return;
  beginInsertRows(QModelIndex(), 0, int(Texts.size()) - 1);
  FTexts = Texts;
  endInsertRows();
}

int TComboItemList::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : int(FTexts.size()); }

QVariant TComboItemList::data(const QModelIndex& Index, int Role) const {
  // Views ask with invalid indexes too (for an empty list, a missing current row): they get
  // nothing back, without the model check's warning.
  if (!Index.isValid() || !checkIndex(Index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return QVariant();
  if (Role != Qt::DisplayRole && Role != Qt::EditRole) return QVariant();
  return FTexts.at(Index.row());
}

Qt::ItemFlags TComboItemList::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
