// The row panel's layout of the columns inside a record's cell, its scaling and ordering.
#include "DBGridXEditTestSupport.h"
#include <map>
#include <set>

namespace {

using dbgridtest::TGridForm;

// One column's placement in the row panel: its field, the panel line it starts on (InRowLinePos),
// how many lines it spans (InRowLineHeight), its width in pixels and whether it is shown.
struct Placement { const char* field; Integer pos, lines, width; bool visible; };

// Columns on the pay table placed as given; answers the columns in that order.
std::vector<TColumnX*> Place(TGridForm& F, const std::vector<Placement>& Placements) {
  // Columns are configured before Bind, so binding sees the placements; the row panel itself is
  // not switched on here, and callers that need it call SetActive afterwards.
  std::vector<TColumnX*> columns;
  for (const Placement& p : Placements) {
    TColumnX* column = F.Grid->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(p.field));
    column->SetInRowLinePos(p.pos);
    column->SetInRowLineHeight(p.lines);
    column->SetWidth(p.width);
    column->SetVisible(p.visible);
    columns.push_back(column);
  }
  F.Bind();
  // Laying the panel out explicitly lets RowPanelRect be read even while the row panel is
  // inactive, as the first cases below do.
  F.Grid->LayoutRowPanel();
  return columns;
}

// Lists each column's panel rectangle as left/width in collection index order, space separated,
// e.g. "0/50 51/40" for two columns on one line a pixel apart.
std::string Lefts(TGridForm& F) {
  std::string text;
  for (Integer i = 0; i < F.Grid->Columns()->Count(); ++i)
    text += (i ? " " : "") + std::to_string(F.Grid->RowPanelRect(i).Left) + "/" + std::to_string(F.Grid->RowPanelRect(i).Width);
  return text;
}

TEST(RowPanel, ColumnsFillTheirLinesFromTheLeft) {
  struct Case { const char* name; std::vector<Placement> placements; const char* lefts; };
  const std::vector<Case> cases = {
      {"stacked lines", {{"id", 0, 1, 50, true}, {"name", 1, 2, 60, true}, {"base", 0, 1, 40, true}, {"bonus", 1, 1, 30, true}},
       "0/50 0/60 51/40 61/30"},
      {"a two-line column starts right of the widest of its lines",
       {{"id", 1, 1, 50, true}, {"name", 2, 1, 80, true}, {"base", 1, 2, 40, true}}, "0/50 0/80 81/40"},
      {"a hidden column takes no width", {{"id", 0, 1, 50, true}, {"name", 0, 1, 60, false}, {"base", 0, 1, 40, true}},
       "0/50 51/0 51/40"},
  };
  for (const Case& c : cases) {
    TGridForm f;
    Place(f, c.placements);
    EXPECT_EQ(Lefts(f), c.lefts) << c.name;
  }
}

TEST(RowPanel, LinesStackByTheTitleLineHeight) {
  TGridForm f;
  Place(f, {{"id", 0, 1, 50, true}, {"name", 1, 2, 60, true}});
  const Integer h = f.Grid->DefaultTitleRowHeight();
  const Integer line = f.Grid->GridLineWidth();
  EXPECT_EQ(f.Grid->RowPanelLineHeight(), h);
  EXPECT_EQ(f.Grid->RowPanelRect(1).Top, line + h);
  EXPECT_EQ(f.Grid->RowPanelRect(1).Height, 2 * (line + h) - 1);
  EXPECT_EQ(f.Grid->RowPanelHeight(), 3 * (line + h) - 1);
  // The panel is as wide as its widest line: name's 60 against id's 50.
  EXPECT_EQ(f.Grid->RowPanelWidth(), 60);
  EXPECT_EQ(f.Grid->PanelColumnAtPoint(TPoint(55, line + h + 3), true)->FieldName(), "name");
  EXPECT_EQ(f.Grid->PanelColumnAtPoint(TPoint(55, 3), true), nullptr);
}

TEST(RowPanel, ScalingKeepsRelativePositionsAndLeavesAnEmptyPanel) {
  TGridForm f;
  std::vector<TColumnX*> columns = Place(f, {{"id", 0, 1, 50, true}, {"base", 0, 1, 40, true}, {"bonus", 1, 1, 99, true}});
  // Scaling works on column edges, each including its trailing grid line. Doubling moves id's
  // right edge from 51 to 102 (width 101), base's edges from 51 and 92 to 102 and 184 (width 81),
  // and bonus's from 100 to 200 (width 199).
  f.Grid->ScaleRowPanelWidths(300, 600);
  EXPECT_EQ(Lefts(f), "0/101 102/81 0/199");
  // Scaling back by the inverse ratio must land exactly on the first widths.
  f.Grid->ScaleRowPanelWidths(600, 300);
  EXPECT_EQ(Lefts(f), "0/50 51/40 0/99");
  // At 1.5 id's edge 51 becomes 76.5, which rounds to even 76, giving width 75. Base's right edge
  // 92 becomes 138, so base is 138 - 76 - 1 = 61 wide, and bonus's 100 becomes 150, width 149.
  f.Grid->ScaleRowPanelWidths(300, 450);
  EXPECT_EQ(Lefts(f), "0/75 76/61 0/149") << "each edge rounds on its own, halves to even";
  {
    // 597 x 337 / 398 is exactly 505.5, which a floating-point ratio puts just below the half.
    TGridForm g;
    // The width leaves room for the grid line so the column's far edge is exactly 597; exact
    // rounding of 505.5 to even gives 506, from which the line is taken off again.
    Place(g, {{"id", 0, 1, 597 - g.Grid->GridLineWidth(), true}});
    g.Grid->ScaleRowPanelWidths(398, 337);
    EXPECT_EQ(Lefts(g), "0/" + std::to_string(506 - g.Grid->GridLineWidth()));
  }

  // With every column hidden the panel has no width, so a scale from 0 has no ratio to apply; id
  // must keep the 75 that the 300-to-450 scale gave it.
  for (TColumnX* column : columns) column->SetVisible(false);
  f.Grid->LayoutRowPanel();
  EXPECT_EQ(f.Grid->RowPanelWidth(), 0);
  f.Grid->ScaleRowPanelWidths(f.Grid->RowPanelWidth(), 600);
  EXPECT_EQ(columns[0]->Width(), 75) << "no visible column: widths stay";
}

TEST(RowPanel, SwitchedOnTheCurrentColumnIsTheFirstOne) {
  TGridForm f;
  Place(f, {{"id", 0, 1, 50, true}, {"base", 0, 1, 40, true}, {"bonus", 1, 1, 99, true}});
  // While the panel is active, selecting the third column is allowed.
  f.Grid->RowPanel()->SetActive(true);
  f.Grid->SetSelectedIndex(2);
  ASSERT_EQ(f.Grid->SelectedIndex(), 2);
  f.Grid->RowPanel()->SetActive(false);
  // The selection changed while the panel is off must not survive switching it on: activation
  // makes index 0 current.
  f.Grid->SetSelectedIndex(1);
  f.Grid->RowPanel()->SetActive(true);
  EXPECT_EQ(f.Grid->SelectedIndex(), 0);
}

TEST(RowPanel, AutoFittedWidthsScaleThePanelToTheRoomBesideTheIndicator) {
  TGridForm f;
  std::vector<TColumnX*> columns = Place(f, {{"id", 0, 1, 50, true}, {"base", 0, 1, 40, true}, {"bonus", 1, 1, 99, true}});
  f.Grid->RowPanel()->SetActive(true);
  f.Grid->SetAutoFitColWidths(true);
  // The room for the panel is the client width less the indicator column and one more pixel.
  auto room = [&] { return f.Grid->ClientWidth() - f.Grid->IndicatorWidth() - 1; };
  const Integer base = columns[1]->Index();
  auto expectFitted = [&](const char* When) {
    // Each edge is rounded on its own, so the panel may end a pixel or two off the room.
    EXPECT_NEAR(f.Grid->RowPanelWidth(), room(), 2) << When;
    // The whole panel occupies the single grid column of column 0, so that grid column is exactly
    // as wide as the panel.
    EXPECT_EQ(f.Grid->ColWidths(f.Grid->ColumnToGridCol(0)), f.Grid->RowPanelWidth()) << When;
    // Before fitting, base starts at 51 in a 99-wide panel (bonus is the widest line). Fitting
    // must keep that proportion, and id's width against bonus's, within 0.02.
    EXPECT_NEAR(double(f.Grid->RowPanelRect(base).Left) / f.Grid->RowPanelWidth(), 51.0 / 99, 0.02) << When;
    EXPECT_NEAR(double(columns[0]->Width()) / columns[2]->Width(), 50.0 / 99, 0.02) << When;
  };
  expectFitted("on");
  // Narrowing the grid and letting its events run must refit the panel to the smaller room.
  f.Grid->SetWidth(300);
  QApplication::processEvents();
  expectFitted("narrower");
}

TEST(RowPanel, TurningItOnMovesToTheFirstDataColumnAndOrdersColumnsByPlace) {
  TGridForm f;
  std::vector<TColumnX*> columns = Place(f, {{"id", 1, 1, 50, true}, {"name", 0, 1, 60, false}, {"base", 0, 1, 40, true}});
  // Starting on the last column's grid column, activation must leave Col on the panel's grid
  // column, that of column 0.
  f.Grid->SetCol(f.Grid->ColumnToGridCol(2));
  f.Grid->RowPanel()->SetActive(true);
  EXPECT_EQ(f.Grid->Col(), f.Grid->ColumnToGridCol(0));
  // The layout rebuild puts the columns in the order of their places: by left edge, then by line.
  EXPECT_EQ(columns[1]->Index(), 0) << "hidden first at the same place";
  EXPECT_EQ(columns[2]->Index(), 1);
  EXPECT_EQ(columns[0]->Index(), 2);
}

TEST(RowPanel, ADroppedTitleGoesAfterItsTarget) {
  TGridForm f;
  std::vector<TColumnX*> columns =
      Place(f, {{"id", 0, 1, 50, true}, {"name", 0, 1, 60, true}, {"base", 0, 1, 40, true}, {"bonus", 1, 1, 30, true}});
  TColumnX *id = columns[0], *name = columns[1], *base = columns[2], *bonus = columns[3];
  f.Grid->RowPanel()->SetActive(true);
  ASSERT_EQ(bonus->Index(), 1) << "first below id";
  const Integer line = f.Grid->GridLineWidth();
  const auto left = [&](TColumnX* Column) { return f.Grid->RowPanelRect(Column->Index()).Left; };

  // Dropping a column on its own index and line leaves it where it was.
  f.Grid->DropPanelColumn(name, name->Index(), 0);
  EXPECT_EQ(name->Index(), 2) << "dropped on itself";
  f.Grid->DropPanelColumn(id, base->Index(), 1);
  EXPECT_EQ(id->InRowLinePos(), 1);
  EXPECT_EQ(left(id), left(bonus) + bonus->Width() + line) << "after the last column it ends the second line";
  EXPECT_EQ(left(name), 0) << "the first line now starts with name";
  f.Grid->DropPanelColumn(bonus, -1, 0);
  EXPECT_EQ(bonus->Index(), 0);
  EXPECT_EQ(bonus->InRowLinePos(), 0);
  EXPECT_EQ(left(name), bonus->Width() + line);
}

// Two panel lines over the pay table: qty and name on the first, base and bonus on the second,
// added in the order qty, base, name, bonus; the panel orders them by place as qty, base,
// bonus, name.
struct TTwoLinePanel : TGridForm {
  // No line count is set, so each column keeps the default. By left edge, bonus (at 41, after
  // base's 40 and the separator) comes before name (at 51, after qty's 50). The captions give each
  // title glyphs that the painting check can count as dark pixels.
  TTwoLinePanel() : TGridForm(400, 240) {
    for (const Placement& p : std::vector<Placement>{{"qty", 0, 1, 50, true}, {"base", 1, 1, 40, true},
                                                    {"name", 0, 1, 60, true}, {"bonus", 1, 1, 70, true}}) {
      TColumnX* column = Grid->Columns()->Add();
      column->SetFieldName(QString::fromUtf8(p.field));
      column->SetInRowLinePos(p.pos);
      column->SetWidth(p.width);
      column->Title()->SetCaption(QStringLiteral("Wg") + QString::fromUtf8(p.field));
    }
    Bind();
    // Activating after Bind reorders the columns, and processing events lets the layout settle
    // before any rectangle is read.
    Grid->RowPanel()->SetActive(true);
    QApplication::processEvents();
  }
  // Gives the current column and record number as "field@recno", e.g. "qty@1".
  std::string Where() {
    return Grid->SelectedColumn()->FieldName().toStdString() + "@" + std::to_string(Query.RecNo());
  }
  // Looks up a column by field name and returns nullptr when none matches; callers pass only
  // fields the fixture adds.
  TColumnX* Column(const char* Field) {
    for (Integer i = 0; i < Grid->Columns()->Count(); ++i)
      if (Grid->Columns()->Items(i)->FieldName() == QString::fromUtf8(Field)) return Grid->Columns()->Items(i);
    return nullptr;
  }
  // The field's rectangle in the panel cell of grid row Row, in client coordinates.
  TRect Rect(const char* Field, Integer Row) {
    // Every panel column shares the grid column of column 0; the column's index picks its
    // rectangle within that cell.
    return Grid->PanelColumnRect(Grid->ColumnToGridCol(0), Row, Column(Field)->Index());
  }
  // The midpoint is rounded down by integer division.
  static TPoint Mid(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  // Packs the point into the message's lParam and hands the message straight to the grid, with
  // Keys carrying the button and modifier flags.
  void Send(Cardinal Msg, TPoint P, Word Keys = 0) { Grid->Perform(Msg, Keys, PointToLParam(P)); }
  void Click(TPoint P, Word Keys = 0) {
    // The release carries no MK_LBUTTON because the button is no longer down.
    Send(WM_LBUTTONDOWN, P, MK_LBUTTON | Keys);
    Send(WM_LBUTTONUP, P, Keys);
  }
  // Presses at From, moves past the drag threshold, then to To, and releases there.
  void Drag(TPoint From, TPoint To, Word Keys = 0) {
    Send(WM_LBUTTONDOWN, From, MK_LBUTTON | Keys);
    Send(WM_MOUSEMOVE, TPoint(From.X + 5, From.Y), MK_LBUTTON | Keys);
    Send(WM_MOUSEMOVE, To, MK_LBUTTON | Keys);
    Send(WM_LBUTTONUP, To, Keys);
  }
  // Columns in collection order as field:line.
  std::string Order() {
    std::string text;
    for (Integer i = 0; i < Grid->Columns()->Count(); ++i) {
      TColumnX* column = Grid->Columns()->Items(i);
      // Gives e.g. "qty:0 base:1 bonus:1 name:0" for the fixture as built.
      text += (i ? " " : "") + column->FieldName().toStdString() + ":" + std::to_string(column->InRowLinePos());
    }
    return text;
  }
};

TEST(RowPanel, ArrowsAndTabMoveFromCellToCell) {
  struct Step { Word key; TShiftState shift; const char* where; };
  struct Case { const char* name; TGridRowPanelTabNavigationTypeX tabs; std::vector<Step> steps; };
  const TShiftState none, shift{ssShift};
  const std::vector<Case> cases = {
      {"arrows", rpntUpToDownPriorityX,
       {{VK_RIGHT, none, "name@1"}, {VK_RIGHT, none, "name@1"}, {VK_DOWN, none, "bonus@1"},
        {VK_DOWN, none, "name@2"}, {VK_LEFT, none, "qty@2"}, {VK_UP, none, "base@1"}, {VK_UP, none, "qty@1"},
        {VK_UP, none, "qty@1"}}},
      {"tab down the cells, then right", rpntUpToDownPriorityX,
       {{VK_TAB, none, "base@1"}, {VK_TAB, none, "bonus@1"}, {VK_TAB, none, "name@1"}, {VK_TAB, none, "qty@2"},
        {VK_TAB, shift, "name@1"}}},
      {"tab along the lines", rpntLeftToRightPriorityX,
       {{VK_TAB, none, "name@1"}, {VK_TAB, none, "base@1"}, {VK_TAB, none, "bonus@1"}, {VK_TAB, none, "qty@2"},
        {VK_TAB, shift, "bonus@1"}, {VK_TAB, shift, "base@1"}}},
  };
  for (const Case& c : cases) {
    TTwoLinePanel f;
    // Arrow keys move between the panel's cells rather than from record to record.
    f.Grid->RowPanel()->SetNavKeysNavigationType(rpntCellToCellX);
    f.Grid->RowPanel()->SetTabNavigationType(c.tabs);
    // Each case starts on the first column of the first record.
    ASSERT_EQ(f.Where(), "qty@1") << c.name;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      Word key = c.steps[i].key;
      f.Grid->KeyDown(key, c.steps[i].shift);
      EXPECT_EQ(f.Where(), c.steps[i].where) << c.name << " step " << i;
    }
  }
}

TEST(RowPanel, RowToRowArrowsMoveRecordsAndColumnsInOrder) {
  TTwoLinePanel f;
  // With the default navigation, Down changes the record but keeps the column, and Right steps to
  // the next column in collection order: base, not name beside qty.
  Word key = VK_DOWN;
  f.Grid->KeyDown(key, TShiftState());
  EXPECT_EQ(f.Where(), "qty@2");
  key = VK_RIGHT;
  f.Grid->KeyDown(key, TShiftState());
  EXPECT_EQ(f.Where(), "base@2");
}

TEST(RowPanel, EachColumnIsPaintedInItsRectangleOfThePanelCell) {
  TTwoLinePanel f;
  const Integer header = f.Grid->HeaderRowCount();
  // The title row and the data rows are each as tall as the whole panel.
  EXPECT_EQ(f.Grid->RowHeights(0), f.Grid->RowPanelHeight());
  EXPECT_EQ(f.Grid->RowHeights(header), f.Grid->RowPanelHeight());
  std::map<std::string, TRect> painted;
  // Only rectangles drawn within the first data row are kept, one per field, for comparison with
  // the panel layout.
  f.Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, Integer, TColumnX* Column, TGridDrawState) {
    if (Rect.Top >= f.Grid->CellRect(1, header).Top && Rect.Top < f.Grid->CellRect(1, header).Bottom)
      painted[Column->FieldName().toStdString()] = Rect;
  };
  // Grabbing the form paints it, which runs the drawing handler above.
  const QImage image = f.Grab();
  const TRect data = f.Grid->CellRect(f.Grid->ColumnToGridCol(0), header);
  const TRect title = f.Grid->CellRect(f.Grid->ColumnToGridCol(0), 0);
  for (Integer i = 0; i < f.Grid->Columns()->Count(); ++i) {
    TColumnX* column = f.Grid->Columns()->Items(i);
    const TRowPanelRectX& r = f.Grid->RowPanelRect(i);
    const std::string field = column->FieldName().toStdString();
    // The expected cell is the panel rectangle offset by the top-left of the panel's data cell.
    const TRect expected(data.Left + r.Left, data.Top + r.Top, data.Left + r.Left + r.Width, data.Top + r.Top + r.Height);
    EXPECT_EQ(painted[field], expected) << field;
    Integer dark = 0;
    // The scan is inset two pixels horizontally and one vertically to stay clear of borders. More
    // than ten dark pixels shows the caption was drawn inside this column's own title rectangle.
    for (Integer x = title.Left + r.Left + 2; x < title.Left + r.Left + r.Width - 2; ++x)
      for (Integer y = title.Top + r.Top + 1; y < title.Top + r.Top + r.Height - 1; ++y)
        dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 10) << "the title of " << field << " in its own rectangle";
  }
  const TRowPanelRectX& first = f.Grid->RowPanelRect(0);
  EXPECT_EQ(image.pixelColor(title.Left + 10, title.Top + first.Top + first.Height),
            ColorToQColor(f.Grid->LineColors()->DarkLineColor()))
      << "a line under the first title line";
}

TEST(RowPanel, PressesOnPanelCellsMakeTheirColumnCurrentAndTitlesClickAndSort) {
  TTwoLinePanel f;
  std::vector<std::string> cells, titles, buttons;
  auto name = [](TColumnX* Column) { return Column->FieldName().toStdString(); };
  f.Grid->OnCellClick = [&](TColumnX* Column) { cells.push_back(name(Column)); };
  f.Grid->OnTitleClick = [&](TColumnX* Column) { titles.push_back(name(Column)); };
  f.Grid->OnTitleBtnClick = [&](TObject*, Integer, TColumnX* Column) { buttons.push_back(name(Column)); };
  Integer sortings = 0;
  f.Grid->OnSortMarkingChanged = [&](TObject*) { ++sortings; };
  // Sort marking is switched on so the title click toggles a marker. Column moving is switched
  // off, so a press and move on the titles below is not taken as a title drag.
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghAutoSortMarking} - TDBGridXOptions{dghColumnMove});
  f.Column("name")->Title()->SetTitleButton(true);
  const Integer header = f.Grid->HeaderRowCount();

  // Row header + 1 is the second record; a press on bonus's rectangle there makes bonus and that
  // record current.
  f.Click(f.Mid(f.Rect("bonus", header + 1)));
  EXPECT_EQ(f.Where(), "bonus@2");
  f.Click(f.Mid(f.Rect("base", header)));
  EXPECT_EQ(f.Where(), "base@1");
  EXPECT_EQ(cells, (std::vector<std::string>{"bonus", "base"}));

  // With its title button on, a click on name's title fires the button event, sets a descending
  // marker and reports one sorting change.
  f.Click(f.Mid(f.Rect("name", 0)));
  EXPECT_EQ(buttons, std::vector<std::string>{"name"});
  EXPECT_EQ(f.Column("name")->Title()->SortMarker(), smDownX);
  EXPECT_EQ(sortings, 1);
  // A press on name's title, a move onto qty's title and a release there. The pressed look leaves
  // with the pointer and the button event does not fire, but a title click is still reported for
  // qty.
  f.Send(WM_LBUTTONDOWN, f.Mid(f.Rect("name", 0)), MK_LBUTTON);
  EXPECT_TRUE(f.Grid->TitlePressedShown());
  f.Send(WM_MOUSEMOVE, f.Mid(f.Rect("qty", 0)), MK_LBUTTON);
  EXPECT_FALSE(f.Grid->TitlePressedShown()) << "the press shows only over its own panel title";
  f.Send(WM_LBUTTONUP, f.Mid(f.Rect("qty", 0)));
  EXPECT_EQ(buttons.size(), 1u) << "released on another title: no button click";
  EXPECT_EQ(titles, (std::vector<std::string>{"name", "qty"}));
  EXPECT_EQ(f.Where(), "base@1") << "titles do not move the current cell";
}

TEST(RowPanel, TitleDragsMoveColumnsAlongThePanelLines) {
  struct Case { const char* name; const char* dragged; const char* target; bool rightOfTarget; const char* order; };
  const std::vector<Case> cases = {
      {"after the last column on the second line", "qty", "bonus", true, "name:0 base:1 bonus:1 qty:1"},
      {"after a column on the first line", "bonus", "qty", true, "qty:0 base:1 bonus:0 name:0"},
      {"first on a line", "name", "base", false, "qty:0 name:1 base:1 bonus:1"},
      {"onto itself", "name", "name", true, "qty:0 base:1 bonus:1 name:0"},
  };
  for (const Case& c : cases) {
    TTwoLinePanel f;
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghColumnMove});
    const TRect from = f.Rect(c.dragged, 0), target = f.Rect(c.target, 0);
    const TPoint press = f.Mid(from);
    // The frame keeps the pressed point's offset: its top decides the line.
    const TPoint to(c.rightOfTarget ? target.Right + 4 : target.Left + 2, target.Top + (press.Y - from.Top) + 1);
    f.Send(WM_LBUTTONDOWN, press, MK_LBUTTON);
    // Moving five pixels sideways passes the drag threshold, so the drag is running before the
    // pointer reaches the target.
    f.Send(WM_MOUSEMOVE, TPoint(press.X + 5, press.Y), MK_LBUTTON);
    EXPECT_TRUE(f.Grid->PanelTitleDragging()) << c.name;
    f.Send(WM_MOUSEMOVE, to, MK_LBUTTON);
    f.Send(WM_LBUTTONUP, to);
    EXPECT_FALSE(f.Grid->PanelTitleDragging()) << c.name;
    EXPECT_EQ(f.Order(), c.order) << c.name;
  }
}

// The drop target is the column whose far edge is the last one the pointer has passed: the
// pixel just past the edge picks it, the column's own last pixel does not, in either reading
// order.
TEST(RowPanel, ATitleDragTargetsTheColumnWhoseEdgeThePointerPassed) {
  for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
    const bool mirrored = bidi == bdRightToLeft;
    TTwoLinePanel f;
    f.Grid->SetBiDiMode(bidi);
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghColumnMove});
    QApplication::processEvents();
    const TRect from = f.Rect("qty", 0), bonus = f.Rect("bonus", 0);
    const TPoint press = f.Mid(from);
    // The y is one pixel inside bonus's line, because the frame's top keeps the pressed point's
    // offset.
    const Integer y = bonus.Top + (press.Y - from.Top) + 1;
    // Past bonus's far edge, then on its last pixel.
    const Integer past = mirrored ? bonus.Left - 1 : bonus.Right, last = mirrored ? bonus.Left : bonus.Right - 1;
    f.Send(WM_LBUTTONDOWN, press, MK_LBUTTON);
    f.Send(WM_MOUSEMOVE, TPoint(press.X + 5, press.Y), MK_LBUTTON);
    f.Send(WM_MOUSEMOVE, TPoint(past, y), MK_LBUTTON);
    // Past bonus's far edge (its right in left-to-right order, its left when mirrored), the target
    // is bonus itself.
    EXPECT_EQ(f.Grid->DragTargetCol(), f.Column("bonus")->Index()) << (mirrored ? "rtl" : "ltr");
    f.Send(WM_MOUSEMOVE, TPoint(last, y), MK_LBUTTON);
    // On bonus's last pixel the edge is not yet passed, so the target is the column before it on
    // that line, base.
    EXPECT_EQ(f.Grid->DragTargetCol(), f.Column("base")->Index()) << (mirrored ? "rtl" : "ltr");
    // Escape ends the drag before the release, so the next pass starts from the unmoved fixture.
    Word key = VK_ESCAPE;
    f.Grid->KeyDown(key, TShiftState());
    f.Send(WM_LBUTTONUP, press);
  }
}

// While a panel title is dragged, the insertion mark stands on the line past the column the
// title would follow (before the line's first column when it follows none), and the drag box
// is the title where the pointer has carried it; in either reading order.
TEST(RowPanel, ATitleDragShowsItsMarkAtTheDropEdgeAndItsBoxUnderThePointer) {
  for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
    const bool rtl = bidi == bdRightToLeft;
    TTwoLinePanel f;
    f.Grid->SetBiDiMode(bidi);
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghColumnMove});
    QApplication::processEvents();
    const TRect from = f.Rect("qty", 0), base = f.Rect("base", 0), bonus = f.Rect("bonus", 0);
    const TPoint press = f.Mid(from);
    const Integer y = bonus.Top + (press.Y - from.Top) + 1;
    struct Case { const char* what; Integer x; Integer edge; };
    // Past bonus, the mark stands at bonus's far edge. Over base, which no column precedes on its
    // line, the mark stands one pixel outside base's near edge.
    for (const Case& c : {Case{"past bonus", rtl ? bonus.Left - 4 : bonus.Right + 3, rtl ? bonus.Left - 1 : bonus.Right},
                          Case{"over base, the line's first column", f.Mid(base).X, rtl ? base.Right : base.Left - 1}}) {
      const std::string where = std::string(rtl ? "rtl, " : "ltr, ") + c.what;
      f.Send(WM_LBUTTONDOWN, press, MK_LBUTTON);
      f.Send(WM_MOUSEMOVE, TPoint(press.X + 5, press.Y), MK_LBUTTON);
      f.Send(WM_MOUSEMOVE, TPoint(c.x, y), MK_LBUTTON);
      ASSERT_TRUE(f.Grid->PanelTitleDragging()) << where;
      // The mark and box come from global accessors and are positioned in screen coordinates, so
      // client points are converted before comparing.
      TGridMoveLineX* mark = GetGridMoveLine();
      ASSERT_TRUE(mark->IsShown()) << where;
      const TPoint edge = f.Grid->ClientToScreen(TPoint(c.edge, bonus.Top));
      EXPECT_EQ(TPoint(mark->Left() + 3, mark->Top() + 4), edge) << where << ": the mark's line";
      TGridDragBoxX* box = GetGridDragBox();
      ASSERT_TRUE(box->IsShown()) << where;
      // The box's top-left is the pressed title's top-left moved by the pointer's travel since the
      // press, and the box keeps the title's size.
      const TPoint carried = f.Grid->ClientToScreen(TPoint(from.Left + c.x - press.X, from.Top + y - press.Y));
      EXPECT_EQ(box->BoundsRect(), TRect(carried.X, carried.Y, carried.X + from.Width(), carried.Y + from.Height()))
          << where << ": the box";
      // Escape and the release must hide both the mark and the box before the next case presses
      // again.
      Word key = VK_ESCAPE;
      f.Grid->KeyDown(key, TShiftState());
      f.Send(WM_LBUTTONUP, press);
      EXPECT_FALSE(mark->IsShown() || box->IsShown()) << where;
    }
  }
}

TEST(RowPanel, EscapeAbandonsATitleDrag) {
  TTwoLinePanel f;
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghColumnMove});
  const TPoint press = f.Mid(f.Rect("qty", 0));
  const TRect bonus = f.Rect("bonus", 0);
  f.Send(WM_LBUTTONDOWN, press, MK_LBUTTON);
  f.Send(WM_MOUSEMOVE, TPoint(press.X + 5, press.Y), MK_LBUTTON);
  // The pointer ends four pixels past bonus's right edge, with its y one pixel into bonus's line.
  f.Send(WM_MOUSEMOVE, TPoint(bonus.Right + 4, bonus.Top + press.Y - f.Rect("qty", 0).Top + 1), MK_LBUTTON);
  ASSERT_TRUE(f.Grid->PanelTitleDragging());
  EXPECT_EQ(f.Grid->DragTargetCol(), f.Column("bonus")->Index());
  EXPECT_EQ(f.Grid->DragTargetLine(), 1);
  Word key = VK_ESCAPE;
  f.Grid->KeyDown(key, TShiftState());
  EXPECT_FALSE(f.Grid->PanelTitleDragging());
  f.Send(WM_LBUTTONUP, press);
  // The order is still the fixture's own.
  EXPECT_EQ(f.Order(), "qty:0 base:1 bonus:1 name:0");
}

// Right to left the panel's hidden part lies beyond the left edge.
TEST(RowPanel, ATitleDraggedPastTheVisiblePartScrollsTheGridAndKeepsScrollingOnTheTimer) {
  for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
    const bool rtl = bidi == bdRightToLeft;
    const char* where = rtl ? "rtl" : "ltr";
    TGridForm f(200, 160);
    // Two 120-pixel columns on one line make a panel wider than the small form's client area.
    Place(f, {{"qty", 0, 1, 120, true}, {"name", 0, 1, 120, true}});
    f.Grid->SetBiDiMode(bidi);
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghColumnMove});
    f.Grid->RowPanel()->SetActive(true);
    QApplication::processEvents();
    auto send = [&](Cardinal Msg, TPoint P, Word Keys) { f.Grid->Perform(Msg, Keys, PointToLParam(P)); };
    const TRect qty = f.Grid->PanelColumnRect(f.Grid->ColumnToGridCol(0), 0, 0);
    const TPoint press((qty.Left + qty.Right) / 2, (qty.Top + qty.Bottom) / 2);
    // The point is six pixels from the client edge toward the panel's hidden part, which is the
    // left edge when mirrored.
    const TPoint nearEnd(rtl ? 6 : f.Grid->ClientWidth() - 6, press.Y);
    send(WM_LBUTTONDOWN, press, MK_LBUTTON);
    // The threshold move also goes toward the hidden part.
    send(WM_MOUSEMOVE, TPoint(press.X + (rtl ? -5 : 5), press.Y), MK_LBUTTON);
    ASSERT_EQ(f.Grid->LeftColOffset(), 0) << where;
    send(WM_MOUSEMOVE, nearEnd, MK_LBUTTON);
    const Integer scrolled = f.Grid->LeftColOffset();
    EXPECT_GT(scrolled, 0) << where << ": the frame ran off the edge the panel goes on beyond";
    EXPECT_TRUE(f.Grid->AutoScrollRunning()) << where;
    // A timer tick with the auto-scroll id is delivered directly, without waiting for the real
    // timer.
    f.Grid->Perform(WM_TIMER, WPARAM(TCustomDBGridX::AutoScrollTimerId), 0);
    EXPECT_GT(f.Grid->LeftColOffset(), scrolled) << where << ": a tick with the pointer standing still scrolls on";
    // Releasing stops the scroll timer and ends the drag.
    send(WM_LBUTTONUP, nearEnd, 0);
    EXPECT_FALSE(f.Grid->AutoScrollRunning()) << where;
    EXPECT_FALSE(f.Grid->PanelTitleDragging()) << where;
  }
}

TEST(RowPanel, CellBordersSizeWidthsAndLineCounts) {
  // Widths of qty, base, name, bonus, then the line counts of qty and name.
  struct Case { const char* name; const char* field; bool bottom; Integer delta; Word keys; const char* sizes; };
  const std::vector<Case> cases = {
      {"a width", "qty", false, 20, 0, "70 40 60 70 / 1 1"},
      {"a width snaps to a near edge", "base", false, 8, 0, "50 50 60 70 / 1 1"},
      {"columns ending at the same edge follow", "name", false, 10, 0, "50 40 70 80 / 1 1"},
      {"with Shift alone", "name", false, 10, MK_SHIFT, "50 40 70 70 / 1 1"},
      {"lines, with the columns ending on the same line", "qty", true, 0, 0, "50 40 60 70 / 2 2"},
      {"lines with Shift alone", "qty", true, 0, MK_SHIFT, "50 40 60 70 / 2 1"},
  };
  for (const Case& c : cases) {
    TTwoLinePanel f;
    // Row sizing must be allowed for a bottom border to start line sizing.
    f.Grid->SetRowSizingAllowed(true);
    const Integer row = f.Grid->HeaderRowCount();
    const TRect r = f.Rect(c.field, row);
    const Integer lineHeight = f.Grid->DefaultTitleRowHeight();
    // The press lands exactly on the right or bottom border of the field's rectangle in the first
    // data row.
    const TPoint from = c.bottom ? TPoint(r.Left + 5, r.Bottom) : TPoint(r.Right, r.Top + 5);
    const TPoint to = c.bottom ? TPoint(from.X, from.Y + lineHeight) : TPoint(from.X + c.delta, from.Y);
    f.Send(WM_LBUTTONDOWN, from, MK_LBUTTON | c.keys);
    // A right border starts column sizing; a bottom border starts row sizing.
    EXPECT_EQ(f.Grid->GridState(), c.bottom ? msRowSizing : msColSizing) << c.name;
    f.Send(WM_MOUSEMOVE, to, MK_LBUTTON | c.keys);
    f.Send(WM_LBUTTONUP, to, c.keys);
    EXPECT_EQ(f.Grid->GridState(), msIdle) << c.name;
    std::string sizes;
    for (const char* field : {"qty", "base", "name", "bonus"})
      sizes += std::to_string(f.Column(field)->Width()) + " ";
    sizes += "/ " + std::to_string(f.Column("qty")->InRowLineHeight()) + " " +
             std::to_string(f.Column("name")->InRowLineHeight());
    EXPECT_EQ(sizes, c.sizes) << c.name;
  }
}

TEST(RowPanel, TheEditorStandsInTheCurrentPanelCellAndKeepsItsTextInItsColumn) {
  TTwoLinePanel f;
  f.Grid->RowPanel()->SetNavKeysNavigationType(rpntCellToCellX);
  // The editor is kept shown, so it follows the current cell as it moves.
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
  f.Grid->SetFocus();
  f.Grid->SetEditorMode(true);
  QApplication::processEvents();
  TInplaceEdit* editor = f.Grid->InplaceEditor();
  ASSERT_TRUE(editor && editor->Visible());
  // The editor covers just qty's rectangle in the panel cell of the current row.
  EXPECT_EQ(editor->BoundsRect(), f.Rect("qty", f.Grid->Row()));
  EXPECT_EQ(editor->Text(), "4");

  // Backspace and then 7 replace the shown 4 with 7.
  dbgridtest::TypeText(editor, QStringLiteral("\b7"));
  Word key = VK_RIGHT;
  // Leaving the cell stores the typed text in qty's field before the editor moves on to name.
  f.Grid->KeyDown(key, TShiftState());
  EXPECT_EQ(f.Where(), "name@1");
  EXPECT_EQ(f.Field("qty")->AsInteger(), 7) << "the typed text went into the column it was typed in";
  EXPECT_EQ(f.Field("name")->AsString(), "Zhang");
  ASSERT_TRUE(editor->Visible());
  EXPECT_EQ(editor->BoundsRect(), f.Rect("name", f.Grid->Row()));
  EXPECT_EQ(editor->Text(), "Zhang");

  // With the detail panel on, name, which is not the first visible column, keeps its full
  // rectangle, while qty's editor rectangle starts 18 pixels in.
  f.Grid->RowDetailPanel()->SetActive(true);
  TRect r;
  f.Grid->GetEditorRect(f.Grid->Col(), f.Grid->Row(), r);
  EXPECT_EQ(r, f.Rect("name", f.Grid->Row())) << "only the first visible column leaves room for the detail button";
  key = VK_LEFT;
  f.Grid->KeyDown(key, TShiftState());
  f.Grid->GetEditorRect(f.Grid->Col(), f.Grid->Row(), r);
  const TRect qty = f.Rect("qty", f.Grid->Row());
  EXPECT_EQ(r, TRect(qty.Left + 18, qty.Top, qty.Right, qty.Bottom));
}

TEST(RowPanel, TheDetailButtonInTheFirstVisiblePanelCellOpensAndClosesTheDetailPanel) {
  TTwoLinePanel f;
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  panel->SetActive(true);
  const Integer header = f.Grid->HeaderRowCount();
  // A point four pixels into qty in the second record falls on the detail button.
  const TRect qty = f.Rect("qty", header + 1);
  f.Click(TPoint(qty.Left + 4, qty.Top + 3));
  EXPECT_TRUE(panel->Shown());
  EXPECT_EQ(f.Query.RecNo(), 2);
  // The grid may have scrolled to show the whole panel: the button is where the row now is.
  const TRect opened = f.Rect("qty", f.Grid->Row());
  f.Click(TPoint(opened.Left + 4, opened.Top + 3));
  EXPECT_FALSE(panel->Shown());
  const TRect name = f.Rect("name", header + 1), base = f.Rect("base", header + 1);
  // A point 22 pixels into qty, and points in name or base, are outside the button; the last click
  // still makes base in the second record current.
  f.Click(TPoint(qty.Left + 22, qty.Top + 3));
  f.Click(TPoint(name.Left + 4, name.Top + 3));
  f.Click(TPoint(base.Left + 4, base.Top + 3));
  EXPECT_FALSE(panel->Shown()) << "only the first visible column's first 18 pixels hold the button";
  EXPECT_EQ(f.Where(), "base@2");
}

TEST(RowPanel, APressOnAPanelCellsButtonsOpensTheEditorAndPressesTheEditorsButton) {
  TTwoLinePanel f;
  // Adds an edit button on name whose down handler counts presses and marks them handled.
  auto* button = static_cast<TEditButtonX*>(f.Column("name")->EditButtons()->Add());
  Integer downs = 0;
  button->OnDown = [&](TObject*, bool, bool&, bool& Handled) {
    ++downs;
    Handled = true;
  };
  QApplication::processEvents();
  const Integer header = f.Grid->HeaderRowCount();
  const TRect name = f.Rect("name", header + 1);
  // A press at the left of name's cell, away from the button, neither starts editing nor presses
  // the button.
  f.Click(TPoint(name.Left + 5, name.Top + 3));
  EXPECT_FALSE(f.Grid->EditorMode());
  EXPECT_EQ(downs, 0);
  const TRect next = f.Rect("name", header + 2);
  // Eight pixels from name's right edge in the third record falls on the edit button. One press
  // makes the cell current, opens the editor and reaches the editor's button.
  f.Click(TPoint(next.Right - 8, next.Top + 3));
  EXPECT_EQ(f.Where(), "name@3");
  EXPECT_TRUE(f.Grid->EditorMode());
  EXPECT_EQ(downs, 1) << "the same press reaches the editor's button";
}

TEST(RowPanel, ThePanelCellUnderThePointerIsHot) {
  TTwoLinePanel f;
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghHotTrack});
  const Integer row = f.Grid->HeaderRowCount();
  // The move carries no button flag, as in plain hovering.
  f.Send(WM_MOUSEMOVE, f.Mid(f.Rect("bonus", row)));
  EXPECT_EQ(f.Grid->HotPanelColumn(), f.Column("bonus")->Index());
  std::set<std::string> hot;
  f.Grid->OnDrawColumnCell = [&](TObject*, const TRect&, Integer, TColumnX* Column, TGridDrawState State) {
    if (State.Contains(gdHotTrack)) hot.insert(Column->FieldName().toStdString());
  };
  // Painting must report gdHotTrack only for the cell under the pointer.
  f.Grab();
  EXPECT_EQ(hot, std::set<std::string>{"bonus"});

  // With the filter shown inside the titles, each panel title gets a filter button near its right
  // edge.
  f.Grid->STFilter()->SetVisible(true);
  f.Grid->STFilter()->SetLocation(stflInTitleFilterX);
  QApplication::processEvents();
  const TRect title = f.Rect("name", 0);
  f.Send(WM_MOUSEMOVE, TPoint(title.Left + 3, title.Top + 3));
  EXPECT_EQ(f.Grid->HotPanelColumn(), f.Column("name")->Index());
  // Near the title's left edge no button is hot, so the index is -1.
  EXPECT_EQ(f.Grid->HotEditButton(), -1);
  f.Send(WM_MOUSEMOVE, TPoint(title.Right - 4, (title.Top + title.Bottom) / 2));
  EXPECT_EQ(f.Grid->HotEditButton(), 0) << "the title's filter button lights up";
  // Clicking the button drops the filter list for name.
  f.Click(TPoint(title.Right - 4, (title.Top + title.Bottom) / 2));
  EXPECT_TRUE(f.Grid->FilterListDropped());
  EXPECT_EQ(f.Grid->FilterDropDownColumn(), f.Column("name"));
}

}  // namespace

TEST(RowPanel, DefaultColumnsAndTheirFieldsTakeThePanelOrder) {
  TGridForm f;
  // Bind without added columns gives default columns for the fields.
  f.Bind();
  f.Grid->Columns()->Items(0)->SetInRowLinePos(1);
  f.Grid->RowPanel()->SetActive(true);
  QApplication::processEvents();
  std::string columns, fields;
  // The first three columns are compared with the first three query fields, because the panel
  // order must also rearrange the fields of default columns.
  for (Integer i = 0; i < 3; ++i) {
    columns += f.Grid->Columns()->Items(i)->FieldName().toStdString() + " ";
    fields += f.Query.Fields()->Fields(i)->FieldName().toStdString() + " ";
  }
  EXPECT_EQ(columns, "name id base ") << "id moved below name";
  EXPECT_EQ(fields, columns) << "a default column moves its field";
}

TEST(RowPanel, MovingToAnotherRowKeepsThePanelScrolledToItsCurrentColumn) {
  TGridForm f(200, 160);
  // Three 120-pixel columns on one line overflow the 200-pixel form.
  Place(f, {{"qty", 0, 1, 120, true}, {"name", 0, 1, 120, true}, {"base", 0, 1, 120, true}});
  f.Grid->RowPanel()->SetActive(true);
  QApplication::processEvents();
  f.Grid->SetSelectedIndex(1);
  const Integer scrolled = f.Grid->LeftColOffset();
  ASSERT_GT(scrolled, 0) << "the middle column is brought into view";
  const Integer row = f.Grid->Row();
  // Changing the record must not scroll back to the panel's start.
  f.Grid->SetRow(row + 1);
  EXPECT_EQ(f.Grid->Row(), row + 1);
  EXPECT_EQ(f.Grid->LeftColOffset(), scrolled) << "SetRow";
  f.Grid->SetSelectedIndex(2);
  const Integer right = f.Grid->LeftColOffset();
  // Setting the same grid column again and then the row must keep the offset reached by selecting
  // the third column.
  f.Grid->SetCol(f.Grid->Col());
  f.Grid->SetRow(row);
  EXPECT_EQ(f.Grid->LeftColOffset(), right);
}
