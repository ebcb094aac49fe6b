// Keyboard handling: record moves, row selection by Shift, tabbing, appending, deleting and
// the incremental search.
#include "DBGridXTestSupport.h"
#include "dbgrid/DBGridXCenter.h"
#include "TreeGridForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include <QKeyEvent>

using dbgridtest::TGridForm;

namespace {
const TShiftState None{}, Shift{ssShift}, Ctrl{ssCtrl}, CtrlShift{ssCtrl, ssShift};

// Passes a local copy of the key, so whatever KeyDown does to its key argument stays inside this
// helper and the caller's constant is never touched.
void Press(TCustomDBGridX* Grid, Word Key, TShiftState State = None) {
  Word key = Key;
  Grid->KeyDown(key, State);
}

// Sends one WM_CHAR through Perform for each UTF-16 unit of the text, in order; an empty string
// sends nothing, which lets a step press a key without typing.
void Type(TCustomDBGridX* Grid, const char* Text) {
  for (QChar ch : QString::fromUtf8(Text)) {
    TMessage m{WM_CHAR, WPARAM(ch.unicode()), 0, 0};
    Grid->Perform(m.Msg, m.WParam, m.LParam);
  }
}

// Record numbers of the selected rows.
std::vector<Integer> SelectedRecNos(TGridForm& F) {
  // Moves the query to each bookmark in turn to read its record number, so the result keeps the
  // bookmark list's order and the comparisons below depend on that order.
  std::vector<Integer> recNos;
  TBookmarkListX* rows = F.Grid->RecordBookmarks();
  const TBookmarkStr current = F.Query.Bookmark();
  for (Integer i = 0; i < rows->GetCount(); ++i) {
    F.Query.SetBookmark(rows->GetBookmark(i));
    recNos.push_back(F.Query.RecNo());
  }
  // Puts the query back where it was, so a call between key presses does not shift the record the
  // next key starts from.
  F.Query.SetBookmark(current);
  return recNos;
}

// Inclusive at both ends: Range(4, 13) holds ten numbers, and From greater than To gives an empty
// list.
std::vector<Integer> Range(Integer From, Integer To) {
  std::vector<Integer> range;
  for (Integer i = From; i <= To; ++i) range.push_back(i);
  return range;
}

// Ten rows are added to the form's data; the tests expect Ctrl+End to land on record 13, so the
// bound query holds thirteen records here.
class TSelectGrid : public TGridForm {
public:
  TSelectGrid() {
    AddRows(10);
    Bind();
    // Row-select together with multi-select makes Shift moves mark whole records in the grid's
    // bookmark list, which SelectedRecNos reads back.
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect, dgMultiSelect});
    // Record 1 is current, so it is the anchor the first Shift move extends from.
    Query.First();
  }
};
}  // namespace

TEST(DBGridXKeys, ShiftExtendsTheRowSelectionAndStepsBackTowardsTheAnchor) {
  TSelectGrid f;
  struct Step {
    Word key;
    TShiftState shift;
    Integer recNo;
    std::vector<Integer> selected;
  };
  // Each step's key is streamed into the failure message, so a failing expectation names the step
  // it belongs to.
  for (const Step& s : std::initializer_list<Step>{
           {VK_DOWN, Shift, 2, {1, 2}},
           {VK_DOWN, Shift, 3, {1, 2, 3}},
           {VK_DOWN, Shift, 4, {1, 2, 3, 4}},
           {VK_UP, Shift, 3, {1, 2, 3}},
           {VK_DOWN, None, 4, {}},
           {VK_END, CtrlShift, 13, Range(4, 13)},
           {VK_HOME, Ctrl, 1, {}},
       }) {
    // Trace: Shift+Down three times from 1 marks 1 to 4, Shift+Up drops 4, a plain Down clears and
    // moves to 4, Ctrl+Shift+End marks 4 to 13 from that new anchor, and Ctrl+Home clears again.
    Press(f.Grid, s.key, s.shift);
    EXPECT_EQ(f.Query.RecNo(), s.recNo) << s.key;
    EXPECT_EQ(SelectedRecNos(f), s.selected) << s.key;
  }
}

TEST(DBGridXKeys, ExtendingWithCtrlOrWithoutClearingTogglesFromTheAnchorsFormerState) {
  TSelectGrid f;
  for (Integer i = 0; i < 3; ++i) Press(f.Grid, VK_DOWN, Shift);
  ASSERT_EQ(SelectedRecNos(f), Range(1, 4));
  Press(f.Grid, VK_HOME, CtrlShift);
  EXPECT_EQ(SelectedRecNos(f), std::vector<Integer>{1}) << "back over the range to the anchor";
  Press(f.Grid, VK_HOME, Ctrl);
  ASSERT_EQ(SelectedRecNos(f), std::vector<Integer>{});

  // With dghClearSelection taken out, plain moves no longer empty the list, so the hand-made marks
  // below survive the key presses.
  f.Grid->SetOptionsX(f.Grid->OptionsX() - TDBGridXOptions{dghClearSelection});
  for (Integer recNo : {2, 3, 7}) {
    f.Query.SetRecNo(recNo);
    // Records 2, 3 and 7 are marked directly in the bookmark list, without any key press.
    f.Grid->RecordBookmarks()->MarkCurrentRow(true);
  }
  // Record 2 is selected, so the rows the next two Shift+Down presses pass over take the
  // unselected state: 2, 3 and 4 end unmarked and only 7 is left.
  f.Query.SetRecNo(2);
  Press(f.Grid, VK_DOWN, Shift);
  Press(f.Grid, VK_DOWN, Shift);
  EXPECT_EQ(SelectedRecNos(f), std::vector<Integer>{7}) << "rows take the opposite of the selected anchor";
  Press(f.Grid, VK_DOWN);
  EXPECT_EQ(SelectedRecNos(f), std::vector<Integer>{7}) << "a plain move keeps the selection";

  // To either end in one key: the new anchor's rows beyond it, its former state before it.
  Integer changes = 0;
  // Counts selection-change events, so a jump marking nine rows can be told apart from nine
  // separate changes.
  f.Grid->OnSelectionChanged = [&](TObject*) { ++changes; };
  // From record 5, still unmarked, the jump marks 5 to 13; 7 was already marked and stays inside
  // the range.
  Press(f.Grid, VK_END, CtrlShift);
  EXPECT_EQ(f.Query.RecNo(), 13);
  EXPECT_EQ(SelectedRecNos(f), Range(5, 13));
  EXPECT_EQ(changes, 1) << "the rows reach the list in one change";
  // Going back from 13 to 1 past record 5 leaves 1 to 5 marked and every record after 5 unmarked,
  // 7 among them.
  Press(f.Grid, VK_HOME, CtrlShift);
  EXPECT_EQ(f.Query.RecNo(), 1);
  EXPECT_EQ(SelectedRecNos(f), Range(1, 5));
}

TEST(DBGridXKeys, CtrlAAndEscapeSelectAndClearEverything) {
  TSelectGrid f;
  // Without geaSelectAllX among the edit actions, Ctrl+A changes nothing; the same key selects
  // everything once the action is set.
  Press(f.Grid, 'A', Ctrl);
  EXPECT_EQ(f.Grid->Selection()->SelectionKind(), gstNon) << "select-all is not an edit action of this grid";
  f.Grid->SetEditActions(TDBGridXEditActions{geaSelectAllX});
  Press(f.Grid, 'A', Ctrl);
  EXPECT_EQ(f.Grid->Selection()->SelectionKind(), gstAll);
  // Escape alone, with no modifier, takes the selection back to gstNon.
  Press(f.Grid, VK_ESCAPE);
  EXPECT_EQ(f.Grid->Selection()->SelectionKind(), gstNon);
}

TEST(DBGridXKeys, TabWrapsToTheNeighbourRecordAndSkipsReadOnlyColumns) {
  TGridForm f;
  for (const char* name : {"name", "base", "bonus"}) f.Grid->Columns()->Add()->SetFieldName(name);
  // Column 1 is read-only, so Tab must pass over it in both directions.
  f.Grid->Columns()->Items(1)->SetReadOnly(true);
  f.Bind();
  f.Query.First();
  f.Grid->SetSelectedIndex(0);
  struct Step {
    TShiftState shift;
    Integer recNo;
    Integer column;
  };
  // Trace from record 1, column 0: Tab goes to 2, Tab from the last column wraps to record 2
  // column 0, Shift+Tab wraps back to record 1 column 2, and Shift+Tab again skips column 1 to
  // reach 0.
  for (const Step& s : std::initializer_list<Step>{{None, 1, 2}, {None, 2, 0}, {Shift, 1, 2}, {Shift, 1, 0}}) {
    Press(f.Grid, VK_TAB, s.shift);
    EXPECT_EQ(f.Query.RecNo(), s.recNo);
    EXPECT_EQ(f.Grid->SelectedIndex(), s.column);
  }
}

// The base grid's tab stops are the columns the Tab key stops at: a column without a field is
// none, as a column over a read-only field, a read-only column and a hidden column are none;
// with the indicator shown or not.
TEST(DBGridXKeys, TheGridsTabStopsAreTheColumnsTabStopsAt) {
  for (const bool indicator : {true, false}) {
    TGridForm f;
    // The empty name gives column 2 no field, the base field is made read-only below, column 4 is
    // read-only and column 5 is hidden, so only columns 0 and 3 are stops.
    for (const char* name : {"name", "base", "", "bonus", "flag", "qty"}) f.Grid->Columns()->Add()->SetFieldName(name);
    f.Field("base")->SetReadOnly(true);
    f.Grid->Columns()->Items(4)->SetReadOnly(true);
    f.Grid->Columns()->Items(5)->SetVisible(false);
    if (!indicator) f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgIndicator});
    f.Bind();
    // TabStops takes grid columns, so each data column index is shifted past the indicator column
    // when it is shown.
    const Integer offset = indicator ? 1 : 0;
    ASSERT_EQ(f.Grid->ColumnToGridCol(0), offset);
    const std::vector<bool> stops{true, false, false, true, false, false};
    for (Integer i = 0; i < Integer(stops.size()); ++i)
      EXPECT_EQ(f.Grid->TabStops(offset + i), stops[size_t(i)]) << "column " << i << (indicator ? "" : ", no indicator");
    f.Query.First();
    f.Grid->SetSelectedIndex(0);
    f.Grid->SetFocus();
    // Lets the focus change be processed before real Qt key events are sent to the grid's window.
    QApplication::processEvents();
    std::vector<std::pair<Integer, Integer>> visited;
    // Three real Tab presses from column 0 visit column 3, then wrap to the next record's column
    // 0, then column 3 again.
    for (Integer i = 0; i < 3; ++i) {
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QApplication::sendEvent(f.Grid->Handle(), &tab);
      visited.emplace_back(f.Query.RecNo(), f.Grid->SelectedIndex());
    }
    EXPECT_EQ(visited, (std::vector<std::pair<Integer, Integer>>{{1, 3}, {2, 0}, {2, 3}})) << (indicator ? "" : "no indicator");
  }
}

TEST(DBGridXKeys, TabOverAReadOnlyDataSetStillMovesAlongTheRow) {
  TGridForm f;
  for (const char* name : {"name", "base", "bonus"}) f.Grid->Columns()->Add()->SetFieldName(name);
  // The query is closed around SetLockType and opened again before binding, so the grid binds to a
  // dataset that cannot modify.
  f.Query.Close();
  f.Query.SetLockType(ltReadOnly);
  f.Query.Open();
  f.Bind();
  ASSERT_FALSE(f.Query.CanModify());
  f.Query.First();
  f.Grid->SetSelectedIndex(0);
  // Sent as a WM_KEYDOWN message through Perform, so the key goes through the grid's message
  // handling rather than a direct KeyDown call.
  f.Grid->Perform(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(f.Grid->SelectedIndex(), 1);
  EXPECT_EQ(f.Query.RecNo(), 1) << "the record stays";
}

TEST(DBGridXKeys, DownAtTheEndAppendsAndUpCancelsTheUntouchedRecord) {
  TGridForm f;
  f.Bind();
  const Integer count = f.Query.RecordCount();
  f.Query.Last();
  // Down on the last record starts an insert, but only while dgEditing is in the options; the last
  // step takes it out and sees no insert.
  Press(f.Grid, VK_DOWN);
  EXPECT_EQ(f.Query.State(), dsInsert);
  Press(f.Grid, VK_DOWN);
  EXPECT_EQ(f.Query.State(), dsInsert) << "a second Down on the untouched record does nothing";
  // Up leaves the untouched new record, which cancels it: the count is unchanged and the last
  // record is current again.
  Press(f.Grid, VK_UP);
  EXPECT_EQ(f.Query.State(), dsBrowse);
  EXPECT_EQ(f.Query.RecordCount(), count);
  EXPECT_EQ(f.Query.RecNo(), count);

  f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgEditing});
  Press(f.Grid, VK_DOWN);
  EXPECT_EQ(f.Query.State(), dsBrowse) << "a grid that does not edit appends nothing";
}

TEST(DBGridXKeys, CtrlDeleteAsksAlsoInAGridThatDoesNotEditButNotWhenReadOnly) {
  TGridForm f;
  f.Bind();
  const Integer count = f.Query.RecordCount();
  // Scripted answers are given to message boxes in order; ScriptDone checks that every scripted
  // answer was used.
  TScriptedDialogs dialogs;
  dialogs.AnswerMessageBox(mrCancel);
  // Cancelling the question keeps the record count.
  Press(f.Grid, VK_DELETE, Ctrl);
  EXPECT_EQ(f.Query.RecordCount(), count);
  EXPECT_TRUE(dialogs.ScriptDone());

  // A row-select grid never edits; deleting records is still its to do.
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgRowSelect});
  ASSERT_FALSE(f.Grid->Options().Contains(dgEditing));
  // In the row-select grid, answering OK deletes exactly one record.
  dialogs.AnswerMessageBox(mrOk);
  Press(f.Grid, VK_DELETE, Ctrl);
  EXPECT_EQ(f.Query.RecordCount(), count - 1);
  EXPECT_TRUE(dialogs.ScriptDone());

  f.Grid->SetReadOnly(true);
  Press(f.Grid, VK_DELETE, Ctrl);
  EXPECT_EQ(f.Query.RecordCount(), count - 1);
  // Unexpected counts message boxes that had no scripted answer, so zero means no question was
  // shown at all.
  EXPECT_EQ(dialogs.Unexpected(), 0) << "a read-only grid does not even ask";
}

TEST(DBGridXKeys, CtrlDeleteOnAnAllRecordsSelectionDeletesOnlyTheCurrentRecord) {
  TGridForm f;
  f.Bind();
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgMultiSelect});
  f.Grid->SetEditActions({geaSelectAllX});
  f.Grid->SetFocus();
  // Sends a real press and release with Ctrl held, so the keys travel the same event path a user's
  // keys would.
  const auto keys = [&f](int Key) {
    QKeyEvent press(QEvent::KeyPress, Key, Qt::ControlModifier);
    QApplication::sendEvent(f.Grid->Handle(), &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::ControlModifier);
    QApplication::sendEvent(f.Grid->Handle(), &release);
  };
  // Record 2 is current when everything is selected; the ids left afterwards, 1 and 3, show that
  // only record 2 was deleted.
  f.Query.SetRecNo(2);
  keys(Qt::Key_A);
  ASSERT_EQ(f.Grid->Selection()->SelectionKind(), gstAll);
  TScriptedDialogs dialogs;
  dialogs.AnswerMessageBox(mrOk);
  keys(Qt::Key_Delete);
  EXPECT_TRUE(dialogs.ScriptDone());
  EXPECT_EQ(f.Query.RecordCount(), 2) << "the question named one record";
  std::vector<Integer> ids;
  for (f.Query.First(); !f.Query.Eof(); f.Query.Next()) ids.push_back(f.Field("id")->AsInteger());
  EXPECT_EQ(ids, (std::vector<Integer>{1, 3}));
}

TEST(DBGridXIncSearch, TypedTextTakesTheValuesCaseAndEndsOnTimeOutOrEscape) {
  TGridForm f;
  // Records 2 and 3 get names that differ only in case and in their last letter, so the search's
  // case handling can be traced.
  f.Connection.ExecuteSql("UPDATE pay SET name = 'Abc' WHERE id = 2");
  f.Connection.ExecuteSql("UPDATE pay SET name = 'abd' WHERE id = 3");
  f.Query.Close();
  f.Query.Open();
  f.Bind();
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghPreferIncSearch});
  // Column 1 is the column the typed text is matched against.
  f.Grid->SetSelectedIndex(1);
  struct Step {
    const char* typed;
    Word key;
    Integer recNo;
    const char* text;
    bool searching;
  };
  // Trace: "a" finds record 2 and the text becomes "A" from its value; "x" finds no match and is
  // dropped; "d" makes "Abd", which matches record 3, and the text becomes "abd"; Backspace leaves
  // "ab"; Escape ends the search.
  for (const Step& s : std::initializer_list<Step>{
           {"a", 0, 2, "A", true},
           {"b", 0, 2, "Ab", true},
           {"x", 0, 2, "Ab", true},
           {"d", 0, 3, "abd", true},
           {"", VK_BACK, 3, "ab", true},
           {"", VK_ESCAPE, 3, "", false},
       }) {
    Type(f.Grid, s.typed);
    if (s.key) Press(f.Grid, s.key);
    EXPECT_EQ(f.Query.RecNo(), s.recNo) << s.typed << s.key;
    EXPECT_EQ(f.Grid->IncSearchText(), QString::fromUtf8(s.text)) << s.typed << s.key;
    EXPECT_EQ(f.Grid->IncSearching(), s.searching) << s.typed << s.key;
  }
  Type(f.Grid, "z");
  EXPECT_TRUE(f.Grid->IncSearching());
  // Delivering the grid's own timer id stands in for the typing pause running out.
  f.Grid->Perform(WM_TIMER, WPARAM(TCustomDBGridX::IncSearchTimerId), 0);
  EXPECT_FALSE(f.Grid->IncSearching()) << "the typing time-out ends the search";
  Type(f.Grid, "a");
  ASSERT_TRUE(f.Grid->IncSearching());
  f.Query.First();
  EXPECT_FALSE(f.Grid->IncSearching()) << "a record move made elsewhere ends the search";
}

// With dghIncSearch on and dghDialogFind off, Ctrl+F starts the incremental search instead of
// opening a dialog.
TEST(DBGridXIncSearch, TheSearchKeyStartsASearchWithoutTimeOutAndFindsTheNextMatch) {
  TGridForm f;
  f.Bind();
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghIncSearch} - TDBGridXOptions{dghDialogFind});
  f.Grid->SetSelectedIndex(4);
  f.Query.First();
  // The search runs on column 4, starting from record 1.
  Press(f.Grid, 'F', Ctrl);
  EXPECT_TRUE(f.Grid->IncSearching());
  Type(f.Grid, "y");
  EXPECT_EQ(f.Query.RecNo(), 1);
  EXPECT_EQ(f.Grid->IncSearchText(), "Y");
  Press(f.Grid, VK_BACK);
  EXPECT_EQ(f.Grid->IncSearchText(), "");
  Type(f.Grid, "n");
  EXPECT_EQ(f.Query.RecNo(), 2);
  // Ctrl+Enter looks for the next record matching "n"; there is none after record 2, so the record
  // stays.
  Press(f.Grid, VK_RETURN, Ctrl);
  EXPECT_EQ(f.Query.RecNo(), 2) << "no further n";
  Press(f.Grid, VK_RETURN);
  EXPECT_FALSE(f.Grid->IncSearching());
}

TEST(DBGridXKeys, CtrlFOpensTheFindDialogThroughTheFindHook) {
  TGridForm f;
  f.Bind();
  Integer opened = 0;
  // GridFindHook returns a global slot; it is reset right after the press so no later code calls
  // into this test's captured locals.
  GridFindHook() = [&](TCustomDBGridX* Grid, const String&, const String&, TColumnsXList*, bool Modal) {
    EXPECT_EQ(Grid, f.Grid);
    EXPECT_TRUE(Modal);
    ++opened;
  };
  Press(f.Grid, 'F', Ctrl);
  GridFindHook() = nullptr;
  EXPECT_EQ(opened, 1);
}

using dbgridtest::TTreeGridForm;

TEST(DBGridXKeys, KeypadKeysExpandCollapseAndToggleTheCurrentTreeNode) {
  TTreeGridForm f;
  f.Query.SetRecNo(3);  // A2, whose child is A21
  struct Step {
    Word key;
    bool expanded;
  };
  // VK_ADD expands and does nothing more when pressed again, VK_SUBTRACT collapses, and
  // VK_MULTIPLY flips the current state each time it is pressed.
  for (const Step& s : {Step{VK_ADD, true}, Step{VK_ADD, true}, Step{VK_SUBTRACT, false}, Step{VK_MULTIPLY, true},
                        Step{VK_MULTIPLY, false}}) {
    Press(f.Grid, s.key);
    EXPECT_EQ(f.Query.RecordNodeInfo(2).Expanded, s.expanded) << s.key;
    EXPECT_EQ(f.Query.RecNo(), 3) << "the node stays current";
  }
  // The character that follows a keypad key press is sent here on its own; the grid must not open
  // its editor for it.
  Type(f.Grid, "+");
  EXPECT_FALSE(f.Grid->EditorMode()) << "the keypad's character does not open the editor";
}

TEST(DBGridXKeys, CtrlDownAndTheKeypadOpenAndCloseTheDetailPanel) {
  TGridForm f;
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  panel->SetActive(true);
  // An edit inside the panel's control gives the focus a place to go when the panel opens.
  auto* edit = new TEdit(f.Form);
  edit->SetParent(f.Grid->RowDetailPanelControl());
  bool hasPanel = false;
  // Whether the current row has a panel is decided through this event, switched by hasPanel
  // between the two parts of the test.
  f.Grid->OnCheckRowHaveDetailPanel = [&](TObject*, bool& Has) { Has = hasPanel; };
  f.Grid->SetFocus();
  QApplication::processEvents();

  // Ctrl+Down on a row without a panel opens nothing and does not move the record either.
  Press(f.Grid, VK_DOWN, Ctrl);
  EXPECT_FALSE(panel->Shown()) << "a row without a panel";
  EXPECT_EQ(f.Query.RecNo(), 1) << "and Ctrl+Down no longer moves while the panel is active";
  Press(f.Grid, VK_ADD);
  EXPECT_FALSE(panel->Shown());

  hasPanel = true;
  Press(f.Grid, VK_DOWN, Ctrl);
  EXPECT_TRUE(panel->Shown());
  EXPECT_TRUE(edit->Focused()) << "the focus goes into the panel";
  // Focus is taken back so the keypad keys below reach the grid and not the edit.
  f.Grid->SetFocus();
  struct Step {
    Word key;
    bool shown;
  };
  // Subtract hides the panel and does nothing when pressed again, Add shows it, and Multiply flips
  // its state on each press.
  for (const Step& s : {Step{VK_SUBTRACT, false}, Step{VK_SUBTRACT, false}, Step{VK_ADD, true},
                        Step{VK_MULTIPLY, false}, Step{VK_MULTIPLY, true}}) {
    Press(f.Grid, s.key);
    EXPECT_EQ(panel->Shown(), s.shown) << s.key;
  }
}

TEST(DBGridXKeys, TheOptimalWidthOfTheFirstColumnMakesRoomForTheDeepestTreeIndent) {
  TTreeGridForm f;
  TColumnX* first = f.Grid->Columns()->Add();
  first->SetFieldName("id");
  // A one-character title keeps the title from deciding the width, so the values and the tree
  // indent decide it.
  first->Title()->SetCaption(".");  // narrower than every record's number
  f.Grid->OptimizeColumnWidth(first);
  const Integer withTree = first->Width();
  // The same column is optimized again without the tree, so the difference between the two widths
  // is only the indent.
  f.Query.TreeView = false;
  f.Grid->OptimizeColumnWidth(first);
  EXPECT_EQ(withTree - first->Width(), 54) << "A21 stands three levels deep";
}
