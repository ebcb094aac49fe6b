// The filter drop-down list under a column's title: its command entries, checking values and
// the rows the checks leave, and the size the user gives it.
#include "DBGridXTestSupport.h"
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXSelection.h"
#include "grid/PopupListboxX.h"
#include <QKeyEvent>
#include <QMouseEvent>

using dbgridtest::TGridForm;

namespace {

// Test form over the pay table with one more row whose name holds a quote, and a second query of
// the distinct names that feeds the name column's filter list; the grid's filter sits in the
// titles and applies each change at once.
struct TFilterListForm : TGridForm {
  TFilterListForm() : TGridForm(500, 200) {
    InitializeGridUnit();
    // The doubled quote is SQL escaping, so the stored name is O'Brien; its base of 500 is what
    // lets the "> 900" conditions on column 2 leave it out in the tests below.
    Connection.ExecuteSql("INSERT INTO pay VALUES (4, 'O''Brien', 500, 5, 'Y', 1)");
    // Closing and reopening the grid's query makes it read the row just inserted; without this the
    // grid would show only the earlier rows.
    Query.Close();
    Query.Open();
    Names.SetConnection(&Connection);
    // DISTINCT gives each name once, so the list shows one value entry per name; the tests expect
    // those entries in sorted order after the command entries.
    Names.SQL()->SetText("SELECT DISTINCT name FROM pay");
    Names.Open();
    NameSource.SetDataSet(&Names);
    Bind();
    Grid->STFilter()->SetVisible(true);
    Grid->STFilter()->SetLocation(stflInTitleFilterX);
    // With instant apply on, a value click changes the rows straight away and the list carries no
    // apply entry; the first test turns it off to show that entry appearing.
    Grid->STFilter()->SetInstantApply(true);
    // The list's values come from NameSource, the Names query, rather than from the grid's own
    // data set, until a test sets another source.
    NameColumn()->STFilter()->SetListSource(&NameSource);
  }
  // Index 1 is the name column; index 2, the base column, is the one other tests give a condition.
  TColumnX* NameColumn() { return Grid->Columns()->Items(1); }
  TPopupListboxX* List() { return Grid->FilterList(); }
  // Copies every entry of the dropped list in order, command entries included, so a test can
  // compare the whole list with one vector.
  std::vector<String> Texts() {
    std::vector<String> texts;
    for (Integer i = 0; i < List()->Items()->Count(); ++i) texts.push_back(List()->Items()->Strings(i));
    return texts;
  }
  Integer IndexOf(const char* Text) { return List()->Items()->IndexOf(QString::fromUtf8(Text)); }
  // A press on entry From and a release on entry To.
  void Click(Integer From, Integer To) {
    const TRect from = List()->ItemRect(From), to = List()->ItemRect(To);
    const TPoint down(from.Left + 3, from.Top + 2), up(to.Left + 3, to.Top + 2);
    List()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(down));
    if (From != To) List()->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(up));
    List()->Perform(WM_LBUTTONUP, 0, PointToLParam(up));
  }
  std::vector<String> ShownNames() {
    std::vector<String> names;
    // Walks the grid's query from its first record and leaves it at the end; unlike the filter row
    // form's helper it does not restore the current record.
    for (Query.First(); !Query.Eof(); Query.Next()) names.push_back(Field("name")->AsString());
    return names;
  }
  // Names and NameSource are members, so they are constructed before the constructor body opens
  // and binds them.
  TADOQuery Names;
  TDataSource NameSource;
};

}  // namespace

// With instant apply the list holds five command entries and then the distinct names; the second
// drop checks the extra entries that the other settings bring.
TEST(DBGridXFilterList, OffersItsCommandsAndSortEntriesOnlyWhereTheyApply) {
  TFilterListForm f;
  f.Grid->DropDownColumnFilterList(f.NameColumn());
  ASSERT_TRUE(f.Grid->FilterListDropped());
  std::vector<String> expected{"(清除条件)", "(自定义...)", "(全部)", "(非空)", "(空)", "Li", "O'Brien", "Wang",
                               "Zhang"};
  EXPECT_EQ(f.Texts(), expected);
  f.Grid->CloseFilterList(false);

  // Turning instant apply off adds the apply entry, and auto sort marking with a title button adds
  // the two sort entries and a separator at the front.
  f.Grid->STFilter()->SetInstantApply(false);
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghAutoSortMarking});
  f.NameColumn()->Title()->SetTitleButton(true);
  f.Grid->DropDownColumnFilterList(f.NameColumn());
  // After the three front entries are inserted, index 4 falls just after the entry that clears
  // conditions, so the apply entry lands there.
  expected.insert(expected.begin(), {"(降序排列)", "(升序排列)", "-"});
  expected.insert(expected.begin() + 4, "(应用条件)");
  EXPECT_EQ(f.Texts(), expected);
  f.Grid->CloseFilterList(false);
  EXPECT_FALSE(f.Grid->FilterListDropped());
}

TEST(DBGridXFilterList, CtrlTDropsTheCurrentColumnsListOnlyWhileTheFilterIsInTheTitles) {
  TFilterListForm f;
  f.Grid->SetFocus();
  // ColumnToGridCol turns column index 1 into its grid column, past any fixed columns, so Ctrl+T
  // acts on the name column.
  f.Grid->SetCol(f.Grid->ColumnToGridCol(1));
  const auto pressCtrlT = [&f] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
    QApplication::sendEvent(f.Grid->Handle(), &press);
  };
  pressCtrlT();
  ASSERT_TRUE(f.Grid->FilterListDropped());
  EXPECT_EQ(f.Grid->FilterDropDownColumn(), f.NameColumn());
  f.Grid->CloseFilterList(false);

  // The key must do nothing on a column whose own filter is hidden, even while the grid's filter
  // is in the titles.
  f.NameColumn()->STFilter()->SetVisible(false);
  pressCtrlT();
  EXPECT_FALSE(f.Grid->FilterListDropped()) << "a column without a visible filter";

  f.NameColumn()->STFilter()->SetVisible(true);
  // With the filter in a row under the titles there is no title list to drop, so Ctrl+T is
  // expected to leave it closed.
  f.Grid->STFilter()->SetLocation(stflUnderTitleFilterX);
  pressCtrlT();
  EXPECT_FALSE(f.Grid->FilterListDropped()) << "a filter row under the titles";
}

// Each value click toggles that value's check and applies at once; the condition lists the checked
// values in list order, not in click order, with quotes in a name doubled.
TEST(DBGridXFilterList, CheckedValuesBecomeTheConditionAndTheRowsShownAreExactlyThose) {
  TFilterListForm f;
  f.Grid->DropDownColumnFilterList(f.NameColumn());
  TSTColumnFilterX* filter = f.NameColumn()->STFilter();
  // The first check gives a single "=" condition; a second check turns it into an "in" list, as
  // the next expectation shows.
  f.Click(f.IndexOf("Li"), f.IndexOf("Li"));
  EXPECT_TRUE(f.Grid->FilterListDropped()) << "a value click leaves the list open";
  EXPECT_EQ(filter->ExpressionStr(), "='Li'");
  EXPECT_EQ(f.ShownNames(), (std::vector<String>{"Li"}));

  f.Click(f.IndexOf("Wang"), f.IndexOf("Wang"));
  EXPECT_EQ(filter->ExpressionStr(), "in ('Li','Wang')");
  EXPECT_EQ(f.ShownNames(), (std::vector<String>{"Li", "Wang"}));

  f.Click(f.IndexOf("O'Brien"), f.IndexOf("O'Brien"));
  EXPECT_EQ(filter->ExpressionStr(), "in ('Li','O''Brien','Wang')");
  // The rows come in the query's own order, so O'Brien, the row inserted last, follows Wang
  // although the condition lists it before Wang.
  EXPECT_EQ(f.ShownNames(), (std::vector<String>{"Li", "Wang", "O'Brien"}));

  f.Click(f.IndexOf("Li"), f.IndexOf("Li"));
  EXPECT_EQ(filter->ExpressionStr(), "in ('O''Brien','Wang')") << "a second click clears the check";

  // Press on Zhang and release on Wang: the list is expected to choose nothing and to forget the
  // pressed entry, which PressedItem reports as -1.
  f.Click(f.IndexOf("Zhang"), f.IndexOf("Wang"));
  EXPECT_EQ(filter->ExpressionStr(), "in ('O''Brien','Wang')") << "a press and a release on another entry do nothing";
  EXPECT_EQ(filter->PressedItem(), -1);

  f.Grid->CloseFilterList(false);
  f.Grid->DropDownColumnFilterList(f.NameColumn());
  // The check states are read by list index after a reopen, so they must be rebuilt from the
  // stored condition rather than from the earlier clicks.
  const std::vector<bool>& checks = filter->CheckStates();
  EXPECT_TRUE(checks[size_t(f.IndexOf("Wang"))] && checks[size_t(f.IndexOf("O'Brien"))]);
  EXPECT_FALSE(checks[size_t(f.IndexOf("Li"))]) << "a reopened list shows the condition's values checked";
  f.Grid->CloseFilterList(false);
}

// Each command entry sets or clears the name column's condition and closes the list, while column
// 2 keeps "> 900", which leaves O'Brien out until the conditions are cleared.
TEST(DBGridXFilterList, CommandEntriesSetAndClearConditions) {
  TFilterListForm f;
  TSTColumnFilterX* name = f.NameColumn()->STFilter();
  // Base over 900 leaves O'Brien, base 500, out of every result here until the last step clears
  // all conditions.
  f.Grid->Columns()->Items(2)->STFilter()->SetExpressionText("> 900");
  struct Step {
    const char* Entry;
    const char* NameText;
    std::vector<String> Rows;
  };
  // Trace: the null entry gives "=Null" and no rows; the not-null entry gives "<>Null" and the
  // three other names; the all entry clears only the name condition; the clearing entry also drops
  // base's condition and brings back all four.
  for (const Step& s : std::initializer_list<Step>{{"(空)", "=Null", {}},
                                                  {"(非空)", "<>Null", {"Zhang", "Li", "Wang"}},
                                                  {"(全部)", "", {"Zhang", "Li", "Wang"}},
                                                  {"(清除条件)", "", {"Zhang", "Li", "Wang", "O'Brien"}}}) {
    f.Grid->DropDownColumnFilterList(f.NameColumn());
    f.Click(f.IndexOf(s.Entry), f.IndexOf(s.Entry));
    // Unlike a value click, a command entry closes the list.
    EXPECT_FALSE(f.Grid->FilterListDropped()) << s.Entry;
    EXPECT_EQ(name->ExpressionStr(), QString::fromUtf8(s.NameText)) << s.Entry;
    EXPECT_EQ(f.ShownNames(), s.Rows) << s.Entry;
  }
  // Column 2's own condition is gone as well, which tells the clearing entry apart from the all
  // entry.
  EXPECT_EQ(f.Grid->Columns()->Items(2)->STFilter()->ExpressionStr(), "") << "clearing drops every column's condition";
}

TEST(DBGridXFilterList, AResizedListReopensAtItsSize) {
  TFilterListForm f;
  f.Grid->DropDownColumnFilterList(f.NameColumn());
  // The width first dropped is taken as the default, so the test holds for whatever width the grid
  // picks.
  const Integer defaultWidth = f.List()->Width();
  // The new height is four entries plus 4 pixels; after the reopen the column's filter reports as
  // many drop-down rows as the list shows.
  f.List()->SetBounds(f.List()->Left(), f.List()->Top(), defaultWidth + 120, f.List()->ItemHeight() * 4 + 4);
  f.Grid->CloseFilterList(false);
  f.Grid->DropDownColumnFilterList(f.NameColumn());
  EXPECT_EQ(f.List()->Width(), defaultWidth + 120);
  EXPECT_EQ(f.NameColumn()->STFilter()->DropDownRows(), f.List()->Rows());
  f.Grid->CloseFilterList(false);
}

// The values offered are those that the other columns' conditions leave in the list's own data
// set; a list source lacking the conditioned field is not narrowed.
TEST(DBGridXFilterList, ValuesAreThoseTheOtherColumnsConditionsLeave) {
  TFilterListForm f;
  // This query over the whole pay table carries the base field, so column 2's condition can narrow
  // it, unlike Names, which holds only names.
  TADOQuery rows;
  rows.SetConnection(&f.Connection);
  rows.SQL()->SetText("SELECT * FROM pay");
  rows.Open();
  TDataSource rowSource;
  rowSource.SetDataSet(&rows);
  auto values = [&f] {
    f.Grid->DropDownColumnFilterList(f.NameColumn());
    std::vector<String> texts = f.Texts();
    f.Grid->CloseFilterList(false);
    // Instant apply is on and there are no sort entries, so exactly five command entries come
    // before the values.
    texts.erase(texts.begin(), texts.begin() + 5);  // the command entries
    return texts;
  };
  f.Grid->Columns()->Items(2)->STFilter()->SetExpressionText("> 900");
  // The name column's own condition of "='Li'" is expected not to narrow its own list: every case
  // below still offers names other than Li.
  f.NameColumn()->STFilter()->SetExpressionText("='Li'");
  struct Case {
    TDataSource* List;
    const char* OtherCondition;
    std::vector<String> Values;
  };
  // Trace: base over 900 leaves Li, Wang and Zhang; over 1500 leaves Li and Wang; no condition
  // leaves all four; over 1500 on Names, which has no base field, still leaves all four.
  for (const Case& c : std::initializer_list<Case>{
           {&rowSource, "> 900", {"Li", "Wang", "Zhang"}},
           {&rowSource, "> 1500", {"Li", "Wang"}},
           {&rowSource, "", {"Li", "O'Brien", "Wang", "Zhang"}},
           {&f.NameSource, "> 1500", {"Li", "O'Brien", "Wang", "Zhang"}}}) {
    f.NameColumn()->STFilter()->SetListSource(c.List);
    f.Grid->Columns()->Items(2)->STFilter()->SetExpressionText(QString::fromUtf8(c.OtherCondition));
    EXPECT_EQ(values(), c.Values) << c.OtherCondition << (c.List == &f.NameSource ? " over a list without the field" : "");
  }
  // The list set the column's condition aside while collecting values, and afterwards both the
  // text and the parsed operator match what was set before.
  EXPECT_EQ(f.NameColumn()->STFilter()->ExpressionStr(), "='Li'") << "the column's own condition is back";
  EXPECT_EQ(f.NameColumn()->STFilter()->Expression().FirstOperator, stoEqualX);
}

namespace {
// The title's filter button of column Index: its right end, half way down.
TPoint FilterButtonPoint(TFilterListForm& F, Integer Index) {
  const TRect title = F.Grid->CellRect(F.Grid->ColumnToGridCol(Index), 0);
  return TPoint(title.Right - 4, (title.Top + title.Bottom) / 2);
}

void PressAt(TFilterListForm& F, const TPoint& P) {
  // The cursor is placed as well as sent in the messages, so hot tracking that reads the cursor
  // position sees the same point.
  SetCursorPos(F.Grid->ClientToScreen(P));
  F.Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(P));
  F.Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(P));
}

// Black pixels of the button face around P: its arrow, drawn opaque only when the face is.
Integer ArrowPixels(TFilterListForm& F, const TPoint& P) {
  const QImage image = F.Grab();
  Integer count = 0;
  for (Integer y = P.Y - 8; y < P.Y + 8; ++y)
    for (Integer x = P.X - 8; x < P.X + 4; ++x)
      if (QColorToColor(image.pixelColor(x, y)) == 0) ++count;
  return count;
}
}  // namespace

// The button's arrow shows only while its list is open; a second press closes the list, another
// title's button moves it, and a press in the data closes it.
TEST(DBGridXFilterList, TheTitleFilterButtonOpensTheListUnderItsTitleAndShowsPressedWhileItIsOpen) {
  TFilterListForm f;
  f.Grid->SetFocus();
  const TPoint button = FilterButtonPoint(f, 1);
  EXPECT_EQ(ArrowPixels(f, button), 0) << "a faint button";
  PressAt(f, button);
  ASSERT_TRUE(f.Grid->FilterListDropped());
  EXPECT_EQ(f.Grid->FilterDropDownColumn(), f.NameColumn());
  const TRect title = f.Grid->CellRect(f.Grid->ColumnToGridCol(1), 0);
  // The list's left edge lines up, in screen coordinates, with the title's left edge, and its top
  // sits one pixel below the title's bottom.
  EXPECT_EQ(f.List()->Left(), f.Grid->ClientToScreen(TPoint(title.Left, 0)).X);
  EXPECT_EQ(f.List()->Top(), f.Grid->ClientToScreen(TPoint(0, title.Bottom + 1)).Y);
  EXPECT_GT(ArrowPixels(f, button), 0) << "pressed while the list is open";

  PressAt(f, button);
  EXPECT_FALSE(f.Grid->FilterListDropped()) << "a second press closes it";
  EXPECT_EQ(ArrowPixels(f, button), 0);

  // The first press reopens the list on the name column, so the press on column 2's button moves
  // an open list rather than opening a closed one.
  PressAt(f, button);
  PressAt(f, FilterButtonPoint(f, 2));
  EXPECT_TRUE(f.Grid->FilterListDropped());
  EXPECT_EQ(f.Grid->FilterDropDownColumn(), f.Grid->Columns()->Items(2)) << "another title's button moves the list";
  // Grid cell (2, 2) lies in the data, below the title row.
  const TRect data = f.Grid->CellRect(2, 2);
  PressAt(f, TPoint(data.Left + 3, data.Top + 3));
  EXPECT_FALSE(f.Grid->FilterListDropped()) << "a press elsewhere in the grid closes it";
}

// The title's filter button reaches into the band at the bottom of the title that selects its
// column: over the button the button wins, for the pointer's shape and for a press.
TEST(DBGridXFilterList, TheFilterButtonWinsOverTheColumnSelectBand) {
  // Multiselect gives the title's bottom band its column-selecting role, which the filter button
  // has to win over.
  TFilterListForm f;
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgMultiSelect});
  f.Grid->SetFocus();
  QApplication::processEvents();
  const Integer col = f.Grid->ColumnToGridCol(1);
  const TRect title = f.Grid->CellRect(col, 0);
  TRect button;
  TColumnX* column = nullptr;
  // InTitleFilterHit fills in the button's rectangle and its column for the given point; the test
  // then takes a point 2 pixels in from the button's left and one above its bottom.
  ASSERT_TRUE(f.Grid->InTitleFilterHit({col, 0}, FilterButtonPoint(f, 1), button, column));
  const TPoint onButton(button.Left + 2, button.Bottom - 1);
  // The test treats the band as the title's last 7 pixels, so this point counts as lying inside
  // it.
  ASSERT_GE(onButton.Y, title.Bottom - 7) << "the button's foot lies in the band";
  const TPoint besideButton(title.Left + 10, onButton.Y);
  // The shape is reset to default before each query, so a shape left over from an earlier move
  // cannot satisfy the expectation; WM_SETCURSOR with HTCLIENT asks the grid to set it.
  const auto cursorAt = [&f](TPoint P) {
    SetCursorShape(crDefault);
    SetCursorPos(f.Grid->ClientToScreen(P));
    f.Grid->Perform(WM_SETCURSOR, 0, HTCLIENT);
    return CursorShape();
  };
  EXPECT_EQ(cursorAt(besideButton), crDownCursorX) << "the band beside the button selects the column";
  EXPECT_NE(cursorAt(onButton), crDownCursorX);
  SetCursorShape(crDefault);
  dbgridtest::SendLeftButton(f.Grid, onButton, true);
  dbgridtest::SendLeftButton(f.Grid, onButton, false);
  QApplication::processEvents();
  EXPECT_TRUE(f.Grid->FilterListDropped()) << "the press opens the list";
  EXPECT_EQ(f.Grid->FilterDropDownColumn(), f.NameColumn());
  // The press must go to the button alone; a column selection would mean the band had also taken
  // it.
  EXPECT_NE(f.Grid->Selection()->SelectionKind(), gstColumns) << "and selects no column";
  f.Grid->CloseFilterList(false);
}

// Hovering over the filter button makes it hot, edit button 0 in the grid's reckoning, and draws
// its arrow; moving off sets it back to -1 and fades it again.
TEST(DBGridXFilterList, TheButtonUnderThePointerLightsUp) {
  TFilterListForm f;
  const TPoint button = FilterButtonPoint(f, 1);
  const TRect title = f.Grid->CellRect(f.Grid->ColumnToGridCol(1), 0);
  auto moveTo = [&f](const TPoint& P) { f.Grid->Perform(WM_MOUSEMOVE, 0, PointToLParam(P)); };
  // The pointer starts inside the title away from the button, so the next move is an entry onto
  // the button rather than a first move.
  moveTo(TPoint(title.Left + 3, title.Top + 3));
  moveTo(button);
  EXPECT_EQ(f.Grid->HotEditButton(), 0);
  EXPECT_GT(ArrowPixels(f, button), 0);
  moveTo(TPoint(title.Left + 3, title.Top + 3));
  EXPECT_EQ(f.Grid->HotEditButton(), -1);
  EXPECT_EQ(ArrowPixels(f, button), 0);
}

namespace {
// The control holding the keyboard, none when no control of ours does.
TControl* FocusedControl() { return FindControl(QApplication::focusWidget()); }

// The form's window active and the grid focused, as after the user clicked into it.
void FocusGridWindow(TFilterListForm& F) {
  // The events are processed after the activation and again after SetFocus, so the focus changes
  // have arrived before the test reads them.
  F.Form->Handle()->activateWindow();
  QApplication::processEvents();
  F.Grid->SetFocus();
  QApplication::processEvents();
}
}  // namespace

// The title filter list closes without choosing when the focus leaves the grid, or the editor
// F2 opened over it, for another control or window; the focus going from the editor back to
// the grid keeps it open.
TEST(DBGridXFilterList, TheListClosesWithoutChoosingWhenTheFocusLeavesTheGridOrItsEditor) {
  // Each case drops the name list from the grid or from its F2 editor, highlights Li without
  // choosing it, moves the focus, and checks whether the list stays open and that no condition was
  // set.
  TFilterListForm f;
  TEdit* other = new TEdit(f.Form);
  other->SetParent(f.Form);
  // The edit sits at y 215, below the grid of height 200, so a click on it lands outside the grid.
  other->SetBounds(10, 215, 80, 20);
  TForm* otherWindow = new TForm(f.Form);
  otherWindow->SetBounds(600, 0, 100, 100);
  const auto activateOtherWindow = [otherWindow] {
    otherWindow->Show();
    otherWindow->Handle()->activateWindow();
  };
  struct Case {
    const char* Name;
    bool FromEditor;
    std::function<void()> MoveFocus;
    bool StaysOpen;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"from the grid to another control", false, [other] { other->SetFocus(); }, false},
           {"from the grid to another window", false, activateOtherWindow, false},
           {"from the editor to a click on another control", true,
            [other] { dbgridtest::ClickClient(other, TPoint(5, 5)); }, false},
           {"from the editor to another window", true, activateOtherWindow, false},
           {"from the editor to the grid", true, [&f] { f.Grid->SetFocus(); }, true}}) {
    FocusGridWindow(f);
    if (c.FromEditor) {
      QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
      QApplication::sendEvent(f.Grid->Handle(), &f2);
      QApplication::processEvents();
    }
    // The control expected to keep the focus: the in-place editor when F2 opened it, otherwise the
    // grid.
    TControl* holder = c.FromEditor ? static_cast<TControl*>(f.Grid->InplaceEditor()) : f.Grid;
    ASSERT_EQ(FocusedControl(), holder) << c.Name;
    f.Grid->DropDownColumnFilterList(f.NameColumn());
    // Highlighting Li chooses nothing; the empty condition expected below shows that closing by
    // focus loss does not take the highlighted entry.
    f.List()->SetItemIndex(f.IndexOf("Li"));
    QApplication::processEvents();
    ASSERT_TRUE(f.Grid->FilterListDropped()) << c.Name;
    ASSERT_EQ(FocusedControl(), holder) << c.Name << ": the list leaves the focus where it was";
    c.MoveFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.Grid->FilterListDropped(), c.StaysOpen) << c.Name;
    EXPECT_EQ(f.NameColumn()->STFilter()->ExpressionStr(), "") << c.Name;
    f.Grid->CloseFilterList(false);
    // The other window is hidden after each case, so the next case starts with the form's window
    // active again.
    otherWindow->Hide();
  }
}

// With the data editor always shown, the release of the press that opened the list leaves it
// open: the editor waits while the list is open, so the grid keeps the keys that steer it.
TEST(DBGridXFilterList, AnAlwaysShownEditorLeavesTheListOpenedByAPressOpenAndFollowsWhenItCloses) {
  // With the data editor always shown, the release of the opening press must not close the list,
  // and once keys have chosen from the list the editor shows again over its cell.
  TFilterListForm f;
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
  f.Grid->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(f.Grid->InplaceEditor() && f.Grid->InplaceEditor()->Visible());
  const TPoint button = FilterButtonPoint(f, 1);
  const auto mouse = [&f](QEvent::Type Type, TPoint P, Qt::MouseButtons Buttons) {
    QWidget* w = f.Grid->Handle();
    // Client points are shifted by the client rectangle's offset in the widget, because Qt mouse
    // events use widget coordinates.
    const TRect c = f.Grid->ClientRectInWindow();
    const QPointF local(P.X + c.Left, P.Y + c.Top);
    QMouseEvent e(Type, local, w->mapToGlobal(local), Qt::LeftButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  mouse(QEvent::MouseButtonPress, button, Qt::LeftButton);
  ASSERT_TRUE(f.Grid->FilterListDropped());
  // Sent on its own after the press; the list must treat it as part of the opening press and stay
  // open.
  mouse(QEvent::MouseButtonRelease, button, Qt::NoButton);
  QApplication::processEvents();
  EXPECT_TRUE(f.Grid->FilterListDropped()) << "the release of the opening press";

  const auto key = [&f](int Key, const QString& Text) {
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    // The keys go to whichever widget holds the focus, which shows that the grid, not the list,
    // receives them while the list is open.
    QApplication::sendEvent(QApplication::focusWidget(), &press);
  };
  // IndexOf("Wang") plus one Down presses; the test expects them to land the highlight on Wang
  // before Enter chooses it.
  for (Integer i = 0; i <= f.IndexOf("Wang"); ++i) key(Qt::Key_Down, QString());
  key(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(f.Grid->FilterListDropped());
  EXPECT_EQ(f.ShownNames(), (std::vector<String>{"Wang"})) << "the keys chose in the list";
  EXPECT_TRUE(f.Grid->InplaceEditor()->Visible()) << "the editor is back over its cell";
}

// However the list closes, by a click in it (the window system activating the list's window
// for the press, as some do), Enter or Escape, the keyboard is with the grid or its editor
// afterwards (the Enter's character that follows opens the editor).
TEST(DBGridXFilterList, ClosingTheListLeavesTheFocusWithTheGrid) {
  TFilterListForm f;
  const auto key = [](int Key, const QString& Text) {
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
  };
  struct Case {
    const char* Name;
    std::function<void()> Close;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"a click in the list",
            [&f] {
              // The all entry is a command entry, so a click on it closes the list.
              const TRect item = f.List()->ItemRect(f.IndexOf("(全部)"));
              const TPoint at(item.Left + 3, item.Top + 2);
              dbgridtest::SendLeftButton(f.List(), at, true);
              // Activating the list's own window between press and release copies window systems
              // that activate a popup's window for a press; the focus must still return to the
              // grid's window.
              QApplication::setActiveWindow(f.List()->Handle());
              dbgridtest::SendLeftButton(f.List(), at, false);
            }},
           {"Enter", [&key] { key(Qt::Key_Return, QStringLiteral("\r")); }},
           {"Escape", [&key] { key(Qt::Key_Escape, QString()); }}}) {
    FocusGridWindow(f);
    // The list is opened by a real click on the name column's button, not by a direct call, for
    // every case.
    dbgridtest::ClickClient(f.Grid, FilterButtonPoint(f, 1));
    QApplication::processEvents();
    ASSERT_TRUE(f.Grid->FilterListDropped()) << c.Name;
    c.Close();
    QApplication::processEvents();
    EXPECT_FALSE(f.Grid->FilterListDropped()) << c.Name;
    EXPECT_TRUE(f.Grid->GridOrEditorFocused()) << c.Name;
    EXPECT_EQ(QApplication::activeWindow(), f.Form->Handle()) << c.Name;
  }
}
