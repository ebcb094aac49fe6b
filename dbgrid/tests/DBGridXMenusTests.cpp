// The indicator title's menu and a column's own menu.
#include "DBGridXTestSupport.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXGlobals.h"
#include "platform/ui/Menus.h"
#include <QTimer>

using dbgridtest::TGridForm;

namespace {
// Captions in menu order, separators included as "-".
std::vector<String> Captions(TMenuItem* Parent) {
  std::vector<String> captions;
  for (Integer i = 0; i < Parent->Count(); ++i) captions.push_back(Parent->Items(i)->Caption());
  return captions;
}

// A press and release on the focused grid's indicator title; the menu it drops is closed at
// once.
void PressIndicatorTitle(TCustomDBGridX* Grid) {
  Grid->SetFocus();
  QApplication::processEvents();
  // The timer is queued before the press and fires once events run, closing whatever popup is
  // active then so the press does not wait on the menu.
  QTimer::singleShot(0, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  // Cell 0, 0 is the indicator title; the press lands 3 pixels inside it.
  const TRect cell = Grid->CellRect(0, 0);
  const TPoint p(cell.Left + 3, cell.Top + 3);
  Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
  Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(p));
}

// A bound grid whose indicator title acts as a button and whose only edit action is copy.
struct TMenuForm : TGridForm {
  TMenuForm() {
    Bind();
    Grid->IndicatorTitle()->SetTitleButton(true);
    Grid->SetEditActions({geaCopyX});
  }
  // The shared menu outlives the test: its handler must not reach this test's locals later.
  ~TMenuForm() {
    // The tests narrow IndicatorMenuItems, so it goes back to 63; the shared menu's OnPopup
    // captures test locals and is cleared.
    GlobalGridCenter().IndicatorMenuItems = 63;
    if (DBGridXGlobals().IndicatorMenu) DBGridXGlobals().IndicatorMenu->OnPopup = nullptr;
  }
};
}  // namespace

TEST(DBGridXMenus, TheIndicatorTitleDropsTheEntriesTheCentreChooses) {
  TMenuForm f;
  TPopupMenu* shown = nullptr;
  // The handler builds the default menu, then records which menu actually pops up.
  f.Grid->OnBuildIndicatorTitleMenu = [&shown](TCustomDBGridX* Grid, TPopupMenu*& Menu) {
    Grid->DefaultBuildIndicatorMenu(Menu);
    Menu->OnPopup = [&shown, Menu](TObject*) { shown = Menu; };
  };
  PressIndicatorTitle(f.Grid);
  ASSERT_NE(shown, nullptr) << "a press drops the menu";
  EXPECT_EQ(Captions(shown->Items()),
            (std::vector<String>{"Visible columns", "剪切", "拷贝", "粘贴", "删除", "全选"}));
  EXPECT_TRUE(shown->Items()->Items(2)->Enabled()) << "copy is among the edit actions";
  EXPECT_FALSE(shown->Items()->Items(1)->Enabled()) << "cut is not";
  EXPECT_FALSE(f.Grid->IndicatorTitlePressed()) << "the title comes back up";

  // From the captions asserted here and in the next test, bit 1 keeps the visible-columns entry
  // and bit 4 keeps copy.
  GlobalGridCenter().IndicatorMenuItems = 1 | 4;
  shown = nullptr;
  PressIndicatorTitle(f.Grid);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(Captions(shown->Items()), (std::vector<String>{"Visible columns", "拷贝"}));

  // The visible-columns entry lists the columns and hides or shows them; the last visible
  // column stays.
  TMenuItem* columns = shown->Items()->Items(0);
  EXPECT_EQ(Captions(columns), (std::vector<String>{"id", "name", "base", "bonus", "flag", "qty"}));
  TColumnX* name = f.Grid->Columns()->Items(1);
  // Entry 1 of the submenu is the name column; clicking it hides that column.
  columns->Items(1)->Click();
  EXPECT_FALSE(name->Visible());
  // The next press builds the menu again, now with name unchecked, and a click shows it again.
  PressIndicatorTitle(f.Grid);
  EXPECT_FALSE(shown->Items()->Items(0)->Items(1)->Checked());
  shown->Items()->Items(0)->Items(1)->Click();
  EXPECT_TRUE(name->Visible());
}

TEST(DBGridXMenus, TheMenuEventAddsEntriesAndTheGridsOwnMenuFollowsASeparator) {
  TMenuForm f;
  GlobalGridCenter().IndicatorMenuItems = 4;
  // The grid's own menu holds one item with many properties set, so the test can check what the
  // shown copy of it carries.
  TPopupMenu own(f.Form);
  auto* print = new TMenuItem(&own);
  print->SetCaption(QStringLiteral("打印"));
  Integer measured = 0;
  print->OnMeasureItem = [&measured](TObject*, TCanvas*, Integer&, Integer& Height) { measured = Height = 40; };
  print->SetAutoHotkeys(maAutomatic);
  print->SetAutoLineReduction(maManual);
  print->SetBreak(mbBarBreak);
  print->SetHelpContext(7);
  TImageList images(f.Form);
  print->SetSubMenuImages(&images);
  TBitmap glyph(4, 4);
  glyph.Canvas()->Brush()->SetColor(clLime);
  glyph.Canvas()->FillRect(TRect(0, 0, 4, 4));
  print->SetBitmap(&glyph);
  QStringList drawn;
  print->OnDrawItem = [&drawn](TObject*, TCanvas*, TRect, bool Selected) {
    drawn << (Selected ? "plain selected" : "plain");
  };
  print->OnAdvancedDrawItem = [&drawn](TObject*, TCanvas*, TRect, TOwnerDrawState) { drawn << "advanced"; };
  own.Items()->Add(print);
  // The grid's own menu comes after a separator, ahead of entries added by the event.
  f.Grid->IndicatorTitle()->SetDropdownMenu(&own);
  TPopupMenu* shown = nullptr;
  bool exported = false;
  f.Grid->OnBuildIndicatorTitleMenu = [&](TCustomDBGridX* Grid, TPopupMenu*& Menu) {
    Grid->DefaultBuildIndicatorMenu(Menu);
    auto* item = new TMenuItem(Menu);
    item->SetCaption(QStringLiteral("导出"));
    item->OnClick = [&exported](TObject*) { exported = true; };
    Menu->Items()->Add(item);
    Menu->OnPopup = [&shown, Menu](TObject*) { shown = Menu; };
  };
  PressIndicatorTitle(f.Grid);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(Captions(shown->Items()), (std::vector<String>{"拷贝", "-", "打印", "导出"}));
  // Entry 2 is the copy of print, not the print item itself.
  TMenuItem* copy = shown->Items()->Items(2);
  ASSERT_TRUE(copy->OnMeasureItem) << "the copy measures as its original";
  Integer width = 10, height = 10;
  // The copy calls the original's measure handler, which sets the height to 40.
  copy->OnMeasureItem(copy, nullptr, width, height);
  EXPECT_EQ(measured, 40);
  EXPECT_EQ(copy->AutoHotkeys(), maAutomatic);
  EXPECT_EQ(copy->AutoLineReduction(), maManual);
  EXPECT_EQ(copy->Break(), mbBarBreak);
  EXPECT_EQ(copy->HelpContext(), 7);
  EXPECT_EQ(copy->SubMenuImages(), &images);
  ASSERT_TRUE(copy->HasBitmap());
  // A distinct bitmap object with the original's pixels.
  EXPECT_NE(copy->Bitmap(), print->Bitmap()) << "a bitmap of its own";
  EXPECT_EQ(copy->Bitmap()->Canvas()->Pixel(1, 1), clLime);
  // The copy draws itself through the original's handlers: the advanced one first, the plain
  // one when it is the only one.
  copy->AdvancedDrawItem(nullptr, TRect(0, 0, 10, 10), {odSelected});
  copy->OnAdvancedDrawItem = nullptr;
  ASSERT_TRUE(copy->OwnerDraw());
  copy->AdvancedDrawItem(nullptr, TRect(0, 0, 10, 10), {odSelected});
  EXPECT_EQ(drawn, (QStringList{"advanced", "plain selected"}));
  shown->Items()->Items(3)->Click();
  EXPECT_TRUE(exported);

  f.Grid->IndicatorTitle()->SetUseGlobalMenu(false);
  f.Grid->IndicatorTitle()->SetDropdownMenu(nullptr);
  f.Grid->OnBuildIndicatorTitleMenu = nullptr;
  TPopupMenu* built = nullptr;
  // built starts as nullptr and the default build creates the menu into it.
  f.Grid->DefaultBuildIndicatorMenu(built);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->Items()->Count(), 0) << "nothing of the shared menu, nothing of its own";
}

TEST(DBGridXMenus, ARightClickInAColumnsCellsShowsItsMenu) {
  TGridForm f;
  f.Bind();
  TPopupMenu menu(f.Form);
  TComponent* shownFor = nullptr;
  // PopupComponent tells which component the menu popped up for.
  menu.OnPopup = [&](TObject*) { shownFor = menu.PopupComponent(); };
  f.Grid->Columns()->Items(1)->SetPopupMenu(&menu);
  const auto rightClick = [&f](Integer ACol, Integer ARow) {
    const TRect cell = f.Grid->CellRect(ACol, ARow);
    const TPoint p(cell.Left + 3, cell.Top + 3);
    f.Grid->Perform(WM_RBUTTONDOWN, MK_RBUTTON, PointToLParam(p));
    f.Grid->Perform(WM_RBUTTONUP, 0, PointToLParam(p));
  };
  // Grid column 0 is the indicator, so column 1 of the collection is grid column 2 and grid column
  // 1 is another column.
  rightClick(1, f.Grid->HeaderRowCount() + 1);
  EXPECT_EQ(shownFor, nullptr) << "another column's cell";
  rightClick(0, f.Grid->HeaderRowCount() + 1);
  EXPECT_EQ(shownFor, nullptr) << "the indicator";
  rightClick(2, f.Grid->HeaderRowCount() + 1);
  EXPECT_EQ(shownFor, f.Grid);
  shownFor = nullptr;
  menu.SetAutoPopup(false);
  // Row 0 is the title row; with AutoPopup off no popup comes at all.
  rightClick(2, 0);
  EXPECT_EQ(shownFor, nullptr) << "a menu that does not pop up by itself";
}

TEST(DBGridXMenus, AFreedMenuIsForgottenByTheIndicatorTitleAndTheColumn) {
  TGridForm f;
  f.Bind();
  f.Grid->IndicatorTitle()->SetTitleButton(true);
  // With no owner these menus are freed only by the deletes below.
  auto* titleMenu = new TPopupMenu(nullptr);
  auto* columnMenu = new TPopupMenu(nullptr);
  f.Grid->IndicatorTitle()->SetDropdownMenu(titleMenu);
  f.Grid->Columns()->Items(1)->SetPopupMenu(columnMenu);
  delete titleMenu;
  delete columnMenu;
  EXPECT_EQ(f.Grid->IndicatorTitle()->DropdownMenu(), nullptr);
  EXPECT_EQ(f.Grid->Columns()->Items(1)->PopupMenu(), nullptr);
  // Neither a right click in the column's cells nor the indicator title reaches a freed menu.
  const TRect cell = f.Grid->CellRect(2, f.Grid->HeaderRowCount());
  const TPoint p(cell.Left + 3, cell.Top + 3);
  f.Grid->Perform(WM_RBUTTONDOWN, MK_RBUTTON, PointToLParam(p));
  // The right-button release is handled and returns 0 with no menu to reach.
  EXPECT_EQ(f.Grid->Perform(WM_RBUTTONUP, 0, PointToLParam(p)), 0);
  // The indicator press must not reach the freed menu; the test passes if it returns.
  PressIndicatorTitle(f.Grid);
}
