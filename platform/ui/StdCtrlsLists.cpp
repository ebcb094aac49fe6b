/*
 * Implements list box and combo box controls on top of a Qt list widget and a Qt combo box
 * subclass. Each control owns a string list whose OnChange rebuilds the widget once a handle
 * exists. The control holds the item index, and for list boxes the per-item selection flags, so
 * this state survives without a widget; Rebuild pushes it into the widget. FSyncing keeps the
 * widget signals raised by those pushes from being read back as user actions. User picks and
 * typing reach WidgetSelectionChanged, WidgetIndexChanged and WidgetTextEdited, which send
 * notifications that Dispatch turns into Click, Select, Change and the drop-down events.
 */
#include "platform/ui/ComboItemList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WrappedWidget.h"
#include "platform/rtl/ScopeGuards.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>

// Paints the items of owner-drawn and virtual list boxes through the control.
class TListBoxDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The control's canvas is pointed at Qt's painter, clipped to the item's rectangle, and DrawItem
  // does the painting. When no control wraps the list, nothing is painted.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    auto* list = WrappingControl<TCustomListBox>(qobject_cast<QWidget*>(parent()));
    if (!list) return;
    TOwnerDrawState state;
    if (Option.state & QStyle::State_Selected) state.Include(odSelected);
    if (Option.state & QStyle::State_HasFocus) state.Include(odFocused);
    if (!(Option.state & QStyle::State_Enabled)) state.Include(odDisabled);
    const QRect r = Option.rect;
    TControlCanvas* canvas = list->FCanvas.get();
    try {
      canvas->BeginPaint(Painter, TPoint(0, 0), QRegion(r));
      TScopeGuard endPaint([canvas] { canvas->EndPaint(); });
      // Qt's rectangle includes its right and bottom edges, so each gets one added to make the
      // exclusive TRect.
      list->DrawItem(Index.row(), TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state);
    } catch (...) {
      // Qt paints the item: no exception may cross back into its event loop.
      if (Application) Application->HandleException(list);
    }
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    auto* list = WrappingControl<TCustomListBox>(qobject_cast<QWidget*>(parent()));
    if (!list) return QStyledItemDelegate::sizeHint(Option, Index);
    Integer height = list->ItemHeight();
    // Every row gets ItemHeight, unless the variable owner-draw style lets OnMeasureItem change it
    // per row.
    if (list->Style() == lbOwnerDrawVariable && list->OnMeasureItem) list->OnMeasureItem(list, Index.row(), height);
    return QSize(Option.rect.width(), height);
  }
};

// ---- TCustomListBox

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>()), FCanvas(std::make_unique<TControlCanvas>(this)) {
  // Default size is 121 by 97 pixels, with a single border, and the control takes part in tab
  // order.
  SetBounds(0, 0, 121, 97);
  SetBorderStyle(bsSingle);
  FTabStop = true;
  FItems->OnChange = [this](TObject*) {
    // Whenever the items change, the index is cleared once it is past the end. The flags are
    // resized, keeping existing entries and setting new ones to false.
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    FSelected.resize(size_t(FItems->Count()), false);
    if (HandleAllocated()) Rebuild();
  };
}

// OnChange is detached first so no change reported while the members are destroyed reaches this
// control.
TCustomListBox::~TCustomListBox() { FItems->OnChange = nullptr; }

QListWidget* TCustomListBox::ListWidget() const {
  return HandleAllocated() ? qobject_cast<QListWidget*>(const_cast<TCustomListBox*>(this)->Handle()) : nullptr;
}

QWidget* TCustomListBox::CreateWidget(const TCreateParams&, QWidget* ParentWidget) {
  auto* list = new QListWidget(ParentWidget);
  // This delegate is replaced in Rebuild according to the style.
  list->setItemDelegate(new TListBoxDelegate(list));
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list] {
    if (auto* control = WrappingControl<TCustomListBox>(list)) control->WidgetSelectionChanged();
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [list] {
    if (auto* control = WrappingControl<TCustomListBox>(list)) SendCommandNotification(control, LBN_DBLCLK);
  });
  ApplyControlColors(list, this, QPalette::Base);
  return list;
}

void TCustomListBox::CreateHandle() {
  TWinControl::CreateHandle();
  Rebuild();
}

void TCustomListBox::Rebuild() {
  QListWidget* list = ListWidget();
  if (!list) return;
  // Clearing, refilling and reselecting all raise selection signals. FSyncing keeps them from
  // overwriting FItemIndex and FSelected.
  FSyncing = true;
  list->clear();
  list->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // The standard style lets the widget draw its own items; the others draw through us.
  if (OwnerDraw()) list->setItemDelegate(new TListBoxDelegate(list));
  else list->setItemDelegate(new QStyledItemDelegate(list));
  const Integer count = Count();
  for (Integer i = 0; i < count; ++i) {
    // Virtual items are added with no text. They are painted through the delegate, which asks
    // OnData.
    list->addItem(Virtual() ? String() : FItems->Strings(i));
    WidgetItemMade(i, list->item(i));
  }
  for (Integer i = 0; i < count && i < Integer(FSelected.size()); ++i)
    if (FSelected[size_t(i)]) list->item(i)->setSelected(true);
  // In multi-select, only the current row moves and the selection the flags restored is kept. In
  // single select, the row becomes the selection.
  if (FItemIndex >= 0 && FItemIndex < count) list->setCurrentRow(FItemIndex, FMultiSelect ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
  FSyncing = false;
}

void TCustomListBox::WidgetSelectionChanged() {
  if (FSyncing) return;
  QListWidget* list = ListWidget();
  // The flags are rebuilt wholly from the widget's selected items.
  FItemIndex = list->currentRow();
  FSelected.assign(size_t(Count()), false);
  for (const QListWidgetItem* item : list->selectedItems()) FSelected[size_t(list->row(item))] = true;
  SendCommandNotification(this, LBN_SELCHANGE);
}

TStrings* TCustomListBox::Items() const { return FItems.get(); }

void TCustomListBox::SetItems(TStrings* Value) { FItems->Assign(Value); }

Integer TCustomListBox::Count() const { return Virtual() ? FVirtualCount : FItems->Count(); }

void TCustomListBox::SetCount(Integer Value) {
  // Only a virtual list can take a count of its own.
  if (!Virtual()) throw EInvalidOperation(QStringLiteral("只有虚拟列表可以设置项数"));
  // A negative count becomes 0.
  FVirtualCount = std::max<Integer>(0, Value);
  FSelected.resize(size_t(FVirtualCount), false);
  if (FItemIndex >= FVirtualCount) FItemIndex = -1;
  Rebuild();
}

Integer TCustomListBox::ItemIndex() const { return FItemIndex; }

void TCustomListBox::SetItemIndex(Integer Value) {
  // Any value outside -1 through Count-1 becomes -1.
  if (Value < -1 || Value >= Count()) Value = -1;
  FItemIndex = Value;
  // In single select, the flags follow the index, so exactly one flag is set, or none for -1.
  if (!FMultiSelect) {
    FSelected.assign(size_t(Count()), false);
    if (Value >= 0) FSelected[size_t(Value)] = true;
  }
  if (QListWidget* list = ListWidget()) {
    FSyncing = true;
    // -1 clears the selection.
    if (Value < 0) list->clearSelection();
    list->setCurrentRow(Value, FMultiSelect ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
    FSyncing = false;
  }
}

void TCustomListBox::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  Rebuild();
}

bool TCustomListBox::Selected(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("列表索引越界 (%1)").arg(Index));
  // A flag missing from a shorter vector reads as not selected.
  return Index < Integer(FSelected.size()) && FSelected[size_t(Index)];
}

void TCustomListBox::SetSelected(Integer Index, bool Value) {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("列表索引越界 (%1)").arg(Index));
  if (!FMultiSelect) {
    // Selecting makes the item current. Deselecting the current item clears the index, and
    // deselecting another item leaves the index as it is.
    SetItemIndex(Value ? Index : (FItemIndex == Index ? -1 : FItemIndex));
    return;
  }
  FSelected.resize(size_t(Count()), false);
  FSelected[size_t(Index)] = Value;
  if (QListWidget* list = ListWidget()) {
    FSyncing = true;
    list->item(Index)->setSelected(Value);
    FSyncing = false;
  }
}

Integer TCustomListBox::SelCount() const {
  // Returns -1 for a single-select list.
  if (!FMultiSelect) return -1;
  return Integer(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::SetSorted(bool Value) {
  FSorted = Value;
  FItems->SetSorted(Value);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  FStyle = Value;
  // A style change can switch between the items and the virtual count, so the index is checked
  // against the new Count.
  if (FItemIndex >= Count()) FItemIndex = -1;
  Rebuild();
}

void TCustomListBox::SetItemHeight(Integer Value) {
  // The height is at least 1 pixel. The relayout asks the delegate for row sizes again.
  FItemHeight = std::max<Integer>(1, Value);
  if (QListWidget* list = ListWidget()) list->doItemsLayout();
}

Integer TCustomListBox::TopIndex() const {
  QListWidget* list = ListWidget();
  if (!list) return FTopIndex;
  // The row under the viewport's top-left corner is taken as the top row, or 0 when that point has
  // no item.
  const QModelIndex top = list->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void TCustomListBox::SetTopIndex(Integer Value) {
  FTopIndex = Value;
  if (QListWidget* list = ListWidget())
    if (QListWidgetItem* item = list->item(Value)) list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

TRect TCustomListBox::ItemRect(Integer Index) const {
  QListWidget* list = ListWidget();
  if (list && Index >= 0 && Index < list->count()) {
    const QRect r = list->visualItemRect(list->item(Index));
    return TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  }
  // Without a widget, rows are stacked from FTopIndex. For example, FTopIndex 2, Index 5 and
  // height 16 give a top of 48.
  const Integer top = (Index - FTopIndex) * FItemHeight;
  return TRect(0, top, ClientWidth(), top + FItemHeight);
}

Integer TCustomListBox::ItemAtPos(TPoint P, bool Existing) const {
  if (QListWidget* list = ListWidget()) {
    const QModelIndex index = list->indexAt(QPoint(P.X, P.Y));
    if (index.isValid()) return index.row();
    // A point past the last item gives -1 when Existing is set, and Count otherwise.
    return Existing ? -1 : Count();
  }
  // For example, FTopIndex 0, height 16 and P.Y 40 give row 2.
  const Integer row = FTopIndex + P.Y / FItemHeight;
  if (P.Y >= 0 && row < Count()) return row;
  return Existing ? -1 : Count();
}

void TCustomListBox::Clear() {
  if (Virtual()) SetCount(0);
  else FItems->Clear();
}

String TCustomListBox::ItemText(Integer Index) const {
  if (!Virtual()) return FItems->Strings(Index);
  String data;
  // Without OnData, a virtual item's text is empty.
  if (OnData) OnData(const_cast<TCustomListBox*>(this), Index, data);
  return data;
}

void TCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  // A virtual list always takes the default painting below, even when OnDrawItem is set.
  if (OnDrawItem && FStyle != lbVirtual) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
  if (State.Contains(odSelected)) canvas->Font()->SetColor(clHighlightText);
  canvas->FillRect(Rect);
  TRect text = Rect;
  // The text starts 2 pixels in from the left edge.
  text.Left += 2;
  DrawText(canvas, ItemText(Index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      // LBN_SELCHANGE is turned into Click and LBN_DBLCLK into DblClick.
      if (CommandCode(Message) == LBN_SELCHANGE) Click();
      else if (CommandCode(Message) == LBN_DBLCLK) DblClick();
      return;
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    default:
      if (!DispatchColorChange(this, Message, QPalette::Base)) TWinControl::Dispatch(Message);
  }
}

// ---- TCustomComboBox

namespace {

// Tells the control when the list opens and closes. A simple combo box has no list to open:
// its list lies under its edit all the time, a window of its own inside the box.
class TComboWidget : public QComboBox {
public:
  using QComboBox::QComboBox;
  void showPopup() override {
    // The simple kind's list is always shown, so there is no popup to open.
    if (FSimpleList) return;
    if (auto* control = WrappingControl<TWinControl>(this)) SendCommandNotification(control, CBN_DROPDOWN);
    QComboBox::showPopup();
    // However the list closes (an item picked, Escape, a click elsewhere), the control hears it.
    if (QWidget* list = view() ? view()->window() : nullptr; list && list != window() && list != FWatchedList) {
      list->installEventFilter(this);
      FWatchedList = list;
    }
  }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // The box places its edit beside an arrow whenever it lays itself out; the simple kind's
    // edit goes back across the whole top.
    if (FSimpleList && Watched == lineEdit() && (Event->type() == QEvent::Move || Event->type() == QEvent::Resize))
      PlaceSimpleParts();
    // Any hide of the popup window sends CBN_CLOSEUP, whatever closed it.
    if (Watched == FWatchedList && Event->type() == QEvent::Hide)
      if (auto* control = WrappingControl<TWinControl>(this)) SendCommandNotification(control, CBN_CLOSEUP);
    return QComboBox::eventFilter(Watched, Event);
  }

  // Makes or drops the list of the simple kind. It shows the box's items, follows the current
  // item and picks one with a click as the drop-down list does; it never takes the focus.
  void SetSimple(bool Value) {
    // When already in the requested kind, only the parts are placed again.
    if (Value == !FSimpleList.isNull()) {
      PlaceSimpleParts();
      return;
    }
    if (!Value) {
      // Deleting the list clears the guarded pointer, so every later check sees no simple list.
      delete FSimpleList.data();
    } else {
      auto* list = new QListView(this);
      list->setFocusPolicy(Qt::NoFocus);
      list->setEditTriggers(QAbstractItemView::NoEditTriggers);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      // The list shares the box's model, so it always shows the box's items.
      list->setModel(model());
      QObject::connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex& Index) {
        setCurrentIndex(Index.row());
        // activated is emitted so a click reaches the control as a pick from the drop-down list
        // would.
        Q_EMIT activated(Index.row());
      });
      // The list is the connection's context, so the connection ends when the list is deleted.
      QObject::connect(this, &QComboBox::currentIndexChanged, list, [this] { ShowCurrentInList(); });
      FSimpleList = list;
      ShowCurrentInList();
      list->show();
    }
    PlaceSimpleParts();
    update();
  }
  QAbstractItemView* SimpleList() const { return FSimpleList; }

protected:
  // The simple kind's frame and edit take the top of the box only, without an arrow.
  void initStyleOption(QStyleOptionComboBox* Option) const override {
    QComboBox::initStyleOption(Option);
    if (!FSimpleList) return;
    // The style then draws the frame and edit over the edit height only, and leaves the list area
    // to the list.
    Option->rect.setHeight(EditHeight());
    Option->subControls &= ~QStyle::SC_ComboBoxArrow;
  }
  void resizeEvent(QResizeEvent* Event) override {
    QComboBox::resizeEvent(Event);
    PlaceSimpleParts();
  }
  void changeEvent(QEvent* Event) override {
    QComboBox::changeEvent(Event);
    PlaceSimpleParts();
  }
  // The simple kind's edit is framed as a single-line edit is.
  void paintEvent(QPaintEvent* Event) override {
    if (!FSimpleList) {
      QComboBox::paintEvent(Event);
      return;
    }
    // Only the edit's panel is painted here. The list below paints itself.
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, 0, width(), EditHeight());
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
  }

private:
  // The height of the edit of a simple combo box: a box of one line in the box's font.
  int EditHeight() const {
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    const QSize line(fontMetrics().horizontalAdvance(u'x'), fontMetrics().height());
    // This is the height of a combo box around one line, one 'x' wide in the box's font, and never
    // taller than the box.
    return std::min(height(), style()->sizeFromContents(QStyle::CT_ComboBox, &option, line, this).height());
  }
  // The edit across the top inside its frame, the list under it down to the box's bottom.
  void PlaceSimpleParts() {
    if (!FSimpleList) return;
    const int editHeight = EditHeight();
    if (QLineEdit* edit = lineEdit()) {
      // The current edit gets the filter once, so the moves and resizes the box's layout gives it
      // call this again.
      if (edit != FWatchedEdit) {
        edit->installEventFilter(this);
        FWatchedEdit = edit;
      }
      const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
      // The edit is inset by the frame width on every side.
      edit->setGeometry(QRect(0, 0, width(), editHeight).adjusted(frame, frame, -frame, -frame));
    }
    FSimpleList->setGeometry(0, editHeight, width(), std::max(0, height() - editHeight));
  }
  void ShowCurrentInList() {
    if (!FSimpleList) return;
    const QModelIndex current = model()->index(currentIndex(), 0);
    FSimpleList->setCurrentIndex(current);
    // An index of -1 gives an invalid model index, so the list shows no selection.
    if (!current.isValid()) FSimpleList->clearSelection();
    else FSimpleList->scrollTo(current);
  }

  // Guarded pointers read as null once the widget they point to is deleted.
  QPointer<QWidget> FWatchedList;
  QPointer<QListView> FSimpleList;
  QPointer<QLineEdit> FWatchedEdit;
};

}  // namespace

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>()) {
  // Default size is 145 by 21 pixels, and the control takes part in tab order.
  SetBounds(0, 0, 145, 21);
  FTabStop = true;
  FItems->OnChange = [this](TObject*) {
    // Whenever the items change, the index is cleared once it is past the end.
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    if (HandleAllocated()) Rebuild();
  };
}

TCustomComboBox::~TCustomComboBox() { FItems->OnChange = nullptr; }

QComboBox* TCustomComboBox::ComboWidget() const {
  return HandleAllocated() ? qobject_cast<QComboBox*>(const_cast<TCustomComboBox*>(this)->Handle()) : nullptr;
}

QWidget* TCustomComboBox::CreateWidget(const TCreateParams&, QWidget* ParentWidget) {
  auto* combo = new TComboWidget(ParentWidget);
  combo->setModel(new TComboItemList(combo));
  // Entering text in the edit never adds it to the items.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // activated is tied to the control's index handling, so only picks reach it, never
  // setCurrentIndex calls from code.
  QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [combo](int Index) {
    if (auto* control = WrappingControl<TCustomComboBox>(combo)) control->WidgetIndexChanged(Index);
  });
  ApplyControlColors(combo, this, QPalette::Base);
  return combo;
}

void TCustomComboBox::CreateHandle() {
  TWinControl::CreateHandle();
  Rebuild();
}

void TCustomComboBox::Rebuild() {
  QComboBox* combo = ComboWidget();
  if (!combo) return;
  FSyncing = true;
  const bool editable = FStyle == csDropDown || FStyle == csSimple;
  // Switching editability builds or removes the line edit, so a new edit is hooked up here: its
  // keys are forwarded and its edits are reported.
  if (combo->isEditable() != editable) {
    combo->setEditable(editable);
    if (QLineEdit* edit = combo->lineEdit()) {
      ForwardKeys(edit, combo);
      // textEdited fires only for typing, not for setText, so pushes from code are not reported as
      // edits.
      QObject::connect(edit, &QLineEdit::textEdited, combo, [combo](const QString& Value) {
        if (auto* control = WrappingControl<TCustomComboBox>(combo)) control->WidgetTextEdited(Value);
      });
    }
  }
  if (auto* widget = dynamic_cast<TComboWidget*>(combo)) widget->SetSimple(FStyle == csSimple);
  // The clerk's caret and selection survive new items under the same text.
  QLineEdit* oldEdit = combo->lineEdit();
  const String shownText = oldEdit ? oldEdit->text() : String();
  const int caret = oldEdit ? oldEdit->cursorPosition() : 0;
  const int selectionStart = oldEdit ? oldEdit->selectionStart() : -1;
  // selectionStart is -1 when nothing is selected, and then only the caret is restored.
  const int selectionLength = oldEdit ? oldEdit->selectionLength() : 0;
  // The same items again (the names of one month after another's) leave the box's list
  // as it is: filling it anew costs about what reading the items did.
  QStringList texts;
  texts.reserve(FItems->Count());
  for (Integer i = 0; i < FItems->Count(); ++i) texts.append(FItems->Strings(i));
  auto* items = static_cast<TComboItemList*>(combo->model());
  // The model is refilled only when the texts differ.
  if (items->Texts() != texts) items->Replace(texts);
  combo->setMaxVisibleItems(FDropDownCount);
  combo->setCurrentIndex(FItemIndex);
  if (QLineEdit* edit = combo->lineEdit()) {
    // A MaxLength of zero or less caps the edit at 32767.
    edit->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    edit->setText(Text());
    // The caret and selection are restored only in the same edit and over the same text.
    if (edit == oldEdit && edit->text() == shownText) {
      if (selectionStart >= 0) edit->setSelection(selectionStart, selectionLength);
      else edit->setCursorPosition(caret);
    }
  }
  FSyncing = false;
}

void TCustomComboBox::WidgetIndexChanged(int Index) {
  if (FSyncing) return;
  // The text follows the picked item. FSyncing marks the assignment as the control's own.
  // CBN_SELCHANGE then reaches Dispatch as Click followed by Select.
  FItemIndex = Index;
  FSyncing = true;
  TWinControl::SetText(Index >= 0 ? FItems->Strings(Index) : String());
  FSyncing = false;
  SendCommandNotification(this, CBN_SELCHANGE);
}

void TCustomComboBox::WidgetTextEdited(const String& Value) {
  if (FSyncing) return;
  // Typing unlinks the text from any item.
  FItemIndex = -1;
  FSyncing = true;
  TWinControl::SetText(Value);
  FSyncing = false;
  SendCommandNotification(this, CBN_EDITCHANGE);
}

void TCustomComboBox::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TCustomComboBox::SetItemIndex(Integer Value) {
  // Any value outside -1 through Count-1 becomes -1, which empties the text.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  TWinControl::SetText(Value >= 0 ? FItems->Strings(Value) : String());
  if (QComboBox* combo = ComboWidget()) {
    FSyncing = true;
    combo->setCurrentIndex(Value);
    if (QLineEdit* edit = combo->lineEdit()) edit->setText(Text());
    FSyncing = false;
  }
}

void TCustomComboBox::SetText(const String& Value) {
  const Integer index = FItems->IndexOf(Value);
  // A drop-down list can only show an item, so text that is not an item clears both the index and
  // the text.
  if (FStyle == csDropDownList) {
    SetItemIndex(index);
    return;
  }
  // Editable kinds keep any text, with the index of a matching item or -1.
  FItemIndex = index;
  TWinControl::SetText(Value);
  if (QComboBox* combo = ComboWidget()) {
    FSyncing = true;
    combo->setCurrentIndex(index);
    if (QLineEdit* edit = combo->lineEdit()) edit->setText(Value);
    FSyncing = false;
  }
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  FStyle = Value;
  // Switching to a drop-down list keeps the text only if it names an item.
  if (Value == csDropDownList) SetItemIndex(FItems->IndexOf(Text()));
  Rebuild();
}

void TCustomComboBox::SetDropDownCount(Integer Value) {
  FDropDownCount = Value;
  if (QComboBox* combo = ComboWidget()) combo->setMaxVisibleItems(Value);
}

void TCustomComboBox::SetSorted(bool Value) {
  FSorted = Value;
  FItems->SetSorted(Value);
}

void TCustomComboBox::SetMaxLength(Integer Value) {
  FMaxLength = Value;
  // Rebuild pushes the new limit to the edit.
  Rebuild();
}

QWidget* TCustomComboBox::ListWindow() const {
  auto* widget = dynamic_cast<TComboWidget*>(ComboWidget());
  // Only the simple kind has a list window; the other kinds return null.
  return widget ? widget->SimpleList() : nullptr;
}

bool TCustomComboBox::DroppedDown() const {
  QComboBox* combo = ComboWidget();
  return combo && combo->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  QComboBox* combo = ComboWidget();
  if (!combo) return;
  // For the simple kind, showPopup returns without opening anything.
  if (Value) combo->showPopup();
  else combo->hidePopup();
}

void TCustomComboBox::Clear() {
  FItems->Clear();
  // The index is set to -1 as well, which empties the text.
  SetItemIndex(-1);
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      switch (CommandCode(Message)) {
        case CBN_SELCHANGE:
          Click();
          // A pick runs Click first and then Select.
          Select();
          break;
        case CBN_EDITCHANGE: Change(); break;
        case CBN_DROPDOWN:
          if (OnDropDown) OnDropDown(this);
          break;
        case CBN_CLOSEUP:
          if (OnCloseUp) OnCloseUp(this);
          break;
        default: break;
      }
      return;
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    default:
      if (!DispatchColorChange(this, Message, QPalette::Base)) TWinControl::Dispatch(Message);
  }
}
