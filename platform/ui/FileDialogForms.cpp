/*
 * Builds the file and folder choice boxes of the dialog service as ordinary forms, placing every
 * control at fixed pixel bounds computed from a few layout constants. TChoiceForm ties the shown
 * box to a window below it, so it stays above that window. TFileForm lists the current folder's
 * subfolders, each marked by a trailing '/', and then the files the chosen filter or a typed
 * pattern admits; clicks, double clicks and OK all pass through SetFolder, ListFolder and
 * AcceptFile. TFolderForm keeps its browsing inside a root, and either the list or a typed path
 * decides its answer. The caller reads FileName, FilterIndex or Chosen only after the modal result
 * is mrOk.
 */
#include "platform/ui/FileDialogForms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/StdCtrls.h"
#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QWindow>

namespace {
// All layout is in client pixels: field columns start at Margin + LabelWidth = 96, and rows are
// RowHeight tall.
constexpr Integer Margin = 12, ButtonWidth = 75, ButtonHeight = 25, RowHeight = 23, LabelWidth = 84;

template <class T>
T* Place(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Height) {
  // Parent goes both to the constructor and to SetParent, so the control appears inside Parent at
  // bounds given in Parent's client coordinates.
  auto* control = new T(Parent);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

TLabel* PlaceLabel(TWinControl* Parent, const char* Caption, Integer Left, Integer Top, Integer Width) {
  // The label sits 4 px lower and is 4 px shorter so that its text lines up with the edit on the
  // same row: a row at top 12 gives a label from 16 to 35.
  auto* label = Place<TLabel>(Parent, Left, Top + 4, Width, RowHeight - 4);
  label->SetCaption(QString::fromUtf8(Caption));
  return label;
}

TButton* PlaceButton(TWinControl* Parent, const char* Caption, Integer Left, Integer Top, Integer Width = ButtonWidth) {
  auto* button = Place<TButton>(Parent, Left, Top, Width, ButtonHeight);
  button->SetCaption(QString::fromUtf8(Caption));
  return button;
}

// Names listed for the user: folders carry a trailing '/'.
QStringList SortedNames(const QDir& Folder, QDir::Filters Kind, const QStringList& Patterns) {
  QDir dir(Folder);
  // NoDotAndDotDot keeps "." and ".." out of the list; going up is left to the Up button.
  dir.setFilter(Kind | QDir::NoDotAndDotDot);
  // An empty Patterns list sets no name filter, so every entry of the kind is listed.
  dir.setNameFilters(Patterns);
  dir.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
  return dir.entryList();
}

// Paths are kept with '/' internally and converted only for display.
String Shown(const String& Path) { return QDir::toNativeSeparators(Path); }

bool HasWildcard(const String& Text) { return Text.contains(u'*') || Text.contains(u'?'); }

// "*.*" admits every file, as it did where the filters come from.
QStringList PatternsOf(const String& Text) {
  QStringList patterns;
  // Parts are split on ';', trimmed, and blanks are dropped: " *.txt; *.* ;" gives ["*.txt", "*"].
  for (const QString& part : Text.split(u';', Qt::SkipEmptyParts)) {
    const QString pattern = part.trimmed();
    if (!pattern.isEmpty()) patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
  }
  return patterns;
}
}  // namespace

// ---- TChoiceForm

TChoiceForm::TChoiceForm() : TForm(nullptr) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
}

void TChoiceForm::DoShow() {
  QWidget* own = Handle();
  // The box is tied to the top-level window of FStayAbove when that control has a handle, and
  // otherwise to whichever window is active.
  QWidget* above = FStayAbove && FStayAbove->HandleAllocated() ? FStayAbove->Handle()->window() : QApplication::activeWindow();
  if (above && above != own) {
    // winId() forces a native window to exist, so that windowHandle() is not null when the
    // transient parent is set.
    own->winId();
    if (QWindow* window = own->windowHandle(); window && above->windowHandle()) window->setTransientParent(above->windowHandle());
  }
  TForm::DoShow();
}

// ---- TFileForm

TFileForm::TFileForm(const TFileDialogRequest& Request) : FKind(Request.Kind), FDefaultExt(Request.DefaultExt) {
  SetCaption(!Request.Title.isEmpty() ? Request.Title : QString::fromUtf8(Request.Kind == fdSave ? "另存为" : "打开"));
  // The width is 460, fieldLeft is 12 + 84 = 96, and okLeft is 460 - 12 - 75 = 373, so each field
  // is 373 - 8 - 96 = 269 px wide.
  const Integer width = 460, fieldLeft = Margin + LabelWidth, okLeft = width - Margin - ButtonWidth;
  PlaceLabel(this, "查找范围(&I):", Margin, Margin, LabelWidth);
  FFolderEdit = Place<TEdit>(this, fieldLeft, Margin, okLeft - 8 - fieldLeft, RowHeight);
  // The folder field is for display only, and it is left out of tabbing.
  FFolderEdit->SetReadOnly(true);
  FFolderEdit->SetTabStop(false);
  FUpButton = PlaceButton(this, "上一级", okLeft, Margin - 1);
  FUpButton->OnClick = [this](TObject*) { SetFolder(QFileInfo(FFolder).path()); };
  // listTop = 12 + 23 + 8 = 43; from this the name row is at 253, the type row at 284, and the
  // client height is 319.
  const Integer listTop = Margin + RowHeight + 8, listHeight = 200;
  FEntries = Place<TListBox>(this, Margin, listTop, width - 2 * Margin, listHeight);
  FEntries->OnClick = [this](TObject*) { EntryClicked(); };
  FEntries->OnDblClick = [this](TObject*) { EntryDoubleClicked(); };
  const Integer nameTop = listTop + listHeight + 10, typeTop = nameTop + RowHeight + 8;
  PlaceLabel(this, "文件名(&N):", Margin, nameTop, LabelWidth);
  FFileNameEdit = Place<TEdit>(this, fieldLeft, nameTop, okLeft - 8 - fieldLeft, RowHeight);
  PlaceLabel(this, "文件类型(&T):", Margin, typeTop, LabelWidth);
  FFilterBox = Place<TComboBox>(this, fieldLeft, typeTop, okLeft - 8 - fieldLeft, RowHeight);
  FFilterBox->SetStyle(csDropDownList);
  FOkButton = PlaceButton(this, FKind == fdSave ? "保存(&S)" : "打开(&O)", okLeft, nameTop - 1);
  FOkButton->SetDefault(true);
  FOkButton->OnClick = [this](TObject*) { OkClicked(); };
  TButton* cancel = PlaceButton(this, "取消", okLeft, typeTop - 1);
  // Cancel closes the box through its modal result without any check; SetCancel lets Escape
  // trigger it.
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  SetClientWidth(width);
  SetClientHeight(typeTop + RowHeight + Margin);

  // Filter holds description and pattern pairs separated by '|': "Text|*.txt|All|*.*" makes two
  // filters, and a trailing unpaired part is ignored.
  const QStringList parts = Request.Filter.split(u'|');
  {
    const TUpdateLock<TStrings> bulk(FFilterBox->Items());
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
      FFilters.push_back({parts[i], PatternsOf(parts[i + 1])});
      FFilterBox->Items()->Add(parts[i]);
    }
    // With no pair there is one all-files entry, so FFilters is never empty and the clamp below
    // always has a valid upper bound.
    if (FFilters.empty()) {
      FFilters.push_back({QString::fromUtf8("所有文件 (*.*)"), {QStringLiteral("*")}});
      FFilterBox->Items()->Add(FFilters.front().Description);
    }
  }
  // FilterIndex is 1-based and is clamped: 0 selects the first filter, and 5 with two filters
  // selects the second.
  FFilterBox->SetItemIndex(std::clamp(Request.FilterIndex - 1, 0, Integer(FFilters.size()) - 1));
  FFilterBox->OnChange = [this](TObject*) {
    // Choosing a filter drops any pattern that was typed, so the listing follows the combo again.
    FTypedPatterns.clear();
    ListFolder();
  };

  const QFileInfo proposed(Request.FileName);
  String folder = !Request.InitialDir.isEmpty() && QDir(Request.InitialDir).exists() ? Request.InitialDir : QDir::currentPath();
  // An absolute FileName whose folder exists overrides InitialDir, and that in turn overrides the
  // current directory.
  if (!Request.FileName.isEmpty() && proposed.isAbsolute() && QDir(proposed.path()).exists()) folder = proposed.path();
  SetFolder(folder);
  // A relative name is shown as given and is resolved against the current folder only at OK.
  FFileNameEdit->SetText(proposed.isAbsolute() ? proposed.fileName() : Request.FileName);
  FFileNameEdit->SetTabOrder(0);
}

// This turns ItemIndex back into a 1-based index, so no selection (-1) gives 0.
Integer TFileForm::FilterIndex() const { return FFilterBox->ItemIndex() + 1; }

void TFileForm::SetFolder(const String& Path) {
  const QDir dir(Path);
  // A folder that is missing or unreadable is ignored, and the current folder and listing stay as
  // they were.
  if (!dir.exists() || !dir.isReadable()) return;
  FFolder = QDir::cleanPath(dir.absolutePath());
  FFolderEdit->SetText(Shown(FFolder));
  // At the file-system root there is no parent folder, so Up is disabled.
  FUpButton->SetEnabled(!dir.isRoot());
  ListFolder();
}

void TFileForm::ListFolder() {
  const QDir dir(FFolder);
  QStringList patterns = FTypedPatterns;
  const Integer filter = FFilterBox->ItemIndex();
  // A typed pattern takes precedence over the selected filter; with neither, the empty list admits
  // every file.
  if (patterns.isEmpty() && filter >= 0 && filter < Integer(FFilters.size())) patterns = FFilters[size_t(filter)].Patterns;
  QStringList names;
  // Subfolders are listed first and are never filtered; because names cannot contain '/', the
  // suffix marks a folder without ambiguity.
  for (const QString& folder : SortedNames(dir, QDir::Dirs, {})) names << folder + u'/';
  names << SortedNames(dir, QDir::Files, patterns);
  FEntries->Items()->SetText(names.join(u'\n'));
}

bool TFileForm::EntryIsFolder(Integer Index) const {
  // The range check lets callers pass ItemIndex as it is, including -1.
  return Index >= 0 && Index < FEntries->Count() && FEntries->Items()->Strings(Index).endsWith(u'/');
}

String TFileForm::EntryName(Integer Index) const {
  String name = FEntries->Items()->Strings(Index);
  if (name.endsWith(u'/')) name.chop(1);
  return name;
}

void TFileForm::EntryClicked() {
  const Integer index = FEntries->ItemIndex();
  // A click on a folder leaves the name field untouched.
  if (index >= 0 && !EntryIsFolder(index)) FFileNameEdit->SetText(EntryName(index));
}

void TFileForm::EntryDoubleClicked() {
  const Integer index = FEntries->ItemIndex();
  if (index < 0) return;
  if (EntryIsFolder(index)) {
    SetFolder(QDir(FFolder).filePath(EntryName(index)));
  } else {
    FFileNameEdit->SetText(EntryName(index));
    // Double-clicking a file acts exactly like typing its name and pressing OK.
    OkClicked();
  }
}

void TFileForm::OkClicked() {
  const Integer index = FEntries->ItemIndex();
  const String typed = FFileNameEdit->Text().trimmed();
  // A selected folder is opened when nothing is typed, or when the list has focus (Enter pressed
  // in the list).
  if (EntryIsFolder(index) && (typed.isEmpty() || FEntries->Focused())) {
    SetFolder(QDir(FFolder).filePath(EntryName(index)));
    return;
  }
  if (typed.isEmpty()) return;
  if (HasWildcard(typed)) {
    // The pattern replaces the listing's filter and the box stays open.
    FTypedPatterns = PatternsOf(typed);
    ListFolder();
    return;
  }
  // filePath returns an absolute entry unchanged, and cleanPath resolves "..": folder /a/b with
  // "../c.txt" gives /a/c.txt.
  const String path = QDir::cleanPath(QDir(FFolder).filePath(typed));
  if (QFileInfo(path).isDir()) {
    SetFolder(path);
    // The field is cleared after opening a typed folder, so the next OK does not resolve the same
    // relative name again.
    FFileNameEdit->Clear();
    return;
  }
  if (AcceptFile(path)) SetModalResult(mrOk);
}

bool TFileForm::AcceptFile(String Path) {
  // "report" with DefaultExt "txt" counts as bare; "report.doc" does not.
  const bool bare = QFileInfo(Path).suffix().isEmpty() && !FDefaultExt.isEmpty();
  const String withExt = Path + u'.' + FDefaultExt;
  if (FKind == fdOpen) {
    // For opening, the name as typed wins when it exists; the default extension is tried only when
    // it does not.
    if (!QFileInfo(Path).isFile() && bare && QFileInfo(withExt).isFile()) Path = withExt;
    if (!QFileInfo(Path).isFile()) {
      TDialogs::MessageBox(Shown(Path) + QString::fromUtf8("\n找不到文件。\n请检查文件名是否正确，然后再试一次。"), Caption(),
                           MB_OK | MB_ICONWARNING);
      return false;
    }
  } else {
    // For saving, a bare name always gets the default extension.
    if (bare) Path = withExt;
    if (!QFileInfo(QFileInfo(Path).path()).isDir()) {
      TDialogs::MessageBox(Shown(QFileInfo(Path).path()) + QString::fromUtf8("\n路径不存在。\n请检查路径是否正确，然后再试一次。"),
                           Caption(), MB_OK | MB_ICONWARNING);
      return false;
    }
    // An existing folder under the final name is refused without a message, and the box stays
    // open.
    if (QFileInfo(Path).isDir()) return false;
    if (!TDialogs::MayReplaceFile(Path, Caption())) return false;
  }
  // FFileName changes only when a file is accepted.
  FFileName = Path;
  return true;
}

// ---- TFolderForm

TFolderForm::TFolderForm(const TFolderRequest& Request) : FAllowNew(Request.AllowNew) {
  SetCaption(QString::fromUtf8("浏览文件夹"));
  // upLeft = 360 - 12 - 64 = 284; the list starts at 67, the buttons at 297, and the client height
  // is 334.
  const Integer width = 360, upLeft = width - Margin - 64;
  auto* title = Place<TLabel>(this, Margin, Margin, width - 2 * Margin, 18);
  title->SetCaption(Request.Caption);
  const Integer pathTop = Margin + 24;
  FPathEdit = Place<TEdit>(this, Margin, pathTop, upLeft - 8 - Margin, RowHeight);
  FUpButton = PlaceButton(this, "上一级", upLeft, pathTop - 1, 64);
  FUpButton->OnClick = [this](TObject*) {
    // Up stops at FRoot even when FRoot is not the file-system root.
    if (!AtRoot()) SetFolder(QFileInfo(FFolder).path());
  };
  const Integer listTop = pathTop + RowHeight + 8, listHeight = 220, buttonsTop = listTop + listHeight + 10;
  FEntries = Place<TListBox>(this, Margin, listTop, width - 2 * Margin, listHeight);
  // Showing the selected path in the field lets an unchanged field count as untouched in
  // AcceptTypedPath.
  FEntries->OnClick = [this](TObject*) { FPathEdit->SetText(Shown(ListChoice())); };
  FEntries->OnDblClick = [this](TObject*) {
    if (FEntries->ItemIndex() >= 0) SetFolder(EntryPath(FEntries->ItemIndex()));
  };
  FOkButton = PlaceButton(this, "确定", width - Margin - 2 * ButtonWidth - 6, buttonsTop);
  FOkButton->SetDefault(true);
  FOkButton->OnClick = [this](TObject*) {
    if (AcceptTypedPath()) SetModalResult(mrOk);
  };
  TButton* cancel = PlaceButton(this, "取消", width - Margin - ButtonWidth, buttonsTop);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  SetClientWidth(width);
  SetClientHeight(buttonsTop + ButtonHeight + Margin);
  SetStayAbove(Request.Owner);

  // An empty root stands for the whole file system.
  FRoot = QDir::cleanPath(QDir(Request.Root.isEmpty() ? QDir::rootPath() : Request.Root).absolutePath());
  const String proposed = Request.Directory.isEmpty() ? String() : QDir::cleanPath(QDir(Request.Directory).absolutePath());
  // The '/' in the prefix test keeps root /data from admitting /database; the file-system root
  // needs its own test because "//" would never match.
  const bool insideRoot = FRoot == QDir::rootPath() || proposed == FRoot || proposed.startsWith(FRoot + u'/');
  if (!proposed.isEmpty() && insideRoot && QDir(proposed).exists()) SetFolder(proposed);
  else if (!Request.Root.isEmpty()) SetFolder(FRoot);
  else SetFolder(QDir::homePath());
  // The clerk types or pastes a path as the box opens: typing replaces the folder shown, and
  // Enter takes what was typed.
  FPathEdit->SetTabOrder(0);
  OnShow = [this](TObject*) {
    // The field gets focus with its text selected, so typing replaces the folder shown.
    SetActiveControl(FPathEdit);
    FPathEdit->SelectAll();
  };
}

// This is also true at the file-system root, which keeps Up disabled when FRoot lies deeper.
bool TFolderForm::AtRoot() const { return FFolder == FRoot || QDir(FFolder).isRoot(); }

String TFolderForm::EntryPath(Integer Index) const { return QDir(FFolder).filePath(FEntries->Items()->Strings(Index)); }

String TFolderForm::ListChoice() const {
  const Integer index = FEntries->ItemIndex();
  // With no valid selection the answer is the current folder itself.
  return index >= 0 && index < FEntries->Count() ? EntryPath(index) : FFolder;
}

String TFolderForm::Chosen() const { return FTypedFolder.isEmpty() ? ListChoice() : FTypedFolder; }

// A path typed into the field (absolute, or relative to the folder shown) is the answer when
// it names a folder inside the root (or nothing yet, where new folders are allowed); any other
// typed path is refused and the box stays open.
bool TFolderForm::AcceptTypedPath() {
  const String typed = FPathEdit->Text().trimmed();
  FTypedFolder.clear();
  // An empty field, or one still showing the list's choice, leaves FTypedFolder empty, so Chosen
  // falls back to the list.
  if (typed.isEmpty() || typed == Shown(ListChoice())) return true;
  // Native separators are converted first, so a path typed with backslashes resolves the same way.
  const String path = QDir::cleanPath(QDir(FFolder).filePath(QDir::fromNativeSeparators(typed)));
  const bool insideRoot = FRoot == QDir::rootPath() || path == FRoot || path.startsWith(FRoot + u'/');
  // An existing file is never usable; a missing path is usable only where new folders are allowed.
  const bool usable = QFileInfo(path).isDir() || (FAllowNew && !QFileInfo::exists(path));
  if (!insideRoot || !usable) {
    TDialogs::MessageBox(Shown(path) + QString::fromUtf8("\n路径不存在。\n请检查路径是否正确，然后再试一次。"), Caption(),
                         MB_OK | MB_ICONWARNING);
    return false;
  }
  FTypedFolder = path;
  return true;
}

void TFolderForm::SetFolder(const String& Path) {
  const QDir dir(Path);
  if (!dir.exists() || !dir.isReadable()) return;
  FFolder = QDir::cleanPath(dir.absolutePath());
  FEntries->Items()->SetText(SortedNames(dir, QDir::Dirs, {}).join(u'\n'));
  // Clearing the selection makes ListChoice return the folder just opened.
  FEntries->SetItemIndex(-1);
  FPathEdit->SetText(Shown(FFolder));
  FUpButton->SetEnabled(!AtRoot());
}
