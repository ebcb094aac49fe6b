// Who may edit a cell and when: text editing per column and per cell, the editor kept away
// during an incremental search, columns freed while their filter list or editor is open, and
// what leaving the grid does to the record being edited.
#include "DBGridXEditTestSupport.h"
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DBGridXSelection.h"
#include "grid/PopupListboxX.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

using dbgridtest::PressKey;
using dbgridtest::TEditGridForm;
using dbgridtest::TypeText;

TEST(DBGridXEditingRules, AColumnShowingItsImageBesideTheTextStillEdits) {
  TEditGridForm f;
  TImageList images(nullptr);
  images.SetSize(8, 8);
  TColumnX* column = f.Column(TEditGridForm::colName);
  column->SetImageList(&images);
  // An image list alone makes the cell an image with no text to edit. Showing image and text turns
  // text editing back on.
  EXPECT_FALSE(column->TextEditing()) << "an image cell has no text to type";
  column->SetShowImageAndText(true);
  EXPECT_TRUE(column->TextEditing());
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  ASSERT_TRUE(editor && editor->IsWindowShown());
  // Selecting all makes the typed text replace Zhang's name instead of being inserted into it.
  editor->SelectAll();
  TypeText(editor, QStringLiteral("Zhao"));
  // Return writes the editor's text to the field.
  PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("Zhao"));
  // Detached before the local image list is destroyed, so the column keeps no pointer to it.
  column->SetImageList(nullptr);
}

TEST(DBGridXEditingRules, FreeingAColumnClosesItsOpenFilterListAndEditor) {
  TEditGridForm f;
  f.Grid->STFilter()->SetVisible(true);
  f.Grid->STFilter()->SetLocation(stflInTitleFilterX);
  TColumnX* name = f.Column(TEditGridForm::colName);
  // Drops the name column's filter list, with the filter shown in the title.
  f.Grid->DropDownColumnFilterList(name);
  ASSERT_TRUE(f.Grid->FilterListDropped());
  // Deleting the column object takes it out of the grid, which must then forget the drop-down that
  // belongs to it.
  delete name;
  EXPECT_FALSE(f.Grid->FilterListDropped());
  EXPECT_EQ(f.Grid->FilterDropDownColumn(), nullptr);
  EXPECT_FALSE(f.Grid->FilterList()->Visible());
  // Closing and repainting afterwards must not reach the freed column.
  f.Grid->CloseFilterList(true);
  f.Grab();

  // Second half: the filter row sits under the title, with its editor over the first column.
  f.Grid->STFilter()->SetLocation(stflUnderTitleFilterX);
  QApplication::processEvents();
  // Name was item 0, so after its deletion item 0 is base.
  TColumnX* base = f.Grid->Columns()->Items(0);
  f.Grid->ShowFilterEditor(0);
  ASSERT_TRUE(f.Grid->FilterEditor() && f.Grid->FilterEditor()->Column() == base);
  delete base;
  // The editor drops its column and hides.
  EXPECT_EQ(f.Grid->FilterEditor()->Column(), nullptr);
  EXPECT_FALSE(f.Grid->FilterEditor()->Visible());
  EXPECT_FALSE(f.Grid->FilterEditMode()) << "the filter row has no cell left to edit";
  f.Grab();
  EXPECT_FALSE(f.Grid->FilterEditor()->Visible()) << "nor does a later layout bring the editor back";
}

TEST(DBGridXEditingRules, CellParametersCanSwitchTextEditingOffForOneCell) {
  TEditGridForm f;
  TColumnX* name = f.Column(TEditGridForm::colName);
  // Runs for each painted or edited cell, and switches off text editing only for the cell on Li's
  // record.
  name->OnGetCellParams = [&f](TObject*, bool, TColCellParamsX* Params) {
    if (f.Field("name")->AsString() == QStringLiteral("Li")) Params->TextEditing = false;
  };
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  EXPECT_TRUE(editor && editor->IsWindowShown()) << "Zhang's name edits";
  // Editor mode is turned off before moving, so turning it on again reads the cell parameters of
  // the new record.
  f.Grid->SetEditorMode(false);
  f.Query.Next();
  f.Grid->SetEditorMode(true);
  QApplication::processEvents();
  EXPECT_FALSE(f.Grid->InplaceEditor() && f.Grid->InplaceEditor()->IsWindowShown()) << "Li's does not";
  f.Query.Next();
  editor = f.Edit(TEditGridForm::colName);
  EXPECT_TRUE(editor && editor->IsWindowShown()) << "Wang's does again";
}

TEST(DBGridXEditingRules, NoEditorWhileAnIncrementalSearchRuns) {
  TEditGridForm f;
  f.Grid->SetSelectedIndex(TEditGridForm::colName);
  // Starts an incremental search for "Li" on the selected name column.
  f.Grid->IncSearchStep(QStringLiteral("Li"), -1, 2);
  ASSERT_TRUE(f.Grid->IncSearching());
  f.Grid->SetEditorMode(true);
  QApplication::processEvents();
  EXPECT_FALSE(f.Grid->InplaceEditor() && f.Grid->InplaceEditor()->IsWindowShown());
  // Nor may the editor change the field while the search runs.
  EXPECT_FALSE(f.Grid->EditorMayModify());
  // Once the search stops, the editor appears as usual.
  f.Grid->StopIncSearch();
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  EXPECT_TRUE(editor && editor->IsWindowShown());
}

namespace {
struct TExitForm : TEditGridForm {
  TExitForm() {
    // A second edit on the form, so that the focus can move out of the grid.
    Other->SetParent(Form);
    Other->SetBounds(10, 250, 80, 20);
  }
  void LeaveGrid() {
    Other->SetFocus();
    // Processing events lets the grid's exit handling run before the caller checks the data set.
    QApplication::processEvents();
  }
  // Owned by Form, so it is freed together with the form.
  TEdit* Other = new TEdit(Form);
};
}  // namespace

TEST(DBGridXEditingRules, LeavingTheGridCancelsAnUntouchedAppendAndKeepsATypedOne) {
  TExitForm f;
  const Integer count = f.Query.RecordCount();
  f.Grid->SetFocus();
  f.Query.Append();
  // dgCancelOnExit is in the grid's options at this point, as removing it below shows. The record
  // appended and left untouched is cancelled.
  f.LeaveGrid();
  EXPECT_EQ(f.Query.State(), dsBrowse) << "the untouched record is dropped";
  EXPECT_EQ(f.Query.RecordCount(), count);

  f.Grid->SetFocus();
  f.Query.Append();
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  ASSERT_TRUE(editor && editor->IsWindowShown());
  // Typing makes the record modified. Leaving the grid then keeps it in insert state and writes
  // the editor's text to the field.
  TypeText(editor, QStringLiteral("Sun"));
  f.LeaveGrid();
  EXPECT_EQ(f.Query.State(), dsInsert) << "a typed record stays";
  EXPECT_EQ(f.Field("name")->AsString(), QStringLiteral("Sun")) << "with the typed text written";
  // Cancelled so the next section starts from browse state.
  f.Query.Cancel();

  // Without the option, even an untouched append survives leaving the grid.
  f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgCancelOnExit});
  f.Grid->SetFocus();
  f.Query.Append();
  f.LeaveGrid();
  EXPECT_EQ(f.Query.State(), dsInsert) << "without the option the record stays";
  f.Query.Cancel();
}

TEST(DBGridXEditingRules, AWriteErrorOnLeavingKeepsTheFocusInTheGrid) {
  TExitForm f;
  // Every text written to name throws, so writing the editor's text fails when the focus leaves.
  f.Field("name")->OnSetText = [](TField*, const String&) { throw Exception(QStringLiteral("名字不对")); };
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  ASSERT_TRUE(editor && editor->IsWindowShown());
  editor->SelectAll();
  TypeText(editor, QStringLiteral("Zhao"));
  // Moving the focus triggers the write, and the exception comes out of SetFocus itself.
  EXPECT_THROW(f.Other->SetFocus(), Exception) << "the error reaches the caller";
  QApplication::processEvents();
  EXPECT_TRUE(f.Grid->GridOrEditorFocused()) << "the focus came back";
  // The throwing handler is removed before cancelling, so the cleanup writes nothing.
  f.Field("name")->OnSetText = nullptr;
  f.Query.Cancel();
}

TEST(DBGridXEditingRules, DeletionIsAskedAboutByTheSelectionsSizeAndOnlyWithTheOption) {
  dbgridtest::TGridForm f;
  // Multi-select with row select lets record bookmarks be marked.
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgMultiSelect, dgRowSelect});
  f.Bind();
  struct Case {
    Integer marked;
    bool option;
    Integer answer;
    bool confirmed;
    const char* question;
  };
  // With the option, 0 or 1 marked rows ask about one record and 2 ask about all selected. The
  // answer decides the result: mrCancel gives false. Without the option no question is asked and
  // deletion is confirmed.
  for (const Case& c : std::initializer_list<Case>{{0, true, mrOk, true, "Delete record?"},
                                                  {1, true, mrCancel, false, "Delete record?"},
                                                  {2, true, mrOk, true, "Delete all selected records?"},
                                                  {2, false, mrCancel, true, nullptr}}) {
    // Cleared each case so marks do not carry over from the one before.
    f.Grid->Selection()->Clear();
    for (Integer recNo = 1; recNo <= c.marked; ++recNo) {
      f.Query.SetRecNo(recNo);
      f.Grid->RecordBookmarks()->MarkCurrentRow(true);
    }
    f.Grid->SetOptions(c.option ? f.Grid->Options() + TDBGridOptions{dgConfirmDelete}
                                : f.Grid->Options() - TDBGridOptions{dgConfirmDelete});
    TScriptedDialogs dialogs;
    // An answer is scripted only when a question is expected. The checks below then demand no
    // unscripted box and exactly that many logged.
    if (c.question) dialogs.AnswerMessageBox(c.answer);
    EXPECT_EQ(f.Grid->ConfirmDelete(), c.confirmed) << c.marked << " marked";
    EXPECT_EQ(dialogs.Unexpected(), 0) << c.marked << " marked";
    ASSERT_EQ(dialogs.Log().size(), c.question ? 1u : 0u) << c.marked << " marked";
    if (c.question) {
      // Only the end of the logged entry is compared with the question text.
      EXPECT_TRUE(dialogs.Log().front().endsWith(QString::fromUtf8(c.question))) << dialogs.Log().front().toStdString();
    }
  }
}

TEST(DBGridXEditingRules, TakingTheFocusSaysWhetherItLandedOrThatTheGridMayNotHaveIt) {
  TEditGridForm f;
  TEdit* other = new TEdit(f.Form);
  other->SetParent(f.Form);
  // The focus starts outside the grid, so TakeFocus has to move it.
  other->SetFocus();
  QApplication::processEvents();
  EXPECT_TRUE(f.Grid->TakeFocus());
  EXPECT_TRUE(f.Grid->GridOrEditorFocused());
  TDBGridInplaceEdit* editor = f.Edit(TEditGridForm::colName);
  ASSERT_TRUE(editor && editor->IsWindowShown());
  editor->SetFocus();
  EXPECT_TRUE(f.Grid->TakeFocus()) << "the editor holding the focus counts";
  other->SetFocus();
  f.Grid->SetEnabled(false);
  // A disabled grid returns true without taking the focus, which stays on the other edit.
  EXPECT_TRUE(f.Grid->TakeFocus()) << "a grid that may not have the focus does not ask";
  EXPECT_TRUE(other->Focused());
}

TEST(DBGridXEditingRules, SettersKeepSelectionsAndTabStopsInStep) {
  dbgridtest::TGridForm f;
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgMultiSelect});
  f.Bind();
  TDBGridXSelection* selection = f.Grid->Selection();
  const TDBGridXAllowedSelections all = f.Grid->AllowedSelections();
  // Selecting column 1 makes the selection kind gstColumns.
  selection->Columns()->SelectColumn(f.Grid->Columns()->Items(1), false);
  f.Grid->SetAllowedSelections(all - TDBGridXAllowedSelections{gstRecordBookmarks});
  EXPECT_EQ(selection->SelectionKind(), gstColumns) << "an allowed kind stays";
  f.Grid->SetAllowedSelections(all - TDBGridXAllowedSelections{gstColumns});
  EXPECT_EQ(selection->SelectionKind(), gstNon) << "a kind no longer allowed goes";
  f.Grid->RecordBookmarks()->MarkCurrentRow(true);
  // Record bookmarks are still allowed, so the marked row keeps that kind.
  f.Grid->SetAllowedSelections(all - TDBGridXAllowedSelections{gstColumns, gstRectangle});
  EXPECT_EQ(selection->SelectionKind(), gstRecordBookmarks);

  // TabStops is indexed by grid column, so the data column is converted first.
  const Integer nameCol = f.Grid->ColumnToGridCol(1);
  ASSERT_TRUE(f.Grid->TabStops(nameCol));
  f.Grid->SetReadOnly(true);
  EXPECT_FALSE(f.Grid->TabStops(nameCol)) << "a read-only grid's columns are no tab stops";
  f.Grid->SetReadOnly(false);
  EXPECT_TRUE(f.Grid->TabStops(nameCol));
}

TEST(DBGridXEditingRules, WhileDesigningEveryDataSetChangeRecountsTheFooters) {
  dbgridtest::TGridForm f;
  f.Bind();
  f.Grid->SetFooterRowCount(1);
  // A sum footer over column 2, the base field that changeAndCount edits.
  f.Grid->Columns()->Items(2)->Footer()->SetValueType(fvtSum);
  f.Grid->SumList()->SetActive(true);
  Integer recounts = 0;
  f.Grid->OnSumListRecalcAll = [&](TObject*) { ++recounts; };
  // Edits and posts one record, and returns how many full recounts the post caused.
  const auto changeAndCount = [&] {
    recounts = 0;
    f.Query.Edit();
    f.Field("base")->SetAsFloat(f.Field("base")->AsFloat() + 1);
    f.Query.Post();
    return recounts;
  };
  // The count without designing is the baseline; while designing, the same change must cause more.
  const Integer running = changeAndCount();
  f.Grid->SetDesigning(true);
  EXPECT_GT(changeAndCount(), running);
  f.Grid->SetDesigning(false);
}

// A grid designed from the start leaves the data set's events to the form, yet shows its sums
// and recounts them on every change of the data set; when it goes, the form's own handlers
// stay with the data set.
TEST(DBGridXEditingRules, AGridDesignedFromTheStartShowsItsSumsAndLeavesTheDataSetsEvents) {
  dbgridtest::TGridForm f;
  Integer posts = 0;
  f.Query.AfterPost = [&](TDataSet*) { ++posts; };
  // Designing is set before the column, footer and binding, so the grid is designed from the
  // start.
  f.Grid->SetDesigning(true);
  f.Grid->SetFooterRowCount(1);
  f.AddColumn("base", 80)->Footer()->SetValueType(fvtSum);
  f.Grid->SumList()->SetActive(true);
  f.Bind();
  String painted;
  // Keeps the footer text drawn for data column 0, the only column added, base.
  f.Grid->OnGetFooterParams = [&](TObject*, Integer DataCol, Integer, TColumnX*, TFont*, TColor&, TAlignment&,
                                  TGridDrawState, String& Text) {
    if (DataCol == 0) painted = Text;
  };
  f.Grab();
  EXPECT_EQ(painted, QStringLiteral("6000.5"));
  f.Query.Edit();
  f.Field("base")->SetAsFloat(1500);
  f.Query.Post();
  f.Grab();
  // The sum rose by 500 after the current record's base became 1500, so it was recounted on the
  // post.
  EXPECT_EQ(painted, QStringLiteral("6500.5"));
  // One post, and the form's own AfterPost handler ran for it.
  EXPECT_EQ(posts, 1);
  // Deleting the form frees the grid. The post after it must still reach the form's handler.
  delete f.Form;
  f.Form = nullptr;
  f.Query.Edit();
  f.Field("base")->SetAsFloat(1000);
  f.Query.Post();
  EXPECT_EQ(posts, 2) << "the form's handler is still the data set's";
}
