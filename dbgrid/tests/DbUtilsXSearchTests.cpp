// The default text search over a grid's records and columns.
#include "DBGridXTestSupport.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DbUtilsX.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/StdCtrls.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <vector>

using dbgridtest::TGridForm;

namespace {
// A 63-column table, far wider than the grid; cell (r, c) holds "r<r>c<c>", the last column
// of record 4 holds "Needle" and record 2's first column "needle".
class TWideGrid : public TGridForm {
public:
  // Builds a table with an integer id plus 63 text columns, fills five records, and opens it
  // sorted by id, so record number and id agree.
  TWideGrid() {
    QStringList columns, inserts;
    for (Integer c = 0; c < 63; ++c) columns << QStringLiteral("c%1 VARCHAR(20)").arg(c);
    Connection.ExecuteSql(QStringLiteral("CREATE TABLE wide (id INTEGER PRIMARY KEY, %1)").arg(columns.join(u',')));
    for (Integer r = 1; r <= 5; ++r) {
      QStringList values;
      for (Integer c = 0; c < 63; ++c) values << QStringLiteral("'r%1c%2'").arg(r).arg(c);
      // Index 62 is column c62, so record 4's match sits in the last column, far past the visible
      // width.
      if (r == 4) values[62] = QStringLiteral("'Needle'");
      // Index 0 is c0, so the lowercase match in record 2 is the first text column. It differs
      // from record 4 only in case.
      if (r == 2) values[0] = QStringLiteral("'needle'");
      Connection.ExecuteSql(QStringLiteral("INSERT INTO wide VALUES (%1, %2)").arg(r).arg(values.join(u',')));
    }
    // The query is closed before its SQL is replaced, then reopened and bound to the grid.
    Query.Close();
    Query.SQL()->SetText("SELECT * FROM wide ORDER BY id");
    Query.Open();
    Bind();
    // Selects the second visible column, so the test does not start on the id column.
    Grid->SetSelectedIndex(1);
  }
  // Reads the id of the current record, which the search moves when it finds a match.
  Integer Id() { return Query.FieldByName("id")->AsInteger(); }
  // Gives the field of the selected column, which shows where a match put the cursor.
  String CurrentField() { return Grid->SelectedColumn()->FieldName(); }
};
}  // namespace

TEST(GridTextSearch, FindsByDirectionMatchAndColumnScope) {
  TWideGrid f;
  // Sixty-four columns is the id plus c0 to c62. The next check keeps most of them off screen.
  ASSERT_EQ(f.Grid->VisibleColumns()->Count(), 64);
  ASSERT_LT(f.Grid->FullyVisibleColCount(), 20);
  // Searches every column and ignores case. Most cases use this, and the rest name one field.
  const TGridSearchOptionsX all{gsoAllColumnsX, gsoIgnoreCaseX};
  struct Case {
    const char* what;
    Integer startRecord;
    const char* field;
    const char* text;
    TGridSearchOptionsX options;
    TGridSearchDirectionX direction;
    TGridSearchMatchX match;
    bool found;
    Integer record;
    const char* column;
  };
  // Each case gives a start record, field, text, options, direction and match, then the expected
  // outcome. With gsdAllX, searching from record 3 finds record 2 before record 4, so that walk
  // runs from the first record. Searching down from record 3 reaches record 4's c62 instead.
  // Without gsoIgnoreCaseX only record 2's "needle" matches.
  for (const Case& c : std::initializer_list<Case>{
           {"last of 63 columns, all records", 3, "", "needle", all, gsdAllX, gsmWholeX, true, 2, "c0"},
           {"last of 63 columns, downwards", 3, "", "needle", all, gsdDownX, gsmWholeX, true, 4, "c62"},
           {"case kept", 1, "", "needle", {gsoAllColumnsX}, gsdDownX, gsmWholeX, true, 2, "c0"},
           {"upwards skips the current record", 4, "", "NEEDLE", all, gsdUpX, gsmWholeX, true, 2, "c0"},
           {"one column by field", 1, "c0", "r3", {}, gsdDownX, gsmStartX, true, 3, "c0"},
           {"contains", 1, "c5", "3c", {}, gsdDownX, gsmContainsX, true, 3, "c5"},
           {"whole needs the whole text", 1, "c5", "r3c", {}, gsdDownX, gsmWholeX, false, 1, "id"},
           {"down from the last record", 5, "", "r1", all, gsdDownX, gsmStartX, false, 5, "id"},
           {"empty text contains nothing", 1, "c1", "", {}, gsdAllX, gsmContainsX, false, 1, "id"},
           {"empty text starts every cell", 2, "c1", "", {}, gsdAllX, gsmStartX, true, 1, "c1"},
       }) {
    // The start record and column are reset before each case. On a miss the cursor must stay put,
    // so the expected column is then "id".
    f.Query.SetRecNo(c.startRecord);
    f.Grid->SetSelectedIndex(0);
    const bool found = f.Grid->LocateText(QString::fromUtf8(c.field), QString::fromUtf8(c.text), c.options,
                                          c.direction, c.match, gtrAllNodesX);
    EXPECT_EQ(found, c.found) << c.what;
    // A found match must move to its record. A miss must leave the start record current.
    EXPECT_EQ(f.Id(), c.found ? c.record : c.startRecord) << c.what;
    EXPECT_EQ(f.CurrentField(), QString::fromUtf8(c.column)) << c.what;
    // The search disables the query's controls while it walks, and it must enable them again
    // whether or not it finds a match.
    EXPECT_FALSE(f.Query.ControlsDisabled()) << c.what;
  }
  // A field name that no column has makes LocateText throw rather than return false.
  EXPECT_THROW(f.Grid->LocateText("nosuch", "x", {}, gsdAllX, gsmWholeX, gtrAllNodesX), Exception);
}

// Three records above the last of 40, the active record sits at a row inside the buffer that
// differs from the default. A failed search must restore both the record number and that screen
// row.
TEST(GridTextSearch, NoMatchRestoresTheRowOnScreen) {
  TGridForm f;
  f.AddRows(40);
  f.Bind();
  f.Query.Last();
  f.Query.MoveBy(-3);
  const Integer row = f.Grid->GridDataLink()->ActiveRecord();
  const Integer recNo = f.Query.RecNo();
  EXPECT_FALSE(SearchGridText(f.Grid, "name", "nobody", {}, gsdAllX, gsmWholeX, gtrAllNodesX));
  EXPECT_EQ(f.Query.RecNo(), recNo);
  EXPECT_EQ(f.Grid->GridDataLink()->ActiveRecord(), row);
}

// An Escape is posted before each search, so it is already waiting in the queue when the search
// checks for input.
TEST(GridTextSearch, EscapeWaitingStopsTheSearchWhenAsked) {
  TWideGrid f;
  f.Query.First();
  auto pressEscape = [&] {
    QCoreApplication::postEvent(f.Grid->Handle(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  };
  pressEscape();
  // With gsoStopOnEscapeX, the waiting Escape ends the search at record 1 and it reports no match.
  EXPECT_FALSE(SearchGridText(f.Grid, "", "Needle", {gsoAllColumnsX, gsoStopOnEscapeX}, gsdDownX, gsmWholeX,
                              gtrAllNodesX));
  EXPECT_EQ(f.Id(), 1);
  pressEscape();
  // Without the option, the same queued Escape is ignored and record 4 is found. Processing the
  // queue afterwards must leave the cursor there.
  EXPECT_TRUE(SearchGridText(f.Grid, "", "Needle", {gsoAllColumnsX}, gsdDownX, gsmWholeX, gtrAllNodesX));
  QApplication::processEvents();
  EXPECT_EQ(f.Id(), 4);
}

namespace {
// The key presses (their keys) and mouse presses (-1) that reach a window, in order.
class TInputLog : public QObject {
public:
  // The filter is installed on the window it watches and stays there while the log lives.
  explicit TInputLog(QObject* Window) { Window->installEventFilter(this); }
  std::vector<int> Inputs;

protected:
  // Key presses are logged by key code and mouse presses as -1. The base filter's result is
  // returned, so every event still reaches the window.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress) Inputs.push_back(static_cast<QKeyEvent*>(Event)->key());
    if (Event->type() == QEvent::MouseButtonPress) Inputs.push_back(-1);
    return QObject::eventFilter(Watched, Event);
  }
};
}  // namespace

// Only an Escape for the grid's window, its editor's among them, stops the search; one for
// another window waits and reaches that window when the search is over. A key from the
// keyboard comes to the form's top-level window first, which hands it to the focused control.
TEST(GridTextSearch, OnlyAnEscapeForTheGridsWindowStopsTheSearch) {
  struct Case { const char* name; bool editor; bool stops; };
  // Each target is tried twice: once with the Escape posted straight to it, and once through its
  // top-level QWindow after it has taken focus.
  for (const bool fromKeyboard : {false, true})
  for (const Case& c : std::initializer_list<Case>{{"the grid", false, true},
                                                  {"the grid's editor", true, true},
                                                  {"an edit beside the grid", false, false}}) {
    TWideGrid f;
    TEdit* beside = new TEdit(f.Form);
    beside->SetParent(f.Form);
    f.Query.First();
    QApplication::processEvents();
    QWidget* target = f.Grid->Handle();
    if (c.editor) {
      f.Grid->SetEditorMode(true);
      ASSERT_TRUE(f.Grid->EditorVisible()) << c.name;
      target = f.Grid->InplaceEditor()->Handle();
    } else if (!c.stops) {
      target = beside->Handle();
    }
    TInputLog log(target);
    QObject* receiver = target;
    if (fromKeyboard) {
      target->setFocus();
      QApplication::processEvents();
      // A keyboard key arrives at the top-level QWindow, which hands it to the focused widget.
      receiver = target->window()->windowHandle();
    }
    const std::string name = std::string(c.name) + (fromKeyboard ? " (from the keyboard)" : "");
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    const bool found =
        SearchGridText(f.Grid, "", "Needle", {gsoAllColumnsX, gsoStopOnEscapeX}, gsdDownX, gsmWholeX, gtrAllNodesX);
    EXPECT_EQ(found, !c.stops) << name;
    EXPECT_EQ(f.Id(), c.stops ? 1 : 4) << name;
    // The log is still empty after the search, so the Escape was held and not delivered during it.
    EXPECT_TRUE(log.Inputs.empty()) << name << ": the Escape waited for the search";
    QApplication::processEvents();
    EXPECT_EQ(log.Inputs, std::vector<int>{Qt::Key_Escape}) << name << ": and then reached its window";
  }
}

// Keys and clicks that come while a search runs wait until it ends and then reach the grid in
// their order; the Escape among them still stops the search.
TEST(GridTextSearch, InputDuringASearchReachesTheGridAfterItInItsOrder) {
  TWideGrid f;
  f.Query.First();
  QApplication::processEvents();
  // A manual clock makes the search check the queue only when the test advances time.
  TManualClock clock;
  TClock::SetCurrent(&clock);
  TScopeGuard restoreClock([] { TClock::SetCurrent(nullptr); });
  QWidget* window = f.Grid->Handle();
  TInputLog log(window);
  const auto type = [&](Qt::Key Key) {
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Key, Qt::NoModifier));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Key, Qt::NoModifier));
  };
  const auto click = [&](Integer ARow) {
    const TRect cell = f.Grid->CellRect(f.Grid->IndicatorColCount(), ARow);
    const TRect client = f.Grid->ClientRectInWindow();
    const QPointF at(client.Left + (cell.Left + cell.Right) / 2, client.Top + (cell.Top + cell.Bottom) / 2);
    for (const QEvent::Type kind : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(window, new QMouseEvent(kind, at, window->mapToGlobal(at), Qt::LeftButton,
                                                          kind == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                           : Qt::NoButton,
                                                          Qt::NoModifier));
  };
  // Keeping the position moves away and back first; the walk starts on the first record.
  Integer furthest = 0;
  f.Query.AfterScroll = [&](TDataSet*) {
    // Scrolls before the walk reaches record 1 come from keeping the position, and they are
    // skipped.
    if (furthest == 0 && f.Id() != 1) return;
    // Only the first arrival at each new record posts input, so a record visited again posts
    // nothing twice.
    if (f.Id() <= furthest) return;
    furthest = f.Id();
    if (furthest == 2) type(Qt::Key_Down);
    if (furthest == 3) {
      // Clicks data row 3 (0-based), which is the fourth record's row, then posts Down and Escape.
      click(f.Grid->HeaderRowCount() + 3);
      type(Qt::Key_Down);
      type(Qt::Key_Escape);
    }
    clock.Advance(100);  // time for the search to look at the queue again
  };
  const bool found =
      SearchGridText(f.Grid, "", "nowhere", {gsoAllColumnsX, gsoStopOnEscapeX}, gsdDownX, gsmWholeX, gtrAllNodesX);
  f.Query.AfterScroll = nullptr;
  EXPECT_FALSE(found);
  // The walk never reached record 4, so the Escape stopped it on record 3.
  EXPECT_EQ(furthest, 3) << "the Escape stopped the walk";
  EXPECT_TRUE(log.Inputs.empty()) << "nothing acted during the search";
  // A stopped search restores the record it started on.
  EXPECT_EQ(f.Id(), 1);
  QApplication::processEvents();
  // The held input is replayed in the order it was posted once the queue runs.
  EXPECT_EQ(log.Inputs, (std::vector<int>{Qt::Key_Down, -1, Qt::Key_Down, Qt::Key_Escape}));
  EXPECT_EQ(f.Id(), 5) << "Down to the second record, a click on the fourth, Down to the fifth";
}

TEST(GridTextSearch, ALocateHandlerOfTheCentreTakesTheJobOver) {
  TWideGrid f;
  // A handler set on the centre replaces the grid's own search; this one reports a match only for
  // "yes".
  GlobalGridCenter().LocateTextHandler = [](TCustomDBGridX*, const String&, const String& Text, TGridSearchOptionsX,
                                         TGridSearchDirectionX, TGridSearchMatchX, TGridSearchTreeRangeX) {
    return Text == "yes";
  };
  const bool yes = f.Grid->LocateText("", "yes", {}, gsdAllX, gsmWholeX, gtrAllNodesX);
  // "Needle" exists in record 4, but the handler answers no, so the grid's own walk never runs.
  const bool no = f.Grid->LocateText("", "Needle", {gsoAllColumnsX}, gsdAllX, gsmWholeX, gtrAllNodesX);
  // The handler is cleared before the checks, so later tests use the default search again.
  GlobalGridCenter().LocateTextHandler = nullptr;
  EXPECT_TRUE(yes);
  EXPECT_FALSE(no);
  // The handler never moved the cursor, so record 1 stays current.
  EXPECT_EQ(f.Id(), 1);
}
