/*
 * Builds a grid's find dialog in code and keeps one instance that every grid shares, installed as
 * the grid's find hook by InstallFindDialog. ShowFindDialog creates the dialog on first use and
 * calls Prepare to bind it to a grid and refill its column list. It then shows the dialog either
 * modal or modeless and on top. A click on the find button, or Enter, reads the controls into a
 * direction, a match kind, a tree range and search options, then calls the grid's LocateText.
 * FFirstTry is set by Prepare and cleared by the first hit, which turns a later global search into
 * a downward one. Prepare must run before bFindClick, since the search needs FGrid.
 */
#include "dbgrid/DBGridXFindDlgs.h"
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCenter.h"

namespace {

// A function-local static, so the pointer exists from the first call on. Returning it by reference
// lets ShowFindDialog store the dialog it creates, which Application owns.
TDBGridXFindDlg*& FindDialog() {
  static TDBGridXFindDlg* dialog = nullptr;
  return dialog;
}

// The caption of the entry that Prepare appends last to cbFindIn. bFindClick recognises the
// all-columns choice by its position as the last index, not by this text.
const char* const AllColumnsText = "<All>";

}  // namespace

TDBGridXFindDlg::TDBGridXFindDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("DBGridXFindDlg"));
  SetCaption(QStringLiteral("查找记录"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(505);
  SetClientHeight(150);
  Font()->SetName(QStringLiteral("宋体"));
  Font()->SetHeight(-12);
  SetKeyPreview(true);

  // Each helper creates its control owned by the form, so the form frees it. Setting the parent is
  // what makes the control appear on the form.
  auto label = [this](const char* Name, const char* Caption, Integer Left, Integer Top) {
    auto* l = new TLabel(this);
    l->SetName(QString::fromLatin1(Name));
    l->SetCaption(QString::fromUtf8(Caption));
    l->SetLeft(Left);
    l->SetTop(Top);
    l->SetParent(this);
    return l;
  };
  auto combo = [this](const char* Name, Integer Top, Integer Width) {
    auto* c = new TDBComboBoxX(this);
    c->SetName(QString::fromLatin1(Name));
    // The rows are laid out for boxes 21 pixels high, whatever the font asks.
    c->SetAutoSize(false);
    c->SetBounds(88, Top, Width, 21);
    c->SetParent(this);
    return c;
  };
  auto items = [](TDBComboBoxX* Box, std::initializer_list<const char*> Texts) {
    for (const char* text : Texts) Box->Items()->Add(QString::fromUtf8(text));
  };
  Label1 = label("Label1", "查找内容", 10, 12);
  cbText = combo("cbText", 9, 316);
  // cbText's item list serves as the history of searched texts, which bFindClick adds to.
  cbText->DropDownBox()->Rows = 17;
  cbText->DropDownBox()->Sizable = true;
  Label2 = label("Label2", "查找字段", 10, 35);
  cbFindIn = combo("cbFindIn", 32, 192);
  cbFindIn->DropDownBox()->Rows = 17;
  cbFindIn->DropDownBox()->Sizable = true;
  // cbMatchType holds a label. The combo is cbMatchinType, and bFindClick reads its index 1 as a
  // whole match, 2 as a start match, and anything else as contains.
  cbMatchType = label("cbMatchType", "匹配方式", 10, 58);
  cbMatchinType = combo("cbMatchinType", 55, 144);
  items(cbMatchinType, {"包含", "等于", "开头包含"});
  cbMatchinType->SelectedItemIndex(0);
  Label3 = label("Label3", "搜索方向", 10, 82);
  cbFindDirection = combo("cbFindDirection", 79, 144);
  items(cbFindDirection, {"向上", "向下", "全局"});
  // The key list parallels the captions by index: 0 is up, 1 is down and 2 is all. Index 2 is
  // selected at the start.
  for (const char* key : {"Up", "Down", "All"}) cbFindDirection->KeyItems()->Add(QString::fromLatin1(key));
  cbFindDirection->SelectedItemIndex(2);
  auto check = [this](const char* Name, const char* Caption, Integer Left) {
    auto* c = new TDBCheckBoxX(this);
    c->SetName(QString::fromLatin1(Name));
    c->SetCaption(QString::fromUtf8(Caption));
    c->SetBounds(Left, 105, 144, 17);
    c->SetParent(this);
    return c;
  };
  cbCharCase = check("cbCharCase", "区分大小写", 88);
  // The box is hidden but checked, so bFindClick includes gsoDisplayTextX as long as it stays
  // checked.
  cbUseFormat = check("cbUseFormat", "Match F&ormat", 260);
  cbUseFormat->SetChecked(true);
  cbUseFormat->SetVisible(false);
  // The tree-range row is the lowest one, with the combo's Top at 124. Prepare hides the row by
  // cutting the client height down to that Top.
  Label4 = label("Label4", "Find in Tree:", 10, 128);
  Label4->SetVisible(false);
  dbcTreeFindRange = combo("dbcTreeFindRange", 124, 145);
  // The item order is the TGridSearchTreeRangeX value: bFindClick casts the selected index from 0
  // to 3 straight to it.
  items(dbcTreeFindRange, {"In all nodes", "In expanded nodes", "In current level", "In current node"});
  dbcTreeFindRange->SelectedItemIndex(0);
  dbcTreeFindRange->SetVisible(false);

  auto button = [this](const char* Name, const char* Caption, Integer Top) {
    auto* b = new TButton(this);
    b->SetName(QString::fromLatin1(Name));
    b->SetCaption(QString::fromUtf8(Caption));
    b->SetBounds(413, Top, 82, 25);
    b->SetParent(this);
    return b;
  };
  bFind = button("bFind", "查找下一个(&F)", 9);
  bFind->OnClick = [this](TObject* Sender) { bFindClick(Sender); };
  bCancel = button("bCancel", "关闭(&X)", 37);
  // As the cancel button, it takes Escape. Its modal result ends a modal dialog, while the click
  // handler closes a modeless one.
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  bCancel->OnClick = [this](TObject*) {
    if (!Modal()) Close();
  };

  // Tab order follows this list from 0 to 8, hidden controls included.
  Integer order = 0;
  for (TWinControl* c : std::initializer_list<TWinControl*>{cbText, cbFindIn, cbMatchinType, cbFindDirection, cbCharCase,
                                                           cbUseFormat, dbcTreeFindRange, bFind, bCancel})
    c->SetTabOrder(order++);

  // The height is recorded while the tree-range row is still included, so Prepare can restore it
  // for tree grids.
  FDesignedHeight = ClientHeight();
  // cbMatchinType gets no change handler. cbFindIn's handler is replaced again in Prepare.
  for (TDBComboBoxX* box : {cbText, cbFindIn, cbFindDirection, dbcTreeFindRange})
    box->OnChange = [this](TObject*) { SettingsChanged(); };
  // The KeyPreview set above lets the form see keys before the focused control does.
  OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { FormKeyDown(Key, Shift); };
  OnShow = [this](TObject*) { SetActiveControl(cbText); };
}

void TDBGridXFindDlg::Prepare(TCustomDBGridX* Grid, const String& Text) {
  // Only a grid over tree-shaped data has a tree range to search in.
  TDataSet* dataSet = Grid->DataSet();
  // The tree check needs an active data set that also implements IMemTableX. Anything else counts
  // as not a tree.
  auto* memTable = dataSet && dataSet->Active() ? dynamic_cast<IMemTableX*>(dataSet) : nullptr;
  const bool tree = memTable && memTable->TreeViewActive();
  // For example, without a tree the client height becomes 124. That cuts off the combo at Top 124
  // and the label at 128.
  SetClientHeight(tree ? FDesignedHeight : dbcTreeFindRange->Top());
  Label4->SetVisible(tree);
  dbcTreeFindRange->SetVisible(tree);
  cbText->SetText(Text);
  FGrid = Grid;
  // The handler is detached while the list is cleared, refilled and selected, so those steps do
  // not fire SettingsChanged. It is attached again below.
  cbFindIn->OnChange = nullptr;
  cbFindIn->Items()->Clear();
  cbFindIn->KeyItems()->Clear();
  TColumnsXList* visible = Grid->VisibleColumns();
  for (Integer i = 0; i < visible->Count(); ++i)
    cbFindIn->Items()->AddObject(visible->Items(i)->Title()->Caption(), visible->Items(i));
  cbFindIn->Items()->Add(QString::fromLatin1(AllColumnsText));
  cbFindIn->KeyItems()->Assign(cbFindIn->Items());
  Integer selected = -1;
  // The selection is matched by caption, so of two columns with the same caption, the first one is
  // picked. With no selected column, or no match, the last entry (all columns) is selected.
  if (TColumnX* current = Grid->SelectedColumn()) selected = cbFindIn->Items()->IndexOf(current->Title()->Caption());
  cbFindIn->SelectedItemIndex(selected >= 0 ? selected : cbFindIn->Items()->Count() - 1);
  cbFindIn->OnChange = [this](TObject*) { SettingsChanged(); };
  FFirstTry = true;
  // A modeless dialog that is still open is closed here. ShowFindDialog then shows it again with
  // the form style it sets.
  if (Visible() && !Modal()) Close();
}

void TDBGridXFindDlg::bFindClick(TObject*) {
  const String text = cbText->Text();
  // The text enters the history before the data set is checked, so even a search that cannot run
  // is remembered. IndexOf keeps duplicates out.
  if (cbText->Items()->IndexOf(text) < 0) cbText->Items()->Add(text);
  if (!FGrid || !FGrid->DataSet() || !FGrid->DataSet()->Active()) return;
  // For example, index 0 gives up, 1 gives down, and any other index, -1 included, gives all.
  TGridSearchDirectionX direction = cbFindDirection->ItemIndex() == 0   ? gsdUpX
                                    : cbFindDirection->ItemIndex() == 1 ? gsdDownX
                                                                        : gsdAllX;
  // With Ctrl held, up becomes down, and down or all becomes up. Without Ctrl, once a search has
  // hit, all becomes down.
  if (ReadKeyboardShiftState().Contains(ssCtrl)) direction = direction == gsdUpX ? gsdDownX : gsdUpX;
  else if (!FFirstTry && direction == gsdAllX) direction = gsdDownX;
  const Integer matchIndex = cbMatchinType->ItemIndex();
  const TGridSearchMatchX match = matchIndex == 1 ? gsmWholeX : matchIndex == 2 ? gsmStartX : gsmContainsX;
  const Integer rangeIndex = dbcTreeFindRange->ItemIndex();
  // An index outside 0 to 3, such as -1 when nothing is selected, falls back to range 0.
  const auto range = TGridSearchTreeRangeX(rangeIndex >= 0 && rangeIndex <= 3 ? rangeIndex : 0);
  const Integer findIn = cbFindIn->ItemIndex();
  // The all-columns entry carries no object, so the column is null and LocateText gets an empty
  // field name.
  auto* column = findIn >= 0 ? dynamic_cast<TColumnX*>(cbFindIn->Items()->Objects(findIn)) : nullptr;
  TGridSearchOptionsX options;
  if (!cbCharCase->Checked()) options.Include(gsoIgnoreCaseX);
  if (cbUseFormat->Checked()) options.Include(gsoDisplayTextX);
  // The last index means all columns. This depends on Prepare appending AllColumnsText after every
  // visible column.
  if (findIn >= 0 && findIn == cbFindIn->Items()->Count() - 1) options.Include(gsoAllColumnsX);
  // Only a hit clears FFirstTry. A miss leaves a global search global for the next try.
  if (FGrid->LocateText(column ? column->FieldName() : String(), text, options, direction, match, range))
    FFirstTry = false;
}

// Enter finds, Escape closes a dialog left open beside its grid; a control that wants the key
// itself (an open drop-down) gets it instead.
void TDBGridXFindDlg::FormKeyDown(Word& Key, TShiftState) {
  if (Key != VK_RETURN && Key != VK_ESCAPE) return;
  if (ActiveControl() && ActiveControl()->Perform(CM_WANTSPECIALKEY, Key, 0) != 0) return;
  if (Key == VK_ESCAPE) {
    // A modal dialog returns here without clearing Key, so Escape goes on to the form's usual
    // handling.
    if (!Modal()) Close();
    else return;
  } else {
    bFindClick(this);
  }
  // Zeroing Key stops the key from going any further once the form has handled it.
  Key = 0;
  cbText->SetModified(false);
}

// The third and fourth parameters are not used. A modal dialog gets the normal form style, while a
// modeless one stays on top and takes focus.
void ShowFindDialog(TCustomDBGridX* Grid, const String& Text, const String&, TColumnsXList*, bool Modal) {
  TDBGridXFindDlg*& dialog = FindDialog();
  if (!dialog) dialog = new TDBGridXFindDlg(Application);
  dialog->Prepare(Grid, Text);
  if (Modal) {
    dialog->SetFormStyle(fsNormal);
    dialog->ShowModal();
  } else {
    dialog->SetFormStyle(fsStayOnTop);
    dialog->Show();
    dialog->SetFocus();
  }
}

// InitializeGridUnit calls this, which makes every grid's find request open this dialog.
void InstallFindDialog() { GridFindHook() = ShowFindDialog; }
