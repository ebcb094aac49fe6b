// The lookup grid's window messages through real input on a shown grid: the keys it asks
// for, what the focus does to the search and the paint, the cursor over the special row and
// the hint; and the drop-down's raised edge and least size.
#include "DBGridXPaintTestSupport.h"
#include "LookupGridForm.h"
#include "grid/SizeGripX.h"
#include "platform/ui/Hints.h"

using dbgridtest::ListModes;
using dbgridtest::RowModeName;
using dbgridtest::SendMouse;
using dbgridtest::ShownDropDown;
using dbgridtest::TLookupForm;
using dbgridtest::TRowModeCase;

// Tab is no key of the list, whatever the grid's options: it moves the focus on.
TEST(DBLookupGridMessages, TabLeavesTheListForTheNextControl) {
  TLookupForm f;
  f.Lookup->SetOptions(TDBGridOptions{dgColLines, dgTabs});
  f.Lookup->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(f.Lookup->Focused());
  const Integer col = f.Lookup->Col();
  f.Press(Qt::Key_Tab);
  EXPECT_FALSE(f.Lookup->Focused());
  EXPECT_EQ(f.Lookup->Col(), col);
}

// Each change of the focus repaints the whole list, and taking the focus starts a new search.
TEST(DBLookupGridMessages, FocusChangesRepaintTheListAndTakingItStartsANewSearch) {
  for (TRowModeCase mode : ListModes) {
    TLookupForm f(mode);
    f.Lookup->SetKeyValue(Variant(QStringLiteral("D1")));
    f.Lookup->SetFocus();
    QApplication::processEvents();
    dbgridtest::TypeText(f.Lookup, QStringLiteral("W"));
    ASSERT_EQ(f.Lookup->SearchText(), QStringLiteral("W")) << RowModeName(mode);
    dbgridtest::TRepaintWatch watch(f.Lookup);
    f.Grid->SetFocus();
    EXPECT_TRUE(watch.Repainted(f.Lookup->ClientRect())) << RowModeName(mode) << ": the focus lost";
    watch.Reset();
    f.Lookup->SetFocus();
    EXPECT_TRUE(watch.Repainted(f.Lookup->ClientRect())) << RowModeName(mode) << ": the focus taken";
    EXPECT_EQ(f.Lookup->SearchText(), String()) << RowModeName(mode);
  }
}

// Over the special row the grid leaves the cursor as the last move set it.
TEST(DBLookupGridMessages, TheCursorOverTheSpecialRowStaysAsItWas) {
  TLookupForm f;
  f.Lookup->SetLookupOptions(TDBLookupGridXOptions{dlgColLinesX, dlgColumnResizeX});
  f.Lookup->SetShowTitles(true);
  f.Lookup->SpecRow()->SetVisible(true);
  QApplication::processEvents();
  const Integer col = f.Lookup->ColumnToGridCol(0);
  const auto shapeAt = [&](TPoint P) {
    SetCursorPos(f.Lookup->ClientToScreen(P));
    SendMouse(f.Lookup, QEvent::MouseMove, P);
    return f.Lookup->Handle()->cursor().shape();
  };
  const auto edgeOf = [&](Integer Row) {
    const TRect r = f.Lookup->CellRect(col, Row);
    return TPoint(r.Right, (r.Top + r.Bottom) / 2);
  };
  const TPoint specialRowEdge = edgeOf(f.Lookup->HeaderRowCount() - 1);
  const Qt::CursorShape plain = shapeAt(dbgridtest::DataCellMiddle(f.Lookup, 0));
  EXPECT_EQ(shapeAt(specialRowEdge), plain) << "from a data cell";
  const Qt::CursorShape sizing = shapeAt(edgeOf(0));
  ASSERT_NE(sizing, plain) << "a title's edge sizes its column";
  EXPECT_EQ(shapeAt(specialRowEdge), sizing) << "from a title's edge";
}

// The hint is the grid's own, also over a title with a hint of its own.
TEST(DBLookupGridMessages, TheHintIsTheGridsOwn) {
  TLookupForm f;
  f.Lookup->SetShowTitles(true);
  f.Lookup->Columns()->Items(0)->Title()->SetHint(QStringLiteral("the title's"));
  f.Lookup->SetHint(QStringLiteral("choose a department"));
  f.Lookup->SetShowHint(true);
  QApplication::processEvents();
  const TRect title = f.Lookup->CellRect(f.Lookup->ColumnToGridCol(0), 0);
  const TPoint p((title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2);
  SendMouse(f.Lookup, QEvent::MouseMove, p);
  Application->HintMouseEnter(f.Lookup);
  Application->ActivateHint(f.Lookup->ClientToScreen(p));
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_EQ(Application->HintWindow()->Caption(), QStringLiteral("choose a department"));
  Application->CancelHint();
}

// However far its size grip is dragged in, the drop-down keeps room for a scroll bar.
TEST(DBLookupGridMessages, TheDropDownKeepsRoomForAScrollBar) {
  TLookupForm f;
  std::unique_ptr<TPopupDataGridX> popup = ShownDropDown(&f.ListSource, "code", "title");
  TSizeGripX* grip = popup->SizeGrip();
  SendMouse(grip, QEvent::MouseButtonPress, TPoint(2, 2), Qt::LeftButton);
  SendMouse(grip, QEvent::MouseMove, TPoint(-400, -400), Qt::LeftButton);
  SendMouse(grip, QEvent::MouseButtonRelease, TPoint(-400, -400));
  QApplication::processEvents();
  EXPECT_LT(popup->Width(), 200) << "the grip sized the drop-down";
  EXPECT_GE(popup->Width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_GE(popup->Height(), GetSystemMetrics(SM_CYHSCROLL));
}

// With the 3-D look the drop-down's edge is raised: light at the top and left, dark at the
// bottom and right. Without it the window has a plain border all round.
TEST(DBLookupGridMessages, TheDropDownsEdgeIsRaised) {
  TLookupForm f;
  std::unique_ptr<TPopupDataGridX> popup = ShownDropDown(&f.ListSource, "code", "title");
  ASSERT_TRUE(popup->Ctl3D());
  const QImage window = popup->Handle()->grab().toImage();
  const Integer w = window.width(), h = window.height();
  using dbgridtest::PixelAt;
  using dbgridtest::Rgb;
  EXPECT_EQ(PixelAt(window, 0, h / 2), Rgb(cl3DLight)) << "left";
  EXPECT_EQ(PixelAt(window, w / 2, 0), Rgb(cl3DLight)) << "top";
  EXPECT_EQ(PixelAt(window, w - 1, h / 2), Rgb(cl3DDkShadow)) << "right";
  EXPECT_EQ(PixelAt(window, w / 2, h - 1), Rgb(cl3DDkShadow)) << "bottom";

  popup->SetCtl3D(false);
  QApplication::processEvents();
  const QImage plain = popup->Handle()->grab().toImage();
  for (const TPoint p : {TPoint(0, h / 2), TPoint(w / 2, 0), TPoint(w - 1, h / 2), TPoint(w / 2, h - 1)})
    EXPECT_EQ(PixelAt(plain, p.X, p.Y), Rgb(clWindowFrame)) << "without the 3-D look, at " << p.X << ", " << p.Y;
}
