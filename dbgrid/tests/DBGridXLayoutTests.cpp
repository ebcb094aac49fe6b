// The layout rebuild: frozen and hidden columns, fitting widths, row heights, scaling, the
// locks and deferred requests, cell classification and the multi-level title tree.
#include "DBGridXTestSupport.h"
#include "platform/ui/StdCtrls.h"
#include <QKeyEvent>
#include <memory>

using dbgridtest::TGridForm;

namespace {
// Height of a two-letter sample in the given font on a new canvas; the expected row and title
// heights below are built from it.
Integer TextHeightOf(TFont* Font) {
  TCanvas canvas;
  canvas.SetFont(Font);
  return canvas.TextHeight("Wg");
}

void AddColumns(TDBGridX* Grid, std::initializer_list<const char*> Fields) {
  for (const char* name : Fields) Grid->Columns()->Add()->SetFieldName(name);
}
}  // namespace

TEST(DBGridXLayout, FrozenColumnsCountHiddenColumnsAtTheEdge) {
  TGridForm f;
  f.Bind();
  AddColumns(f.Grid, {"id", "name", "base", "bonus"});
  f.Grid->Columns()->Items(0)->SetVisible(false);
  // Column 0 is hidden, so two frozen visible columns need three fixed grid columns counting the
  // indicator.
  f.Grid->SetFrozenCols(2);
  EXPECT_EQ(f.Grid->FixedCols(), 3) << "indicator, the hidden column and one visible column";
  EXPECT_EQ(f.Grid->FrozenColCount(), 2);
  EXPECT_EQ(f.Grid->VisibleColumns()->Count(), 3);
  struct Case {
    bool colLines;
    Integer hiddenWidth;
  };
  // A hidden fixed column has width -1 when column lines are shown and 0 when they are not.
  for (const Case& c : {Case{true, -1}, Case{false, 0}}) {
    TDBGridOptions options = f.Grid->Options();
    if (c.colLines) options.Include(dgColLines);
    else options.Exclude(dgColLines);
    f.Grid->SetOptions(options);
    EXPECT_EQ(f.Grid->ColWidths(1), c.hiddenWidth) << c.colLines;
    EXPECT_EQ(f.Grid->ColWidths(2), f.Grid->Columns()->Items(1)->Width());
  }
}

TEST(DBGridXLayout, AutoFitSharesTheFreeWidth) {
  struct Case {
    const char* what;
    std::vector<Integer> design;
    Integer maxWidth0;
    std::vector<Integer> expected;
  };
  // Worked case two: column 0 is capped at 50, the other 350 of the 400 is shared 100:200, giving
  // 116.67 and 233.33, which round to 117 and 233 and add up to 350 again.
  for (const Case& c : std::initializer_list<Case>{
           {"by design widths", {100, 100, 200}, 0, {100, 100, 200}},
           {"a capped column", {100, 100, 200}, 50, {50, 117, 233}},
           {"design widths 0 leave widths alone", {0, 0, 0}, 0, {}},
       }) {
    TGridForm f(300, 200);
    f.Bind();
    AddColumns(f.Grid, {"name", "base", "bonus"});
    // With no indicator and no column lines, the whole 400 goes to the three columns.
    f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgColLines, dgIndicator});
    // The minimum fit width of 400 is larger than the 300-wide form, so the columns share 400.
    f.Grid->SetMinAutoFitWidth(400);
    // Distinct starting widths of 40, 41 and 42 let the last case show that they were left as they
    // were.
    for (Integer i = 0; i < 3; ++i) f.Grid->Columns()->Items(i)->SetWidth(40 + i);
    f.Grid->SetAutoFitColWidths(true);
    for (Integer i = 0; i < 3; ++i) {
      f.Grid->Columns()->Items(i)->SetDesignWidth(c.design[size_t(i)]);
      f.Grid->Columns()->Items(i)->SetMaxWidth(i == 0 ? c.maxWidth0 : 0);
    }
    std::vector<Integer> before;
    for (Integer i = 0; i < 3; ++i) before.push_back(f.Grid->Columns()->Items(i)->Width());
    f.Grid->RequestLayout();
    std::vector<Integer> widths;
    for (Integer i = 0; i < 3; ++i) widths.push_back(f.Grid->Columns()->Items(i)->Width());
    EXPECT_EQ(widths, c.design[0] == 0 ? before : c.expected) << c.what;
  }
}

TEST(DBGridXLayout, RowHeightFitsWholeTextLines) {
  TGridForm f;
  f.Bind();
  const Integer text = TextHeightOf(f.Grid->Font());
  const Integer border = 3 + f.Grid->GridLineWidth();
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghFitRowHeightToText});
  struct Case {
    Integer height;
    Integer lines;
  };
  // With text 16: case one asks for border+24 and gets one line, case two asks for border+27 and
  // gets two; each result is border plus a whole number of lines.
  for (const Case& c : {Case{border + text + text / 2, 1}, Case{border + text + (2 * text) / 3 + 1, 2}}) {
    // RowLines and RowHeight are set under one layout lock, so the rebuild at unlock sees both
    // values together.
    f.Grid->LockLayout();
    f.Grid->SetRowLines(0);
    f.Grid->SetRowHeight(c.height);
    f.Grid->UnlockLayout();
    EXPECT_EQ(f.Grid->StdRowHeight(), border + c.lines * text) << c.height;
    EXPECT_EQ(f.Grid->RowLines(), c.lines);
  }
}

TEST(DBGridXLayout, FontChangesRebuildRowAndTitleHeights) {
  TGridForm f;
  f.Bind();
  const Integer row = f.Grid->RowHeights(1);
  // The font is enlarged in place; processEvents lets the grid react before the row heights are
  // read.
  f.Grid->Font()->SetSize(f.Grid->Font()->Size() * 2);
  QApplication::processEvents();
  EXPECT_GT(f.Grid->StdRowHeight(), row);
  EXPECT_EQ(f.Grid->RowHeights(1), f.Grid->StdRowHeight()) << "data rows take the taller font's height";

  // With ParentFont and ParentColor on, the grid follows the form's font and colour; title and
  // footer are checked against the form below.
  f.Grid->SetParentFont(true);
  f.Grid->SetParentColor(true);
  QApplication::processEvents();
  const Integer title = f.Grid->RowHeights(0);
  f.Form->Font()->SetSize(f.Form->Font()->Size() * 3);
  f.Form->SetColor(clYellow);
  QApplication::processEvents();
  EXPECT_EQ(f.Grid->TitleFont()->Size(), f.Form->Font()->Size()) << "titles follow the parent's font";
  EXPECT_EQ(f.Grid->FooterFont()->Size(), f.Form->Font()->Size());
  EXPECT_GT(f.Grid->RowHeights(0), title);
  EXPECT_EQ(f.Grid->RowHeights(1), f.Grid->StdRowHeight());
  EXPECT_EQ(f.Grid->FooterColor(), clYellow) << "footers follow the parent's colour";
}

TEST(DBGridXLayout, ChangeScaleKeepsTheTotalExact) {
  TGridForm f;
  f.Bind();
  AddColumns(f.Grid, {"id", "name", "base", "bonus"});
  for (Integer i = 0; i < 4; ++i) f.Grid->Columns()->Items(i)->SetWidth(33);
  // Each 33 scales to 49.5; the total 132 scales to exactly 198, and the columns alternate 50 and
  // 49 so the sum matches it.
  f.Grid->ChangeScale(3, 2);
  std::vector<Integer> widths;
  for (Integer i = 0; i < 4; ++i) widths.push_back(f.Grid->Columns()->Items(i)->Width());
  EXPECT_EQ(widths, (std::vector<Integer>{50, 49, 50, 49}));
}

TEST(DBGridXLayout, CellTypesCoverEveryArea) {
  TGridForm f;
  f.Bind();
  f.Grid->STFilter()->SetVisible(true);
  f.Grid->SetFooterRowCount(2);
  // A negative count is no count: the footer rows stay.
  f.Grid->SetFooterRowCount(-1);
  ASSERT_EQ(f.Grid->FooterRowCount(), 2);
  f.Grid->RequestLayout();
  // RowCount covers the title, filter and data rows; footer rows lie at RowCount and after it.
  const Integer data = f.Grid->RowCount();
  ASSERT_GT(data, 3);
  struct Case {
    Integer col, row;
    TCellAreaColX colKind;
    TCellAreaRowX rowKind;
    Integer dataCol, dataRow;
  };
  // Rows: 0 is the title, 1 the filter row, 2 the first data row; data row numbers start at 0
  // there, so grid row data-1 is data row data-3. Grid column c is data column c-1.
  for (const Case& c : std::initializer_list<Case>{{0, 0, cacIndicator, carTitle, 0, 0},
                                                   {1, 0, cacData, carTitle, 0, 0},
                                                   {2, 1, cacData, carFilter, 1, 0},
                                                   {3, 2, cacData, carData, 2, 0},
                                                   {0, data - 1, cacIndicator, carData, 0, data - 3},
                                                   {1, data, cacData, carFooter, 0, 0},
                                                   {1, data + 1, cacData, carFooter, 0, 1}}) {
    // Filled with -9 first, so an out parameter the call never writes shows up as a mismatch.
    Integer dataCol = -9, dataRow = -9;
    const TCellTypeX type = f.Grid->GetCellType(c.col, c.row, dataCol, dataRow);
    EXPECT_EQ(type, (TCellTypeX{c.colKind, c.rowKind})) << c.col << "," << c.row;
    EXPECT_EQ(dataCol, c.dataCol) << c.col << "," << c.row;
    EXPECT_EQ(dataRow, c.dataRow) << c.col << "," << c.row;
  }
  Integer dc = 0, dr = 0;
  // One row past the last footer and row -1 both throw.
  EXPECT_THROW(f.Grid->GetCellType(1, data + 2, dc, dr), Exception);
  EXPECT_THROW(f.Grid->GetCellType(1, -1, dc, dr), Exception);
}

TEST(DBGridXLayout, LocksRebuildOnceAtTheOutermostUnlock) {
  TGridForm f;
  f.Bind();
  TDBGridX* g = f.Grid;
  const Integer rebuilds = g->LayoutRebuilds();
  // Counts the column collection's BeginUpdate calls, to show that the nested locks open one
  // update in total.
  const Integer updates = g->Columns()->BeginUpdateCalls();
  g->LockLayout();
  g->LockLayout();
  g->Columns()->Add()->SetFieldName("name");
  // The inner unlock does not rebuild; only the outermost one does, once.
  g->UnlockLayout();
  EXPECT_EQ(g->LayoutRebuilds(), rebuilds);
  g->UnlockLayout();
  EXPECT_EQ(g->LayoutRebuilds(), rebuilds + 1);
  EXPECT_EQ(g->Columns()->BeginUpdateCalls(), updates + 1);
  EXPECT_EQ(g->LayoutLock(), 0);
  EXPECT_EQ(g->UpdateLock(), 0);

  g->LockUpdates();
  // While only the update lock is held, AcquireLayoutLock returns false.
  EXPECT_FALSE(g->AcquireLayoutLock()) << "an update lock alone refuses the layout lock";
  g->UnlockUpdates();

  // Two deferred requests leave one message; each gives back only the lock its caller held.
  for (int i = 0; i < 2; ++i) {
    // Each request gives back the layout lock taken just before it, and the second request posts
    // no second message.
    g->LockLayout();
    g->RequestDeferredLayout();
  }
  EXPECT_TRUE(HasPendingMessage(g, TCustomDBGridX::WM_DEFERRED_LAYOUT));
  EXPECT_EQ(g->LayoutLock(), 0);
  EXPECT_EQ(g->UpdateLock(), 0);
  g->RequestDeferredLayout();
  EXPECT_EQ(g->UpdateLock(), 0) << "a request without a lock lowers nothing";
  const Integer beforeMessage = g->LayoutRebuilds();
  QApplication::processEvents();
  EXPECT_EQ(g->LayoutRebuilds(), beforeMessage + 1);

  // A request arriving while a lock is held keeps the counters and is not posted again.
  g->LockLayout();
  // Handled under a held lock, the message leaves both counters at 1 and is not posted again; the
  // rebuild waits for UnlockLayout.
  g->Perform(TCustomDBGridX::WM_DEFERRED_LAYOUT, 0, 0);
  EXPECT_EQ(g->LayoutLock(), 1);
  EXPECT_EQ(g->UpdateLock(), 1);
  EXPECT_FALSE(HasPendingMessage(g, TCustomDBGridX::WM_DEFERRED_LAYOUT));
  const Integer beforeUnlock = g->LayoutRebuilds();
  g->UnlockLayout();
  EXPECT_EQ(g->LayoutRebuilds(), beforeUnlock + 1);

  // Under an update lock alone, the last unlock does the rebuild the message asked for.
  g->LockUpdates();
  // Under an update lock alone, the message records that a rebuild is pending instead of doing it,
  // and UnlockUpdates does it.
  g->Perform(TCustomDBGridX::WM_DEFERRED_LAYOUT, 0, 0);
  EXPECT_EQ(g->LayoutRebuilds(), beforeUnlock + 1);
  g->UnlockUpdates();
  EXPECT_EQ(g->LayoutRebuilds(), beforeUnlock + 2);
  g->LockUpdates();
  g->UnlockUpdates();
  EXPECT_EQ(g->LayoutRebuilds(), beforeUnlock + 2) << "nothing pending, nothing rebuilt";
}

// Columns made in one batch of the column collection are laid out once, when the batch
// ends, and look as if each had been laid out as it was made: titles, widths, footers.
TEST(DBGridXLayout, ColumnsMadeInABatchLayOutOnceAsIfOneByOne) {
  struct Made {
    QImage Painted;
    std::vector<Integer> Widths;
    std::vector<String> Footers;
    Integer TitleHeight = 0;
    Integer Rebuilds = 0;
    Integer CountInBatch = 0;
  };
  // Builds one grid either inside a BeginUpdate/EndUpdate batch or column by column, optionally
  // with the query closed while the columns are made, and returns what the grid shows afterwards.
  const auto make = [](bool Batched, bool OpenWhileMade) {
    TGridForm f(600, 200);
    if (!OpenWhileMade) f.Query.Close();
    f.Bind();
    TDBGridX* g = f.Grid;
    g->SetUseMultiTitle(true);
    g->SetFooterRowCount(1);
    g->SumList()->SetActive(true);
    const Integer before = g->LayoutRebuilds();
    const Integer defaults = g->Columns()->Count();
    if (Batched) g->Columns()->BeginUpdate();
    TColumnX* last = nullptr;
    struct Spec {
      const char* Field;
      const char* Title;
      Integer Width;
      bool Visible;
      TFooterValueType Footer;
    };
    // The hidden "qty" column sits between two visible bands of "Pay", so the batch has to keep it
    // inside the band.
    for (const Spec& s : {Spec{"name", "Name", 70, true, fvtCount}, Spec{"base", "Pay|Base", 80, true, fvtSum},
                          Spec{"qty", "Pay|Hidden", 40, false, fvtSum}, Spec{"bonus", "Pay|Bonus", 60, true, fvtSum}}) {
      TColumnX* column = g->Columns()->Add();
      column->SetFieldName(s.Field);
      column->Title()->SetCaption(s.Title);
      column->SetVisible(s.Visible);
      column->SetWidth(s.Width);
      column->Footer()->SetValueType(s.Footer);
      column->SetDisplayFormat("0.00");
      column->Footer()->SetDisplayFormat("0.0");
      last = column;
    }
    // Within the batch the default columns the grid made for the fields are still there;
    // without it each new column's layout has dropped them.
    const Integer countInBatch = g->Columns()->Count() - (Batched ? defaults : 0);
    // The last caption is changed after the column was added, so the result must show the later
    // title in both ways.
    last->Title()->SetCaption("Pay|Extra");
    if (Batched) g->Columns()->EndUpdate();
    Made made;
    made.CountInBatch = countInBatch;
    made.Rebuilds = g->LayoutRebuilds() - before;
    // When the query was closed while the columns were made, it is opened before painting so both
    // runs paint data.
    if (!OpenWhileMade) f.Query.Open();
    made.Painted = f.Grab();
    for (Integer i = 0; i < g->ColCount(); ++i) made.Widths.push_back(g->ColWidths(i));
    for (Integer i = 0; i < g->Columns()->Count(); ++i) made.Footers.push_back(g->FooterValueText(0, i));
    made.TitleHeight = g->TitleRowHeight();
    return made;
  };
  for (const bool open : {true, false}) {
    const Made oneByOne = make(false, open);
    const Made batched = make(true, open);
    EXPECT_EQ(batched.Rebuilds, 1) << open;
    EXPECT_EQ(batched.CountInBatch, 4) << open;
    EXPECT_EQ(oneByOne.CountInBatch, 4) << open;
    EXPECT_GT(oneByOne.Rebuilds, 4) << open;
    EXPECT_EQ(batched.Widths, oneByOne.Widths) << open;
    EXPECT_EQ(batched.Footers, oneByOne.Footers) << open;
    EXPECT_EQ(batched.Footers, (std::vector<String>{"3.0", "6000.5", "10.0", "40.0"})) << open;
    EXPECT_EQ(batched.TitleHeight, oneByOne.TitleHeight) << open;
    // The painted images are compared pixel for pixel, so any difference in titles, widths or
    // footers fails this check.
    EXPECT_TRUE(batched.Painted == oneByOne.Painted) << open;
  }
}

namespace {
// "Caption(children) ..." of the tree under Node.
QString Describe(const THeadTreeNode* Node) {
  QStringList parts;
  for (const THeadTreeNode* child : Node->Children())
    parts << (child->FirstChild ? child->Caption + "(" + Describe(child) + ")" : child->Caption);
  return parts.join(u' ');
}
}  // namespace

TEST(DBGridXTitleTree, CaptionsBuildBandsOverNeighbours) {
  struct Case {
    std::vector<const char*> captions;
    std::vector<bool> visible;
    const char* expected;
  };
  // Empty segments are ignored, a hidden column keeps its band whole, equal captions that are not
  // neighbours make separate bands, and "B|c" stays joined beside a one-level neighbour but splits
  // beside "B|d".
  for (const Case& c : std::initializer_list<Case>{
           {{"Pay|Base", "Pay|Bonus", "Name"}, {}, "Pay(Base Bonus) Name"},
           {{"A||B"}, {}, "A(B)"},
           {{"|A|B|"}, {}, "A(B)"},
           {{"A|x", "A|z", "A|y"}, {true, false, true}, "A(x z y)"},
           {{"A|x", "B|z", "A|y"}, {true, false, true}, "A(x) B(z) A(y)"},
           {{"A|B", "A"}, {}, "A(B )"},
           {{"A|B|c", "B"}, {}, "A(B|c) B"},
           {{"A|B|c", "B|d"}, {}, "A(B(c)) B(d)"},
           {{"Name", "Base"}, {}, "Name Base"},
       }) {
    TGridForm f;
    f.Bind();
    for (size_t i = 0; i < c.captions.size(); ++i) {
      TColumnX* column = f.Grid->Columns()->Add();
      column->SetFieldName("name");
      column->Title()->SetCaption(c.captions[i]);
      // Each column gets its own width, 50 plus its index.
      column->SetWidth(50 + Integer(i));
      if (!c.visible.empty()) column->SetVisible(c.visible[i]);
    }
    f.Grid->SetUseMultiTitle(true);
    EXPECT_EQ(Describe(f.Grid->TitleTreeRoot()), c.expected) << c.captions[0];
    EXPECT_EQ(f.Grid->TitleTreeRoot()->Caption, "Root");
    // Laying out again has to give the same tree, not add a second copy.
    f.Grid->RequestLayout();
    EXPECT_EQ(Describe(f.Grid->TitleTreeRoot()), c.expected) << "rebuilt twice";
  }
}

TEST(DBGridXTitleTree, BandWidthsAndHeightsFollowTheColumns) {
  TGridForm f;
  f.Bind();
  for (const char* caption : {"Pay|Base", "Pay|Hidden", "Pay|Bonus", "Name"}) {
    TColumnX* column = f.Grid->Columns()->Add();
    column->SetFieldName("name");
    column->Title()->SetCaption(caption);
    column->SetWidth(60);
  }
  f.Grid->Columns()->Items(1)->SetVisible(false);
  f.Grid->SetUseMultiTitle(true);
  THeadTreeNode* root = f.Grid->TitleTreeRoot();
  const std::vector<THeadTreeNode*> top = root->Children();
  ASSERT_EQ(top.size(), 2u);
  THeadTreeNode* pay = top[0];
  // The hidden column adds nothing to the band: 60 + 60 + 1 = 121.
  EXPECT_EQ(pay->BandWidth, 60 + 60 + 1) << "two visible columns and the line between them";
  const Integer text = TextHeightOf(f.Grid->TitleFont());
  const Integer leafText = text + f.Grid->VTitleMargin();
  EXPECT_EQ(root->BandHeight, 2 * leafText);
  EXPECT_EQ(pay->BandHeight, leafText);
  for (THeadTreeNode* leaf : pay->Children()) EXPECT_EQ(leaf->BandHeight, leafText);
  // The "Name" leaf has no band above it, so it spans both levels.
  EXPECT_EQ(top[1]->BandHeight, 2 * leafText) << "a leaf reaches down from the top";
  EXPECT_EQ(f.Grid->TitleRowHeight(), 2 * leafText - 1);

  // A separate tree made by hand checks the node operations without the grid.
  THeadTreeNode scratch("Root", 0, 0);
  THeadTreeNode* a = scratch.AppendChild(&scratch, "a", 10, 5);
  THeadTreeNode other("Other", 0, 0);
  // Inserting after a node that belongs to another tree throws.
  EXPECT_THROW(scratch.InsertAfter(&other, "x", 1, 1), Exception);
  THeadTreeNode* b = scratch.AppendChild(&scratch, "b", 10, 5);
  // The failed grouping leaves the tree as it was, as "a b".
  EXPECT_THROW(scratch.GroupSiblings(b, a, "g", 1), Exception) << "a run must go forward in its ring";
  EXPECT_EQ(Describe(&scratch), "a b");
}

TEST(DBGridXLayout, AnExternalHorizontalBarFollowsKeyboardScrollingToItsEnd) {
  TGridForm f(300, 150);
  for (const char* name : {"id", "name", "base", "bonus", "flag", "qty", "name", "base"})
    f.AddColumn(name, 90);
  f.Bind();
  auto* bar = new TScrollBar(f.Form);
  bar->SetParent(f.Form);
  bar->SetBounds(10, 170, 300, 16);
  // Smooth stepping is off, so the bar's position follows the grid's left column.
  f.Grid->HorzScrollBar()->SetSmoothStep(false);
  f.Grid->HorzScrollBar()->SetExtScrollBar(bar);
  Integer moves = 0;
  f.Grid->OnTopLeftChanged = [&moves](TObject*) { ++moves; };
  f.Grid->SetFocus();
  const auto key = [&f](int QtKey) {
    QKeyEvent press(QEvent::KeyPress, QtKey, Qt::NoModifier);
    QApplication::sendEvent(f.Grid->Handle(), &press);
  };
  key(Qt::Key_End);
  // After End, the bar's position equals its maximum, and Home brings the left column back to the
  // first non-fixed column and the bar to 0.
  EXPECT_EQ(bar->Max(), 127);
  EXPECT_GT(f.Grid->LeftCol(), f.Grid->FixedCols());
  EXPECT_EQ(bar->Position(), 127) << "the last left column puts the thumb at the end";
  EXPECT_GT(moves, 0);
  key(Qt::Key_Home);
  EXPECT_EQ(f.Grid->LeftCol(), f.Grid->FixedCols());
  EXPECT_EQ(bar->Position(), 0);
}

TEST(DBGridXLayout, AnExternalBarThatGoesFirstIsDroppedUntouchedAndAnotherCanFollow) {
  TGridForm f(300, 150);
  for (const char* name : {"id", "name", "base", "bonus", "flag", "qty", "name", "base"})
    f.AddColumn(name, 90);
  f.Bind();
  f.Grid->HorzScrollBar()->SetSmoothStep(false);
  auto* bar = new TScrollBar(f.Form);
  bar->SetParent(f.Form);
  // The bar's own handler holds something: it goes with the bar, not into what is left of it.
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = held;
  // The new handler keeps the shared_ptr alive and calls the bar's previous handler; once held is
  // reset, only this handler owns it.
  bar->WindowProc = [held, own = bar->WindowProc](TMessage& Message) { own(Message); };
  held.reset();
  f.Grid->HorzScrollBar()->SetExtScrollBar(bar);
  // The bar is deleted while still attached, and the grid has to forget it.
  delete bar;
  EXPECT_EQ(f.Grid->HorzScrollBar()->ExtScrollBar(), nullptr);
  // The pointer expiring shows that the handler, with what it captured, was destroyed along with
  // the bar.
  EXPECT_TRUE(watch.expired()) << "the bar's handler is let go, not put back into a bar that has gone";

  auto* next = new TScrollBar(f.Form);
  next->SetParent(f.Form);
  next->SetBounds(10, 170, 300, 16);
  // Attaching a second bar after the first was dropped works, and End moves its position past 0.
  f.Grid->HorzScrollBar()->SetExtScrollBar(next);
  f.Grid->SetFocus();
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(f.Grid->Handle(), &end);
  EXPECT_GT(next->Position(), 0) << "the next bar follows the grid";
}
