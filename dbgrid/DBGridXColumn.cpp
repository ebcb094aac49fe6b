// One column of the data-aware grid and its title: binding, the assigned-value rule and the
// settings that write through to the field while the column follows it.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBLookupGridX.h"
#include "grid/ButtonFacesX.h"
#include "platform/db/FieldAlignment.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/SystemColors.h"
#include <QFontMetrics>
#include <vector>
#include "platform/rtl/ScopeGuards.h"

namespace {
// A rebuild of the layout drops a default column that no field backs any more, so while a
// default column changes its field the grid's layout waits: the rebuild runs only once the
// column has finished its own work. Gives the grid whose layout it holds, if any.
TCustomDBGridX* HoldLayoutForFieldChange(const TColumnX* Column) {
  // Only a column that follows its field holds the layout. Whoever calls this must unlock the grid
  // it returns, and SetField and SetFieldName do so with a scope guard. When SetFieldName calls
  // SetField, the grid is locked twice and unlocked twice, the inner hold being released first.
  TCustomDBGridX* grid = Column->FollowsField() ? Column->Grid() : nullptr;
  if (grid) grid->LockLayout();
  return grid;
}

// Copies Fallback into Own without the copy counting as an assignment.
void CopyFontQuietly(TFont* Own, TFont* Fallback) {
  // With no fallback, such as a column without a grid whose DefaultFont gives null, or with fonts
  // already equal, nothing is copied. Reading an unchanged inherited font therefore copies
  // nothing. The change handler is moved out around Assign and put back afterwards. This stops the
  // copy from reaching FontChanged, which would mark the font as the owner's own.
  if (!Fallback || *Own == *Fallback) return;
  TNotifyEvent handler = std::move(Own->OnChange);
  Own->OnChange = nullptr;
  Own->Assign(Fallback);
  Own->OnChange = std::move(handler);
}

// Width of the digit zero in this font. DefaultWidth multiplies it by the field's display width in
// characters.
Integer DigitWidth(const TFont* Font) {
  return QFontMetrics(Font->ToQFont()).horizontalAdvance(QLatin1Char('0'));
}
}  // namespace

// ---- title

TColumnTitleX::TColumnTitleX(TColumnX* Column) : FColumn(Column), FFont(std::make_unique<TFont>()) {
  // The default is copied before OnChange is hooked, so the first copy cannot mark cvTitleFont.
  // The title's font therefore starts out following its default.
  CopyFontQuietly(FFont.get(), DefaultFont());
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TColumnTitleX::~TColumnTitleX() = default;

// The title has no mask of its own: its assigned bits live in the owning column's mask.
// ResetAssignedValues below clears them there.
bool TColumnTitleX::Assigned(TColumnAssignedValueX Bit) const { return FColumn->IsAssigned(Bit); }
void TColumnTitleX::Assign(TColumnAssignedValueX Bit) { FColumn->MarkAssigned(Bit); }

void TColumnTitleX::Assign(TPersistent* Source) {
  // Caption, alignment, colour and font are copied only where the source has its own value, so
  // inherited values stay inherited. Orientation, title button, end ellipsis and tool tips are
  // read through the getters and written through setters that mark their bits. The copy therefore
  // owns those values even where the source only inherited them.
  auto* source = dynamic_cast<TColumnTitleX*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source->Assigned(cvTitleCaption)) SetCaption(source->Caption());
  if (source->Assigned(cvTitleAlignment)) SetAlignment(source->Alignment());
  if (source->Assigned(cvTitleColor)) SetColor(source->Color());
  if (source->Assigned(cvTitleFont)) SetFont(source->Font());
  SetHint(source->FHint);
  SetImageIndex(source->FImageIndex);
  SetOrientation(source->Orientation());
  // Through the setters: outside a columns update the sort-marking rules keep the grid's
  // numbers and its list of sort-marked columns whole.
  SetSortIndex(source->FSortIndex);
  SetSortMarker(source->FSortMarker);
  SetTitleButton(source->TitleButton());
  SetEndEllipsis(source->EndEllipsis());
  SetToolTips(source->ToolTips());
}

// Without a grid, the alignment falls back to left-justified.
TAlignment TColumnTitleX::DefaultAlignment() const {
  TCustomDBGridX* grid = FColumn->Grid();
  return grid ? grid->ColumnDefValues()->Title()->Alignment() : taLeftJustify;
}
// The assigned bit decides between the title's own value and the grid's default. Caption, colour,
// end ellipsis, orientation, title button and tool tips follow the same pattern.
TAlignment TColumnTitleX::Alignment() const { return Assigned(cvTitleAlignment) ? FAlignment : DefaultAlignment(); }
void TColumnTitleX::SetAlignment(TAlignment Value) {
  // A repeat of an owned value does nothing. On an unassigned title, even a value equal to the
  // stale FAlignment is taken, marked as own and announced.
  if (Assigned(cvTitleAlignment) && Value == FAlignment) return;
  FAlignment = Value;
  Assign(cvTitleAlignment);
  // Changed(false) reports only this item. The font change below reports all items.
  FColumn->Changed(false);
}

String TColumnTitleX::DefaultCaption() const {
  TField* field = FColumn->Field();
  return field ? field->DisplayName() : FColumn->FieldName();
}
String TColumnTitleX::Caption() const { return Assigned(cvTitleCaption) ? FCaption : DefaultCaption(); }
// A column that follows its field keeps no caption of its own. The text goes to the field's
// display label, and only while the data link is active and the field exists; otherwise it is
// dropped. The caption is then read back through DefaultCaption from the field's DisplayName.
void TColumnTitleX::SetCaption(const String& Value) {
  TCustomDBGridX* grid = FColumn->Grid();
  if (FColumn->FollowsField() && grid) {
    TField* field = FColumn->Field();
    if (grid->GridDataLink()->Active() && field) field->SetDisplayLabel(Value);
    return;
  }
  if (Assigned(cvTitleCaption) && Value == FCaption) return;
  FCaption = Value;
  Assign(cvTitleCaption);
  FColumn->Changed(false);
}

TColor TColumnTitleX::DefaultColor() const {
  TCustomDBGridX* grid = FColumn->Grid();
  return grid ? grid->ColumnDefValues()->Title()->Color() : clBtnFace;
}
TColor TColumnTitleX::Color() const { return Assigned(cvTitleColor) ? FColor : DefaultColor(); }
void TColumnTitleX::SetColor(TColor Value) {
  if (Assigned(cvTitleColor) && Value == FColor) return;
  FColor = Value;
  Assign(cvTitleColor);
  FColumn->Changed(false);
}

bool TColumnTitleX::DefaultEndEllipsis() const {
  TCustomDBGridX* grid = FColumn->Grid();
  return grid && grid->ColumnDefValues()->Title()->EndEllipsis();
}
bool TColumnTitleX::EndEllipsis() const { return Assigned(cvTitleEndEllipsis) ? FEndEllipsis : DefaultEndEllipsis(); }
void TColumnTitleX::SetEndEllipsis(bool Value) {
  if (Assigned(cvTitleEndEllipsis) && Value == FEndEllipsis) return;
  FEndEllipsis = Value;
  Assign(cvTitleEndEllipsis);
  FColumn->Changed(false);
}

// Without a grid, the title inherits the column's own font.
TFont* TColumnTitleX::DefaultFont() const {
  TCustomDBGridX* grid = FColumn->Grid();
  return grid ? grid->TitleFont() : FColumn->Font();
}
// This runs on every Font() read, so an inherited font is brought up to date with its default only
// when someone reads it.
void TColumnTitleX::RefreshDefaultFont() const {
  if (!Assigned(cvTitleFont)) CopyFontQuietly(FFont.get(), DefaultFont());
}
TFont* TColumnTitleX::Font() const {
  RefreshDefaultFont();
  return FFont.get();
}
// FFont->Assign reaches FontChanged through the OnChange hook. The explicit mark keeps the font
// the title's own even if no change is reported.
void TColumnTitleX::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Assign(cvTitleFont);
}

// Any edit made through Font(), for example changing its size, makes the font the title's own. The
// change is reported for all items, not just this column.
void TColumnTitleX::FontChanged() {
  Assign(cvTitleFont);
  FColumn->Changed(true);
}

// There is no assigned bit and no equality check here: every call, even with the same index, asks
// the grid for a new layout.
void TColumnTitleX::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  if (TCustomDBGridX* grid = FColumn->Grid()) grid->RequestLayout();
}

TTextOrientationX TColumnTitleX::DefaultOrientation() const {
  TCustomDBGridX* grid = FColumn->Grid();
  return grid ? grid->ColumnDefValues()->Title()->Orientation() : tohHorizontal;
}
TTextOrientationX TColumnTitleX::Orientation() const {
  return Assigned(cvTitleOrientation) ? FOrientation : DefaultOrientation();
}
void TColumnTitleX::SetOrientation(TTextOrientationX Value) {
  if (Assigned(cvTitleOrientation) && Value == FOrientation) return;
  FOrientation = Value;
  Assign(cvTitleOrientation);
  FColumn->Changed(false);
}

// A negative number becomes 0.
void TColumnTitleX::SetSortIndex(Integer Value) {
  // Numbers only move by swapping outside a load; the sort-marking rules own them.
  Value = std::max<Integer>(Value, 0);
  if (Value == FSortIndex) return;
  TDBGridColumnsX* columns = FColumn->Columns();
  // During a load or a columns update the number is stored as given, and the sort-marked list is
  // not rebuilt.
  if (!columns || columns->UpdateCount() > 0) {
    FSortIndex = Value;
    return;
  }
  // Outside an update, a number only moves by swapping with the title that holds it. If A holds 1
  // and B holds 2, A.SetSortIndex(2) gives B 1 and A 2. If no other title holds the number,
  // nothing changes.
  if (FSortMarker == smNoneX || Value == 0) return;
  for (Integer i = 0; i < columns->Count(); ++i) {
    TColumnX* other = columns->Items(i);
    if (other == FColumn || other->Title()->FSortIndex != Value) continue;
    other->Title()->FSortIndex = FSortIndex;
    FSortIndex = Value;
    TCustomDBGridX* grid = FColumn->Grid();
    // The grid's list of sort-marked columns is rebuilt so that its order follows the swapped
    // numbers.
    if (grid) grid->RebuildSortMarkedList();
    FColumn->Changed(false);
    // The other title only shows another number: it is painted again, the layout stays.
    if (grid) grid->InvalidateColumn(other);
    return;
  }
}

// The marker itself is stored even during an update. The numbering is kept only outside an update
// and while there is a grid.
void TColumnTitleX::SetSortMarker(TSortMarkerX Value) {
  if (Value == FSortMarker) return;
  FSortMarker = Value;
  TDBGridColumnsX* columns = FColumn->Columns();
  TCustomDBGridX* grid = FColumn->Grid();
  if (!columns || columns->UpdateCount() > 0 || !grid) return;
  // Other titles whose shown number changes: renumbered, or numbered at all only while more
  // than one column is marked.
  std::vector<TColumnX*> renumbered;
  // Here `marked` counts the titles numbered before this change. A new mark takes marked + 1: with
  // 1 and 2 taken, the third marked column gets 3. When exactly one column was marked, that column
  // starts to show its number, so it is repainted.
  if (grid->OptionsX().Contains(dghMultiSortMarking)) {
    Integer marked = 0;
    for (Integer i = 0; i < columns->Count(); ++i)
      if (columns->Items(i)->Title()->FSortIndex != 0) ++marked;
    if (Value != smNoneX && FSortIndex == 0) {
      if (marked == 1)
        for (Integer i = 0; i < columns->Count(); ++i)
          if (columns->Items(i)->Title()->FSortIndex != 0) renumbered.push_back(columns->Items(i));
      FSortIndex = marked + 1;
    } else if (Value == smNoneX && FSortIndex != 0) {
      for (Integer i = 0; i < columns->Count(); ++i) {
        TColumnTitleX* title = columns->Items(i)->Title();
        if (title == this || title->FSortIndex == 0) continue;
        if (title->FSortIndex > FSortIndex) --title->FSortIndex;
        else if (marked != 2) continue;
        renumbered.push_back(columns->Items(i));
      }
      FSortIndex = 0;
    }
  } else if (Value != smNoneX) {
    // Through the setter, so each title that loses its marker is repainted.
    for (Integer i = 0; i < columns->Count(); ++i) {
      TColumnTitleX* title = columns->Items(i)->Title();
      if (title == this) continue;
      if (title->FSortMarker != smNoneX) title->SetSortMarker(smNoneX);
      title->FSortIndex = 0;
    }
    FSortIndex = 1;
  } else {
    FSortIndex = 0;
  }
  // The list is rebuilt only after every number has settled.
  grid->RebuildSortMarkedList();
  FColumn->Changed(false);
  // Titles that only show another number are painted again; the layout stays.
  for (TColumnX* column : renumbered) grid->InvalidateColumn(column);
}

// The marker cycles none, then down, then up. After up it returns to none when Multi is set, and
// to down otherwise. Without Multi, the other titles lose their markers first. This Multi argument
// is separate from the grid's dghMultiSortMarking option, which SetSortMarker reads for numbering.
void TColumnTitleX::CycleSortMarker(bool Multi) {
  TDBGridColumnsX* columns = FColumn->Columns();
  if (!Multi && columns)
    for (Integer i = 0; i < columns->Count(); ++i)
      if (TColumnTitleX* other = columns->Items(i)->Title(); other != this) other->SetSortMarker(smNoneX);
  switch (FSortMarker) {
    case smNoneX: SetSortMarker(smDownX); break;
    case smDownX: SetSortMarker(smUpX); break;
    case smUpX: SetSortMarker(Multi ? smNoneX : smDownX); break;
  }
}

// Numbers are shown only while more than one column is sort-marked. The number is measured with
// the shared SortNumberFont; an index of 12 measures the text "12".
Integer TColumnTitleX::SortNumberWidth() const {
  TCustomDBGridX* grid = FColumn->Grid();
  if (FSortIndex <= 0 || !grid || grid->SortMarkedColumns()->Count() <= 1) return 0;
  TCanvas measure;
  measure.SetFont(DBGridXGlobals().SortNumberFont.get());
  return measure.TextWidth(QString::number(FSortIndex));
}

// The marker takes 16 pixels plus the number and must fit in the column width less 4. First 14
// pixels are dropped, then the number and 2 more. With a number width of 7 and a column width of
// 20, the room is 16 and the width goes from 23 to 9. With a column width of 10, the room is 6 and
// the width ends at 0. The check is on FSortIndex, not on the marker.
Integer TColumnTitleX::SortMarkerWidth() const {
  if (FSortIndex == 0) return 0;
  const Integer numberWidth = SortNumberWidth();
  Integer width = 16 + numberWidth;
  const Integer room = FColumn->Width() - 4;
  if (width > room) width -= 14;
  if (width > room) width -= numberWidth + 2;
  return width;
}

// The width is non-zero only while the grid's filter row is visible inside the titles. A flat grid
// uses FlatButtonWidth + 1; otherwise the system's vertical scroll bar width is used.
Integer TColumnTitleX::FilterButtonWidth() const {
  TCustomDBGridX* grid = FColumn->Grid();
  if (!grid || !grid->STFilter()->Visible() || grid->STFilter()->Location() != stflInTitleFilterX) return 0;
  return grid->Flat() ? FlatButtonWidth + 1 : GetSystemMetrics(SM_CXVSCROLL);
}

bool TColumnTitleX::DefaultTitleButton() const {
  TCustomDBGridX* grid = FColumn->Grid();
  return grid && grid->ColumnDefValues()->Title()->TitleButton();
}
bool TColumnTitleX::TitleButton() const { return Assigned(cvTitleButton) ? FTitleButton : DefaultTitleButton(); }
void TColumnTitleX::SetTitleButton(bool Value) {
  if (Assigned(cvTitleButton) && Value == FTitleButton) return;
  FTitleButton = Value;
  Assign(cvTitleButton);
  FColumn->Changed(false);
}

bool TColumnTitleX::DefaultToolTips() const {
  TCustomDBGridX* grid = FColumn->Grid();
  return grid && grid->ColumnDefValues()->Title()->ToolTips();
}
bool TColumnTitleX::ToolTips() const { return Assigned(cvTitleToolTips) ? FToolTips : DefaultToolTips(); }
// Unlike the other setters, this one neither compares nor notifies: every call stores the value
// and marks it as own.
void TColumnTitleX::SetToolTips(bool Value) {
  FToolTips = Value;
  Assign(cvTitleToolTips);
}

// A value is written out only when it is the title's own and differs from the current default, so
// an owned value equal to the default is not stored. The font is stored whenever it is owned.
bool TColumnTitleX::IsAlignmentStored() const { return Assigned(cvTitleAlignment) && FAlignment != DefaultAlignment(); }
bool TColumnTitleX::IsCaptionStored() const { return Assigned(cvTitleCaption) && FCaption != DefaultCaption(); }
bool TColumnTitleX::IsColorStored() const { return Assigned(cvTitleColor) && FColor != DefaultColor(); }
bool TColumnTitleX::IsEndEllipsisStored() const {
  return Assigned(cvTitleEndEllipsis) && FEndEllipsis != DefaultEndEllipsis();
}
bool TColumnTitleX::IsFontStored() const { return Assigned(cvTitleFont); }
bool TColumnTitleX::IsOrientationStored() const {
  return Assigned(cvTitleOrientation) && FOrientation != DefaultOrientation();
}
bool TColumnTitleX::IsTitleButtonStored() const {
  return Assigned(cvTitleButton) && FTitleButton != DefaultTitleButton();
}
bool TColumnTitleX::IsToolTipsStored() const { return Assigned(cvTitleToolTips) && FToolTips != DefaultToolTips(); }

// Clears each bit numbered from cvTitleColor through cvTitleOrientation in the column's shared
// mask. It then empties the caption and copies the default font quietly now that the bit is gone.
// The change covers all items only if the font had been the title's own.
void TColumnTitleX::ResetAssignedValues() {
  const bool hadFont = Assigned(cvTitleFont);
  for (Integer bit = cvTitleColor; bit <= cvTitleOrientation; ++bit) FColumn->FAssignedMask &= ~(1u << bit);
  FCaption.clear();
  CopyFontQuietly(FFont.get(), DefaultFont());
  FColumn->Changed(hadFont);
}

// ---- column

TColumnX::TColumnX(TCollection* Collection) : TCollectionItem(nullptr), FFont(std::make_unique<TFont>()) {
  // The collection is set first so that Grid(), and with it DefaultFont, can resolve.
  SetCollection(Collection);
  CopyFontQuietly(FFont.get(), DefaultFont());
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

// The parts come from the virtual Make* factories, so a derived column class can supply its own
// title, footers, buttons or filter. The footers exist before Width() is first read here; that
// read can reach Field() and through it RebindFooters.
void TColumnX::MakeParts() {
  FTitle = MakeTitle();
  FFooter = MakeFooter();
  FFooters = MakeFooters();
  FAutoFitShare = Width();
  FEditButtons = MakeEditButtons();
  // Cells that show the buttons and the open editor's buttons follow any change of them.
  FEditButtons->OnChanged = [this](TCollectionItem*) { Changed(false); };
  FDropDownSpecRow = std::make_unique<TSpecRowX>(this);
  FDropDownSpecRow->OnChanged = [this](TSpecRowX*) { SpecRowChanged(); };
  FDropDownBox = std::make_unique<TColumnDropDownBoxX>(this);
  FMRUList = std::make_unique<TMRUListX>(this);
  FSTFilter = MakeSTFilter();
}

// The grid and collection references to this column are removed first: filter editor, sort-marked
// list, visible columns and vertical move anchor. The owning grid is captured beforehand because
// Grid() gives null once SetCollection(nullptr) has run. Data grouping is told only after the
// column has left.
TColumnX::~TColumnX() {
  TCustomDBGridX* owningGrid = Columns() ? Columns()->Grid() : nullptr;
  if (TDBGridColumnsX* columns = Columns()) {
    if (columns->FVertMoveAnchor == this) columns->FVertMoveAnchor = nullptr;
    if (TCustomDBGridX* grid = columns->Grid()) {
      grid->HideFilterEditorForColumn(this);
      grid->SortMarkedColumns()->Remove(this);
      grid->VisibleColumns()->Remove(this);
    }
  }
  // The footers' sum items leave the grid's sum list before the column leaves its grid.
  FFooters.reset();
  FFooter.reset();
  SetCollection(nullptr);
  if (owningGrid) owningGrid->DataGrouping()->ColumnRemoved(this);
}

std::unique_ptr<TEditButtonsX> TColumnX::MakeEditButtons() {
  return std::make_unique<TEditButtonsX>(this, ItemClassOf<TVisibleEditButtonX>());
}
std::unique_ptr<TColumnFooterX> TColumnX::MakeFooter() { return std::make_unique<TColumnFooterX>(this); }
std::unique_ptr<TColumnFootersX> TColumnX::MakeFooters() { return std::make_unique<TColumnFootersX>(this); }
std::unique_ptr<TSTColumnFilterX> TColumnX::MakeSTFilter() { return std::make_unique<TSTColumnFilterX>(this); }
std::unique_ptr<TColumnTitleX> TColumnX::MakeTitle() { return std::make_unique<TColumnTitleX>(this); }

TDBGridColumnsX* TColumnX::Columns() const { return dynamic_cast<TDBGridColumnsX*>(Collection()); }
TCustomDBGridX* TColumnX::Grid() const {
  TDBGridColumnsX* columns = Columns();
  return columns ? columns->Grid() : nullptr;
}

String TColumnX::DisplayName() const { return FFieldName.isEmpty() ? TCollectionItem::DisplayName() : FFieldName; }

void TColumnX::Changed(bool AllItems) { TCollectionItem::Changed(AllItems); }

// Returns false only for an owned value that would not change. An unassigned column is marked even
// when the value is equal.
bool TColumnX::SetAssigned(TColumnAssignedValueX Bit, bool Differs) {
  if (IsAssigned(Bit) && !Differs) return false;
  MarkAssigned(Bit);
  return true;
}

// The font flag is read before the title reset, because that reset clears cvTitleFont. A mask of 0
// then clears every bit, the title's included. The pick and key lists are dropped, and the getters
// recreate them empty. The button style is set directly, without a notification.
void TColumnX::ResetAssignedValues() {
  const bool hadFont = IsAssigned(cvFont) || IsAssigned(cvTitleFont);
  FTitle->ResetAssignedValues();
  FAssignedMask = 0;
  CopyFontQuietly(FFont.get(), DefaultFont());
  FPickList.reset();
  FKeyList.reset();
  FButtonStyle = cbsAuto;
  Changed(hadFont);
}

// ---- binding

TField* TColumnX::Field() const {
  // The field is looked up lazily and cached through const_cast. There is no field without a name,
  // without a data set, or while an inactive data set uses default fields. A field that is found
  // replaces the stored name with the field's own spelling and rebinds the footers.
  if (FField || FFieldName.isEmpty()) return FField;
  TCustomDBGridX* grid = Grid();
  TDataSet* dataSet = grid ? grid->DataSet() : nullptr;
  if (!dataSet || (!dataSet->Active() && dataSet->DefaultFields())) return nullptr;
  TField* found = dataSet->FindField(FFieldName);
  if (found && found != FField) {
    auto* self = const_cast<TColumnX*>(this);
    self->FField = found;
    self->FFieldName = found->FieldName();
    self->RebindFooters();
  }
  return FField;
}

// A column that follows its field resets all its own values so that it mirrors the new field. A
// null field clears the name only in that case; otherwise the name stays for a later lookup. The
// auto-fit share is taken again from the new default width.
void TColumnX::SetField(TField* Value) {
  if (Value == FField) return;
  TCustomDBGridX* heldGrid = HoldLayoutForFieldChange(this);
  TScopeGuard endLayout([heldGrid] { if (heldGrid) heldGrid->UnlockLayout(); });
  FField = Value;
  if (Value) FFieldName = Value->FieldName();
  if (FollowsField()) {
    if (!Value) FFieldName.clear();
    ResetAssignedValues();
    FAutoFitShare = Width();
  }
  RebindFooters();
  Changed(false);
}

// While the grid is loading there is no lookup: the field stays null and Field() resolves the name
// later. If the column was already unbound, SetField returns at once and the name set here stays.
void TColumnX::SetFieldName(const String& Value) {
  TCustomDBGridX* heldGrid = HoldLayoutForFieldChange(this);
  TScopeGuard endLayout([heldGrid] { if (heldGrid) heldGrid->UnlockLayout(); });
  TField* field = nullptr;
  TCustomDBGridX* grid = Grid();
  if (grid && grid->DataSet() && !grid->ComponentState().Contains(csLoading) && !Value.isEmpty())
    field = grid->DataSet()->FindField(Value);
  FFieldName = Value;
  SetField(field);
  FAutoFitShare = Width();
  Changed(false);
}

// Null footers are skipped. They are null before MakeParts has made them and after the destructor
// has freed them.
void TColumnX::RebindFooters() {
  if (!FFooter || !FFooters) return;
  FFooter->SyncSumItem();
  for (Integer i = 0; i < FFooters->Count(); ++i) FFooters->Items(i)->SyncSumItem();
}

// A column that follows its field also moves the field within the data set, to the field index the
// link maps the target position to. Moving to position 2 when map(2) is 5 sets the field's index
// to 5.
void TColumnX::SetIndex(Integer Value) {
  TCustomDBGridX* grid = Grid();
  if (FollowsField() && grid) {
    TField* field = Field();
    TGridDataLinkX* link = grid->GridDataLink();
    // A target whose map entry holds no field (-1) moves only the column.
    if (link->Active() && field && Value >= 0 && Value < link->MappedFieldCount() &&
        link->FieldIndexMap(Value) >= 0) {
      field->SetIndex(link->FieldIndexMap(Value));
    }
  }
  TCollectionItem::SetIndex(Value);
}

// ---- inheriting settings

TAlignment TColumnX::DefaultAlignment() const {
  TField* field = Field();
  return field ? field->Alignment() : taLeftJustify;
}
TAlignment TColumnX::Alignment() const { return IsAssigned(cvAlignment) ? FAlignment : DefaultAlignment(); }
// Like the caption, a following column writes the value to the field and keeps no alignment of its
// own.
void TColumnX::SetAlignment(TAlignment Value) {
  TCustomDBGridX* grid = Grid();
  if (FollowsField() && grid) {
    TField* field = Field();
    if (grid->GridDataLink()->Active() && field) field->SetAlignment(Value);
    return;
  }
  if (!SetAssigned(cvAlignment, Value != FAlignment)) return;
  FAlignment = Value;
  Changed(false);
}

// The column is read-only by default when either the grid or the field is read-only.
bool TColumnX::DefaultReadOnly() const {
  TCustomDBGridX* grid = Grid();
  TField* field = Field();
  return (grid && grid->ReadOnly()) || (field && field->ReadOnly());
}
bool TColumnX::ReadOnly() const { return IsAssigned(cvReadOnly) ? FReadOnly : DefaultReadOnly(); }
void TColumnX::SetReadOnly(bool Value) {
  TCustomDBGridX* grid = Grid();
  if (FollowsField() && grid) {
    TField* field = Field();
    if (grid->GridDataLink()->Active() && field) field->SetReadOnly(Value);
    return;
  }
  if (!SetAssigned(cvReadOnly, Value != FReadOnly)) return;
  FReadOnly = Value;
  Changed(false);
}

// Each setting reads the grid's column defaults, and is false without a grid. With Notify false, a
// setter never returns early and never announces: it stores the value every time, and the bit
// stays marked.
#define MOLI_COLUMN_DEF_BOOL(Name, Bit, Notify)                                                       \
  bool TColumnX::Default##Name() const {                                                              \
    TCustomDBGridX* grid = Grid();                                                                    \
    return grid && grid->ColumnDefValues()->Name();                                                   \
  }                                                                                                   \
  bool TColumnX::Name() const { return IsAssigned(Bit) ? F##Name : Default##Name(); }                 \
  void TColumnX::Set##Name(bool Value) {                                                              \
    if (!SetAssigned(Bit, Value != F##Name) && Notify) return;                                        \
    F##Name = Value;                                                                                  \
    if (Notify) Changed(false);                                                                       \
  }

MOLI_COLUMN_DEF_BOOL(AlwaysShowEditButton, cvAlwaysShowEditButton, true)
MOLI_COLUMN_DEF_BOOL(EndEllipsis, cvEndEllipsis, true)
MOLI_COLUMN_DEF_BOOL(HighlightRequired, cvHighlightRequired, true)
MOLI_COLUMN_DEF_BOOL(AutoDropDown, cvAutoDropDown, false)
MOLI_COLUMN_DEF_BOOL(DblClickNextVal, cvDblClickNextVal, false)
MOLI_COLUMN_DEF_BOOL(DropDownShowTitles, cvDropDownShowTitles, false)
MOLI_COLUMN_DEF_BOOL(DropDownSizing, cvDropDownSizing, false)
MOLI_COLUMN_DEF_BOOL(ToolTips, cvToolTips, false)
#undef MOLI_COLUMN_DEF_BOOL

TBiDiMode TColumnX::BiDiMode() const {
  // Without a grid the column's own value is used, whether assigned or not.
  if (IsAssigned(cvBiDiMode)) return FBiDiMode;
  TCustomDBGridX* grid = Grid();
  return grid ? grid->BiDiMode() : FBiDiMode;
}
void TColumnX::SetBiDiMode(TBiDiMode Value) {
  if (!SetAssigned(cvBiDiMode, Value != FBiDiMode)) return;
  FBiDiMode = Value;
  Changed(false);
}

// Every system this runs on lays out right-to-left text, so only the column and its field decide.
bool TColumnX::RightToLeftLayout() const {
  TField* field = Field();
  return field && BiDiMode() == bdRightToLeft && FieldAlignmentMayMirror(*field);
}

// Boolean fields show check boxes by default.
bool TColumnX::DefaultCheckboxes() const {
  TField* field = Field();
  return field && field->DataType() == ftBoolean;
}
bool TColumnX::Checkboxes() const { return IsAssigned(cvCheckboxes) ? FCheckboxes : DefaultCheckboxes(); }
void TColumnX::SetCheckboxes(bool Value) {
  if (!SetAssigned(cvCheckboxes, Value != FCheckboxes)) return;
  FCheckboxes = Value;
  Changed(false);
}

TColor TColumnX::DefaultColor() const {
  TCustomDBGridX* grid = Grid();
  return grid ? grid->Color() : clWindow;
}
TColor TColumnX::Color() const { return IsAssigned(cvColor) ? FColor : DefaultColor(); }
void TColumnX::SetColor(TColor Value) {
  if (!SetAssigned(cvColor, Value != FColor)) return;
  FColor = Value;
  Changed(false);
}

// Without a grid the default is null, so CopyFontQuietly leaves the column's font as it was.
TFont* TColumnX::DefaultFont() const {
  TCustomDBGridX* grid = Grid();
  return grid ? grid->Font() : nullptr;
}
void TColumnX::RefreshDefaultFont() const {
  if (!IsAssigned(cvFont)) CopyFontQuietly(FFont.get(), DefaultFont());
}
TFont* TColumnX::Font() const {
  RefreshDefaultFont();
  return FFont.get();
}
void TColumnX::SetFont(TFont* Value) {
  FFont->Assign(Value);
  MarkAssigned(cvFont);
}

// The title is refreshed because, without a grid, its default font is this column's font.
void TColumnX::FontChanged() {
  MarkAssigned(cvFont);
  if (FTitle) FTitle->RefreshDefaultFont();
  Changed(false);
}

TTextLayout TColumnX::DefaultLayout() const {
  TCustomDBGridX* grid = Grid();
  return grid ? grid->ColumnDefValues()->Layout() : tlTop;
}
TTextLayout TColumnX::Layout() const { return IsAssigned(cvLayout) ? FLayout : DefaultLayout(); }
void TColumnX::SetLayout(TTextLayout Value) {
  if (!SetAssigned(cvLayout, Value != FLayout)) return;
  FLayout = Value;
  Changed(false);
}

String TColumnX::DefaultLookupDisplayFields() const {
  TField* field = Field();
  return field ? field->LookupResultField() : String();
}
String TColumnX::LookupDisplayFields() const {
  return IsAssigned(cvLookupDisplayFields) ? FLookupDisplayFields : DefaultLookupDisplayFields();
}
// Setting the field's own result field on an unassigned column leaves it following the field. The
// lookup grid is handed the fields and Changed runs even when nothing changed.
void TColumnX::SetLookupDisplayFields(const String& Value) {
  if (IsAssigned(cvLookupDisplayFields) || Value != DefaultLookupDisplayFields()) {
    FLookupDisplayFields = Value;
    MarkAssigned(cvLookupDisplayFields);
  }
  if (HasLookupGrid()) HandLookupDisplayFields(LookupGrid());
  Changed(false);
}

void TColumnX::HandLookupDisplayFields(TPopupDataGridX* List) const {
  // The looked-up text is the one the list shows for the key, wherever it stands among the columns.
  const String displayFields = LookupDisplayFields();
  TField* field = Field();
  // With display fields "CODE;NAME" and result field "NAME", the index is 1. The comparison is
  // exact. A result field that is absent gives -1, which is clamped to 0, and so is the case
  // without a field.
  const Integer resultIndex = field ? Integer(displayFields.split(u';').indexOf(field->LookupResultField())) : 0;
  List->SetListField(displayFields);
  List->SetListFieldIndex(std::max<Integer>(resultIndex, 0));
}

// An image list shown beside the text leaves the text editable; only image and check-box cells
// have no text to type.
bool TColumnX::DefaultTextEditing() const {
  const TCellKindX kind = CellKind();
  return kind != ckImageList && kind != ckCheckbox;
}
bool TColumnX::TextEditing() const { return IsAssigned(cvTextEditing) ? FTextEditing : DefaultTextEditing(); }
void TColumnX::SetTextEditing(bool Value) {
  TCustomDBGridX* grid = Grid();
  const bool loading = grid && grid->ComponentState().Contains(csLoading);
  // While the grid loads, even a repeated value is stored and announced.
  if (!SetAssigned(cvTextEditing, Value != FTextEditing) && !loading) return;
  FTextEditing = Value;
  Changed(false);
}

// With no grid the width is 64, and with no field it is the grid's default column width. Otherwise
// it is the digit width times the display width plus 4: 7 × 10 + 4 = 74.
Integer TColumnX::DefaultWidth() const {
  TCustomDBGridX* grid = Grid();
  if (!grid) return 64;
  TField* field = Field();
  if (!field) return grid->DefaultColWidth();
  const Integer overhang = 0;  // outline fonts draw bold and italic without extra width
  return (DigitWidth(Font()) - overhang) * field->DisplayWidth() + overhang + 4;
}
Integer TColumnX::Width() const { return IsAssigned(cvWidth) ? FWidth : DefaultWidth(); }
// A following column writes its width back as the field's display width. With a digit width of 7
// and an average character width of 6, a value of 74 gives (74 + 3 − 3) / 7 = 10 characters. The
// default is then 74 again, so nothing is stored. A value of 75 also gives 10, but 75 differs from
// 74, so it is stored as the column's own.
void TColumnX::SetWidth(Integer Value) {
  TCustomDBGridX* grid = Grid();
  bool store = true;
  if (FollowsField() && grid) {
    // Without a window the measure would not be the one the grid shows.
    if (TField* field = grid->HandleAllocated() ? Field() : nullptr) {
      const QFontMetrics metrics(Font()->ToQFont());
      const Integer digit = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
      field->SetDisplayWidth((Value + metrics.averageCharWidth() / 2 - 3) / digit);
    }
    // While the link is changing the layout, an unassigned width is not stored, so the column
    // keeps following its field.
    store = !grid->FLinkLayoutChanging || IsAssigned(cvWidth);
  }
  // -1 is never stored, and a stored width is held to the minimum and maximum.
  if (store && (IsAssigned(cvWidth) || Value != DefaultWidth()) && Value != -1) {
    FWidth = ClampWidth(Value);
    MarkAssigned(cvWidth);
  }
  // All items are reported only while the grid's row panel is active.
  Changed(grid && grid->RowPanel()->Active());
}

// String and memo fields wrap by default; without a grid or a field nothing wraps.
bool TColumnX::DefaultWordWrap() const {
  if (!Grid()) return false;
  TField* field = Field();
  if (!field) return false;
  switch (field->DataType()) {
    case ftString: case ftMemo: case ftFmtMemo: case ftWideString: case ftOraClob: return true;
    default: return false;
  }
}
bool TColumnX::WordWrap() const { return IsAssigned(cvWordWrap) ? FWordWrap : DefaultWordWrap(); }
void TColumnX::SetWordWrap(bool Value) {
  TCustomDBGridX* grid = Grid();
  const bool loading = grid && grid->ComponentState().Contains(csLoading);
  if (!SetAssigned(cvWordWrap, Value != FWordWrap) && !loading) return;
  FWordWrap = Value;
  Changed(false);
}

// The input-method settings take the assigned bit only for a value of their own: setting the
// grid's value to a column that follows the grid leaves it following.
TImeMode TColumnX::ImeMode() const {
  // Without a grid, the own value is used even when unassigned.
  if (IsAssigned(cvImeMode) || !Grid()) return FImeMode;
  return Grid()->ImeMode();
}
void TColumnX::SetImeMode(TImeMode Value) {
  if (IsAssigned(cvImeMode) || Value != ImeMode()) {
    FImeMode = Value;
    MarkAssigned(cvImeMode);
  }
  Changed(false);
}
TImeName TColumnX::ImeName() const {
  if (IsAssigned(cvImeName) || !Grid()) return FImeName;
  return Grid()->ImeName();
}
void TColumnX::SetImeName(const TImeName& Value) {
  if (IsAssigned(cvImeName) || Value != ImeName()) {
    FImeName = Value;
    MarkAssigned(cvImeName);
  }
  Changed(false);
}

// ---- plain settings

void TColumnX::SetAutoFitColWidth(bool Value) {
  // While the grid auto-fits its columns at run time, a change resets the width to the share
  // recorded at MakeParts, SetField or SetFieldName.
  if (Value == FAutoFitColWidth) return;
  FAutoFitColWidth = Value;
  TCustomDBGridX* grid = Grid();
  if (grid && grid->AutoFitColWidths() && !grid->ComponentState().Contains(csLoading) &&
      !grid->ComponentState().Contains(csDesigning))
    SetWidth(FAutoFitShare);
  Changed(false);
}

void TColumnX::SetButtonStyle(TColumnButtonStyleX Value) {
  if (Value == FButtonStyle) return;
  FButtonStyle = Value;
  Changed(false);
}

void TColumnX::SetDisplayFormat(const String& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  Changed(false);
}

void TColumnX::SetDropDownWidth(Integer Value) {
  if (Value == FDropDownWidth) return;
  FDropDownWidth = Value;
  Changed(false);
}

void TColumnX::SetEditMask(const String& Value) {
  if (Value == FEditMask) return;
  FEditMask = Value;
  Changed(false);
}

void TColumnX::SetOnGetCellParams(const TGetColCellParamsEventX& Value) {
  // Handlers cannot be compared; only from none to none is surely no change.
  const bool change = OnGetCellParams || Value;
  OnGetCellParams = Value;
  if (TCustomDBGridX* grid = Grid(); grid && change) grid->Invalidate();
}

void TColumnX::SetHideDuplicates(bool Value) {
  if (Value == FHideDuplicates) return;
  FHideDuplicates = Value;
  Changed(false);
}

void TColumnX::SetImageList(TCustomImageList* Value) {
  if (Value == FImageList) return;
  // The change link moves from the old list to the new one, so edits to the list repaint the grid.
  // FreeNotification tells the grid when the list is freed.
  if (FImageList) FImageList->UnRegisterChanges(&FImageChangeLink);
  FImageList = Value;
  if (Value) {
    Value->RegisterChanges(&FImageChangeLink);
    FImageChangeLink.OnChange = [this](TObject*) {
      if (TCustomDBGridX* grid = Grid()) grid->Invalidate();
    };
  }
  TCustomDBGridX* grid = Grid();
  if (grid) {
    if (Value) Value->FreeNotification(grid);
    grid->Invalidate();
  }
}

TStrings* TColumnX::KeyList() const {
  // The lists are made on first read, so these getters never return null.
  if (!FKeyList) FKeyList = std::make_unique<TStringList>();
  return FKeyList.get();
}
TStrings* TColumnX::PickList() const {
  if (!FPickList) FPickList = std::make_unique<TStringList>();
  return FPickList.get();
}

void TColumnX::SetKeyList(TStrings* Value) {
  // Null frees the list; the next KeyList() gives a new, empty one. Unlike this one, SetPickList
  // does not repaint the grid.
  if (Value) KeyList()->Assign(Value);
  else FKeyList.reset();
  if (TCustomDBGridX* grid = Grid()) grid->Invalidate();
}
void TColumnX::SetPickList(TStrings* Value) {
  if (Value) PickList()->Assign(Value);
  else FPickList.reset();
}

// A limit of zero or below means no limit. The maximum is applied before the minimum, so the
// minimum wins a conflict: with a maximum of 50, a minimum of 80 and a width of 100, the result is
// 80.
Integer TColumnX::ClampWidth(Integer W) const {
  if (FMaxWidth > 0 && W > FMaxWidth) W = FMaxWidth;
  if (FMinWidth > 0 && W < FMinWidth) W = FMinWidth;
  return W;
}

// A width outside the new limit is changed through SetWidth, which can make it the column's own.
void TColumnX::SetMaxWidth(Integer Value) {
  FMaxWidth = Value;
  if (Value > 0 && Width() > Value) SetWidth(Value);
}

void TColumnX::SetMinWidth(Integer Value) {
  FMinWidth = Value;
  if (Value > 0 && Width() < Value) SetWidth(Value);
}

void TColumnX::SetNotInKeyListIndex(Integer Value) {
  if (Value == FNotInKeyListIndex) return;
  FNotInKeyListIndex = Value;
  if (TCustomDBGridX* grid = Grid()) grid->Invalidate();
}

void TColumnX::SetShowImageAndText(bool Value) {
  if (Value == FShowImageAndText) return;
  FShowImageAndText = Value;
  Changed(false);
}

// Visibility changes are reported for all items.
void TColumnX::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed(true);
}

TColumnFooterX* TColumnX::FooterAt(Integer Row) const {
  // A row outside the footer collection, such as -1, falls back to the single footer.
  return Row >= 0 && Row < FFooters->Count() ? FFooters->Items(Row) : FFooter.get();
}

Integer TColumnX::GridWidth() const {
  TCustomDBGridX* grid = Grid();
  return grid ? grid->WidthToGrid(this, Width()) : Width();
}

// Index 3 with field "NAME" gives "Column_3_NAME".
String TColumnX::ComponentName() const { return QStringLiteral("Column_%1_%2").arg(Index()).arg(FFieldName); }

bool TColumnX::IsAlignmentStored() const { return IsAssigned(cvAlignment) && FAlignment != DefaultAlignment(); }
bool TColumnX::IsColorStored() const { return IsAssigned(cvColor) && FColor != DefaultColor(); }
bool TColumnX::IsReadOnlyStored() const { return IsAssigned(cvReadOnly) && FReadOnly != DefaultReadOnly(); }
bool TColumnX::IsWidthStored() const { return IsAssigned(cvWidth) && FWidth != DefaultWidth(); }
bool TColumnX::IsWordWrapStored() const { return IsAssigned(cvWordWrap) && FWordWrap != DefaultWordWrap(); }

void TColumnX::Assign(TPersistent* Source) {
  // The guard ends the update even if a step throws.
  auto* source = dynamic_cast<TColumnX*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  TScopeGuard endUpdate([&] { if (collection) collection->EndUpdate(); });
  // The target is reset first so that it inherits everything the source does not own.
  ResetAssignedValues();
  // The field name is set before the own values are copied. For a following column, SetField
  // resets every assigned value, which would wipe them.
  SetFieldName(source->FieldName());
  if (source->IsAssigned(cvColor)) SetColor(source->Color());
  if (source->IsAssigned(cvWidth)) SetWidth(source->Width());
  if (source->IsAssigned(cvFont)) SetFont(source->Font());
  if (source->IsAssigned(cvImeMode)) SetImeMode(source->FImeMode);
  if (source->IsAssigned(cvImeName)) SetImeName(source->FImeName);
  if (source->IsAssigned(cvAlignment)) SetAlignment(source->Alignment());
  if (source->IsAssigned(cvReadOnly)) SetReadOnly(source->ReadOnly());
  // The title is copied inside the update, so its sort number and marker are stored as given.
  FTitle->Assign(source->Title());
  FDropDownRows = source->FDropDownRows;
  SetButtonStyle(source->FButtonStyle);
  SetPickList(source->PickList());
  SetPopupMenu(source->FPopupMenu);
  FAutoFitShare = source->FAutoFitShare;
  SetAutoFitColWidth(source->FAutoFitColWidth);
  // Settings read through the getters, such as end ellipsis, auto drop-down and tool tips, become
  // the copy's own even where the source inherited them.
  SetEndEllipsis(source->EndEllipsis());
  SetDropDownWidth(source->FDropDownWidth);
  if (source->IsAssigned(cvLookupDisplayFields)) SetLookupDisplayFields(source->LookupDisplayFields());
  SetAutoDropDown(source->AutoDropDown());
  SetAlwaysShowEditButton(source->AlwaysShowEditButton());
  // The copy shows the wrap the source shows, as its own. A layout's loader clears the bit
  // again where the layout set no wrap, so its columns still follow their fields.
  SetWordWrap(source->WordWrap());
  FFooter->Assign(source->Footer());
  SetKeyList(source->KeyList());
  if (source->IsAssigned(cvCheckboxes)) SetCheckboxes(source->Checkboxes());
  FIncrement = source->FIncrement;
  SetToolTips(source->ToolTips());
  FFooters->Assign(source->Footers());
  FTag = source->FTag;
  SetVisible(source->FVisible);
  SetImageList(source->FImageList);
  SetNotInKeyListIndex(source->FNotInKeyListIndex);
  // Through the setters: a width the copy does not set itself is held to the new limits too.
  SetMinWidth(source->FMinWidth);
  SetMaxWidth(source->FMaxWidth);
  SetDblClickNextVal(source->DblClickNextVal());
  SetDropDownSizing(source->DropDownSizing());
  SetDropDownShowTitles(source->DropDownShowTitles());
  SetOnGetCellParams(source->OnGetCellParams);
  // Event handlers are copied as they are.
  OnNotInList = source->OnNotInList;
  OnUpdateData = source->OnUpdateData;
  OnEditButtonClick = source->OnEditButtonClick;
  OnEditButtonDown = source->OnEditButtonDown;
  FEditButtons->Assign(source->EditButtons());
  FDropDownBox->Assign(source->DropDownBox());
  FMRUList->Assign(source->MRUList());
  SetDisplayFormat(source->FDisplayFormat);
  SetEditMask(source->FEditMask);
  SetShowImageAndText(source->FShowImageAndText);
  SetHideDuplicates(source->FHideDuplicates);
  SetLayout(source->Layout());
}

// ---- drop-down box and filter settings

TColumnDropDownBoxX::TColumnDropDownBoxX(IDropDownBoxOwnerX* Owner)
    : FOwner(Owner), FSpecRow(std::make_unique<TSpecRowX>(this)) {}
TColumnDropDownBoxX::~TColumnDropDownBoxX() = default;


void TSTColumnFilterX::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TSTColumnFilterX*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // The condition is the user's own for this column: it stays.
  FDataField = source->FDataField;
  SetVisible(source->FVisible);
  FKeyField = source->FKeyField;
  FListField = source->FListField;
  SetListSource(source->ListSource());
}
