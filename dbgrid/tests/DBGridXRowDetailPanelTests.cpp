// The row detail panel: opening under the current row, closing on record moves, the room it
// takes from the editor and the grid's only streamed child.
#include "DBGridXTestSupport.h"
#include "platform/ui/StdCtrls.h"
#include <QKeyEvent>

namespace {

using dbgridtest::ClickClient;
using dbgridtest::ClickWindow;
using dbgridtest::TGridForm;

TRect CurrentCell(TGridForm& F) {
  return F.Grid->CellRect(F.Grid->ColumnToGridCol(0), F.Grid->Row());
}

// Opens the panel of the second record by a click on its expand button.
void OpenSecondRowsPanel(TGridForm& F) {
  // HeaderRowCount() + 1 is the grid row of the second data record, because data rows follow the
  // header rows directly and the first record sits at HeaderRowCount().
  const TRect r = F.Grid->CellRect(F.Grid->ColumnToGridCol(0), F.Grid->HeaderRowCount() + 1);
  // CellRect is in client coordinates, while ClickWindow takes window coordinates, so the client
  // area's offset inside the window is added; the +5, +3 lands inside the 18-pixel button strip at
  // the cell's left edge, which assumes a left-to-right grid.
  const TRect client = F.Grid->ClientRectInWindow();
  ClickWindow(F.Grid->Handle(), QPointF(client.Left + r.Left + 5, client.Top + r.Top + 3));
}

TEST(RowDetailPanel, OpensUnderTheCurrentRowUnlessRefused) {
  TGridForm f;
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  TRowDetailPanelControlX* control = f.Grid->RowDetailPanelControl();
  panel->SetActive(true);
  bool allow = false;
  // The handler ANDs with the incoming CanShow instead of overwriting it, so it can only refuse;
  // with allow false the first request leaves both the panel and its control hidden.
  f.Grid->OnRowDetailPanelShow = [&](TObject*, bool& CanShow) { CanShow = CanShow && allow; };
  panel->SetShown(true);
  EXPECT_FALSE(panel->Shown());
  EXPECT_FALSE(control->Visible());

  allow = true;
  panel->SetShown(true);
  ASSERT_TRUE(panel->Shown());
  const TRect cell = CurrentCell(f);
  EXPECT_TRUE(control->Visible());
  // The control starts under the record's own line (row top plus CalcRecordHeight) and is indented
  // 18 pixels, the width of the expand-button strip that DetailButtonAtPoint accepts from 0 to 17.
  EXPECT_EQ(control->Top(), cell.Top + f.Grid->CalcRecordHeight());
  EXPECT_EQ(control->Left(), cell.Left + 18);
  // 120 is the panel height when SetHeight has not been called.
  EXPECT_EQ(control->Height(), 120);
  // The current row grows by the panel height: a record line of h pixels becomes h + 120, so the
  // panel lies inside its own row.
  EXPECT_EQ(f.Grid->RowHeights(f.Grid->Row()), f.Grid->CalcRecordHeight() + 120) << "the row makes room";

  // A height beyond the room left under the row is cut so the control ends exactly at the grid's
  // ClientHeight instead of overflowing it.
  panel->SetHeight(1000);
  EXPECT_EQ(control->Top() + control->Height(), f.Grid->ClientHeight()) << "too high: down to the bottom";
  panel->SetWidth(40);
  EXPECT_EQ(control->Width(), 40);

  panel->SetShown(false);
  EXPECT_FALSE(control->Visible());
  // With the data set closed, a show request leaves Shown false.
  f.Query.Close();
  panel->SetShown(true);
  EXPECT_FALSE(panel->Shown()) << "a closed data set opens nothing";
}

// shows counts every show request the handler sees; the expected 2 means closing the data set
// cleared Shown, so the request after reopening asked the handler again instead of being skipped
// as already shown.
TEST(RowDetailPanel, ClosingTheDataSetClosesThePanelAndReopeningAsksAgain) {
  TGridForm f;
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  panel->SetActive(true);
  Integer shows = 0;
  f.Grid->OnRowDetailPanelShow = [&](TObject*, bool&) { ++shows; };
  panel->SetShown(true);
  ASSERT_TRUE(f.Grid->RowDetailPanelControl()->Visible());
  f.Query.Close();
  EXPECT_FALSE(panel->Shown());
  EXPECT_FALSE(f.Grid->RowDetailPanelControl()->Visible());
  f.Query.Open();
  panel->SetShown(true);
  EXPECT_EQ(shows, 2);
  EXPECT_TRUE(f.Grid->RowDetailPanelControl()->Visible());
}

TEST(RowDetailPanel, TheBevelRingsTheControlsClientArea) {
  TGridForm f;
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  TRowDetailPanelControlX* control = f.Grid->RowDetailPanelControl();
  panel->SetActive(true);
  panel->SetBorderStyle(bsNone);
  panel->SetShown(true);
  ASSERT_TRUE(control->Visible());
  // With bsNone and no bevel set, the client area covers the whole control.
  EXPECT_EQ(control->ClientRectInWindow(), TRect(0, 0, control->Width(), control->Height())) << "no bevel";
  panel->SetBevelKind(bkTile);
  panel->SetBevelWidth(2);
  panel->SetBevelEdges({beLeft, beTop});
  EXPECT_EQ(control->BevelKind(), bkTile);
  // bkTile with BevelWidth 2 on the left and top edges draws an inner and an outer ring there, 2 +
  // 2 = 4 pixels, while the right and bottom edges stay flush.
  EXPECT_EQ(control->ClientRectInWindow(), TRect(4, 4, control->Width(), control->Height()))
      << "an inner and an outer ring of two pixels on the left and the top";
  // With the inner ring off, only the 2-pixel outer ring is left, now on all four edges, so every
  // side is inset by 2.
  panel->SetBevelInner(bvNone);
  panel->SetBevelEdges({beLeft, beTop, beRight, beBottom});
  EXPECT_EQ(control->ClientRectInWindow(), TRect(2, 2, control->Width() - 2, control->Height() - 2));
  // The outer ring is drawn: sunken, so its top-left lines are in the shadow colour.
  const QImage shown = control->Handle()->grab().toImage();
  // Pixel (0, mid-height) lies on the left edge of the outer ring.
  EXPECT_EQ(QColorToColor(shown.pixelColor(0, control->Height() / 2)), ColorToRGB(clBtnShadow));
}

TEST(RowDetailPanel, ARightToLeftGridOpensThePanelFromTheRight) {
  TGridForm f;
  f.Bind();
  f.Grid->SetBiDiMode(bdRightToLeft);
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  TRowDetailPanelControlX* control = f.Grid->RowDetailPanelControl();
  panel->SetActive(true);
  panel->SetWidth(100);
  panel->SetShown(true);
  ASSERT_TRUE(control->Visible());
  const TRect cell = CurrentCell(f);
  // Mirrored, the 18-pixel strip is at the cell's right, so the control's right edge sits 18
  // pixels in from the cell's right edge while its width stays as set.
  EXPECT_EQ(control->Left() + control->Width(), cell.Right - 18);
  EXPECT_EQ(control->Width(), 100);
}

TEST(RowDetailPanel, ARightToLeftGridDrawsTheMirrorImageOfTheExpandButtons) {
  TGridForm f;
  f.Bind();
  f.Grid->RowDetailPanel()->SetActive(true);
  f.Grid->RowDetailPanel()->SetShown(true);
  // The strips of the open first row and the closed second one, read from the side the columns start at.
  const auto stripPixels = [&] {
    const QImage image = f.Grab();
    const bool mirrored = f.Grid->UseRightToLeftAlignment();
    std::vector<QRgb> pixels;
    for (Integer record = 0; record < 2; ++record) {
      const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(0), f.Grid->HeaderRowCount() + record);
      for (Integer y = cell.Top; y < cell.Bottom; ++y)
        for (Integer i = 0; i < TCustomDBGridX::DetailButtonWidth; ++i)
          pixels.push_back(image.pixel(mirrored ? cell.Right - 1 - i : cell.Left + i, y));
    }
    return pixels;
  };
  const std::vector<QRgb> leftToRight = stripPixels();
  f.Grid->SetBiDiMode(bdRightToLeft);
  ASSERT_TRUE(f.Grid->UseRightToLeftAlignment());
  TRowDetailPanelControlX* control = f.Grid->RowDetailPanelControl();
  // Changing the direction while the panel is open must move the control to the new side without
  // reopening it.
  EXPECT_EQ(control->Left() + control->Width(), CurrentCell(f).Right - 18) << "the open panel changes sides too";
  EXPECT_EQ(stripPixels(), leftToRight);
}

// The expand button is pressed where the grid paints it, on the side the grid's own direction
// gives, whichever way its column reads.
TEST(RowDetailPanel, TheExpandButtonIsPressedOnTheSideTheGridPaintsItWhicheverWayTheColumnReads) {
  struct Case { TBiDiMode grid, column; };
  // Each case gives the grid and its first column opposite directions, so the test shows that the
  // grid's direction, not the column's, decides the button side.
  for (const Case& c : {Case{bdRightToLeft, bdLeftToRight}, Case{bdLeftToRight, bdRightToLeft}}) {
    TGridForm f;
    f.Bind();
    f.Grid->SetBiDiMode(c.grid);
    f.Grid->Columns()->Items(0)->SetBiDiMode(c.column);
    f.Grid->Columns()->Items(0)->SetWidth(80);
    TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
    panel->SetActive(true);
    // Lets the layout settle before the cell geometry is read.
    QApplication::processEvents();
    const TRect cell = CurrentCell(f);
    const bool mirrored = f.Grid->UseRightToLeftAlignment();
    // half is the middle of the button strip; clicks are made at that distance from one cell edge
    // and then from the other.
    const Integer half = TCustomDBGridX::DetailButtonWidth / 2;
    ClickClient(f.Grid, TPoint(mirrored ? cell.Left + half : cell.Right - half, cell.Top + 3));
    EXPECT_FALSE(panel->Shown()) << "grid " << c.grid << ": the far end of the cell is no button";
    ClickClient(f.Grid, TPoint(mirrored ? cell.Right - half : cell.Left + half, cell.Top + 3));
    EXPECT_TRUE(panel->Shown()) << "grid " << c.grid << ": the painted button opens the panel";
  }
}

TEST(RowDetailPanel, ASelectedRowsButtonStripTakesTheSelectionColours) {
  TGridForm f;
  f.Bind();
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgMultiSelect});
  f.Grid->RowDetailPanel()->SetActive(true);
  // Marks record 2 as selected, then returns to record 1, so record 2 is selected without being
  // current and record 3 is neither.
  f.Query.SetRecNo(2);
  f.Grid->RecordBookmarks()->MarkCurrentRow(true);
  f.Query.First();
  f.Grid->SetFocus();
  const QImage shown = f.Grab();
  const auto stripPixel = [&](Integer Record) {
    // Record is 1-based, hence the -1; pixel (Left + 1, Top + 1) falls inside the button strip.
    const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(0), f.Grid->HeaderRowCount() + Record - 1);
    return QColorToColor(shown.pixelColor(cell.Left + 1, cell.Top + 1));
  };
  EXPECT_EQ(stripPixel(3), ColorToRGB(f.Grid->Color())) << "not selected";
  EXPECT_NE(stripPixel(2), ColorToRGB(f.Grid->Color())) << "selected";
}

TEST(RowDetailPanel, FollowsItsRowWhenTheGridChangesSizeOrLayout) {
  TGridForm f;
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  TRowDetailPanelControlX* control = f.Grid->RowDetailPanelControl();
  panel->SetActive(true);
  panel->SetHeight(1000);
  panel->SetShown(true);
  ASSERT_TRUE(control->Visible());
  EXPECT_EQ(control->Top() + control->Height(), f.Grid->ClientHeight());

  // Shrinks the grid by 50 pixels; the control must again end at the new ClientHeight after the
  // resulting events are processed.
  f.Grid->SetBounds(f.Grid->Left(), f.Grid->Top(), f.Grid->Width(), f.Grid->Height() - 50);
  QApplication::processEvents();
  EXPECT_EQ(control->Top() + control->Height(), f.Grid->ClientHeight()) << "a lower grid cuts the panel";

  // The '|' captions together with UseMultiTitle change the title area, and the control must
  // follow the current row to its new top.
  f.Grid->Columns()->Items(1)->Title()->SetCaption("Pay|Base");
  f.Grid->Columns()->Items(2)->Title()->SetCaption("Pay|Bonus");
  f.Grid->SetUseMultiTitle(true);
  QApplication::processEvents();
  EXPECT_EQ(control->Top(), CurrentCell(f).Top + f.Grid->CalcRecordHeight()) << "taller titles move the row down";
}

TEST(RowDetailPanel, ARecordMoveClosesItAndARefusedHideStopsTheMove) {
  TGridForm f;
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  panel->SetActive(true);
  f.Query.Last();
  panel->SetShown(true);
  // KeyDown takes the key by reference, so it is passed through a variable that is reset before
  // each call.
  Word key = VK_UP;
  // From record 3 (the last), Up closes the open panel and moves to record 2.
  f.Grid->KeyDown(key, TShiftState());
  EXPECT_FALSE(panel->Shown());
  EXPECT_EQ(f.Query.RecNo(), 2);

  panel->SetShown(true);
  // Refusing the hide also cancels the move: the panel stays open and the record stays 2.
  f.Grid->OnRowDetailPanelHide = [](TObject*, bool& CanHide) { CanHide = false; };
  key = VK_UP;
  f.Grid->KeyDown(key, TShiftState());
  EXPECT_TRUE(panel->Shown());
  EXPECT_EQ(f.Query.RecNo(), 2) << "the refused hide keeps the record";
}

TEST(RowDetailPanel, DownEntersTheOpenPanelAndCtrlUpReturnsToTheGrid) {
  TGridForm f;
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  panel->SetActive(true);
  panel->SetShown(true);
  // Parented in the panel control, the edit gives the panel something to take focus.
  auto* edit = new TEdit(f.Form);
  edit->SetParent(f.Grid->RowDetailPanelControl());
  QApplication::processEvents();
  f.Grid->SetFocus();
  // Sends a real press and release to the window so the grid's own key handling runs, unlike a
  // direct KeyDown call.
  auto press = [](TWinControl* Control, int Key, Qt::KeyboardModifiers Modifiers) {
    QKeyEvent down(QEvent::KeyPress, Key, Modifiers);
    QApplication::sendEvent(Control->Handle(), &down);
    QKeyEvent up(QEvent::KeyRelease, Key, Modifiers);
    QApplication::sendEvent(Control->Handle(), &up);
  };
  press(f.Grid, Qt::Key_Down, Qt::NoModifier);
  EXPECT_TRUE(edit->Focused()) << "Down goes into the open panel";
  // Down enters the open panel instead of moving to the next record.
  EXPECT_EQ(f.Query.RecNo(), 1);
  press(edit, Qt::Key_Up, Qt::NoModifier);
  EXPECT_TRUE(edit->Focused()) << "Up alone stays with the panel's control";
  // Only Ctrl+Up leaves the panel, and leaving keeps it open.
  press(edit, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_TRUE(f.Grid->Focused());
  EXPECT_TRUE(panel->Shown());
}

TEST(RowDetailPanel, TheButtonSitsInTheFirstColumnAndTheEditorLeavesRoom) {
  TGridForm f;
  f.Bind();
  f.Grid->RowDetailPanel()->SetActive(true);
  const TRect cell = CurrentCell(f);
  const Integer y = cell.Top + 3;
  // The button strip spans offsets 0 to 17 of the first column; offset 18 is already outside it.
  EXPECT_TRUE(f.Grid->DetailButtonAtPoint(cell.Left + 2, y));
  EXPECT_TRUE(f.Grid->DetailButtonAtPoint(cell.Left + 17, y));
  EXPECT_FALSE(f.Grid->DetailButtonAtPoint(cell.Left + 18, y));
  const TRect second = f.Grid->CellRect(f.Grid->ColumnToGridCol(1), f.Grid->Row());
  EXPECT_FALSE(f.Grid->DetailButtonAtPoint(second.Left + 2, y));
  // Once the handler says the row has no panel, the same point stops being a button.
  f.Grid->OnCheckRowHaveDetailPanel = [](TObject*, bool& Has) { Has = false; };
  EXPECT_FALSE(f.Grid->DetailButtonAtPoint(cell.Left + 2, y));

  TRect editor;
  f.Grid->GetEditorRect(f.Grid->ColumnToGridCol(0), f.Grid->Row(), editor);
  // The first column's editor starts at or right of the strip, so it never covers the button.
  EXPECT_GE(editor.Left, cell.Left + 18);
  f.Grid->RowDetailPanel()->SetShown(true);
  f.Grid->GetEditorRect(f.Grid->ColumnToGridCol(1), f.Grid->Row(), editor);
  // With the panel open, the taller row's editor stays within the record line above the panel.
  EXPECT_LE(editor.Bottom, CurrentCell(f).Top + f.Grid->CalcRecordHeight()) << "the editor leaves the panel free";
}

TEST(RowDetailPanel, APressOnARowsButtonMovesThereAndOpensOrClosesThePanel) {
  TGridForm f(400, 400);
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  panel->SetActive(true);
  // DataRow counts from the first data row (record DataRow + 1), X is the offset from the cell's
  // left; Perform sends the mouse messages straight to the grid.
  auto click = [&](Integer DataRow, Integer X) {
    const TRect r = f.Grid->CellRect(f.Grid->ColumnToGridCol(0), f.Grid->HeaderRowCount() + DataRow);
    const TPoint p(r.Left + X, r.Top + 3);
    f.Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
    f.Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(p));
  };
  // A press on another row's button both moves to that record and opens its panel.
  click(1, 5);
  EXPECT_TRUE(panel->Shown());
  EXPECT_EQ(f.Query.RecNo(), 2);
  EXPECT_TRUE(f.Grid->RowDetailPanelControl()->Visible());
  click(1, 5);
  EXPECT_FALSE(panel->Shown()) << "the open row's button closes it";
  // Offset 25 is past the 18-pixel strip.
  click(1, 25);
  EXPECT_FALSE(panel->Shown()) << "beside the button the press only moves";

  click(0, 5);
  ASSERT_TRUE(panel->Shown());
  EXPECT_EQ(f.Query.RecNo(), 1);
  // The panel moves from record 1 to record 3 in one press.
  click(2, 5);
  EXPECT_TRUE(panel->Shown()) << "another row's button moves the panel there";
  EXPECT_EQ(f.Query.RecNo(), 3);

  // A refused hide blocks the press from moving to record 1.
  f.Grid->OnRowDetailPanelHide = [](TObject*, bool& CanHide) { CanHide = false; };
  click(0, 5);
  EXPECT_TRUE(panel->Shown());
  EXPECT_EQ(f.Query.RecNo(), 3) << "a refused hide keeps the record";
  f.Grid->OnRowDetailPanelHide = nullptr;
  f.Grid->OnRowDetailPanelShow = [](TObject*, bool& CanShow) { CanShow = false; };
  // This press on the current row's button closes the panel, since hiding is allowed again; the
  // next press tries to reopen it and the show handler refuses.
  click(2, 5);
  EXPECT_FALSE(panel->Shown());
  click(2, 5);
  EXPECT_FALSE(panel->Shown()) << "a refused show leaves it closed";
}

TEST(RowDetailPanel, WithoutAWindowTheGridsRowsStayAsTheyAre) {
  // The false argument gives a grid with no window handle, as the assertion below checks.
  TGridForm f(400, 200, false);
  f.Bind();
  ASSERT_FALSE(f.Grid->HandleAllocated());
  f.Grid->RowDetailPanel()->SetActive(true);
  f.Grid->SetRowHeights(f.Grid->FixedRows(), 40);
  f.Grid->RowDetailPanel()->SetHeight(60);
  // Without a handle, changing the panel height leaves the first data row's height at the 40
  // pixels it was set to.
  EXPECT_EQ(f.Grid->RowHeights(f.Grid->FixedRows()), 40);
}

TEST(RowDetailPanel, TheGridStreamsOnlyItsPanelControl) {
  TGridForm f;
  // A second child that the grid owns and parents must still not be reported as a streamed child.
  auto* extra = new TWinControl(f.Grid);
  extra->SetParent(f.Grid);
  std::vector<String> names;
  // Of the grid's children, only the panel control, named RowDetailData, is reported, with f.Form
  // as the root.
  f.Grid->GetChildren([&](TComponent* Child) { names.push_back(Child->Name()); }, f.Form);
  EXPECT_EQ(names, std::vector<String>{QStringLiteral("RowDetailData")});
}

TEST(RowDetailPanel, OpenedOnTheLastVisibleRowItShowsWholeAndClosingScrollsBack) {
  TGridForm f;
  f.AddRows(20);
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  TRowDetailPanelControlX* control = f.Grid->RowDetailPanelControl();
  panel->SetActive(true);
  // last is the index of the last data row the data link buffers; moving there keeps TopRow at the
  // first data row, as the asserts check.
  const Integer last = f.Grid->GridDataLink()->RecordCount() - 1;
  f.Query.First();
  f.Query.MoveBy(last);
  ASSERT_EQ(f.Grid->Row(), f.Grid->HeaderRowCount() + last);
  ASSERT_EQ(f.Grid->TopRow(), f.Grid->FixedRows());

  panel->SetShown(true);
  ASSERT_TRUE(control->Visible());
  // Opening the panel on that row scrolls the grid so the whole 120-pixel panel fits above
  // ClientHeight.
  EXPECT_GT(f.Grid->TopRow(), f.Grid->FixedRows()) << "the grid scrolled";
  EXPECT_EQ(control->Height(), 120) << "the whole panel";
  EXPECT_LE(control->Top() + control->Height(), f.Grid->ClientHeight());
  EXPECT_EQ(control->Top(), CurrentCell(f).Top + f.Grid->CalcRecordHeight());

  panel->SetShown(false);
  // Closing the panel scrolls back, so no empty band is left under the last row.
  EXPECT_EQ(f.Grid->TopRow(), f.Grid->FixedRows()) << "no empty band under the last row";
  EXPECT_FALSE(control->Visible());
}

TEST(RowDetailPanel, AFreedActiveControlIsForgotten) {
  TGridForm f;
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  auto* edit = new TEdit(f.Form);
  edit->SetParent(f.Grid->RowDetailPanelControl());
  panel->SetActiveControl(edit);
  EXPECT_EQ(panel->ActiveControl(), edit);
  // Deleting the edit clears the panel's reference to it.
  delete edit;
  EXPECT_EQ(panel->ActiveControl(), nullptr);
  // A control with no owner is forgotten on deletion too, so the clearing does not rest on an
  // owning form.
  auto* other = new TEdit(nullptr);
  panel->SetActiveControl(other);
  delete other;
  EXPECT_EQ(panel->ActiveControl(), nullptr) << "a control owned by no form too";
}

TEST(RowDetailPanel, AnOpenPanelThatTakesTheGridsColourFollowsIt) {
  TGridForm f(400, 400);
  f.Bind();
  TRowDetailPanelX* panel = f.Grid->RowDetailPanel();
  panel->SetActive(true);
  // Set before opening, ParentColor reaches the control and ties its colour to the grid's colour.
  panel->SetParentColor(true);
  OpenSecondRowsPanel(f);
  ASSERT_TRUE(panel->Shown());
  TRowDetailPanelControlX* control = f.Grid->RowDetailPanelControl();
  EXPECT_TRUE(control->ParentColor());
  f.Grid->SetColor(TColor(0x00C0FFEE));
  EXPECT_EQ(control->Color(), TColor(0x00C0FFEE));
}

// The panel is a container with a plain single-line border, and it takes clicks and double clicks.
TEST(RowDetailPanel, TheOpenPanelIsABorderedContainerThatTakesClicks) {
  TGridForm f(400, 400);
  f.Bind();
  f.Grid->RowDetailPanel()->SetActive(true);
  OpenSecondRowsPanel(f);
  TRowDetailPanelControlX* control = f.Grid->RowDetailPanelControl();
  ASSERT_TRUE(control->Visible());
  // The control style must be exactly this set: it holds child controls, captures the mouse, and
  // gets click and double-click events.
  EXPECT_EQ(control->ControlStyle(), (TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks,
                                                    csSetCaption, csReplicatable}));
  // A 1-pixel border on each side insets the client area by 1.
  EXPECT_EQ(control->ClientRectInWindow(), TRect(1, 1, control->Width() - 1, control->Height() - 1));
  const QImage shown = control->Handle()->grab().toImage();
  const Integer middle = control->Height() / 2;
  EXPECT_EQ(QColorToColor(shown.pixelColor(0, middle)), ColorToRGB(clWindowFrame)) << "a line in the frame colour";
  EXPECT_EQ(QColorToColor(shown.pixelColor(1, middle)), ColorToRGB(control->Color())) << "one pixel wide";

  Integer clicks = 0, doubleClicks = 0;
  control->OnClick = [&](TObject*) { ++clicks; };
  control->OnDblClick = [&](TObject*) { ++doubleClicks; };
  ClickWindow(control->Handle(), QPointF(20, middle));
  EXPECT_EQ(clicks, 1);
  // The true argument makes the click a double click, which raises OnDblClick once.
  ClickWindow(control->Handle(), QPointF(20, middle), true);
  EXPECT_EQ(doubleClicks, 1);
}

}  // namespace
