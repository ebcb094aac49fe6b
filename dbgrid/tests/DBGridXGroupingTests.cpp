// Grouping a grid's records over a memory-table query: the group tree as records come, change
// and go, the group rows' text, the group panel and the keys of group rows.
#include "DBGridXTestSupport.h"
#include "MemTableQuery.h"
#include "RowModeGrid.h"
#include <QKeyEvent>
#include <map>

namespace {

using dbgridtest::OpenNewDatabase;
using dbgridtest::TMemTableQuery;

// Each test starts from a fresh database holding five staff records, read through a memory-table
// query and shown in a grid with one column per field; tests add their own group levels.
class Grouping : public ::testing::Test {
protected:
  void SetUp() override {
    SetSystemTable(ClassicSystemTable());
    OpenNewDatabase(Connection, FDir, "staff.db");
    Connection.ExecuteSql("CREATE TABLE staff (id INTEGER PRIMARY KEY, name VARCHAR(20), dept VARCHAR(20), city VARCHAR(20))");
    // With ORDER BY id, record index i holds id i+1: Sales holds records 0 and 2, Dev holds 1 and
    // 4, Ops holds 3; city Bj holds 0, 3 and 4, and Sh holds 1 and 2. Every expected tree string
    // below is built from this table.
    Connection.ExecuteSql(
        "INSERT INTO staff VALUES (1, 'A', 'Sales', 'Bj'), (2, 'B', 'Dev', 'Sh'), (3, 'C', 'Sales', 'Sh'), "
        "(4, 'D', 'Ops', 'Bj'), (5, 'E', 'Dev', 'Bj')");
    Query.SetConnection(&Connection);
    // The ordering fixes each record's index, so RecNo n in the query is record n-1 in the tree.
    Query.SQL()->SetText("SELECT * FROM staff ORDER BY id");
    Query.Open();
    Source.SetDataSet(&Query);
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 440, 240);
    Grid = new TDBGridX(Form);
    Grid->SetBounds(10, 10, 400, 200);
    Grid->SetParent(Form);
    // The columns are added in the order id, name, dept, city, so dept sits at index 2, matching
    // the level column name "Column_2_dept" expected by later tests.
    for (const char* name : {"id", "name", "dept", "city"}) {
      TColumnX* column = Grid->Columns()->Add();
      column->SetFieldName(QString::fromUtf8(name));
    }
    // Group row texts start with this caption, as in "Dept: Sales (12)".
    Column("dept")->Title()->SetCaption(QStringLiteral("Dept"));
    Grid->SetDataSource(&Source);
    Form->Show();
    // Lets the shown grid lay itself out and paint before any test measures rows or pixels.
    QApplication::processEvents();
  }
  // Only the form is deleted here; the grid was created with the form as its owner.
  void TearDown() override { delete Form; }

  // A linear search by field name that returns nullptr when no column matches.
  TColumnX* Column(const char* FieldName) {
    for (Integer i = 0; i < Grid->Columns()->Count(); ++i)
      if (Grid->Columns()->Items(i)->FieldName() == QString::fromUtf8(FieldName)) return Grid->Columns()->Items(i);
    return nullptr;
  }

  // Each call appends one level below any existing ones and switches grouping on. A test that
  // calls it twice gets the first field as the outer level and the second as the inner level.
  TGridDataGroupLevelX* GroupBy(const char* FieldName, TSortOrderX Order = soAscX) {
    TGridDataGroupLevelX* level = Grid->DataGrouping()->GroupLevels()->Add();
    level->SetSortOrder(Order);
    level->SetColumn(Column(FieldName));
    Grid->DataGrouping()->SetActive(true);
    return level;
  }

  TGridGroupDataTreeX* Tree() { return Grid->DataGrouping()->Tree(); }

  // Groups as Key[children], record nodes as their record index.
  static std::string Describe(TBaseTreeNodeX* Parent) {
    std::string text;
    // Children are joined by single spaces with no leading space, so a two-level tree prints as
    // "Dev[Bj[4] Sh[1]] Ops[Bj[3]]".
    for (Integer i = 0; i < Parent->Count(); ++i) {
      auto* node = static_cast<TGroupDataTreeNodeX*>(Parent->GetItem(i));
      text += i ? " " : "";
      // Group keys go through VarToStr, and each group's children are described recursively inside
      // its brackets.
      if (node->IsGroupNode) text += VarToStr(node->KeyValue).toStdString() + "[" + Describe(node) + "]";
      else text += std::to_string(node->RecordIndex);
    }
    return text;
  }
  std::string Describe() { return Describe(Tree()->Root()); }

  TGroupDataTreeNodeX* FindGroup(const char* Key) {
    // Walks the whole tree in GetFirst/GetNext order and returns the first matching group. Under
    // two levels a key such as "Sh" can occur under several parents, and only the first one met is
    // returned.
    for (TBaseTreeNodeX* n = Tree()->GetFirst(); n; n = Tree()->GetNext(n)) {
      auto* node = static_cast<TGroupDataTreeNodeX*>(n);
      if (node->IsGroupNode && VarToStr(node->KeyValue) == QString::fromUtf8(Key)) return node;
    }
    return nullptr;
  }

  // Edits the record at Index through the query and tells the grid.
  void SetDept(Integer Index, const char* Dept) {
    // RecNo counts from 1, while the notice takes the 0-based record index, so record Index is
    // RecNo Index+1.
    Query.SetRecNo(Index + 1);
    Query.Edit();
    Query.FieldByName(QStringLiteral("dept"))->SetValue(QString::fromUtf8(Dept));
    Query.Post();
    // The notice tells the grid which record changed; the tree checks that follow are made after
    // it.
    Query.Notify(Index, mtcRecordChangedX);
  }

  TADOConnection Connection;
  TMemTableQuery Query;
  TDataSource Source;
  TForm* Form = nullptr;
  TDBGridX* Grid = nullptr;

private:
  moli::testing::ScratchDir FDir;
};

TEST_F(Grouping, EqualKeysShareAGroupInTheLevelsSortOrder) {
  // The grid reads its records from the query itself, through its memory-table interface.
  EXPECT_EQ(Grid->MemTable(), static_cast<IMemTableX*>(&Query));
  TGridDataGroupLevelX* dept = GroupBy("dept");
  EXPECT_TRUE(Grid->DataGrouping()->IsGroupingWorking());
  // Groups sort by key in ascending order, Dev < Ops < Sales, and records keep record order inside
  // each group.
  EXPECT_EQ(Describe(), "Dev[1 4] Ops[3] Sales[0 2]");

  // Flipping the order of a live level reorders the existing groups at once.
  dept->SetSortOrder(soDescX);
  EXPECT_EQ(Describe(), "Sales[0 2] Ops[3] Dev[1 4]");
  // Record 3 (D) leaves Ops, which empties and goes. "Hr" sorts between Sales and Dev in
  // descending order because S > H > D.
  SetDept(3, "Hr");
  EXPECT_EQ(Describe(), "Sales[0 2] Hr[3] Dev[1 4]") << "a new value sorts in descending";

  TGridDataGroupLevelX* city = GroupBy("city");
  // The city level nests under each dept group in its own default ascending order: Bj before Sh.
  EXPECT_EQ(Describe(), "Sales[Bj[0] Sh[2]] Hr[Bj[3]] Dev[Bj[4] Sh[1]]");
  // Levels count from 1 at the top. FindGroup("Sh") meets the Sh group under Sales first, and that
  // group is on level 2.
  EXPECT_EQ(FindGroup("Sales")->Level(), 1);
  EXPECT_EQ(FindGroup("Sh")->Level(), 2);

  // With no level keeping a column, grouping stops working. The test then rebuilds explicitly, and
  // each record becomes a direct child of the root in record order.
  city->SetColumn(nullptr);
  dept->SetColumn(nullptr);
  EXPECT_FALSE(Grid->DataGrouping()->IsGroupingWorking());
  Tree()->RebuildFromMemTable(&Query);
  EXPECT_EQ(Describe(), "0 1 2 3 4") << "without levels the records hang under the root";
}

TEST_F(Grouping, AutoFitRowHeightGrowsRecordRowsToTheirWrappedText) {
  TColumnX* name = Column("name");
  name->SetWordWrap(true);
  name->SetWidth(40);
  // RecNo 2 is record index 1 (B, Dev), which is why the notice below names index 1.
  Query.SetRecNo(2);
  Query.Edit();
  Query.FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("aa bb cc dd ee ff"));
  Query.Post();
  Query.Notify(1, mtcRecordChangedX);
  // Groups open by default, so record rows exist for the height checks.
  Grid->DataGrouping()->SetDefaultStateExpanded(true);
  GroupBy("dept");
  ASSERT_EQ(Describe(), "Dev[1 4] Ops[3] Sales[0 2]");
  // The flat order begins with the Dev group row at 0 and its record 1 at 1.
  ASSERT_EQ(Tree()->FlatNode(1)->RecordIndex, 1) << "the groups are open";
  // wrapped is record 1's row, right under the Dev group row; plain is record 4 (E) in the row
  // after it.
  const Integer wrapped = Grid->HeaderRowCount() + 1, plain = wrapped + 1;
  const Integer standard = Grid->StdRowHeight();
  EXPECT_EQ(Grid->RowHeights(wrapped), standard) << "rows keep the standard height unless they fit their content";

  // Turning on the auto-fit option is what lets row heights follow their content; before it every
  // row had the standard height.
  Grid->SetOptionsX(Grid->OptionsX() + TDBGridXOptions{dghAutoFitRowHeight});
  QApplication::processEvents();
  EXPECT_GE(Grid->RowHeights(wrapped), 2 * standard) << "the wrapped name takes several lines";
  EXPECT_EQ(Grid->RowHeights(plain), standard);
  // WrapsInRow reports whether the text would wrap at a given height. At the standard height the
  // long name does not; at the grown height it does.
  EXPECT_FALSE(name->WrapsInRow(standard));
  EXPECT_TRUE(name->WrapsInRow(Grid->RowHeights(wrapped)));
  // The tall row paints its text wrapped: ink below the first text line.
  const QImage shown = Grid->Handle()->grab().toImage();
  const TRect inWindow = Grid->ClientRectInWindow();
  const TRect cell = Grid->CellRect(Grid->ColumnToGridCol(name->Index()), wrapped);
  bool inkBelow = false;
  // Scans the cell from one standard row height down, staying inside its borders, for any dark
  // pixel (lightness under 100). Such a pixel can only come from a second line of text.
  for (Integer y = cell.Top + standard; y < cell.Bottom - 1 && !inkBelow; ++y)
    for (Integer x = cell.Left + 1; x < cell.Right - 1 && !inkBelow; ++x)
      inkBelow = shown.pixelColor(inWindow.Left + x, inWindow.Top + y).lightness() < 100;
  EXPECT_TRUE(inkBelow);

  // Removing the option brings the tall row back to the standard height.
  Grid->SetOptionsX(Grid->OptionsX() - TDBGridXOptions{dghAutoFitRowHeight});
  QApplication::processEvents();
  EXPECT_EQ(Grid->RowHeights(wrapped), standard);
}

TEST_F(Grouping, RecordNoticesKeepTheTreeInStep) {
  GroupBy("dept");
  GroupBy("city");
  ASSERT_EQ(Describe(), "Dev[Bj[4] Sh[1]] Ops[Bj[3]] Sales[Bj[0] Sh[2]]");

  // Record 0 (A, Bj) moves from Sales/Bj to Dev/Bj, where it sorts before record 4. Sales/Bj
  // empties and is removed.
  SetDept(0, "Dev");
  EXPECT_EQ(Describe(), "Dev[Bj[0 4] Sh[1]] Ops[Bj[3]] Sales[Sh[2]]") << "a changed key moves the record";

  // RecNo 4 is record 3 (D, Ops). Deleting it empties Ops and Ops/Bj, and record 4 (E) becomes
  // record 3.
  Query.SetRecNo(4);
  Query.Delete();
  Query.Notify(3, mtcRecordDeletedX);
  EXPECT_EQ(Describe(), "Dev[Bj[0 3] Sh[1]] Sales[Sh[2]]") << "emptied groups go, later records move down";

  // Inserting at RecNo 4 makes the new record index 3. The assertions confirm that the post kept
  // both the id and the position.
  Query.SetRecNo(4);
  Query.Insert();
  Query.FieldByName(QStringLiteral("id"))->SetValue(9);
  Query.FieldByName(QStringLiteral("dept"))->SetValue(QStringLiteral("Sales"));
  Query.FieldByName(QStringLiteral("city"))->SetValue(QStringLiteral("Bj"));
  Query.Post();
  ASSERT_EQ(Query.FieldByName(QStringLiteral("id"))->AsInteger(), 9);
  ASSERT_EQ(Query.RecNo(), 4);
  // The insert notice at 3 shifts the old record 3 (E) to 4. The new record lands in the newly
  // made Sales/Bj group.
  Query.Notify(3, mtcRecordInsertedX);
  EXPECT_EQ(Describe(), "Dev[Bj[0 4] Sh[1]] Sales[Bj[3] Sh[2]]") << "an insert at 3 renumbers 3 and up";

  const std::string before = Describe();
  // Record 42 is past the last of the four records, so no node carries it.
  Tree()->RecordChanged(42);
  Tree()->RecordDeleted(42);
  EXPECT_EQ(Describe(), before) << "notices for a record no node carries change nothing";
}

TEST_F(Grouping, AnInsertedRecordTakesThePendingKeysAndOpensItsGroups) {
  GroupBy("dept");
  // Without SetDefaultStateExpanded, new groups start collapsed.
  ASSERT_FALSE(FindGroup("Ops")->Expanded());
  // Inserting at RecNo 2 gives the new record index 1, so the old records 1 to 4 become 2 to 5.
  Query.SetRecNo(2);
  Query.Insert();
  Query.FieldByName(QStringLiteral("id"))->SetValue(7);
  // The pending keys hold one value per level, here just the dept.
  Grid->DataGrouping()->SetPendingKeyValues(VarArrayOf({QStringLiteral("Ops")}));
  Query.Notify(1, mtcRecordInsertedX);
  // The insert notice wrote the pending dept key into the new record's field.
  EXPECT_EQ(Query.FieldByName(QStringLiteral("dept"))->AsString(), "Ops");
  EXPECT_EQ(Describe(), "Dev[2 5] Ops[1 4] Sales[0 3]");
  EXPECT_TRUE(FindGroup("Ops")->Expanded());
  // Pending keys are used up by the insert that takes them.
  EXPECT_TRUE(Grid->DataGrouping()->PendingKeyValues().IsEmpty());
  // Cancelling throws the unposted insert away; the tree is not checked afterwards.
  Query.Cancel();
}

TEST_F(Grouping, ARecordInsertedInAGroupTakesTheGroupsKeys) {
  GroupBy("dept");
  // Record 3 is D in Ops; locating its node moves the query to RecNo 4.
  Grid->LocateGroupNodeForRecord(3, true);
  EXPECT_EQ(Query.RecNo(), 4) << "the data set follows the located node";
  EXPECT_EQ(Grid->CurrentGroupNode(), Tree()->FindRecordNode(3));
  // The new record is meant for the current node's group, which is Ops.
  Grid->InsertRecordInGroup();
  ASSERT_EQ(Query.State(), dsInsert);
  Query.FieldByName(QStringLiteral("id"))->SetValue(7);
  Query.Notify(3, mtcRecordInsertedX);
  // The inserted record copies the group keys of the node that was current, record 3 (id 4, D,
  // Ops).
  EXPECT_EQ(Query.FieldByName(QStringLiteral("dept"))->AsString(), "Ops") << "the keys of record 4 (D, Ops)";
  Query.Cancel();
}

TEST_F(Grouping, TheInsertKeyInsertsIntoTheCurrentGroup) {
  GroupBy("dept");
  Grid->LocateGroupNodeForRecord(3, true);
  // The grid needs focus for the Insert key event sent to its window to reach it.
  Grid->SetFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
  QApplication::sendEvent(Grid->Handle(), &press);
  ASSERT_EQ(Query.State(), dsInsert);
  Query.FieldByName(QStringLiteral("id"))->SetValue(7);
  Query.Notify(3, mtcRecordInsertedX);
  EXPECT_EQ(Query.FieldByName(QStringLiteral("dept"))->AsString(), "Ops");
  Query.Cancel();
}

TEST_F(Grouping, ARecordScrollOfTheBufferMovesToTheRecordsGroupRow) {
  Grid->DataGrouping()->SetDefaultStateExpanded(true);
  GroupBy("dept");
  // Fully expanded, the flat rows are Dev, 1, 4, Ops, 3, Sales, 0, 2: eight rows.
  ASSERT_EQ(Describe(), "Dev[1 4] Ops[3] Sales[0 2]");
  // Three records fit the data link's buffer, eight group and record rows fit the grid.
  Grid->GridDataLink()->SetBufferCount(3);
  Query.First();
  QApplication::processEvents();
  const Integer header = Grid->HeaderRowCount();
  // Record 0 is flat row 6, so the grid row is header + 6.
  ASSERT_EQ(Grid->Row(), header + Tree()->FlatIndexOf(Tree()->FindRecordNode(0)));
  Query.SetRecNo(5);  // the buffer scrolls by records
  QApplication::processEvents();
  // Record 4 is flat row 2, under Dev, so the row jumps back up to header + 2 even though the
  // buffer scrolled by records.
  EXPECT_EQ(Grid->Row(), header + Tree()->FlatIndexOf(Tree()->FindRecordNode(4)));
  EXPECT_EQ(Grid->TopRow(), header) << "every row is in view";
  // The grid has one row per visible tree node, after the header rows.
  EXPECT_EQ(Grid->RowCount(), header + Tree()->FlatCount());
}

TEST_F(Grouping, ARecordScrollOfTheBufferBringsTheRecordsGroupRowIntoView) {
  Grid->DataGrouping()->SetDefaultStateExpanded(true);
  GroupBy("dept");
  ASSERT_EQ(Describe(), "Dev[1 4] Ops[3] Sales[0 2]");
  // Three of the eight group and record rows fit the grid, and three records the buffer.
  const Integer header = Grid->HeaderRowCount();
  // Makes the grid end 2 pixels into row header + 4, so only rows header to header + 3 can show in
  // full.
  Grid->SetHeight(Grid->CellRect(0, header + 4).Top + 2);
  QApplication::processEvents();
  Grid->GridDataLink()->SetBufferCount(3);
  // Last is record 4 at flat row 2, already in view at the top.
  Query.Last();
  QApplication::processEvents();
  ASSERT_EQ(Grid->TopRow(), header);
  ASSERT_LT(Grid->FullyVisibleRowCount(), 5);
  // To Sales' first record, then back to Dev's second: each scrolls the buffer.
  for (Integer distance : {-4, 4}) {
    Query.MoveBy(distance);
    QApplication::processEvents();
    // RecNo - 1 turns the 1-based position into the record index the tree uses.
    const Integer row = header + Tree()->FlatIndexOf(Tree()->FindRecordNode(Query.RecNo() - 1));
    EXPECT_EQ(Grid->Row(), row) << distance;
    EXPECT_GE(row, Grid->TopRow()) << distance << " is in view";
    EXPECT_LT(row, Grid->TopRow() + Grid->FullyVisibleRowCount()) << distance << " is in view";
  }
}

TEST_F(Grouping, RowHeightAndRowLinesResizeTheRecordRows) {
  Grid->DataGrouping()->SetDefaultStateExpanded(true);
  GroupBy("dept");
  // Record 1 is the first record row under the expanded Dev group.
  const Integer recordRow = Grid->HeaderRowCount() + Tree()->FlatIndexOf(Tree()->FindRecordNode(1));
  const Integer before = Grid->RowHeights(recordRow);
  // Two lines per row raise the standard row height, and record rows follow it.
  Grid->SetRowLines(2);
  QApplication::processEvents();
  EXPECT_GT(Grid->StdRowHeight(), before);
  EXPECT_EQ(Grid->RowHeights(recordRow), Grid->StdRowHeight()) << "lines";
  // Row lines are cleared so that an explicit row height takes over.
  Grid->SetRowLines(0);
  Grid->SetRowHeight(before + 9);
  QApplication::processEvents();
  EXPECT_EQ(Grid->RowHeights(recordRow), before + 9) << "height";
}

TEST_F(Grouping, ChangingALevelsColumnPrunesFromThatLevelOn) {
  TGridDataGroupLevelX* first = GroupBy("dept");
  TGridDataGroupLevelX* second = GroupBy("city");
  TGroupDataTreeNodeX* sales = FindGroup("Sales");
  std::vector<TBaseTreeNodeX*> cleared;
  Tree()->OnExpandedChanged = [&](TObject*, TBaseTreeNodeX* Node) { cleared.push_back(Node); };

  // Only the second level changes, so the Sales group node itself survives (same pointer), and the
  // names become the inner keys.
  second->SetColumn(Column("name"));
  EXPECT_EQ(FindGroup("Sales"), sales) << "the first level's groups stay";
  EXPECT_EQ(Describe(), "Dev[B[1] E[4]] Ops[D[3]] Sales[A[0] C[2]]");

  Grid->DataGrouping()->SetActive(false);
  Grid->DataGrouping()->SetActive(true);
  // Changing the top level rebuilds everything. City groups Bj (0, 3, 4) and Sh (1, 2) now hold
  // name groups sorted A, D, E and B, C.
  first->SetColumn(Column("city"));
  EXPECT_EQ(FindGroup("Sales"), nullptr) << "the tree was cleared and grouped anew";
  EXPECT_EQ(Describe(), "Bj[A[0] D[3] E[4]] Sh[B[1] C[2]]");
}

TEST_F(Grouping, AFreedColumnLeavesItsLevel) {
  TGridDataGroupLevelX* dept = GroupBy("dept");
  GroupBy("city");
  // Deleting the column clears it from the dept level, leaving city as the only active level.
  delete Column("dept");
  EXPECT_EQ(dept->Column(), nullptr);
  EXPECT_EQ(Grid->DataGrouping()->ActiveLevelCount(), 1);
  EXPECT_EQ(Describe(), "Bj[0 3 4] Sh[1 2]");
}

TEST_F(Grouping, GroupRowsShowCaptionKeyAndCount) {
  // The ten extra Sales records go in as one transaction, and the query is reopened so it reads
  // them.
  Connection.ExecuteSql("BEGIN");
  for (int i = 0; i < 10; ++i)
    Connection.ExecuteSql(QStringLiteral("INSERT INTO staff VALUES (%1, 'n', 'Sales', 'Bj')").arg(100 + i));
  Connection.ExecuteSql("COMMIT");
  Query.Close();
  Query.Open();
  auto* level = static_cast<TDBGridXDataGroupLevelX*>(GroupBy("dept"));
  String text;
  level->GroupRowText(FindGroup("Sales"), text);
  // The text runs caption, key and the count in brackets: 2 original Sales records + 10 new ones =
  // 12.
  EXPECT_EQ(text, "Dept: Sales (12)");
  EXPECT_EQ(level->ColumnName(), "Column_2_dept");

  // The level's key-text event replaces the key part of the text, and the grid's row-text event
  // then edits the finished text, giving "Dept: S (1)!" for Ops.
  level->OnGetKeyValueAsText = [](TCustomDBGridX*, TGroupDataTreeNodeX*, String& Text, const Variant&) { Text = "S"; };
  Grid->OnDataGroupGetRowText = [](TCustomDBGridX*, TGroupDataTreeNodeX*, String& Text) { Text += "!"; };
  level->GroupRowText(FindGroup("Ops"), text);
  EXPECT_EQ(text, "Dept: S (1)!");

  // A name matching no column leaves the level with no column and an empty column name.
  level->SetColumnName(QStringLiteral("Column_9_none"));
  EXPECT_EQ(level->Column(), nullptr);
  EXPECT_EQ(level->ColumnName(), "");
}

TEST_F(Grouping, PanelGroupsByDroppedTitlesAndUngroupsThemAgain) {
  Grid->DataGrouping()->SetGroupPanelVisible(true);
  Grid->DataGrouping()->SetActive(true);
  // With grouping active but no levels, the panel keeps a 30-pixel height, and the grid's content
  // starts below it.
  EXPECT_EQ(Grid->GroupPanelHeight(), 30);
  EXPECT_EQ(Grid->OutBoundaryData()->TopIndent(), 30);

  QApplication::processEvents();
  const TRect inWindow = Grid->ClientRectInWindow();
  const QImage panel = Grid->Handle()->grab().toImage().copy(inWindow.Left, inWindow.Top, inWindow.Width(), 30);
  Integer darkPixels = 0;
  for (int x = 0; x < 300; ++x)
    for (int y = 2; y < 28; ++y) darkPixels += panel.pixelColor(x, y) == ColorToQColor(cl3DDkShadow) ? 1 : 0;
  EXPECT_GT(darkPixels, 20) << "the hint text";

  // Grouping from the panel hides the column and makes the panel taller to fit its box.
  Grid->GroupByColumn(Column("dept"), 0);
  EXPECT_FALSE(Column("dept")->Visible());
  EXPECT_EQ(Describe(), "Dev[1 4] Ops[3] Sales[0 2]");
  EXPECT_GT(Grid->GroupPanelHeight(), 30);
  // Position 0 makes city the outer level, ahead of dept.
  Grid->GroupByColumn(Column("city"), 0);
  EXPECT_EQ(Grid->DataGrouping()->ActiveLevels(0)->Column(), Column("city"));
  const std::vector<TRect> boxes = Grid->LayoutGroupPanelBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  // Each deeper level's box sits to the right of and below the box before it.
  EXPECT_GT(boxes[1].Left, boxes[0].Right);
  EXPECT_GT(boxes[1].Top, boxes[0].Top);

  // Ungrouping level 0 removes the city level and shows its column again, leaving the dept
  // grouping as before.
  Grid->UngroupLevel(0);
  EXPECT_TRUE(Column("city")->Visible());
  EXPECT_EQ(Grid->DataGrouping()->GroupLevels()->Count(), 1);
  EXPECT_EQ(Describe(), "Dev[1 4] Ops[3] Sales[0 2]");
}

TEST_F(Grouping, RowsPaintTheirGroupsAndTheRecordsUnderThem) {
  Column("id")->SetWidth(30);
  TGridDataGroupLevelX* dept = GroupBy("dept");
  dept->SetColor(clAqua);
  dept->ExpandAll();
  const Integer header = Grid->HeaderRowCount();
  // Expanded, the flat rows are Dev, B, E, Ops, D, Sales, A, C.
  ASSERT_EQ(Tree()->FlatCount(), 8);
  std::map<Integer, String> namesByTop;
  // Records the name text at each painted cell top. Group rows paint no name cell of their own, so
  // they map to no entry, which is why their expected value is an empty string.
  Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
    if (Column->FieldName() == "name") namesByTop[Rect.Top] = Column->Field()->AsString();
  };
  const QImage image = [&] {
    QApplication::processEvents();
    const TRect inWindow = Grid->ClientRectInWindow();
    return Grid->Handle()->grab().toImage().copy(inWindow.Left, inWindow.Top, inWindow.Width(), inWindow.Height());
  }();
  const Integer nameCol = Grid->ColumnToGridCol(Column("name")->Index());
  const std::vector<const char*> rows = {"", "B", "E", "", "D", "", "A", "C"};
  for (Integer i = 0; i < Integer(rows.size()); ++i) {
    const TRect cell = Grid->CellRect(nameCol, header + i);
    const auto found = namesByTop.find(cell.Top);
    EXPECT_EQ(found == namesByTop.end() ? String() : found->second, QString::fromUtf8(rows[size_t(i)])) << "row " << i;
  }

  // Row header + 3 is the Ops group row, and header + 4 is its record D.
  const TRect opsRow = Grid->CellRect(Grid->ColumnToGridCol(0), header + 3);
  const TRect recordD = Grid->CellRect(Grid->ColumnToGridCol(0), header + 4);
  const TRect opsName = Grid->CellRect(nameCol, header + 3);
  const QColor aqua = ColorToQColor(clAqua);
  // Near the right end of the name cell, the Ops group row is painted in the level's aqua colour.
  EXPECT_EQ(image.pixelColor(opsName.Right - 3, opsName.Top + 2), aqua) << "the group row's band";
  // Record D's first cell begins with an indent band in its level's colour, narrower than 20
  // pixels, after which the grid's own colour shows.
  EXPECT_EQ(image.pixelColor(recordD.Left + 4, recordD.Top + 3), aqua) << "the record's indent band";
  EXPECT_EQ(image.pixelColor(recordD.Left + 20, recordD.Top + 2), ColorToQColor(Grid->Color())) << "its cell after the indent";
  Integer textPixels = 0;
  // Counts dark pixels (gray level under 96) in the name column of the Ops row; they can only come
  // from the group text spilling past the first column.
  for (Integer x = opsName.Left; x < opsName.Right; ++x)
    for (Integer y = opsRow.Top; y < opsRow.Bottom - 1; ++y) textPixels += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
  EXPECT_GT(textPixels, 10) << "the text \"Dept: Ops (1)\" runs on over the next column";
}

TEST_F(Grouping, KeysOnGroupRowsExpandCollapseAndScroll) {
  // Wide columns give the grid room to scroll sideways, which the Right key test needs.
  for (Integer i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->Items(i)->SetWidth(200);
  GroupBy("dept");
  QApplication::processEvents();
  const Integer header = Grid->HeaderRowCount();
  ASSERT_EQ(Tree()->FlatCount(), 3) << "groups start collapsed";
  EXPECT_EQ(Grid->RowCount(), header + 3);
  Grid->SelectGroupNode(FindGroup("Dev"));
  ASSERT_EQ(Grid->Row(), header);

  Word key = VK_ADD;
  // The plus key expands the current group, adding its two records, B and E, as rows.
  Grid->KeyDown(key, TShiftState());
  EXPECT_TRUE(FindGroup("Dev")->Expanded());
  EXPECT_EQ(Tree()->FlatCount(), 5);
  EXPECT_EQ(Grid->RowCount(), header + 5);

  const Integer leftCol = Grid->LeftCol(), scrollPos = Grid->HorzScrollPos();
  key = VK_RIGHT;
  Grid->KeyDown(key, TShiftState());
  EXPECT_TRUE(FindGroup("Dev")->Expanded());
  // Right on a group that is already expanded does not change its state; it moves the view
  // sideways instead, by column or by pixel.
  EXPECT_TRUE(Grid->LeftCol() != leftCol || Grid->HorzScrollPos() != scrollPos) << "Right on an expanded group scrolls";

  key = VK_LEFT;
  Grid->KeyDown(key, TShiftState());
  // Left on an expanded group collapses it.
  EXPECT_FALSE(FindGroup("Dev")->Expanded());

  key = VK_DOWN;
  Grid->KeyDown(key, TShiftState());
  EXPECT_EQ(Grid->CurrentGroupNode(), FindGroup("Ops"));
  // Down lands on the Ops group, and the query moves to its first record, D, at RecNo 4.
  EXPECT_EQ(Query.RecNo(), 4) << "the data set follows to the group's first record";
}

TEST_F(Grouping, TitlesDroppedOnThePanelGroupAndBoxesDroppedOnTheTitlesUngroup) {
  // Column moving must be on for a dragged title or box to be placed among the columns.
  Grid->SetOptionsX(Grid->OptionsX() + TDBGridXOptions{dghColumnMove});
  Grid->DataGrouping()->SetGroupPanelVisible(true);
  Grid->DataGrouping()->SetActive(true);
  QApplication::processEvents();
  // Performs the mouse message on the grid directly, with the point packed into the LParam.
  auto send = [&](Cardinal Msg, TPoint P, Word Keys) { Grid->Perform(Msg, Keys, PointToLParam(P)); };
  auto middle = [](const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); };
  const TPoint title = middle(Grid->CellRect(Grid->ColumnToGridCol(Column("dept")->Index()), 0));
  const TPoint onPanel(20, 10);
  send(WM_LBUTTONDOWN, title, MK_LBUTTON);
  // A small move while pressed starts the title drag, before the drag moves over the panel at (20,
  // 10).
  send(WM_MOUSEMOVE, TPoint(title.X + 10, title.Y), MK_LBUTTON);
  send(WM_MOUSEMOVE, onPanel, MK_LBUTTON);
  // The drop index is the slot the dragged title would take among the levels; -1 means no slot is
  // shown.
  EXPECT_EQ(Grid->GroupPanelDropIndex(), 0) << "the arrow shows the place";
  send(WM_LBUTTONUP, onPanel, 0);
  EXPECT_EQ(Grid->GroupPanelDropIndex(), -1);
  EXPECT_FALSE(Column("dept")->Visible());
  EXPECT_EQ(Describe(), "Dev[1 4] Ops[3] Sales[0 2]");

  const TRect box = Grid->LayoutGroupPanelBoxes().at(0);
  const TPoint firstTitle = middle(Grid->CellRect(Grid->ColumnToGridCol(0), 0));
  // Pressing on the dept box and dragging onto the first title turns the drag into an ordinary
  // column move.
  send(WM_LBUTTONDOWN, TPoint(box.Left + 5, box.Top + 5), MK_LBUTTON);
  send(WM_MOUSEMOVE, firstTitle, MK_LBUTTON);
  EXPECT_EQ(Grid->GridState(), msColMoving) << "off the panel the box goes on as a move of its column";
  EXPECT_EQ(Grid->GroupPanelDropIndex(), -1);
  send(WM_LBUTTONUP, firstTitle, 0);
  EXPECT_TRUE(Column("dept")->Visible()) << "the box dropped on the titles";
  EXPECT_EQ(Grid->DataGrouping()->GroupLevels()->Count(), 0);
  // The box, dropped on the titles, ungroups its column and puts it at the first title's index.
  EXPECT_EQ(Column("dept")->Index(), 0) << "its column goes where it was dropped";
}

TEST_F(Grouping, ABoxDraggedIntoTheRowPanelPlacesItsColumnAndBackOnThePanelStaysALevel) {
  Grid->SetOptionsX(Grid->OptionsX() + TDBGridXOptions{dghColumnMove});
  Grid->DataGrouping()->SetGroupPanelVisible(true);
  GroupBy("dept");
  // The grouped column is hidden here by hand, as dropping it on the panel would.
  Column("dept")->SetVisible(false);
  Grid->RowPanel()->SetActive(true);
  QApplication::processEvents();
  auto send = [&](Cardinal Msg, TPoint P, Word Keys) { Grid->Perform(Msg, Keys, PointToLParam(P)); };
  const Integer panelCol = Grid->ColumnToGridCol(0);
  const TRect box = Grid->LayoutGroupPanelBoxes().at(0);
  const TPoint press(box.Left + 5, box.Top + 5);

  send(WM_LBUTTONDOWN, press, MK_LBUTTON);
  const TRect id = Grid->PanelColumnRect(panelCol, 0, Column("id")->Index());
  // Three pixels past id's right edge in the row panel is a place where a dragged column can be
  // dropped.
  send(WM_MOUSEMOVE, TPoint(id.Right + 3, id.Top + 5), MK_LBUTTON);
  EXPECT_TRUE(Grid->PanelTitleDragging());
  // Moving back over the group panel leaves the row panel drag and shows the panel's drop arrow
  // again.
  send(WM_MOUSEMOVE, press, MK_LBUTTON);
  EXPECT_EQ(Grid->GroupPanelDropIndex(), 0) << "back over the group panel its arrow shows again";
  // A release over the panel keeps the level and the column hidden.
  send(WM_LBUTTONUP, press, 0);
  EXPECT_FALSE(Grid->PanelTitleDragging());
  EXPECT_FALSE(Column("dept")->Visible());
  EXPECT_EQ(Grid->DataGrouping()->ActiveLevelCount(), 1);

  send(WM_LBUTTONDOWN, press, MK_LBUTTON);
  send(WM_MOUSEMOVE, TPoint(id.Right + 3, id.Top + 5), MK_LBUTTON);
  // A release in the row panel ungroups the column and places it just after id.
  send(WM_LBUTTONUP, TPoint(id.Right + 3, id.Top + 5), 0);
  EXPECT_TRUE(Column("dept")->Visible());
  EXPECT_EQ(Grid->DataGrouping()->GroupLevels()->Count(), 0);
  EXPECT_EQ(Column("dept")->Index(), Column("id")->Index() + 1) << "placed after the column it was dropped behind";
}

TEST_F(Grouping, BoxesCarryTheTitleFilterButtonThatDropsTheColumnsList) {
  Grid->DataGrouping()->SetGroupPanelVisible(true);
  GroupBy("dept");
  QApplication::processEvents();
  const Integer plainWidth = Grid->LayoutGroupPanelBoxes().at(0).Width();
  // Showing the title filter inside titles adds a filter button to each box, making the box wider.
  Grid->STFilter()->SetVisible(true);
  Grid->STFilter()->SetLocation(stflInTitleFilterX);
  QApplication::processEvents();
  const TRect box = Grid->LayoutGroupPanelBoxes().at(0);
  EXPECT_GT(box.Width(), plainWidth) << "the box makes room for the button";
  const TPoint onButton(box.Right - 5, (box.Top + box.Bottom) / 2);
  // Hovering the box's body marks the box as hot but not its button.
  Grid->Perform(WM_MOUSEMOVE, 0, PointToLParam(TPoint(box.Left + 4, box.Top + 4)));
  EXPECT_EQ(Grid->DataGrouping()->HotBoxIndex(), 0);
  EXPECT_EQ(Grid->DataGrouping()->HotButtonIndex(), -1);
  Grid->Perform(WM_MOUSEMOVE, 0, PointToLParam(onButton));
  EXPECT_EQ(Grid->DataGrouping()->HotButtonIndex(), 0);

  auto click = [&](TPoint P) {
    // The cursor is placed at the click point as well as sending the messages.
    SetCursorPos(Grid->ClientToScreen(P));
    Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(P));
    Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(P));
  };
  click(onButton);
  EXPECT_TRUE(Grid->FilterListDropped());
  EXPECT_EQ(Grid->FilterDropDownColumn(), Column("dept"));
  // Pressing the filter button does not flip the level's order, unlike a plain box press.
  EXPECT_EQ(Describe(), "Dev[1 4] Ops[3] Sales[0 2]") << "the button press does not flip the level's order";
  click(onButton);
  EXPECT_FALSE(Grid->FilterListDropped()) << "a second press closes it";
}

TEST_F(Grouping, LevelsMarkTheSortingWhileTheLinkIsActive) {
  // With auto sort marking on, grouping changes report sort-marking changes through the event
  // counted here.
  Grid->SetOptionsX(Grid->OptionsX() + TDBGridXOptions{dghAutoSortMarking});
  Integer marked = 0;
  Grid->OnSortMarkingChanged = [&](TObject*) { ++marked; };
  GroupBy("dept");
  EXPECT_GT(marked, 0) << "a new level";
  GroupBy("city");
  marked = 0;
  // Moving level 1 to position 0 makes city the outer level.
  Grid->DataGrouping()->MoveGroupLevel(1, 0);
  EXPECT_GT(marked, 0) << "a moved level";
  EXPECT_EQ(Grid->DataGrouping()->ActiveLevels(0)->Column(), Column("city"));

  // Closing the query leaves the grid's data link inactive, and no marking event fires while it
  // is.
  Query.Close();
  marked = 0;
  Grid->DataGrouping()->MoveGroupLevel(1, 0);
  EXPECT_EQ(marked, 0) << "not while the link is inactive";
}

TEST_F(Grouping, LevelsNamedWhileLoadingFindTheirColumnsOnceTheGridIsLoaded) {
  // While loading, a level's column name is only stored, not resolved to a column.
  Grid->BeginLoading();
  auto* level = static_cast<TDBGridXDataGroupLevelX*>(Grid->DataGrouping()->GroupLevels()->Add());
  level->SetColumnName(QStringLiteral("Column_2_dept"));
  EXPECT_EQ(level->Column(), nullptr) << "only kept while loading";
  // Loaded resolves the stored "Column_2_dept" to the dept column at index 2.
  Grid->Loaded();
  EXPECT_EQ(level->Column(), Column("dept"));
  EXPECT_TRUE(HasPendingMessage(Grid, TCustomDBGridX::WM_DEFERRED_LAYOUT)) << "one more layout once all is loaded";
  // Loading leaves the layout lock at 0, with one more layout queued to run after loading.
  EXPECT_EQ(Grid->LayoutLock(), 0);
}

TEST_F(Grouping, PressesOnBoxesFlipTheSortAndOnGroupRowsToggleThem) {
  Grid->DataGrouping()->SetGroupPanelVisible(true);
  GroupBy("dept");
  // With a title button on the column, a released press on its box flips the level's sort order.
  Column("dept")->Title()->SetTitleButton(true);
  QApplication::processEvents();
  auto click = [&](TPoint P) {
    Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(P));
    Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(P));
  };
  const TRect box = Grid->LayoutGroupPanelBoxes().at(0);
  click(TPoint(box.Left + 5, box.Top + 5));
  EXPECT_EQ(Describe(), "Sales[0 2] Ops[3] Dev[1 4]") << "a released box flips its level's order";

  const Integer header = Grid->HeaderRowCount();
  // In descending order the rows are Sales, Ops and Dev, all collapsed, so Ops is the second row.
  const TRect ops = Grid->CellRect(Grid->ColumnToGridCol(0), header + 1);
  // Nine pixels into the first column falls on the group row's expand box.
  click(TPoint(ops.Left + 9, (ops.Top + ops.Bottom) / 2));
  EXPECT_TRUE(FindGroup("Ops")->Expanded()) << "the box of the row";
  EXPECT_NE(Grid->CurrentGroupNode(), FindGroup("Ops")) << "the box only opens the group";
  const TRect sales = Grid->CellRect(Grid->ColumnToGridCol(1), header);
  // Near the right end of column 1 lies outside the expand box, so the click only selects the
  // Sales row.
  click(TPoint(sales.Right - 3, (sales.Top + sales.Bottom) / 2));
  EXPECT_FALSE(FindGroup("Sales")->Expanded()) << "elsewhere the row only becomes current";
  EXPECT_EQ(Grid->CurrentGroupNode(), FindGroup("Sales"));
}

}  // namespace

TEST_F(Grouping, AColumnsGroupEventsGiveTheKeyAndItsTextBeforeTheLevelDoes) {
  TColumnX* dept = Column("dept");
  // The column's key event sees the raw dept value and keeps only its first letter, so Dev, Ops
  // and Sales group as D, O and S.
  dept->OnGroupGetKeyValue = [&](TCustomDBGridX* EventGrid, TColumnX* EventColumn, Variant& KeyValue) {
    EXPECT_EQ(EventGrid, Grid);
    EXPECT_EQ(EventColumn, dept);
    KeyValue = VarToStr(KeyValue).left(1);
  };
  // The column's key-text event wraps the key in angle brackets.
  dept->OnGroupGetKeyValueAsText = [](TCustomDBGridX*, TGroupDataTreeNodeX*, String& Text, const Variant& KeyValue) {
    Text = u'<' + VarToStr(KeyValue) + u'>';
  };
  auto* level = static_cast<TDBGridXDataGroupLevelX*>(GroupBy("dept"));
  EXPECT_EQ(Describe(), "D[1 4] O[3] S[0 2]");
  String text;
  level->GroupRowText(FindGroup("S"), text);
  EXPECT_EQ(text, "Dept: <S> (2)");
  // The level's event receives the text the column's event made and appends to it, giving "<O>!".
  level->OnGetKeyValueAsText = [](TCustomDBGridX*, TGroupDataTreeNodeX*, String& Text, const Variant&) { Text += u'!'; };
  level->GroupRowText(FindGroup("O"), text);
  EXPECT_EQ(text, "Dept: <O>! (1)") << "the level's event follows the column's";
}

// A group row's box stands at the row's start in the grid's reading order, where the first
// column's cell is painted, with the columns scrolled sideways by a few pixels too: a click on
// its last pixel toggles the group, one on the pixel past it only makes the row current.
TEST(GroupRows, TheBoxTakesTheLastPixelOfItsPlaceButNoMoreEitherWayScrolledOrNot) {
  // Runs all four cases: each reading direction, both unscrolled and scrolled by 5 pixels.
  for (const TBiDiMode direction : {bdLeftToRight, bdRightToLeft})
    for (const Integer scrolled : {0, 5}) {
      const std::string what = std::string(direction == bdRightToLeft ? "right to left" : "left to right") +
                               ", scrolled by " + std::to_string(scrolled);
      dbgridtest::TRowModeGrid g(dbgridtest::TRowModeCase::Grouped);
      // A wide last column leaves the columns room to scroll.
      g.Grid->Columns()->Items(2)->SetWidth(400);
      g.Grid->SetBiDiMode(direction);
      QApplication::processEvents();
      const auto scroll = [&] {
        // Scrolls by the difference from the current offset, so the offset ends exactly at the
        // value under test.
        g.Grid->ScrollByPixels(scrolled - g.Grid->LeftColOffset(), 0);
        QApplication::processEvents();
        ASSERT_EQ(g.Grid->LeftColOffset(), scrolled) << what;
      };
      scroll();
      // The first group row in view.
      Integer groupRow = g.Grid->TopRow();
      // Finds the first row from the top of the view whose node is a group.
      while (groupRow < g.Grid->RowCount() &&
             !(g.Grid->GroupNodeAtRow(groupRow) && g.Grid->GroupNodeAtRow(groupRow)->IsGroupNode))
        ++groupRow;
      ASSERT_LT(groupRow, g.Grid->RowCount()) << what;
      TGroupDataTreeNodeX* group = g.Grid->GroupNodeAtRow(groupRow);
      // The group must be expanded so that record rows below it paint their first cells.
      ASSERT_TRUE(group && group->IsGroupNode && group->Expanded()) << what;
      // The record rows' first cells start past the one level's band, which starts where the
      // group row's box does.
      TRect text;
      // The first column's painted rectangle starts where the band ends, which is the first pixel
      // past the box.
      g.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
        if (Column == g.Grid->Columns()->Items(0)) text = Rect;
      };
      // The handler only runs during painting, so the grid is repainted and grabbed here.
      g.Grid->Invalidate();
      (void)dbgridtest::GrabClient(g.Grid);
      // The handler captures this iteration's locals by reference, so it is removed before they go
      // out of scope.
      g.Grid->OnDrawColumnCell = nullptr;
      ASSERT_FALSE(text.IsEmpty()) << what;
      const Integer boxEnd = text.Left;
      const TRect row = g.Grid->CellRect(0, groupRow);
      const Integer y = (row.Top + row.Bottom) / 2;
      // The grid paints in its own left-to-right coordinates, which a right-to-left grid mirrors.
      const auto pixel = [&](Integer PaintedX) {
        // A right-to-left grid mirrors painted x: for example, with a client width of 400, painted
        // x 20 is clicked at 379.
        return g.Grid->UseRightToLeftAlignment() ? g.Grid->ClientWidth() - 1 - PaintedX : PaintedX;
      };
      // The first pixel past the box leaves the group expanded and only makes it the current node.
      g.Click({pixel(boxEnd), y});
      EXPECT_TRUE(group->Expanded()) << what << ": past the box";
      EXPECT_EQ(g.Grid->CurrentGroupNode(), group) << what;
      // The offset is restored and checked again, so the second click is made against the same
      // scrolled layout as the first.
      scroll();
      // The box's own last pixel collapses the group.
      g.Click({pixel(boxEnd - 1), y});
      EXPECT_FALSE(group->Expanded()) << what << ": the box's last pixel";
    }
}
