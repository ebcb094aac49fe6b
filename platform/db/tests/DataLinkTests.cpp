/*
 * Tests how a record-window link follows a query cursor over a 100-row table. The fixture fills
 * table T, opens it ordered by ID and attaches a RecordingLink with a ten-row buffer through a
 * TDataSource. Each test drives the data set with moves, edits, open and close, DisableControls or
 * field property changes. It then reads the link's event strings with TakeEvents and its visible
 * rows with Window. Window sets ActiveRecord row by row, so the data set's ID field reports that
 * buffer row. Because the IDs run 1 to 100 in cursor order, a window can be compared with the
 * range string from Window(first, last).
 */
#include "DbTestSupport.h"

namespace {

class HundredRows : public ::testing::Test {
protected:
  void SetUp() override {
    Db.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(20))"));
    Db.Connection.BeginTrans();
    // AUTOINCREMENT numbers the rows 1 to 100 in insert order, and every window check relies on
    // that.
    for (int i = 1; i <= 100; ++i) Db.Exec(QStringLiteral("INSERT INTO T (Name) VALUES ('n%1')").arg(i));
    Db.Connection.CommitTrans();
    Data = Db.Query(QStringLiteral("select * from T order by ID"), ltBatchOptimistic);
    Source.SetDataSet(Data.get());
    Link.SetBufferCount(10);
    Link.SetDataSource(&Source);
    // Clears whatever the link recorded while it was being attached, so each test's first
    // TakeEvents sees only its own actions.
    Link.Events.clear();
    // Counts AfterScroll calls so a test can check that an operation caused no cursor scroll.
    Data->AfterScroll = [this](TDataSet*) { ++Scrolls; };
  }

  // The ID of every row of the link's window ("-" for a new row), read through
  // ActiveRecord, which is put back afterwards.
  std::string Window() {
    std::string text;
    const Integer saved = Link.ActiveRecord();
    for (Integer r = 0; r < Link.RecordCount(); ++r) {
      Link.SetActiveRecord(r);
      const TField* id = Data->FieldByName(QStringLiteral("ID"));
      // A null ID marks a new row that has not been posted.
      text += (r ? " " : "") + (id->IsNull() ? std::string("-") : std::to_string(id->AsInteger()));
    }
    Link.SetActiveRecord(saved);
    return text;
  }

  std::string Window(int first, int last) {
    std::string text;
    // For example, (3, 5) gives "3 4 5".
    for (int i = first; i <= last; ++i) text += (i > first ? " " : "") + std::to_string(i);
    return text;
  }

  std::string TakeEvents() {
    std::string text;
    // Joins the events with ", " in the order they were recorded, e.g. "editing, changed", then
    // empties the list.
    for (const std::string& e : Link.Events) text += (text.empty() ? "" : ", ") + e;
    Link.Events.clear();
    return text;
  }

  ScratchDatabase Db;
  std::unique_ptr<TADOQuery> Data;
  TDataSource Source;
  RecordingLink Link;
  int Scrolls = 0;
};

TEST_F(HundredRows, MovingReportsHowFarTheWindowScrolled) {
  EXPECT_EQ(Window(), Window(1, 10));
  struct Step {
    int distance;
    const char* events;
    int active;
    int firstId;
    int currentId;
  };
  // Each step starts where the last one ended, and the window moves only when the cursor would
  // leave it. From ID 14 at row 9 of window 5..14, -9 lands on ID 5 at row 0 with no scroll, and
  // -2 then scrolls to window 3..12. +25 reaches ID 28, so the first ID goes from 3 to 19
  // (scrolled 16). -100 stops at ID 1, which is 1 - 19 = -18.
  for (const Step& s : std::initializer_list<Step>{
           {5, "scrolled 0", 5, 1, 6},
           {4, "scrolled 0", 9, 1, 10},
           {1, "scrolled 1", 9, 2, 11},
           {3, "scrolled 3", 9, 5, 14},
           {-9, "scrolled 0", 0, 5, 5},
           {-2, "scrolled -2", 0, 3, 3},
           {25, "scrolled 16", 9, 19, 28},
           {-100, "scrolled -18", 0, 1, 1},
       }) {
    // Every step here moves at least one row, so MoveBy returns nonzero; the exact count is
    // compared in the next test.
    EXPECT_EQ(Data->MoveBy(s.distance) != 0, true) << s.distance;
    EXPECT_EQ(TakeEvents(), s.events) << s.distance;
    EXPECT_EQ(Link.ActiveRecord(), s.active) << s.distance;
    EXPECT_EQ(Window(), Window(s.firstId, s.firstId + 9)) << s.distance;
    EXPECT_EQ(Data->FieldByName(QStringLiteral("ID"))->AsInteger(), s.currentId) << s.distance;
  }
  EXPECT_TRUE(Data->Bof());
}

// A long move lands where the same number of single steps would: the same record, window,
// end flags and scrolled distance, whatever the link's buffer size.
TEST_F(HundredRows, ALongMoveEndsWhereSingleStepsEnd) {
  // Takes the fixture link off the source, so only the two links made for each buffer size hear
  // the data sets.
  Link.SetDataSource(nullptr);
  for (Integer buffer : {1, 4, 10}) {
    // A second query on the same rows, moved one row at a time, is the reference that Data's long
    // moves are compared against.
    auto steps = Db.Query(QStringLiteral("select * from T order by ID"));
    TDataSource stepsSource;
    stepsSource.SetDataSet(steps.get());
    RecordingLink jumpLink, stepLink;
    jumpLink.SetBufferCount(buffer);
    stepLink.SetBufferCount(buffer);
    jumpLink.SetDataSource(&Source);
    stepLink.SetDataSource(&stepsSource);
    Data->First();
    // Sums the N of every "scrolled N" event since the last call, then clears the events. This
    // lets one long move's event be compared with the many events from single steps.
    const auto scrolled = [](RecordingLink& L) {
      Integer total = 0;
      for (const std::string& e : L.Events)
        if (e.rfind("scrolled ", 0) == 0) total += std::stoi(e.substr(9));
      L.Events.clear();
      return total;
    };
    const auto shown = [](RecordingLink& L, TDataSet* D) {
      std::string text;
      const Integer saved = L.ActiveRecord();
      for (Integer r = 0; r < L.RecordCount(); ++r) {
        L.SetActiveRecord(r);
        text += std::to_string(D->FieldByName(QStringLiteral("ID"))->AsInteger()) + " ";
      }
      L.SetActiveRecord(saved);
      return text;
    };
    // Drains the events from attaching, so the first comparison counts only scrolling caused by
    // moves.
    scrolled(jumpLink);
    scrolled(stepLink);
    // Includes moves past both ends (200, -98 then -1, 99) and 0, which takes no steps.
    for (Integer distance : {7, 1, 30, -3, -12, 200, 0, -5, -98, -1, 99}) {
      const Integer moved = Data->MoveBy(distance);
      Integer stepped = 0;
      for (Integer i = 0; i < std::abs(distance); ++i) {
        const Integer step = steps->MoveBy(distance > 0 ? 1 : -1);
        stepped += step;
        // A zero step means the reference hit an end, so stepping stops and stepped holds the
        // distance actually covered.
        if (step == 0) break;
      }
      SCOPED_TRACE(testing::Message() << "buffer " << buffer << ", distance " << distance);
      EXPECT_EQ(moved, stepped);
      EXPECT_EQ(Data->RecNo(), steps->RecNo());
      EXPECT_EQ(Data->Eof(), steps->Eof());
      EXPECT_EQ(Data->Bof(), steps->Bof());
      EXPECT_EQ(jumpLink.ActiveRecord(), stepLink.ActiveRecord());
      EXPECT_EQ(shown(jumpLink, Data.get()), shown(stepLink, steps.get()));
      EXPECT_EQ(scrolled(jumpLink), scrolled(stepLink));
    }
    // Detaches jumpLink from the fixture's Source before jumpLink is destroyed at the end of the
    // iteration.
    jumpLink.SetDataSource(nullptr);
  }
}

TEST_F(HundredRows, LastFirstAndMovesPastTheEnds) {
  // Jumping to the end reports a plain "changed" rather than a scroll distance.
  Data->Last();
  EXPECT_EQ(TakeEvents(), "changed");
  EXPECT_EQ(Link.ActiveRecord(), 9);
  EXPECT_EQ(Window(), Window(91, 100));
  EXPECT_TRUE(Data->Eof());
  // At the end, a further move returns 0 and sends no events.
  EXPECT_EQ(Data->MoveBy(1), 0);
  EXPECT_EQ(TakeEvents(), "");
  EXPECT_EQ(Data->RecNo(), 100);

  Data->First();
  EXPECT_EQ(TakeEvents(), "changed");
  EXPECT_EQ(Link.ActiveRecord(), 0);
  EXPECT_EQ(Window(), Window(1, 10));
  EXPECT_TRUE(Data->Bof());
}

TEST_F(HundredRows, DeletesAndInsertsKeepTheActiveRow) {
  Data->MoveBy(3);  // ID 4, window row 3
  TakeEvents();
  // Row 3 keeps the active position, the rows below shift up, and ID 11 fills the bottom of the
  // window.
  Data->Delete();
  EXPECT_EQ(TakeEvents(), "changed");
  EXPECT_EQ(Link.ActiveRecord(), 3);
  EXPECT_EQ(Window(), "1 2 3 5 6 7 8 9 10 11");

  // The new row takes the active position and pushes ID 11 out of the window.
  Data->Insert();
  EXPECT_EQ(TakeEvents(), "editing, changed");
  EXPECT_EQ(Link.ActiveRecord(), 3);
  EXPECT_EQ(Window(), "1 2 3 - 5 6 7 8 9 10");
  Data->Cancel();
  EXPECT_EQ(TakeEvents(), "browsing, changed");
  EXPECT_EQ(Window(), "1 2 3 5 6 7 8 9 10 11");
  // After the cancel, the cursor is back on ID 5, the row the new one was placed before.
  EXPECT_EQ(Data->FieldByName(QStringLiteral("ID"))->AsInteger(), 5);

  // Appending jumps to the end: the window shows the last nine rows and the new row in its last
  // slot.
  Data->Append();
  EXPECT_EQ(Link.ActiveRecord(), 9);
  EXPECT_EQ(Window(), "92 93 94 95 96 97 98 99 100 -");
  Data->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("new"));
  Data->Post();
  EXPECT_EQ(Link.ActiveRecord(), 9);
  // 99 rows remain after the delete, plus the posted one.
  EXPECT_EQ(Data->RecordCount(), 100);

  // Deleting the last row moves the cursor to the row before it.
  Data->Delete();
  EXPECT_EQ(Data->FieldByName(QStringLiteral("ID"))->AsInteger(), 100);
  EXPECT_EQ(Link.ActiveRecord(), 9);
  EXPECT_EQ(Window(), Window(91, 100));
}

TEST_F(HundredRows, SettingActiveRecordNeverMovesTheCursor) {
  RecordingLink small;
  small.SetBufferCount(3);
  small.SetDataSource(&Source);
  // The cursor is on ID 13, so the ten-row window is 4..13 and the three-row link shows 11..13
  // with ID 13 in row 2.
  Data->MoveBy(12);
  TakeEvents();
  small.Events.clear();
  const int scrolls = Scrolls;
  const TBookmarkStr before = Data->Bookmark();

  const Integer saved = Link.ActiveRecord();
  Link.SetActiveRecord(2);
  EXPECT_EQ(Data->FieldByName(QStringLiteral("ID"))->AsInteger(), 6);  // window 4..13
  Link.SetActiveRecord(saved);

  EXPECT_EQ(Data->Bookmark(), before);
  EXPECT_EQ(Data->FieldByName(QStringLiteral("ID"))->AsInteger(), 13);
  // There is no AfterScroll, no event on either link and the bookmark is unchanged, so switching
  // ActiveRecord changed only which buffer row the fields read.
  EXPECT_EQ(Scrolls, scrolls);
  EXPECT_EQ(TakeEvents(), "");
  EXPECT_TRUE(small.Events.empty());
  EXPECT_EQ(small.ActiveRecord(), 2);
  EXPECT_EQ(small.RecordCount(), 3);
}

TEST_F(HundredRows, NestedDisableControlsGivesOneChangeAtTheOutermostEnable) {
  Data->DisableControls();
  Data->DisableControls();
  Data->Next();
  Data->Last();
  Data->Edit();
  Data->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x"));
  Data->Post();
  Data->EnableControls();
  // One EnableControls undoes only one of the two DisableControls, and the changes made meanwhile
  // are still held back.
  EXPECT_TRUE(Data->ControlsDisabled());
  EXPECT_EQ(TakeEvents(), "");
  Data->EnableControls();
  // The move, the jump to the end and the posted edit reach the link as a single "changed".
  EXPECT_EQ(TakeEvents(), "changed");
  EXPECT_EQ(Link.ActiveRecord(), 9);
  EXPECT_EQ(Window(), Window(91, 100));
}

TEST_F(HundredRows, DisableControlsLockEnablesThemWhenTheScopeFails) {
  try {
    // The lock disables controls for its scope. Its destructor runs during unwinding, re-enables
    // them and delivers the held change.
    TDisableControlsLock lock(Data.get());
    Data->Last();
    throw EDatabaseError(QStringLiteral("step failed"));
  } catch (const EDatabaseError&) {
  }
  EXPECT_FALSE(Data->ControlsDisabled());
  EXPECT_EQ(TakeEvents(), "changed");
  EXPECT_EQ(Window(), Window(91, 100));
}

TEST_F(HundredRows, ClosingAndReopeningWhileDisabledEndsInOneLayoutChange) {
  Data->DisableControls();
  Data->Close();
  Data->Open();
  Data->EnableControls();
  // A close and reopen hidden by DisableControls surfaces as one "layout" event, not as "inactive"
  // and "active".
  EXPECT_EQ(TakeEvents(), "layout");
  EXPECT_TRUE(Link.Active());
}

TEST_F(HundredRows, LinksFollowOpenCloseAndEditing) {
  Data->Close();
  EXPECT_EQ(TakeEvents(), "inactive");
  EXPECT_EQ(Link.RecordCount(), 0);
  Data->Open();
  EXPECT_EQ(TakeEvents(), "active");
  EXPECT_EQ(Link.RecordCount(), 10);
  // Editing through the link switches the data set to edit mode and sends a "record" event with no
  // field name.
  EXPECT_TRUE(Link.Edit());
  EXPECT_EQ(TakeEvents(), "editing, record");
  // Field lookup ignores case, so "name" finds Name, and the event carries the field's own
  // spelling.
  Data->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("y"));
  EXPECT_EQ(TakeEvents(), "record Name");
  Data->Cancel();
  EXPECT_EQ(TakeEvents(), "browsing, changed");
  EXPECT_EQ(Data->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("n1"));
  Link.SetReadOnly(true);
  // A read-only link refuses Edit and leaves the data set browsing.
  EXPECT_FALSE(Link.Edit());
  EXPECT_EQ(Data->State(), dsBrowse);
}

// A link that counts the events it is handed after leaving its source.
class StrayEventsLink : public TDataLink {
public:
  int Stray = 0;
protected:
  void DataEvent(TDataEvent Event, intptr_t Info) override {
    // Counts before forwarding, so only events that arrive while the link has no source are
    // counted.
    if (!DataSource()) ++Stray;
    TDataLink::DataEvent(Event, Info);
  }
};

// A link that takes another off the source when the data set closes, as a control drops a
// helper list then.
class DetachingLink : public TDataLink {
public:
  TDataLink* Other = nullptr;
protected:
  void ActiveChanged() override {
    // Runs while the data set is notifying its links that it closed, so Other is taken off in the
    // middle of that notification.
    if (!Active() && Other) Other->SetDataSource(nullptr);
  }
};

TEST_F(HundredRows, ALinkTakenOffTheSourceByAnotherLinksHandlerHearsNoMoreOfTheEvent) {
  DetachingLink detaching;
  StrayEventsLink listener;
  detaching.SetDataSource(&Source);
  listener.SetDataSource(&Source);
  detaching.Other = &listener;
  // listener is detached inside detaching's handler during the close; Stray stays 0 only if the
  // close is not delivered to it afterwards.
  Data->Close();
  EXPECT_EQ(listener.DataSource(), nullptr);
  EXPECT_EQ(listener.Stray, 0);
}

TEST_F(HundredRows, PostCollectsPendingControlValuesAndFocusesMissingOnes) {
  Data->Edit();
  // Sets text the link holds for Name, as if it had been typed into a control; Post collects it
  // into the field.
  Link.PendingField = QStringLiteral("Name");
  Link.PendingText = QStringLiteral("typed");
  TakeEvents();
  Data->Post();
  EXPECT_EQ(TakeEvents(), "browsing, changed");  // the link's own write does not echo back to it
  EXPECT_EQ(Data->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("typed"));

  Data->FieldByName(QStringLiteral("Name"))->SetRequired(true);
  Data->Insert();
  TakeEvents();
  // The required Name is null on the new row, so Post throws, asks the link to focus that field
  // and leaves the row in insert mode.
  EXPECT_THROW(Data->Post(), EDatabaseError);
  EXPECT_EQ(TakeEvents(), "focus Name");
  EXPECT_EQ(Data->State(), dsInsert);
}

TEST_F(HundredRows, FieldPropertiesRepaintOrRebuildTheLinks) {
  TField* name = Data->FieldByName(QStringLiteral("Name"));
  name->SetAlignment(taCenter);
  name->SetDisplayLabel(QStringLiteral("姓名"));
  name->SetVisible(false);
  name->SetVisible(false);
  dynamic_cast<TIntegerField*>(Data->FieldByName(QStringLiteral("ID")))->SetDisplayFormat(QStringLiteral("0000"));
  // Alignment and display format only repaint ("changed"), while the display label and visibility
  // rebuild the layout ("layout"). The second SetVisible(false) changes nothing and sends nothing.
  EXPECT_EQ(TakeEvents(), "changed, layout, layout, changed");
  EXPECT_EQ(Data->FieldByName(QStringLiteral("ID"))->DisplayText(), QStringLiteral("0001"));
  EXPECT_EQ(name->DisplayName(), QStringLiteral("姓名"));
}

TEST_F(HundredRows, MovingAFieldReordersTheFieldsAndRebuildsTheLinks) {
  TField* name = Data->FieldByName(QStringLiteral("Name"));
  TField* id = Data->FieldByName(QStringLiteral("ID"));
  struct Case {
    Integer Target;
    Integer NameIndex;
    const char* Events;
  };
  // Target 0 moves Name ahead of ID. A second 0 is a no-op with no event. 9 is past the end and
  // clamps to index 1, and -3 clamps to 0.
  for (const Case& c : std::initializer_list<Case>{{0, 0, "layout"}, {0, 0, ""}, {9, 1, "layout"}, {-3, 0, "layout"}}) {
    name->SetIndex(c.Target);
    EXPECT_EQ(name->Index(), c.NameIndex) << c.Target;
    EXPECT_EQ(id->Index(), 1 - c.NameIndex) << c.Target;
    EXPECT_EQ(TakeEvents(), c.Events) << c.Target;
  }
  EXPECT_EQ(name->AsString(), QStringLiteral("n1")) << "values stay with their field";
}

TEST_F(HundredRows, GrowingAndShrinkingTheBufferKeepsTheCursorInside) {
  Data->Last();
  // Growing at the end fills the extra slots with earlier rows, so the last row stays at the
  // bottom.
  Link.SetBufferCount(20);
  EXPECT_EQ(Link.RecordCount(), 20);
  EXPECT_EQ(Link.ActiveRecord(), 19);
  EXPECT_EQ(Window(), Window(81, 100));
  // Shrinking drops earlier rows, so the active row (ID 100) stays inside the window.
  Link.SetBufferCount(4);
  EXPECT_EQ(Link.RecordCount(), 4);
  EXPECT_EQ(Link.ActiveRecord(), 3);
  EXPECT_EQ(Window(), Window(97, 100));
}

}  // namespace

namespace {

// A query that reads any of its records in place, as in-memory data sets offer it.
class ReadAtQuery : public TADOQuery {
public:
  using TDataSet::BeginReadAt;
  using TDataSet::EndReadAt;
};

TEST_F(HundredRows, ReadingARecordInPlaceMovesNeitherCursorNorLinks) {
  ReadAtQuery query;
  query.SetConnection(&Db.Connection);
  query.SQL()->SetText(QStringLiteral("select * from T order by ID"));
  query.Open();
  TDataSource source;
  source.SetDataSet(&query);
  RecordingLink link;
  link.SetBufferCount(5);
  link.SetDataSource(&source);
  query.MoveBy(3);
  link.Events.clear();
  TField* id = query.FieldByName(QStringLiteral("ID"));

  // BeginReadAt takes a zero-based record index, so 80 reads ID 81. Calls nest, and each EndReadAt
  // returns to the record of the enclosing read.
  query.BeginReadAt(80);
  EXPECT_EQ(id->AsInteger(), 81);
  query.BeginReadAt(0);
  EXPECT_EQ(id->AsInteger(), 1);
  query.EndReadAt();
  EXPECT_EQ(id->AsInteger(), 81);
  query.EndReadAt();

  EXPECT_EQ(id->AsInteger(), 4);
  EXPECT_EQ(query.RecNo(), 4);
  EXPECT_TRUE(link.Events.empty());
  // Index 100 is past the last of the 100 records.
  EXPECT_THROW(query.BeginReadAt(100), EDatabaseError);
  // This read is never ended; after Close and Open, the fields still read the first record rather
  // than index 5.
  query.BeginReadAt(5);
  query.Close();
  query.Open();
  EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->AsInteger(), 1) << "closing ends every read in place";
}

}  // namespace
