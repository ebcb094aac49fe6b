#pragma once
// The list behind a combo box's Qt widget: the texts only, shared with the control's
// items. A list of a few thousand names then costs a pointer and a size a name, not a
// standard item with its role table each.
#include <QAbstractListModel>
#include <QStringList>

class TComboItemList : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;

  const QStringList& Texts() const { return FTexts; }
  // Takes Texts in place of the list: the old rows removed and the new inserted, each in
  // one step, so that the box and its views follow as they do a cleared and refilled list.
  void Replace(const QStringList& Texts);

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
  QStringList FTexts;
};
