// Columns: binding to fields, the assigned-value rule, write-through of default columns,
// the layout stream and the interceptors.
#include "DBGridXPaintTestSupport.h"
#include "dbgrid/DBGridXInplaceEdit.h"
#include "dbgrid/DBGridXInterceptors.h"
#include "dbgrid/DBLookupGridX.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <climits>
#include <vector>
#include <functional>
#include <csignal>
#include <sys/resource.h>

using dbgridtest::TGridForm;
using dbgridtest::TRepaintWatch;

namespace {
// Lowers the process's file-size limit for a scope; writes beyond it fail instead of
// raising the signal.
class TFileSizeLimit {
public:
  // Tests the grid's columns: how default columns follow the bound fields and write back to them,
  // and how a setting falls back to the grid, the field or ColumnDefValues until it is assigned.
  // They also cover what Assign copies, sort markers and their numbers, which setters repaint or
  // lay out the grid, and the layout stream that saves columns and refuses malformed input. Most
  // tests build a TGridForm and call Bind before checking bound columns. The namespace helpers
  // Customise, Describe, SavedLayout and LoadSavedColumns set every stored property, turn a column
  // into a list of comparable strings, and carry a layout from one form to another. TFileSizeLimit
  // lowers the file-size limit for one scope so that a save fails partway through.
  explicit TFileSizeLimit(rlim_t Bytes) {
    getrlimit(RLIMIT_FSIZE, &FSaved);
    FHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FSaved;
    // Only the soft limit is lowered, which needs no privilege; the hard limit stays as it was
    // read.
    limit.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Puts back the limit and the previous handler that the constructor replaced.
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FHandler);
  }
private:
  // The limits as read at construction, restored on destruction.
  rlimit FSaved{};
  // The SIGXFSZ handler in place before it was set to be ignored.
  void (*FHandler)(int) = nullptr;
};
}  // namespace

TEST(DBGridXClass, NewGridHasTheDocumentedDefaults) {
  TGridForm f;
  TDBGridX* g = f.Grid;
  // Both option sets are compared whole through SetToBits, so any default added or dropped changes
  // the value.
  EXPECT_EQ(SetToBits(g->Options(), 13), 3325u);
  EXPECT_EQ(SetToBits(g->OptionsX(), 24), 10027105u);
  // ColCount counts the indicator column as well as the single unbound column a grid without data
  // shows.
  EXPECT_EQ(g->ColCount(), 2);
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->IndicatorColCount(), 1);
  EXPECT_EQ(g->Color(), clWindow);
  EXPECT_EQ(g->FooterColor(), clWindow);
  EXPECT_EQ(g->VTitleMargin(), 10);
  EXPECT_EQ(g->AllowedOperations().Contains(alopAppendX), true);
  // Even and odd colours follow Color until first assigned, then keep their own value.
  g->SetColor(clYellow);
  // Unassigned, EvenRowColor reads Color through, and that read is not stored.
  EXPECT_EQ(g->EvenRowColor(), clYellow);
  EXPECT_FALSE(g->IsEvenRowColorStored());
  // Assigning the value Color already has still makes it the grid's own, so the later Color change
  // no longer reaches it.
  g->SetEvenRowColor(clYellow);
  g->SetColor(clWhite);
  EXPECT_EQ(g->EvenRowColor(), clYellow);
  EXPECT_TRUE(g->IsEvenRowColorStored());
  // OddRowColor was never assigned and still follows Color.
  EXPECT_EQ(g->OddRowColor(), clWhite);
}

TEST(DBGridXColumns, DefaultColumnsFollowTheVisibleFields) {
  TGridForm f;
  // The layout request makes the grid build its columns now rather than on a later event.
  f.Grid->RequestLayout();
  ASSERT_EQ(f.Grid->Columns()->Count(), 1) << "no data source: one unbound column";
  EXPECT_EQ(f.Grid->Columns()->Items(0)->Field(), nullptr);
  f.Bind();
  // Six visible fields give six default columns; ColCount adds the indicator column to make seven.
  ASSERT_EQ(f.Grid->Columns()->Count(), 6);
  EXPECT_FALSE(f.Grid->Columns()->IsCustomized());
  EXPECT_EQ(f.Grid->Columns()->Items(2)->Field(), f.Field("base"));
  EXPECT_EQ(f.Grid->ColCount(), 7);
  // Hiding a field removes its default column, and the columns after it move up one: flag, at
  // index 4, is now at 3.
  f.Field("bonus")->SetVisible(false);
  ASSERT_EQ(f.Grid->Columns()->Count(), 5);
  EXPECT_EQ(f.Grid->Columns()->Items(3)->Field(), f.Field("flag"));
}

TEST(DBGridXColumns, ColumnsCopiedFromAnotherGridAreItsOwnLayout) {
  TGridForm f;
  f.Bind();
  ASSERT_FALSE(f.Grid->Columns()->IsCustomized());
  TGridForm g;
  g.Bind();
  // Assign marks the target customised even though every source column was a default one.
  g.Grid->Columns()->Assign(f.Grid->Columns());
  EXPECT_TRUE(g.Grid->Columns()->IsCustomized());
  f.Field("bonus")->SetVisible(false);
  g.Field("bonus")->SetVisible(false);
  // Six remain after bonus is hidden, because the copied columns no longer follow field
  // visibility.
  EXPECT_EQ(g.Grid->Columns()->Count(), 6) << "a copied layout no longer follows the fields";
}

TEST(DBGridXColumns, SortMarkedColumnsStandAtTheirSortIndexesKeepingGaps) {
  TGridForm f;
  f.Bind();
  TColumnX* name = f.AddColumn("name", 60);
  TColumnX* base = f.AddColumn("base", 60);
  TColumnX* bonus = f.AddColumn("bonus", 60);
  // With multi-sort marking, several titles keep markers and numbers at the same time.
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghMultiSortMarking});
  // Numbers stored as a form may hold them: 3 and 1, nobody holding 2.
  f.Grid->Columns()->BeginUpdate();
  // Inside BeginUpdate and EndUpdate the numbers are taken as given, 3 and 1, as a form being read
  // would give them.
  for (TColumnX* column : {name, bonus}) column->Title()->SetSortMarker(smDownX);
  name->Title()->SetSortIndex(3);
  bonus->Title()->SetSortIndex(1);
  f.Grid->Columns()->EndUpdate();
  const TColumnsXList& marked = *f.Grid->SortMarkedColumns();
  // The list has one slot per number up to the highest, 3: slot 0 holds number 1 (bonus), slot 1
  // is empty, slot 2 holds number 3 (name).
  ASSERT_EQ(marked.Count(), 3);
  EXPECT_EQ(marked[0], bonus);
  EXPECT_EQ(marked[1], nullptr) << "the gap stays";
  EXPECT_EQ(marked[2], name);
  // A column with no marker has sort index 0.
  EXPECT_EQ(base->Title()->SortIndex(), 0);

  // Leaving multi-sort reduces the markers to one, chosen by sort number rather than position:
  // bonus holds number 1 even though it stands after name.
  f.Grid->SetOptionsX(f.Grid->OptionsX() - TDBGridXOptions{dghMultiSortMarking});
  EXPECT_EQ(bonus->Title()->SortMarker(), smDownX) << "the first in sort order keeps its marker";
  EXPECT_EQ(name->Title()->SortMarker(), smNoneX);
}

// A title shows its number in the sort only while several columns are marked: whenever a
// column's shown number changes, its title is painted again.
TEST(DBGridXColumns, TitlesWhoseSortNumbersChangeArePaintedAgain) {
  struct Case {
    const char* name;
    std::function<void(TDBGridColumnsX*)> act;
    std::vector<Integer> numbers;  // of the columns 0 to 2 afterwards
    std::vector<Integer> repainted;
  };
  const auto title = [](TDBGridColumnsX* Columns, Integer Index) { return Columns->Items(Index)->Title(); };
  // All three start marked 1, 2 and 3. Clearing the middle one gives 1, 0, 2: the third closes the
  // gap and repaints. In the last case, giving column 0 number 3 gives 3, 2, 1: column 2 moves
  // from 3 to 1 and is repainted.
  const std::vector<Case> cases{
      {"the middle marker cleared", [&](TDBGridColumnsX* C) { title(C, 1)->SetSortMarker(smNoneX); }, {1, 0, 2}, {2}},
      {"two of three cleared",
       [&](TDBGridColumnsX* C) {
         // Clearing 3 and then 2 leaves column 0 as the only marker. It keeps number 1 but now
         // shows no number, so it is repainted.
         title(C, 2)->SetSortMarker(smNoneX);
         title(C, 1)->SetSortMarker(smNoneX);
       },
       {1, 0, 0}, {0}},
      {"a second marker", [&](TDBGridColumnsX* C) {
         // Column 0 stays the only marker and shows no number. Marking column 1 again gives it
         // number 2, and column 0 is repainted because it shows its number once more.
         title(C, 1)->SetSortMarker(smNoneX);
         title(C, 2)->SetSortMarker(smNoneX);
         title(C, 1)->SetSortMarker(smUpX);
       }, {1, 2, 0}, {0}},
      {"numbers swapped", [&](TDBGridColumnsX* C) { title(C, 0)->SetSortIndex(3); }, {3, 2, 1}, {2}},
  };
  for (const Case& c : cases) {
    TGridForm f;
    f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghMultiSortMarking});
    for (const char* name : {"name", "base", "bonus"}) f.AddColumn(name, 80);
    f.Bind();
    TDBGridColumnsX* columns = f.Grid->Columns();
    // Markers set one after another take numbers 1, 2 and 3 in column order.
    for (Integer i = 0; i < 3; ++i) title(columns, i)->SetSortMarker(smDownX);
    // The watch starts after the setup, so only repaints caused by the action count.
    TRepaintWatch watch(f.Grid);
    c.act(columns);
    for (Integer i = 0; i < 3; ++i)
      EXPECT_EQ(title(columns, i)->SortIndex(), c.numbers[i]) << c.name << ", column " << i;
    // Only the listed columns are checked; the others may repaint too without failing the test.
    for (Integer i : c.repainted) EXPECT_TRUE(watch.TitleRepainted(columns->Items(i))) << c.name << ", column " << i;
  }
}

namespace {
// A grid that counts how often it lays itself out.
class TLayoutCountingGrid : public TDBGridX {
public:
  using TDBGridX::TDBGridX;
  // Counts every rebuild, including rebuilds made during setup; the test zeroes it just before the
  // click.
  Integer Layouts = 0;
  void RebuildLayout() override {
    ++Layouts;
    TDBGridX::RebuildLayout();
  }
};
}  // namespace

// Under titles of several levels, Ctrl and a click that clear one of several sort markers lay
// the grid out once, for the clicked column; the titles that only show another number are
// painted again without a layout of their own.
TEST(DBGridXColumns, ClearingOneOfSeveralSortMarkersLaysOutAMultiTitleGridOnce) {
  TGridForm f;
  // Hides the form's own grid; the test works only on the counting grid it makes below.
  f.Grid->SetVisible(false);
  auto* grid = new TLayoutCountingGrid(f.Form);
  grid->SetBounds(10, 10, 400, 200);
  grid->SetParent(f.Form);
  grid->SetOptionsX(grid->OptionsX() + TDBGridXOptions{dghMultiSortMarking, dghAutoSortMarking});
  for (const char* name : {"name", "base", "bonus"}) {
    TColumnX* column = grid->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(name));
    column->SetWidth(80);
    // The shared "Pay|" part of each caption gives the columns a common upper title level once
    // multi-titles are on.
    column->Title()->SetCaption(QStringLiteral("Pay|") + QString::fromUtf8(name));
    column->Title()->SetTitleButton(true);
  }
  grid->SetUseMultiTitle(true);
  grid->SetDataSource(&f.Source);
  TDBGridColumnsX* columns = grid->Columns();
  // All three get a marker, so they hold numbers 1, 2 and 3.
  for (Integer i = 0; i < 3; ++i) columns->Items(i)->Title()->SetSortMarker(smUpX);
  // Pending layouts run before the counter is zeroed, so they are not counted against the click.
  QApplication::processEvents();
  grid->Layouts = 0;
  // Row 0 of column 0: the click point is taken near this cell's bottom edge, in the column's own
  // lower title level rather than the shared band above it.
  const TRect title = grid->CellRect(grid->ColumnToGridCol(0), 0);
  const TRect client = grid->ClientRectInWindow();
  // CellRect is relative to the client area, so the client area's offset in the window is added to
  // reach window coordinates.
  const QPointF at(client.Left + title.Left + 5, client.Top + title.Bottom - 3);
  QWidget* window = grid->Handle();
  // Ctrl is held for the click, and the guard releases it even if an assertion leaves the scope
  // early.
  dbgridtest::SendCtrl(grid, true);
  {
    TScopeGuard releaseCtrl([grid] { dbgridtest::SendCtrl(grid, false); });
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The press reports the left button as held and the release reports none, as real mouse
      // events do.
      QMouseEvent e(type, at, window->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ControlModifier);
      QApplication::sendEvent(window, &e);
    }
    QApplication::processEvents();
  }
  // Clearing number 1 moves the other two down to 1 and 2.
  EXPECT_EQ(columns->Items(0)->Title()->SortMarker(), smNoneX);
  EXPECT_EQ(columns->Items(1)->Title()->SortIndex(), 1);
  EXPECT_EQ(columns->Items(2)->Title()->SortIndex(), 2);
  // Exactly one layout for the click; the titles that were renumbered only repaint.
  EXPECT_EQ(grid->Layouts, 1);
}

// ImeMode and ImeName mark the column changed whatever they are given; only a value other
// than the grid's counts as the column's own.
TEST(DBGridXColumns, TheInputMethodSettersMarkTheColumnChangedAndAssignOnlyAnOwnValue) {
  struct Case {
    const char* name;
    TColumnAssignedValueX bit;
    std::function<void(TColumnX*, bool)> set;  // the grid's value, or another
  };
  const std::vector<Case> cases{
      {"ImeMode", cvImeMode,
       [](TColumnX* Column, bool Own) { Column->SetImeMode(Own ? imChinese : Column->Grid()->ImeMode()); }},
      {"ImeName", cvImeName,
       [](TColumnX* Column, bool Own) {
         Column->SetImeName(Own ? QStringLiteral("pinyin") : Column->Grid()->ImeName());
       }},
  };
  for (const Case& c : cases) {
    TGridForm f;
    TColumnX* name = f.AddColumn("name", 80);
    f.Bind();
    TRepaintWatch watch(f.Grid);
    // First the grid's own value: the column is marked changed and repaints, but the value does
    // not become the column's own.
    c.set(name, false);
    EXPECT_FALSE(name->IsAssigned(c.bit)) << c.name << ": the grid's value";
    EXPECT_TRUE(watch.TitleRepainted(name)) << c.name << ": the grid's value";
    // Forgets the first repaint so the second check sees only the repaint from the own value.
    watch.Reset();
    c.set(name, true);
    EXPECT_TRUE(name->IsAssigned(c.bit)) << c.name << ": an own value";
    EXPECT_TRUE(watch.TitleRepainted(name)) << c.name << ": an own value";
  }
}

TEST(DBGridXColumns, PersistentColumnsReplaceDefaultsAndKeepTheirBinding) {
  TGridForm f;
  f.Bind();
  ASSERT_EQ(f.Grid->Columns()->Count(), 6);
  TColumnX* base = f.Grid->Columns()->Add();
  // Upper case on purpose: the field is found regardless of case, and the name is then rewritten
  // with the field's case.
  base->SetFieldName("BASE");
  // The layout drops the six default columns and keeps only the added one.
  f.Grid->RequestLayout();
  ASSERT_EQ(f.Grid->Columns()->Count(), 1) << "a persistent column drops the default ones";
  TColumnX* missing = f.Grid->Columns()->Add();
  // A name that matches no field still makes a persistent column, just an unbound one.
  missing->SetFieldName("nosuch");
  EXPECT_EQ(base->FieldName(), "base") << "the name takes the field's letter case";
  // Closing and reopening the query makes every column bind again by its name.
  f.Query.Close();
  f.Query.Open();
  EXPECT_EQ(base->Field(), f.Field("base"));
  EXPECT_EQ(missing->Field(), nullptr);
  EXPECT_EQ(f.Grid->Columns()->Count(), 2);
  // The data link maps one entry per column, a null entry for the unbound one, and stops using
  // default fields.
  EXPECT_EQ(f.Grid->GridDataLink()->MappedFieldCount(), 2);
  EXPECT_EQ(f.Grid->GridDataLink()->GetFields(1), nullptr);
  EXPECT_FALSE(f.Grid->GridDataLink()->GetDefaultFields());
}

// Adding a column only adds it: the default columns stay until the grid lays itself out
// again, and until then the first column still says the layout is not customised.
TEST(DBGridXColumns, AddedColumnsJoinTheDefaultOnesUntilTheNextLayout) {
  TGridForm f;
  f.Bind();
  TDBGridColumnsX* columns = f.Grid->Columns();
  ASSERT_EQ(columns->Count(), 6);
  // The update holds the layout back until EndUpdate, so the mix of default and added columns can
  // be seen.
  columns->BeginUpdate();
  TColumnX* added = columns->Add();
  added->SetFieldName("base");
  EXPECT_EQ(columns->Count(), 7);
  EXPECT_EQ(columns->Items(6), added);
  // Stored tells the added column from a default one: only the added column is stored.
  EXPECT_TRUE(added->Stored());
  EXPECT_FALSE(columns->Items(0)->Stored());
  EXPECT_FALSE(columns->IsCustomized());
  // EndUpdate runs the delayed layout.
  columns->EndUpdate();
  ASSERT_EQ(columns->Count(), 1) << "the layout drops the default columns";
  EXPECT_EQ(columns->Items(0), added);
  EXPECT_TRUE(columns->IsCustomized());
}

TEST(DBGridXColumns, SettingsReadThroughToTheirFallbackUntilAssigned) {
  TGridForm f;
  f.Bind();
  TColumnX* c = f.Grid->Columns()->Add();
  c->SetFieldName("base");
  // The field's alignment is set first so the Alignment case has a fallback to read.
  f.Field("base")->SetAlignment(taRightJustify);
  struct Case {
    const char* what;
    std::function<bool()> readsFallback;
    std::function<void()> assign;
    std::function<bool()> readsOwn;
  };
  // Each case reads the fallback, assigns an own value, then checks that value holds, in most
  // cases after changing the fallback once more.
  const std::vector<Case> cases{
      {"Color from the grid", [&] { f.Grid->SetColor(clAqua); return c->Color() == clAqua; },
       [&] { c->SetColor(clLime); }, [&] { f.Grid->SetColor(clRed); return c->Color() == clLime; }},
      {"EndEllipsis from ColumnDefValues",
       [&] { f.Grid->ColumnDefValues()->SetEndEllipsis(true); return c->EndEllipsis(); },
       [&] { c->SetEndEllipsis(false); }, [&] { return !c->EndEllipsis(); }},
      {"Alignment from the field", [&] { return c->Alignment() == taRightJustify; },
       [&] { c->SetAlignment(taCenter); },
       [&] { f.Field("base")->SetAlignment(taLeftJustify); return c->Alignment() == taCenter; }},
      {"Title.Alignment from the title defaults",
       [&] { f.Grid->ColumnDefValues()->Title()->SetAlignment(taRightJustify);
             return c->Title()->Alignment() == taRightJustify; },
       [&] { c->Title()->SetAlignment(taCenter); }, [&] { return c->Title()->Alignment() == taCenter; }},
      {"Title.Caption from the field's label", [&] { return c->Title()->Caption() == "base"; },
       [&] { c->Title()->SetCaption("Base pay"); },
       [&] { f.Field("base")->SetDisplayLabel("x"); return c->Title()->Caption() == "Base pay"; }},
      {"Title.Color from the fixed colour", [&] { f.Grid->SetFixedColor(clSilver); return c->Title()->Color() == clSilver; },
       [&] { c->Title()->SetColor(clGray); }, [&] { return c->Title()->Color() == clGray; }},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(k.readsFallback()) << k.what;
    k.assign();
    EXPECT_TRUE(k.readsOwn()) << k.what;
  }
  // An assigned value equal to its fallback is assigned but not stored.
  c->SetReadOnly(false);
  // False is the fallback here: IsAssigned turns true while IsReadOnlyStored stays false.
  EXPECT_TRUE(c->IsAssigned(cvReadOnly));
  EXPECT_FALSE(c->IsReadOnlyStored());
  // Any width different from DefaultWidth is stored; adding 7 only makes sure it differs.
  c->SetWidth(c->DefaultWidth() + 7);
  EXPECT_TRUE(c->IsWidthStored());
  // The title was set to taCenter above, and the defaults still say right justify; setting that
  // value makes the title equal its fallback again.
  c->Title()->SetAlignment(f.Grid->ColumnDefValues()->Title()->Alignment());
  EXPECT_FALSE(c->Title()->IsAlignmentStored());
  // Clears every assigned bit, so Color reads the grid's value again.
  c->ResetAssignedValues();
  EXPECT_EQ(c->AssignedMask(), 0u);
  EXPECT_EQ(c->Color(), f.Grid->Color());
}

// Whether a row has room for a second line of a column's text follows the column's font:
// the grid's while the column has none of its own, then its own, through every change.
TEST(DBGridXColumns, WhetherARowWrapsFollowsTheColumnsFontThroughItsChanges) {
  TGridForm f;
  f.Bind();
  TColumnX* c = f.Grid->Columns()->Add();
  c->SetFieldName("base");
  // The height of one line of the column's font: the grid's row text spacing, the text height of a
  // sample with an ascender and a descender, and both leadings.
  const auto oneLine = [&] {
    TCanvas measure;
    measure.SetFont(c->Font());
    const TTextMetric metrics = measure.TextMetrics();
    return TCustomDBGridX::RowTextSpacing + measure.TextHeight(QStringLiteral("Wg")) + metrics.tmInternalLeading +
           metrics.tmExternalLeading;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"the grid's font", [] {}},
      {"the grid's font made larger", [&] { f.Grid->Font()->SetSize(20); }},
      {"a font of its own", [&] { c->Font()->SetSize(12); }},
      {"its own font made larger", [&] { c->Font()->SetSize(30); }},
      {"its own font made smaller again", [&] { c->Font()->SetSize(12); }},
  };
  Integer previous = 0;
  for (const auto& [what, change] : changes) {
    change();
    const Integer line = oneLine();
    // A row exactly one line high has no room for a second line; one more unit is enough for
    // WrapsInRow.
    EXPECT_FALSE(c->WrapsInRow(line)) << what;
    EXPECT_TRUE(c->WrapsInRow(line + 1)) << what;
    // Every change must give a new line height, so a column still measuring with a stale font
    // fails here.
    EXPECT_NE(line, previous) << what;
    previous = line;
  }
}

TEST(DBGridXColumns, DefaultColumnsWriteThroughToTheirFields) {
  TGridForm f;
  f.Bind();
  // Items(1) is the default column of the name field, and it writes through to that field.
  TColumnX* name = f.Grid->Columns()->Items(1);
  ASSERT_EQ(name->Field(), f.Field("name"));
  const Integer before = f.Field("name")->DisplayWidth();
  name->SetWidth(name->Width() * 2);
  EXPECT_GT(f.Field("name")->DisplayWidth(), before);
  name->Title()->SetCaption("姓名");
  EXPECT_EQ(f.Field("name")->DisplayLabel(), "姓名");
  // Moving a default column moves its field; the grid follows the new field order.
  f.Grid->Columns()->Items(4)->SetIndex(0);
  // flag moves from field index 4 to 0, and column 0 then shows it.
  EXPECT_EQ(f.Field("flag")->Index(), 0);
  EXPECT_EQ(f.Grid->Columns()->Items(0)->Field(), f.Field("flag"));
}

// Naming the field a column is already bound to changes nothing; a default column whose
// name is not found drops its field and its name (the next layout replaces it), a customised
// one keeps the name it was given.
TEST(DBGridXColumns, RenamingAColumnsFieldRebindsOnlyWhenTheFieldChanges) {
  TGridForm f;
  f.Bind();
  TColumnX* name = f.Grid->Columns()->Items(1);
  ASSERT_TRUE(name->FollowsField());
  ASSERT_EQ(name->Field(), f.Field("name"));
  // The doubled width plus 3 makes a value that cannot match the default width by chance; the
  // assertion confirms it.
  const Integer width = name->Width() * 2 + 3;
  name->SetWidth(width);
  name->SetColor(clYellow);
  ASSERT_NE(name->DefaultWidth(), width);
  // Naming the field already bound causes no rebind, so the width and colour set above stay.
  name->SetFieldName(QStringLiteral("name"));
  QApplication::processEvents();
  EXPECT_EQ(name->Width(), width);
  EXPECT_EQ(f.Grid->ColWidths(f.Grid->ColumnToGridCol(1)), width) << "the shown column keeps its width";
  EXPECT_EQ(name->Color(), clYellow);

  struct Case { bool customised; String expectedName; };
  // A default column empties both its name and its caption. A customised column keeps "nosuch",
  // which its caption then shows too.
  for (const Case& c : {Case{false, String()}, Case{true, QStringLiteral("nosuch")}}) {
    TGridForm g;
    // A column added before Bind makes column 0 a persistent one instead of a default one.
    if (c.customised) g.AddColumn("name", 80);
    g.Bind();
    TColumnX* column = g.Grid->Columns()->Items(c.customised ? 0 : 1);
    ASSERT_EQ(column->Field(), g.Field("name")) << c.customised;
    // Held layout keeps the unbound column until it has been looked at.
    g.Grid->LockLayout();
    // The guard unlocks the layout even when an assertion leaves the loop early.
    TScopeGuard endLayout([&] { g.Grid->UnlockLayout(); });
    column->SetFieldName(QStringLiteral("nosuch"));
    EXPECT_EQ(column->Field(), nullptr) << c.customised;
    EXPECT_EQ(column->FieldName(), c.expectedName) << c.customised;
    EXPECT_EQ(column->Title()->Caption(), c.expectedName) << c.customised;
  }
}

// A default column changing its field outside any held layout: the grid lays out once, after
// the column has done its own work (a rebuild in the middle would drop the column under it),
// and the field the column left gets a default column again.
TEST(DBGridXColumns, ADefaultColumnsFieldChangeLaysTheGridOutOnceAfterwards) {
  // An unknown name, another field's name and an empty name each count as a change of field.
  for (const char* newName : {"nosuch", "base", ""}) {
    TGridForm f;
    f.Bind();
    // Read just before the change so that only the rebuild the change causes is measured.
    const Integer rebuilds = f.Grid->LayoutRebuilds();
    f.Grid->Columns()->Items(1)->SetFieldName(QString::fromLatin1(newName));
    EXPECT_EQ(f.Grid->LayoutRebuilds(), rebuilds + 1) << newName;
    // After the single rebuild, index 1 again holds a default column for name, the field the old
    // column left.
    EXPECT_EQ(f.Grid->Columns()->Items(1)->Field(), f.Field("name")) << newName;
  }
}

TEST(DBGridXColumns, AnAssignedColumnTakesTheSourcesLookAlsoWhereTheSourceFollowsItsGrid) {
  // The source sets none of these itself: it reads them from its grid's column defaults.
  // The copy keeps them as its own, whatever its own grid's defaults say.
  TGridForm from, into;
  TColumnDefValuesX* defaults = from.Grid->ColumnDefValues();
  defaults->SetEndEllipsis(true);
  defaults->SetAutoDropDown(true);
  defaults->SetAlwaysShowEditButton(true);
  defaults->SetToolTips(true);
  defaults->SetDblClickNextVal(true);
  defaults->SetDropDownSizing(true);
  defaults->SetDropDownShowTitles(true);
  defaults->SetLayout(tlBottom);
  defaults->Title()->SetOrientation(tohVertical);
  defaults->Title()->SetTitleButton(true);
  defaults->Title()->SetEndEllipsis(true);
  defaults->Title()->SetToolTips(true);
  // The source column is added after the defaults are set and assigns none of them itself.
  TColumnX* source = from.AddColumn("name", 80);
  TColumnX* copy = into.AddColumn("base", 60);
  // Assign takes each value as the source reads it through its fallbacks, and marks it assigned on
  // the copy.
  copy->Assign(source);
  struct Case { const char* what; bool taken; TColumnAssignedValueX bit; };
  // Each entry pairs the value read on the copy with its assigned bit.
  for (const Case& c : std::initializer_list<Case>{
         {"EndEllipsis", copy->EndEllipsis(), cvEndEllipsis},
         {"AutoDropDown", copy->AutoDropDown(), cvAutoDropDown},
         {"AlwaysShowEditButton", copy->AlwaysShowEditButton(), cvAlwaysShowEditButton},
         {"ToolTips", copy->ToolTips(), cvToolTips},
         {"DblClickNextVal", copy->DblClickNextVal(), cvDblClickNextVal},
         {"DropDownSizing", copy->DropDownSizing(), cvDropDownSizing},
         {"DropDownShowTitles", copy->DropDownShowTitles(), cvDropDownShowTitles},
         {"Layout", copy->Layout() == tlBottom, cvLayout},
         {"Title.Orientation", copy->Title()->Orientation() == tohVertical, cvTitleOrientation},
         {"Title.TitleButton", copy->Title()->TitleButton(), cvTitleButton},
         {"Title.EndEllipsis", copy->Title()->EndEllipsis(), cvTitleEndEllipsis},
         {"Title.ToolTips", copy->Title()->ToolTips(), cvTitleToolTips}}) {
    EXPECT_TRUE(c.taken) << c.what;
    EXPECT_TRUE(copy->IsAssigned(c.bit)) << c.what;
  }
  // The word wrap too: the copy ends with the source's wrap as its own.
  EXPECT_TRUE(copy->IsAssigned(cvWordWrap));
  EXPECT_EQ(copy->WordWrap(), source->WordWrap());
  // Flipping the source's wrap and assigning again shows the copy takes the new value rather than
  // keeping the first one.
  source->SetWordWrap(!source->WordWrap());
  copy->Assign(source);
  EXPECT_EQ(copy->WordWrap(), source->WordWrap());
}

// A copy's limits hold its width even where neither column set a width: the copy then takes the
// width its own grid's font gives the field, which may lie beyond them.
TEST(DBGridXColumns, AnAssignedColumnsLimitsHoldTheWidthItDoesNotSetItself) {
  struct Case { const char* what; Integer copyFontSize; bool max; };
  for (const Case& c : {Case{"a maximum under a larger font's width", 20, true},
                        Case{"a minimum over a smaller font's width", 6, false}}) {
    TGridForm from, into;
    TColumnX* source = from.Grid->Columns()->Add();
    source->SetFieldName("name");
    from.Bind();
    // The source's own width is its limit: it stays unset.
    const Integer limit = source->Width();
    // The maximum goes with the larger font, whose default width would exceed it; the minimum goes
    // with the smaller font, whose default width would fall below it.
    if (c.max) source->SetMaxWidth(limit);
    else source->SetMinWidth(limit);
    ASSERT_FALSE(source->IsAssigned(cvWidth)) << c.what;
    // The copy's grid font changes before the copy exists, so its default width differs from the
    // source's.
    into.Grid->Font()->SetSize(c.copyFontSize);
    TColumnX* copy = into.Grid->Columns()->Add();
    into.Bind();
    copy->Assign(source);
    // Confirms the limit matters: the copy's own default width differs from it.
    ASSERT_NE(copy->DefaultWidth(), limit) << c.what;
    // The width is held at the copied limit.
    EXPECT_EQ(copy->Width(), limit) << c.what;
  }
}

// Drawing handlers stay with the column they were given to.
// Setting one of a column's owned parts copies into the part the column owns.
TEST(DBGridXColumns, SettingAnOwnedPartCopiesIntoTheColumnsOwn) {
  TGridForm f;
  f.Bind();
  TColumnX* source = f.Grid->Columns()->Add();
  TColumnX* column = f.Grid->Columns()->Add();
  source->EditButtons()->Add();
  // Set to the opposite of the target's value so that the copied value can be seen.
  source->DropDownBox()->SetAutoFitColWidths(!column->DropDownBox()->AutoFitColWidths());
  source->DropDownSpecRow()->SetCellsText(QStringLiteral("(全部)"));
  source->MRUList()->SetActive(true);
  source->STFilter()->SetExpressionStr(QStringLiteral("> 5"));
  // The pointers are taken before the setters so the test can show that the column keeps its own
  // part objects.
  const TEditButtonsX* buttons = column->EditButtons();
  const TColumnDropDownBoxX* box = column->DropDownBox();
  const TSpecRowX* specRow = column->DropDownSpecRow();
  const TMRUListX* recent = column->MRUList();
  const TSTColumnFilterX* filter = column->STFilter();
  column->SetEditButtons(source->EditButtons());
  column->SetDropDownBox(source->DropDownBox());
  column->SetDropDownSpecRow(source->DropDownSpecRow());
  column->SetMRUList(source->MRUList());
  column->SetSTFilter(source->STFilter());
  EXPECT_EQ(column->EditButtons(), buttons);
  EXPECT_EQ(column->EditButtons()->Count(), 1);
  EXPECT_EQ(column->DropDownBox(), box);
  EXPECT_EQ(column->DropDownBox()->AutoFitColWidths(), source->DropDownBox()->AutoFitColWidths());
  EXPECT_EQ(column->DropDownSpecRow(), specRow);
  EXPECT_EQ(column->DropDownSpecRow()->CellsText(), QStringLiteral("(全部)"));
  EXPECT_EQ(column->MRUList(), recent);
  EXPECT_TRUE(column->MRUList()->Active());
  EXPECT_EQ(column->STFilter(), filter);
  // The condition typed for a column is its own: copying filter settings leaves it.
  EXPECT_EQ(column->STFilter()->ExpressionStr(), QString());
}

TEST(DBGridXColumns, AnAssignedColumnLeavesTheSourcesDrawingHandlers) {
  TGridForm f;
  TColumnX* source = f.AddColumn("name", 80);
  source->OnCheckDrawRequiredState = [](TObject*, const String&, bool&) {};
  source->OnAdvDrawDataCell = [](TObject*, TGridCoord, TGridCoord, TColumnX*, const TRect&, TColCellParamsX&, bool&) {};
  TColumnX* copy = f.AddColumn("base", 60);
  copy->Assign(source);
  // An empty std::function converts to false, so neither handler was copied.
  EXPECT_FALSE(copy->OnCheckDrawRequiredState);
  EXPECT_FALSE(copy->OnAdvDrawDataCell);
}

// The drop-down list's column defaults go with the box: a source that never made its list
// has only the untouched defaults to give.
TEST(DBGridXColumns, ACopiedDropDownBoxTakesTheListsColumnDefaults) {
  TGridForm f;
  TColumnX* source = f.AddColumn("name", 80);
  TColumnX* copy = f.AddColumn("base", 60);
  // Sets three of a column's drop-down list defaults to the same side, so a reset on a later copy
  // is visible.
  const auto setApart = [](TColumnX* Column, bool On) {
    TColumnDefValuesX* defaults = Column->DropDownBox()->ColumnDefValues();
    defaults->SetEndEllipsis(On);
    defaults->SetDropDownSizing(On);
    defaults->Title()->SetOrientation(On ? tohVertical : tohHorizontal);
  };
  setApart(copy, true);
  TColumnX* unlisted = f.AddColumn("qty", 40);
  // The unlisted source never made its drop-down list, so the copy takes untouched defaults over
  // the three set on it.
  copy->Assign(unlisted);
  EXPECT_FALSE(unlisted->HasLookupGrid()) << "copying makes no list for the source";
  // The copy's own defaults object, read again after the next Assign.
  TColumnDefValuesX* taken = copy->DropDownBox()->ColumnDefValues();
  EXPECT_FALSE(taken->EndEllipsis());
  EXPECT_FALSE(taken->DropDownSizing());
  EXPECT_EQ(taken->Title()->Orientation(), tohHorizontal);

  setApart(source, true);
  copy->Assign(source);
  EXPECT_TRUE(taken->EndEllipsis());
  EXPECT_TRUE(taken->DropDownSizing());
  EXPECT_EQ(taken->Title()->Orientation(), tohVertical);
}

TEST(DBGridXColumns, AChangedSpecialRowReachesTheColumnsDropDownGrid) {
  TGridForm f;
  TColumnX* column = f.AddColumn("name", 80);
  // The drop-down grid is fetched before the changes, so they must reach a grid that already
  // exists.
  TPopupDataGridX* list = column->LookupGrid();
  column->DropDownSpecRow()->SetCellsText(QStringLiteral("(无)"));
  column->DropDownSpecRow()->SetVisible(true);
  EXPECT_EQ(list->SpecRow()->CellsText(), QStringLiteral("(无)"));
  EXPECT_TRUE(list->SpecRow()->Visible());
}

TEST(DBGridXColumns, ADefaultColumnSetsItsFieldsDisplayWidthOnlyWhenTheGridHasAWindow) {
  // Built with false as the third argument; the assertion below confirms that no window is
  // allocated.
  TGridForm f(400, 200, false);
  f.Bind();
  ASSERT_FALSE(f.Grid->HandleAllocated());
  TColumnX* name = f.Grid->Columns()->Items(1);
  const Integer before = f.Field("name")->DisplayWidth();
  name->SetWidth(name->Width() * 2);
  EXPECT_EQ(f.Field("name")->DisplayWidth(), before);
}

TEST(DBGridXColumns, DefaultColumnIndexNeverUsesAnUnmappedEntry) {
  // A stored layout whose second entry names no field maps it to -1; a default column moved
  // there must not move its field to index -1.
  TGridForm f;
  f.Bind();
  TGridDataLinkX* link = f.Grid->GridDataLink();
  // Rebuilds the map with id at 0 and an unfound name at 1; sparse mode maps the unfound name to
  // -1 instead of raising.
  link->ClearMapping();
  link->SetSparseMap(true);
  link->AddMapping("id");
  link->AddMapping("nosuch");
  ASSERT_EQ(link->FieldIndexMap(1), -1);
  TColumnX* flag = f.Grid->Columns()->Items(4);
  // Moving column 4 to index 1 lands on the -1 entry.
  flag->SetIndex(1);
  EXPECT_EQ(f.Field("flag")->Index(), 4) << "the field stays";
  EXPECT_EQ(flag->Index(), 4) << "and the default column follows its field again";
  EXPECT_EQ(f.Field("id")->Index(), 0);
}

TEST(DBGridXDataLink, MappingGrowsAndAnswersOutsideItsRange) {
  TGridForm f;
  f.Bind();
  TGridDataLinkX* link = f.Grid->GridDataLink();
  link->ClearMapping();
  link->SetSparseMap(true);
  std::vector<Integer> capacities;
  // Seventeen additions cross two growth points: the capacity starts at 8, doubles to 16 at the
  // ninth and to 32 at the seventeenth.
  for (Integer i = 0; i < 17; ++i) {
    link->AddMapping("name");
    capacities.push_back(link->MapCapacity());
  }
  EXPECT_EQ(capacities[0], 8);
  EXPECT_EQ(capacities[8], 16);
  EXPECT_EQ(capacities[16], 32);
  // Indexes outside the mapping give null rather than raising.
  EXPECT_EQ(link->GetFields(-1), nullptr);
  EXPECT_EQ(link->GetFields(17), nullptr);
  // Without sparse mode, an unknown name raises.
  link->SetSparseMap(false);
  EXPECT_THROW(link->AddMapping("nosuch"), EDatabaseError);
}

namespace {
// Gives every stored property of the column a value other than its fallback.
void Customise(TColumnX* c) {
  // Binding to bonus lets a loaded copy be checked against its field as well.
  c->SetFieldName("bonus");
  c->SetColor(clAqua);
  c->SetWidth(77);
  c->Font()->SetSize(13);
  c->SetAlignment(taCenter);
  c->SetReadOnly(true);
  c->SetAlwaysShowEditButton(true);
  c->SetAutoFitColWidth(false);
  c->SetButtonStyle(cbsEllipsis);
  c->SetCheckboxes(true);
  c->SetDisplayFormat("0.00");
  c->SetDropDownRows(9);
  c->SetDropDownWidth(120);
  c->SetEditMask("999");
  c->SetEndEllipsis(true);
  c->SetHideDuplicates(true);
  c->SetIncrement(2.5);
  c->KeyList()->Add("Y;y");
  c->KeyList()->Add("N;");
  c->SetLayout(tlCenter);
  c->SetMaxWidth(300);
  c->SetMinWidth(20);
  c->SetNotInKeyListIndex(1);
  c->PickList()->Add("是");
  c->SetShowImageAndText(true);
  c->SetTag(42);
  c->SetToolTips(true);
  c->SetVisible(false);
  c->SetWordWrap(true);
  c->SetInRowLinePos(2);
  c->SetInRowLineHeight(3);
  c->Title()->SetCaption("Pay|Bonus");
  c->Title()->SetAlignment(taRightJustify);
  c->Title()->SetColor(clLime);
  c->Title()->Font()->SetStyle(TFontStyles{fsBold});
  c->Title()->SetHint("hint");
  c->Title()->SetOrientation(tohVertical);
  c->Title()->SetTitleButton(true);
  c->Footer()->SetValueType(fvtSum);
  c->Footer()->SetDisplayFormat("0.00");
  c->Footer()->SetAlignment(taRightJustify);
  c->Footer()->SetColor(clYellow);
  // Describe reads item 0 of Footers, so this footer's value and wrap are compared.
  TColumnFooterX* second = c->Footers()->Add();
  second->SetValueType(fvtStaticText);
  second->SetValue("合计");
  second->SetWordWrap(true);
  c->SetImeMode(imChinese);
  c->SetImeName(QStringLiteral("拼音"));
  c->MRUList()->SetActive(true);
  c->MRUList()->Items()->Add(QStringLiteral("甲"));
  c->MRUList()->SetLimit(5);
  c->DropDownSpecRow()->SetCellsText(QStringLiteral("(无)"));
  c->DropDownSpecRow()->SetVisible(true);
  c->STFilter()->SetDataField(QStringLiteral("bonus"));
  c->STFilter()->SetListField(QStringLiteral("name"));
  c->DropDownBox()->SetUseMultiTitle(true);
}

std::vector<QString> Describe(TColumnX* c) {
  // One string per setting in a fixed order, so two columns compare equal only when all of these
  // agree; Footers item 0 is read only when it exists.
  return {c->FieldName(), QString::number(c->Color()), QString::number(c->Width()), QString::number(c->Font()->Size()),
          QString::number(c->Alignment()), QString::number(c->ReadOnly()), QString::number(c->AlwaysShowEditButton()),
          QString::number(c->AutoFitColWidth()), QString::number(c->ButtonStyle()), QString::number(c->Checkboxes()),
          c->DisplayFormat(), QString::number(c->DropDownRows()), QString::number(c->DropDownWidth()), c->EditMask(),
          QString::number(c->EndEllipsis()), QString::number(c->HideDuplicates()), QString::number(double(c->Increment())),
          c->KeyList()->CommaText(), QString::number(c->Layout()), QString::number(c->MaxWidth()),
          QString::number(c->MinWidth()), QString::number(c->NotInKeyListIndex()), c->PickList()->CommaText(),
          QString::number(c->ShowImageAndText()), QString::number(c->Tag()), QString::number(c->ToolTips()),
          QString::number(c->Visible()), QString::number(c->WordWrap()), QString::number(c->InRowLinePos()),
          QString::number(c->InRowLineHeight()), c->Title()->Caption(), QString::number(c->Title()->Alignment()),
          QString::number(c->Title()->Color()), QString::number(c->Title()->Font()->Style().Contains(fsBold)),
          c->Title()->Hint(), QString::number(c->Title()->Orientation()), QString::number(c->Title()->TitleButton()),
          QString::number(c->Footer()->ValueType()), c->Footer()->DisplayFormat(),
          QString::number(c->Footer()->Alignment()), QString::number(c->Footer()->Color()),
          QString::number(c->Footers()->Count()),
          c->Footers()->Count() > 0 ? c->Footers()->Items(0)->Value() : QString(),
          c->Footers()->Count() > 0 ? QString::number(c->Footers()->Items(0)->WordWrap()) : QString(),
          QString::number(c->ImeMode()), c->ImeName(), QString::number(c->MRUList()->Active()),
          c->MRUList()->Items()->CommaText(), QString::number(c->MRUList()->Limit()), c->DropDownSpecRow()->CellsText(),
          QString::number(c->DropDownSpecRow()->Visible()), c->STFilter()->DataField(), c->STFilter()->ListField(),
          QString::number(c->DropDownBox()->UseMultiTitle())};
}
// The columns of From as a layout stream.
QByteArray SavedLayout(TGridForm& From) {
  TMemoryStream saved;
  From.Grid->Columns()->SaveToStream(&saved);
  saved.SetPosition(0);
  // After rewinding, ReadRest returns the whole stream.
  return saved.ReadRest();
}

// Saves the columns of From and loads them into Into, bound to its data first.
void LoadSavedColumns(TGridForm& From, TGridForm& Into) {
  TMemoryStream stream;
  From.Grid->Columns()->SaveToStream(&stream);
  Into.Bind();
  // Rewound so the load reads from the first byte.
  stream.SetPosition(0);
  Into.Grid->Columns()->LoadFromStream(&stream);
}
}  // namespace

// Five settings are no part of a column's copy, yet a layout carries them: a copied column keeps
// its own, a loaded one takes the saved ones.
TEST(DBGridXLayoutStream, ALayoutCarriesWhatAColumnsCopyLeaves) {
  struct Case {
    const char* what;
    std::function<void(TColumnX*)> set;
    std::function<Integer(const TColumnX*)> read;
    Integer given;
  };
  const std::vector<Case> cases{
      {"HighlightRequired", [](TColumnX* C) { C->SetHighlightRequired(true); },
       [](const TColumnX* C) { return Integer(C->HighlightRequired()); }, 1},
      {"TextEditing", [](TColumnX* C) { C->SetTextEditing(false); },
       [](const TColumnX* C) { return Integer(C->TextEditing()); }, 0},
      {"BiDiMode", [](TColumnX* C) { C->SetBiDiMode(bdRightToLeft); },
       [](const TColumnX* C) { return Integer(C->BiDiMode()); }, Integer(bdRightToLeft)},
      {"InRowLinePos", [](TColumnX* C) { C->SetInRowLinePos(2); }, [](const TColumnX* C) { return C->InRowLinePos(); }, 2},
      {"InRowLineHeight", [](TColumnX* C) { C->SetInRowLineHeight(3); },
       [](const TColumnX* C) { return C->InRowLineHeight(); }, 3}};
  TGridForm f;
  f.Bind();
  TColumnX* source = f.Grid->Columns()->Add();
  source->SetFieldName("name");
  for (const Case& c : cases) c.set(source);
  // untouched shows each setting's fallback, which the copy should match.
  TColumnX* untouched = f.Grid->Columns()->Add();
  untouched->SetFieldName("name");
  TColumnX* copy = f.Grid->Columns()->Add();
  copy->SetFieldName("base");
  // Assign leaves out these five, so the copy keeps its fallbacks.
  copy->Assign(source);
  TGridForm g;
  // Three columns are saved; loaded is the source, at index 0.
  LoadSavedColumns(f, g);
  ASSERT_EQ(g.Grid->Columns()->Count(), 3);
  const TColumnX* loaded = g.Grid->Columns()->Items(0);
  for (const Case& c : cases) {
    // Confirms that each given value differs from its fallback, or the checks below would prove
    // nothing.
    ASSERT_NE(c.read(untouched), c.given) << c.what;
    EXPECT_EQ(c.read(copy), c.read(untouched)) << c.what << ": the copy";
    EXPECT_EQ(c.read(loaded), c.given) << c.what << ": the loaded column";
  }
}

TEST(DBGridXLayoutStream, SavedLayoutRestoresEveryStoredProperty) {
  TGridForm f;
  f.Bind();
  Customise(f.Grid->Columns()->Add());
  TColumnX* plain = f.Grid->Columns()->Add();
  plain->SetFieldName("name");
  const std::vector<QString> expected0 = Describe(f.Grid->Columns()->Items(0));
  const std::vector<QString> expected1 = Describe(plain);
  TGridForm g;
  LoadSavedColumns(f, g);
  ASSERT_EQ(g.Grid->Columns()->Count(), 2);
  // A loaded layout counts as customised.
  EXPECT_TRUE(g.Grid->Columns()->IsCustomized());
  EXPECT_EQ(Describe(g.Grid->Columns()->Items(0)), expected0);
  EXPECT_EQ(Describe(g.Grid->Columns()->Items(1)), expected1);
  EXPECT_EQ(g.Grid->Columns()->Items(0)->Field(), g.Field("bonus"));
  EXPECT_NE(g.Grid->Columns()->Items(0)->Footer()->SumItem(), nullptr) << "the loaded sum footer has its item";
}

// A font set on a column, its title or its footer is that column's own from then on, also when
// it equals the grid's font it followed: a later change of the grid's font does not reach it, a
// copy of the column takes it, and a layout saved and loaded keeps it.
TEST(DBGridXColumns, AFontSetEqualToTheFollowedOneIsTheColumnsOwnFromThenOn) {
  struct Case {
    const char* what;
    std::function<TFont*(TColumnX*)> font;
    std::function<void(TColumnX*, TFont*)> set;
    std::function<bool(TColumnX*)> stored;
    std::function<TFont*(TCustomDBGridX*)> gridFont;
  };
  const std::vector<Case> cases{
      {"column", [](TColumnX* c) { return c->Font(); }, [](TColumnX* c, TFont* v) { c->SetFont(v); },
       [](TColumnX* c) { return c->IsFontStored(); }, [](TCustomDBGridX* g) { return g->Font(); }},
      {"title", [](TColumnX* c) { return c->Title()->Font(); }, [](TColumnX* c, TFont* v) { c->Title()->SetFont(v); },
       [](TColumnX* c) { return c->Title()->IsFontStored(); }, [](TCustomDBGridX* g) { return g->TitleFont(); }},
      {"footer", [](TColumnX* c) { return c->Footer()->Font(); }, [](TColumnX* c, TFont* v) { c->Footer()->SetFont(v); },
       [](TColumnX* c) { return c->Footer()->IsFontStored(); }, [](TCustomDBGridX* g) { return g->FooterFont(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TGridForm f;
    f.Bind();
    TColumnX* column = f.Grid->Columns()->Add();
    column->SetFieldName("name");
    // A copy of the followed font, so setting it changes no value, only whose font it is.
    TFont same;
    same.Assign(c.font(column));
    c.set(column, &same);
    EXPECT_TRUE(c.stored(column));
    TColumnX* copy = f.Grid->Columns()->Add();
    copy->Assign(column);
    EXPECT_TRUE(c.stored(copy)) << "the copy";
    TGridForm g;
    LoadSavedColumns(f, g);
    EXPECT_TRUE(c.stored(g.Grid->Columns()->Items(0))) << "the loaded layout";
    const Integer size = c.font(column)->Size();
    // Growing the grid's matching font by 6 must leave the column's size as it was.
    c.gridFont(f.Grid)->SetSize(size + 6);
    EXPECT_EQ(c.font(column)->Size(), size) << "the grid's font change";
  }
}

TEST(DBGridXLayoutStream, SortMarkersComeBackWithTheirNumbers) {
  for (const bool multi : {true, false}) {
    SCOPED_TRACE(multi ? "multi-sort" : "single sort");
    TGridForm f;
    f.Bind();
    if (multi) f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghMultiSortMarking});
    TColumnX* first = f.Grid->Columns()->Add();
    first->SetFieldName("name");
    TColumnX* second = f.Grid->Columns()->Add();
    second->SetFieldName("bonus");
    second->Title()->SetSortMarker(smDownX);
    if (multi) first->Title()->SetSortMarker(smUpX);
    TGridForm g;
    // The loading grid gets the same option so it can hold both markers.
    if (multi) g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghMultiSortMarking});
    LoadSavedColumns(f, g);
    TDBGridColumnsX* loaded = g.Grid->Columns();
    for (Integer i = 0; i < 2; ++i) {
      EXPECT_EQ(loaded->Items(i)->Title()->SortMarker(), f.Grid->Columns()->Items(i)->Title()->SortMarker()) << i;
      EXPECT_EQ(loaded->Items(i)->Title()->SortIndex(), f.Grid->Columns()->Items(i)->Title()->SortIndex()) << i;
    }
    // In single sort, only one marker is saved and loaded.
    EXPECT_EQ(g.Grid->SortMarkedColumns()->Count(), multi ? 2 : 1);
  }
}

namespace {
// The components a column can refer to, owned by a grid's form under fixed names.
struct TFormParts {
  // Names the form and adds five named components it owns; two forms built this way hold different
  // components of the same names.
  explicit TFormParts(TGridForm& F) {
    // References are written with the form's name; a form named otherwise resolves none of them,
    // as the end of the test below shows.
    F.Form->SetName(QStringLiteral("PayForm"));
    const auto named = [&](TComponent* Component, const char* Name) { Component->SetName(QString::fromLatin1(Name)); };
    named(Images = new TImageList(F.Form), "ilMarks");
    named(ColumnMenu = new TPopupMenu(F.Form), "pmColumn");
    named(ButtonMenu = new TPopupMenu(F.Form), "pmButton");
    named(List = new TDataSource(F.Form), "dsList");
    named(Pick = new TAction(F.Form), "acPick");
    Pick->SetHint(QStringLiteral("挑选"));
  }
  TImageList* Images;
  TPopupMenu* ColumnMenu;
  TPopupMenu* ButtonMenu;
  TDataSource* List;
  TAction* Pick;
};

// A transparent 32 by 16 image with one red pixel, so the loaded glyph can be compared pixel for
// pixel.
QImage MarkedGlyph() {
  QImage image(32, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  image.setPixelColor(3, 5, Qt::red);
  return image;
}
}  // namespace

// Other components are written by name and found again by name on the form of the grid that
// loads the layout; the drop-down list's settings and the edit buttons come along.
TEST(DBGridXLayoutStream, ReferencesEditButtonsAndTheDropDownListTravelWithTheLayout) {
  // The stream outlives the inner scope, so a third form can load it after the first two are gone.
  TMemoryStream stream;
  {
    TGridForm f;
    TFormParts saved(f);
    f.Bind();
    TColumnX* c = f.Grid->Columns()->Add();
    c->SetFieldName("name");
    c->SetImageList(saved.Images);
    c->SetPopupMenu(saved.ColumnMenu);
    TColumnDropDownBoxX* box = c->DropDownBox();
    box->SetListSource(saved.List);
    box->SetOptions(TDBLookupGridXOptions{dlgRowLinesX, dlgAutoSortMarkingX});
    box->SetSortLocal(true);
    box->ColumnDefValues()->SetEndEllipsis(true);
    box->ColumnDefValues()->Title()->SetColor(clYellow);
    TColumnX* listed = box->Columns()->Add();
    listed->SetFieldName("name");
    listed->Title()->SetCaption(QStringLiteral("姓名"));
    auto* picked = static_cast<TEditButtonX*>(c->EditButtons()->Add());
    picked->SetAction(saved.Pick);
    picked->SetStyle(ebsEllipsisX);
    picked->SetWidth(20);
    auto* menu = static_cast<TEditButtonX*>(c->EditButtons()->Add());
    menu->SetDropdownMenu(saved.ButtonMenu);
    menu->SetStyle(ebsGlyphX);
    TBitmap glyph;
    glyph.SetImage(MarkedGlyph());
    menu->SetGlyph(&glyph);
    menu->SetNumGlyphs(2);
    menu->SetVisible(false);
    menu->SetShortCut(0);
    // A second, plain column shows that the extras stay with the first column.
    f.Grid->Columns()->Add()->SetFieldName("base");
    stream.WriteBuffer(SavedLayout(f));

    // The saving form is still there: the loading grid's own form comes first.
    TGridForm g;
    // Same names, different objects: the loaded references must point at these.
    TFormParts own(g);
    g.Bind();
    stream.SetPosition(0);
    g.Grid->Columns()->LoadFromStream(&stream);
    ASSERT_EQ(g.Grid->Columns()->Count(), 2);
    TColumnX* loaded = g.Grid->Columns()->Items(0);
    EXPECT_EQ(loaded->ImageList(), own.Images) << "the loading form's own list of that name";
    EXPECT_EQ(loaded->PopupMenu(), own.ColumnMenu);
    TColumnDropDownBoxX* loadedBox = loaded->DropDownBox();
    EXPECT_EQ(loadedBox->ListSource(), own.List);
    EXPECT_EQ(loadedBox->Options(), (TDBLookupGridXOptions{dlgRowLinesX, dlgAutoSortMarkingX}));
    EXPECT_TRUE(loadedBox->SortLocal());
    EXPECT_TRUE(loadedBox->ColumnDefValues()->EndEllipsis());
    EXPECT_EQ(loadedBox->ColumnDefValues()->Title()->Color(), clYellow);
    ASSERT_EQ(loadedBox->Columns()->Count(), 1);
    EXPECT_EQ(loadedBox->Columns()->Items(0)->FieldName(), "name");
    EXPECT_EQ(loadedBox->Columns()->Items(0)->Title()->Caption(), QStringLiteral("姓名"));
    ASSERT_EQ(loaded->EditButtons()->Count(), 2);
    TEditButtonX* loadedPick = loaded->EditButtons()->GetButton(0);
    EXPECT_EQ(loadedPick->Action(), own.Pick);
    EXPECT_EQ(loadedPick->Hint(), QStringLiteral("挑选")) << "the action's";
    EXPECT_EQ(loadedPick->Style(), ebsEllipsisX);
    EXPECT_EQ(loadedPick->Width(), 20);
    TEditButtonX* loadedMenu = loaded->EditButtons()->GetButton(1);
    EXPECT_EQ(loadedMenu->DropdownMenu(), own.ButtonMenu);
    EXPECT_EQ(loadedMenu->Style(), ebsGlyphX);
    // Converted to ARGB32 because the loaded image may come back in another format.
    EXPECT_EQ(loadedMenu->Glyph()->Image().convertToFormat(QImage::Format_ARGB32), MarkedGlyph());
    EXPECT_EQ(loadedMenu->NumGlyphs(), 2);
    EXPECT_FALSE(loadedMenu->Visible());
    EXPECT_EQ(loadedMenu->ShortCut(), 0);
    EXPECT_FALSE(g.Grid->Columns()->Items(1)->HasLookupGrid()) << "a plain column gets no drop-down list";
    EXPECT_EQ(g.Grid->Columns()->Items(1)->EditButtons()->Count(), 0);
  }

  // With no form of that name the names find nothing, and the rest still loads.
  TGridForm h;
  h.Form->SetName(QStringLiteral("OtherForm"));
  h.Bind();
  stream.SetPosition(0);
  h.Grid->Columns()->LoadFromStream(&stream);
  TColumnX* unresolved = h.Grid->Columns()->Items(0);
  EXPECT_EQ(unresolved->ImageList(), nullptr);
  EXPECT_EQ(unresolved->PopupMenu(), nullptr);
  EXPECT_EQ(unresolved->DropDownBox()->ListSource(), nullptr);
  EXPECT_EQ(unresolved->EditButtons()->GetButton(1)->DropdownMenu(), nullptr);
  // The style is still read even though its menu was not found.
  EXPECT_EQ(unresolved->EditButtons()->GetButton(1)->Style(), ebsGlyphX);
}

TEST(DBGridXLayoutStream, WhatALayoutLeavesUnsetFollowsTheGridItIsLoadedInto) {
  TGridForm f;
  f.Bind();
  f.Grid->Columns()->Add()->SetFieldName("name");
  // g's defaults are set before the load; the saved column assigned none of them.
  TGridForm g;
  g.Grid->ColumnDefValues()->SetEndEllipsis(true);
  g.Grid->ColumnDefValues()->SetLayout(tlCenter);
  g.Grid->ColumnDefValues()->Title()->SetTitleButton(true);
  LoadSavedColumns(f, g);
  TColumnX* loaded = g.Grid->Columns()->Items(0);
  EXPECT_FALSE(loaded->IsAssigned(cvWordWrap)) << "the wrap still comes from the text field";
  EXPECT_TRUE(loaded->WordWrap());
  EXPECT_TRUE(loaded->EndEllipsis());
  EXPECT_EQ(loaded->Layout(), tlCenter);
  EXPECT_TRUE(loaded->Title()->TitleButton());
  // Changing a default after the load still reaches the loaded column.
  g.Grid->ColumnDefValues()->Title()->SetTitleButton(false);
  EXPECT_FALSE(loaded->Title()->TitleButton()) << "still following";
}

TEST(DBGridXLayoutStream, TheColumnsPropertiesFollowTheirDeclarationOrder) {
  TGridForm f;
  f.Bind();
  Customise(f.Grid->Columns()->Add());
  const QByteArray all = SavedLayout(f);
  // Looks a name up by its QDataStream encoding, a length followed by UTF-16, so it matches the
  // name as the writer put it; returns -1 if absent.
  const auto at = [&](const char* Name) {
    QByteArray encoded;
    QDataStream out(&encoded, QIODevice::WriteOnly);
    out << QString::fromLatin1(Name);
    return all.indexOf(encoded);
  };
  const char* order[] = {"DropDownBox.UseMultiTitle", "DropDownRows", "DropDownSpecRow.CellsText", "DropDownWidth",
                         "EditButtons", "Font", "Footer.ValueType", "Footers", "HideDuplicates", "ImeMode", "ImeName", "Increment",
                         "MRUList.Active", "NotInKeyListIndex", "STFilter.DataField", "Tag", "Title.Caption",
                         "ToolTips"};
  // Every name must be present before the order is checked, since indexOf gives -1 for a missing
  // one.
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_GE(at(order[i]), 0) << order[i];
  // Each name must come after the one listed before it.
  for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
}

// The reader allows footers only in proportion to the stream's size; footers left as they
// were made must still take enough of it for the saved layout to load again.
TEST(DBGridXLayoutStream, ColumnsWithManyPlainFootersLoadAgain) {
  TGridForm f;
  f.Bind();
  TColumnX* column = f.Grid->Columns()->Add();
  column->SetFieldName("name");
  // Forty footers left as made; only the last is given a value type.
  for (int i = 0; i < 40; ++i) column->Footers()->Add();
  // The last differs from the rest, so a load that stopped early or dropped footers fails.
  column->Footers()->Items(39)->SetValueType(fvtCount);
  TGridForm g;
  LoadSavedColumns(f, g);
  ASSERT_EQ(g.Grid->Columns()->Count(), 1);
  TColumnX* loaded = g.Grid->Columns()->Items(0);
  ASSERT_EQ(loaded->Footers()->Count(), 40);
  // fvtNon is the kind of a footer left as made.
  EXPECT_EQ(loaded->Footers()->Items(0)->ValueType(), fvtNon);
  EXPECT_EQ(loaded->Footers()->Items(39)->ValueType(), fvtCount);
}

TEST(DBGridXLayoutStream, DamagedStreamsRaiseAndLeaveTheColumns) {
  TGridForm f;
  f.Bind();
  Customise(f.Grid->Columns()->Add());
  const QByteArray good = SavedLayout(f);

  TGridForm g;
  g.Bind();
  const std::vector<QString> before = Describe(g.Grid->Columns()->Items(0));
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // Changing the first byte breaks the signature.
  QByteArray foreign = good;
  foreign[0] = 'X';
  // Cutting 8 bytes removes the two closing null strings, four bytes each, which leaves the
  // column's end but not the frame's.
  for (const Case& c : std::initializer_list<Case>{{"empty", QByteArray()},
                                                   {"truncated", good.left(good.size() - 5)},
                                                   {"cut in the middle", good.left(good.size() / 2)},
                                                   {"the ends cut off", good.left(good.size() - 8)},
                                                   {"trailing bytes", good + "x"},
                                                   {"foreign signature", foreign}}) {
    TMemoryStream stream;
    stream.WriteBuffer(c.bytes);
    stream.SetPosition(0);
    EXPECT_THROW(g.Grid->Columns()->LoadFromStream(&stream), EReadError) << c.what;
    // g still has its six default columns after every failed load.
    ASSERT_EQ(g.Grid->Columns()->Count(), 6) << c.what;
    EXPECT_EQ(Describe(g.Grid->Columns()->Items(0)), before) << c.what;
  }
}

namespace {
// A layout stream framed as the grid frames it, whatever its columns hold.
QByteArray SignedLayout(quint32 Count, const std::function<void(QDataStream&)>& WriteColumns) {
  // Writes a raw four-byte signature, the carrier's class name, an empty name, the property name
  // and the column count, then the caller's column data, then two null strings as the ends.
  QByteArray body;
  QDataStream out(&body, QIODevice::WriteOnly);
  // The version is pinned so the bytes match what the reader expects.
  out.setVersion(QDataStream::Qt_6_4);
  out.writeRawData("TPF0", 4);
  out << QStringLiteral("TColumnsWrapper") << QString() << QStringLiteral("Columns") << Count;
  WriteColumns(out);
  // A null QString is written as the length 0xFFFFFFFF, four bytes each; the tests that chop or
  // check the end of a stream count on this.
  out << QString() << QString();
  return body;
}
}  // namespace

// A well-framed layout is still outside input: it is refused with a clear error in
// time and memory in proportion to its size, and the columns stay as they are.
TEST(DBGridXLayoutStream, HostileSignedStreamsAreRefused) {
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* message;
  };
  // Each case frames one bad property and expects an EReadError whose message ends in the listed
  // text.
  const std::vector<Case> cases{
      {"100 000 nested lists", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("Tag");
         // Each step writes a raw variant header: the list type, a not-null flag and a length of
         // 1, so every list holds the next, 100000 levels deep.
         for (int i = 0; i < 100000; ++i) out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
         out << QVariant(7) << QString();
       }), "list inside a list"},
      {"a value type no layout holds", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("Tag") << QVariant(QDate(2026, 1, 1)) << QString();
       }), "value of type 14"},
      {"a list longer than the stream", SignedLayout(1, [](QDataStream& out) {
         // A list header that claims 0xFFFFFFFF strings, with no data after it.
         out << QStringLiteral("PickList") << quint32(QMetaType::QStringList) << qint8(0) << quint32(0xFFFFFFFF);
       }), "list of 4294967295 items"},
      {"more columns than the stream holds", SignedLayout(50000, [](QDataStream& out) { out << QString(); }),
       "column count"},
      {"footers beyond the stream's size", SignedLayout(100, [](QDataStream& out) {
         // 100 columns, each claiming 10000 footers, far more than the stream's few bytes allow.
         for (int i = 0; i < 100; ++i) out << QStringLiteral("Footers") << QVariant(10000) << QString();
       }), "Footers"},
      {"a footer kind no footer has", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("Footer.ValueType") << QVariant(17920) << QString();
       }), "value 17920 out of range"},
      {"a font of absurd height", SignedLayout(1, [](QDataStream& out) {
         // The font list carries INT_MIN as its height, which the message reports.
         out << QStringLiteral("Font")
             << QVariant(QVariantList{QStringLiteral("Sans"), INT_MIN, 0u, qint64(0), 1, 0}) << QString();
       }), "font height -2147483648"},
      {"a column of absurd width", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("Width") << QVariant(INT_MIN + 77) << QString();
       }), "width -2147483571"},
      {"a row panel line far below the grid", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("InRowLinePos") << QVariant(INT_MAX) << QString();
       }), "InRowLinePos 2147483647"},
      {"a column as tall as the integers go", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("InRowLineHeight") << QVariant(INT_MAX - 5) << QString();
       }), "InRowLineHeight 2147483642"},
      {"a drop-down of more rows than any screen", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("DropDownRows") << QVariant(INT_MAX) << QString();
       }), "DropDownRows 2147483647"},
      {"more columns than widths can add up to", SignedLayout(10001, [](QDataStream& out) {
         // 10001 columns, each 10000 wide; the refusal names the column count.
         for (int i = 0; i < 10001; ++i) out << QStringLiteral("Width") << QVariant(10000) << QString();
       }), "column count"},
      {"a glyph wider than any button", SignedLayout(1, [](QDataStream& out) {
         // A well-formed PNG of 1000 by 10, wider than a button's glyph may be.
         QImage wide(1000, 10, QImage::Format_ARGB32);
         wide.fill(Qt::red);
         QByteArray png;
         QBuffer buffer(&png);
         buffer.open(QIODevice::WriteOnly);
         wide.save(&buffer, "PNG");
         out << QStringLiteral("EditButtons") << QVariant(1) << QStringLiteral("EditButtons.0.Glyph") << QVariant(png)
             << QString();
       }), "glyph of 1000 x 10"},
      {"a glyph that is no image", SignedLayout(1, [](QDataStream& out) {
         // 64 bytes that decode to no image, so the size reads as -1 x -1.
         out << QStringLiteral("EditButtons") << QVariant(1) << QStringLiteral("EditButtons.0.Glyph")
             << QVariant(QByteArray(64, 'x')) << QString();
       }), "glyph of -1 x -1"},
      {"edit buttons beyond the stream's size", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("EditButtons") << QVariant(10000) << QString();
       }), "EditButtons"},
      {"drop-down list columns beyond the column limit", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("DropDownBox.Columns") << QVariant(10000) << QString();
       }), "DropDownBox.Columns"},
      {"a drop-down list column no count made", SignedLayout(1, [](QDataStream& out) {
         // Names drop-down list column 0 without a DropDownBox.Columns count before it.
         out << QStringLiteral("DropDownBox.Columns.0.FieldName") << QVariant(QStringLiteral("name")) << QString();
       }), "DropDownBox.Columns.0.FieldName"},
      {"drop-down options no list has", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("DropDownBox.Options") << QVariant(64u) << QString();
       }), "options 64"},
      {"a byte string longer than the stream", SignedLayout(1, [](QDataStream& out) {
         out << QStringLiteral("EditButtons") << QVariant(1) << QStringLiteral("EditButtons.0.Glyph")
             << quint32(QMetaType::QByteArray) << qint8(0) << quint32(0x7FFFFFFF);
       }), "bytes"},
      {"a repeated key", SignedLayout(1, [](QDataStream& out) {
         // A key given twice in one column is refused rather than the last value winning.
         out << QStringLiteral("Width") << QVariant(10) << QStringLiteral("Width") << QVariant(20) << QString();
       }), "Width given twice"},
  };
  TGridForm g;
  g.Bind();
  const std::vector<QString> before = Describe(g.Grid->Columns()->Items(0));
  for (const Case& c : cases) {
    TMemoryStream stream;
    stream.WriteBuffer(c.bytes);
    stream.SetPosition(0);
    try {
      g.Grid->Columns()->LoadFromStream(&stream);
      ADD_FAILURE() << c.what << " was read";
    } catch (const EReadError& e) {
      // The whole message is matched, including the fixed prefix.
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid column layout: %1").arg(QString::fromLatin1(c.message))) << c.what;
    }
    // After each refusal g keeps its six default columns unchanged.
    ASSERT_EQ(g.Grid->Columns()->Count(), 6) << c.what;
    EXPECT_EQ(Describe(g.Grid->Columns()->Items(0)), before) << c.what;
  }
  // A few footers on a small layout are well within its size.
  TMemoryStream stream;
  // Two columns of three footers each load, so the limit scales with the stream rather than
  // forbidding footers.
  stream.WriteBuffer(SignedLayout(2, [](QDataStream& out) {
    for (int i = 0; i < 2; ++i) out << QStringLiteral("Footers") << QVariant(3) << QString();
  }));
  stream.SetPosition(0);
  g.Grid->Columns()->LoadFromStream(&stream);
  ASSERT_EQ(g.Grid->Columns()->Count(), 2);
  EXPECT_EQ(g.Grid->Columns()->Items(1)->Footers()->Count(), 3);
  // A row panel line above the first is read as the first.
  for (const int line : {-1, INT_MIN}) {
    TMemoryStream above;
    above.WriteBuffer(SignedLayout(1, [line](QDataStream& out) {
      out << QStringLiteral("InRowLinePos") << QVariant(line) << QStringLiteral("InRowLineHeight") << QVariant(2)
          << QString();
    }));
    above.SetPosition(0);
    g.Grid->Columns()->LoadFromStream(&above);
    ASSERT_EQ(g.Grid->Columns()->Count(), 1) << line;
    // Both -1 and INT_MIN are read as 0, while the height is kept.
    EXPECT_EQ(g.Grid->Columns()->Items(0)->InRowLinePos(), 0) << line;
    EXPECT_EQ(g.Grid->Columns()->Items(0)->InRowLineHeight(), 2) << line;
  }
}

TEST(DBGridXLayoutStream, AFailedSaveKeepsTheOldFile) {
  TGridForm f;
  f.Bind();
  moli::testing::ScratchDir dir;
  const String path = dir.File(QStringLiteral("NotFirst.txt"));
  // A first save of the default columns gives an old file to keep.
  f.Grid->Columns()->SaveToFile(path);
  const qint64 size = QFileInfo(path).size();
  ASSERT_GT(size, 0);
  // A file-size limit below the new layout's size makes the next save fail while writing.
  Customise(f.Grid->Columns()->Add());
  {
    // Sixteen bytes above the old size leaves room for the old layout but not for the added
    // customised column.
    TFileSizeLimit limit(size + 16);
    EXPECT_THROW(f.Grid->Columns()->SaveToFile(path), EWriteError);
  }
  // The old size remains, and the directory check below shows no temporary file was left beside
  // it.
  EXPECT_EQ(QFileInfo(path).size(), size);
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
  f.Grid->Columns()->LoadFromFile(path);
  // Loading the kept file gives back the six columns it was saved with.
  EXPECT_EQ(f.Grid->Columns()->Count(), 6);
  // Saving into a directory that does not exist raises.
  EXPECT_ANY_THROW(f.Grid->Columns()->SaveToFile(dir.File(QStringLiteral("missing/NotFirst.txt"))));
}

TEST(DBGridXInterceptors, ColumnsIndexRestoresTheOrderByFieldName) {
  TGridForm f;
  f.Bind();
  TDBGridColumnsX* columns = f.Grid->Columns();
  for (const char* name : {"id", "name", "base", "name"}) columns->Add()->SetFieldName(name);
  // The interceptor reads and writes the column order as a comma-separated list of quoted field
  // names.
  TColumnsXPropertyInterceptor order(columns);
  EXPECT_EQ(order.ColumnsIndex(), "\"id\",\"name\",\"base\",\"name\"");
  const auto names = [&] {
    QStringList list;
    for (Integer i = 0; i < columns->Count(); ++i) list << columns->Items(i)->FieldName() + QString::number(columns->Items(i)->Tag());
    return list.join(u' ');
  };
  // Tags record each column's starting place, so an order can be read back as name plus tag.
  for (Integer i = 0; i < columns->Count(); ++i) columns->Items(i)->SetTag(i);
  struct Case {
    const char* saved;
    const char* expected;
  };
  // Known names move to the front in the given order and the rest keep theirs: base, id gives
  // base2 id0 name1 name3. The upper-case names match nothing and leave the order alone. One
  // unknown name leaves the whole order unchanged.
  for (const Case& c : std::initializer_list<Case>{
           {"\"base\",\"id\"", "base2 id0 name1 name3"},
           {"\"name\",\"name\"", "id0 name1 base2 name3"},
           {"\"BASE\",\"ID\"", "id0 name1 base2 name3"},
           {"\"id\",\"nosuch\",\"base\"", "id0 name1 base2 name3"},
       }) {
    // Puts the columns back in their first order and renumbers the tags before each case.
    order.SetColumnsIndex("\"id\",\"name\",\"base\"");
    for (Integer i = 0; i < columns->Count(); ++i) columns->Items(i)->SetTag(i);
    order.SetColumnsIndex(c.saved);
    EXPECT_EQ(names(), c.expected) << c.saved;
  }
}

TEST(DBGridXInterceptors, WidthGoesToTheDesignWidthWhileFitting) {
  TGridForm f;
  f.Bind();
  TColumnX* c = f.Grid->Columns()->Add();
  c->SetFieldName("name");
  TColumnXPropertyInterceptor width(c);
  // Outside fitting, the interceptor sets the shown width directly.
  width.SetWidth(90);
  EXPECT_EQ(c->Width(), 90);
  f.Grid->SetAutoFitColWidths(true);
  const Integer shown = c->Width();
  // While fitting, the value goes to DesignWidth, and the width the fit chose stays.
  width.SetWidth(55);
  EXPECT_EQ(c->DesignWidth(), 55);
  EXPECT_EQ(c->Width(), shown);
}

TEST(DBGridXColumns, ColumnByFieldNameFindsTheFirstBoundColumnOrRaisesAGridError) {
  TGridForm f;
  f.Bind();
  // The lookup ignores letter case and returns the default name column at index 1.
  EXPECT_EQ(f.Grid->ColumnByFieldName("NAME"), f.Grid->Columns()->Items(1));
  try {
    f.Grid->ColumnByFieldName("salary");
    ADD_FAILURE() << "no column shows salary";
  } catch (const EInvalidGridOperationX& e) {
    // The grid's own text, with the field name quoted inside it.
    EXPECT_EQ(e.Message(), QStringLiteral("字段名 'salary' 不存在"));
  }
}

TEST(DBGridXColumns, ListSettersTakeNothingAsEmptyAndTheInputMethodFollowsTheGridUntilSetApart) {
  TGridForm f;
  f.Bind();
  TColumnX* c = f.Grid->Columns()->Items(1);
  c->KeyList()->Add(QStringLiteral("Y"));
  c->PickList()->Add(QStringLiteral("是"));
  // A null list clears the column's list instead of failing.
  EXPECT_NO_THROW(c->SetKeyList(nullptr));
  EXPECT_NO_THROW(c->SetPickList(nullptr));
  EXPECT_EQ(c->KeyList()->Count(), 0);
  EXPECT_EQ(c->PickList()->Count(), 0);

  f.Grid->SetImeName(QStringLiteral("拼音"));
  // Setting the grid's current value does not count as the column's own.
  c->SetImeMode(f.Grid->ImeMode());
  c->SetImeName(QStringLiteral("拼音"));
  EXPECT_FALSE(c->IsAssigned(cvImeMode)) << "the grid's own value is no value of the column's";
  EXPECT_FALSE(c->IsAssigned(cvImeName));
  f.Grid->SetImeName(QStringLiteral("五笔"));
  EXPECT_EQ(c->ImeName(), "五笔") << "still follows the grid";
  c->SetImeMode(imChinese);
  c->SetImeName(QStringLiteral("拼音"));
  EXPECT_TRUE(c->IsAssigned(cvImeMode));
  EXPECT_TRUE(c->IsAssigned(cvImeName));
  f.Grid->SetImeName(QStringLiteral("双拼"));
  EXPECT_EQ(c->ImeName(), "拼音");
  EXPECT_EQ(c->ImeMode(), imChinese);
}

namespace {
// A grid that counts the cells it paints, shown on F's form over its pay table; Prepare runs
// before the form is shown.
dbgridtest::TCountingGrid* ShowCountingGrid(TGridForm& F,
                                            const std::function<void(TCustomDBGridX*)>& Prepare = {}) {
  // The grid is owned by F's form and bound to F.Source; Prepare runs before Show, so its setup is
  // in place for the first paint.
  auto* grid = new dbgridtest::TCountingGrid(F.Form);
  grid->SetParent(F.Form);
  grid->SetBounds(10, 10, 400, 150);
  grid->SetDataSource(&F.Source);
  if (Prepare) Prepare(grid);
  F.Form->Show();
  // Lets the first paint finish before the caller clears the painted cells.
  QApplication::processEvents();
  return grid;
}
}  // namespace

// Neither setter needs a new layout, so each must repaint what it changed itself: a key list
// changes the texts a column shows; a single sort marker takes the marker off another title.
TEST(DBGridXColumns, AKeyListAndASingleSortMarkerRepaintWhatTheyChange) {
  TGridForm f(400, 200, false);
  dbgridtest::TCountingGrid* grid =
      ShowCountingGrid(f, [](TCustomDBGridX* Grid) { Grid->Columns()->Items(0)->Title()->SetSortMarker(smDownX); });
  const auto painted = [grid](Integer ColumnIndex, Integer ARow) {
    return grid->PaintedCells.count({grid->ColumnToGridCol(ColumnIndex), ARow}) > 0;
  };

  grid->PaintedCells.clear();
  TStringList keys;
  keys.Add(QStringLiteral("Zhang"));
  grid->Columns()->Items(1)->SetKeyList(&keys);
  QApplication::processEvents();
  EXPECT_TRUE(painted(1, 1)) << "the column's cells show their values anew";

  grid->PaintedCells.clear();
  // Without multi-sort, marking column 2 takes the marker away from column 0.
  grid->Columns()->Items(2)->Title()->SetSortMarker(smUpX);
  QApplication::processEvents();
  ASSERT_EQ(grid->Columns()->Items(0)->Title()->SortMarker(), smNoneX);
  EXPECT_TRUE(painted(0, 0)) << "the title that lost its marker";
  EXPECT_TRUE(painted(2, 0)) << "the title that got it";
}

// Settings without a fallback mark their column changed when the value changes, and only
// then: the grid repaints the column's cells.
TEST(DBGridXColumns, PlainSettersRepaintTheirColumnOnlyWhenTheValueChanges) {
  TGridForm f(400, 200, false);
  dbgridtest::TCountingGrid* grid = ShowCountingGrid(f);
  TColumnX* base = grid->Columns()->Items(2);
  const auto repainted = [grid, base](const std::function<void()>& Change) {
    grid->PaintedCells.clear();
    Change();
    QApplication::processEvents();
    // Checks only the column's first data row, at HeaderRowCount.
    return grid->PaintedCells.count({grid->ColumnToGridCol(base->Index()), grid->HeaderRowCount()}) > 0;
  };
  struct Case {
    const char* setting;
    std::function<void()> change;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"EditMask", [base] { base->SetEditMask(QStringLiteral("9999")); }},
           {"DropDownWidth", [base] { base->SetDropDownWidth(-1); }},
           {"DisplayFormat", [base] { base->SetDisplayFormat(QStringLiteral("0.00")); }},
           {"ButtonStyle", [base] { base->SetButtonStyle(cbsEllipsis); }},
       }) {
    EXPECT_TRUE(repainted(c.change)) << c.setting;
    // The second call, with the same value, must paint nothing in that cell.
    EXPECT_FALSE(repainted(c.change)) << c.setting << " set again to the same value";
  }
}

// A column's edit buttons are part of how its cells look and of its open editor: adding,
// resizing or hiding one at run time repaints the column's cells (which always show the
// buttons here) and lays out the editor's buttons anew.
TEST(DBGridXColumns, EditButtonChangesRepaintTheColumnAndReachTheOpenEditor) {
  TGridForm f(400, 200, false);
  dbgridtest::TCountingGrid* grid =
      ShowCountingGrid(f, [](TCustomDBGridX* Grid) { Grid->Columns()->Items(1)->SetAlwaysShowEditButton(true); });
  TColumnX* name = grid->Columns()->Items(1);
  grid->SetFocus();
  grid->SetSelectedIndex(name->Index());
  // The editor opens on the name column before the test adds any button.
  grid->SetEditorMode(true);
  QApplication::processEvents();
  TDBGridInplaceEdit* editor = grid->DBInplaceEditor();
  ASSERT_TRUE(editor && editor->IsWindowShown());
  // A row below the editor's, whose cell only the column's repaint draws.
  const TPoint otherRowCell{grid->ColumnToGridCol(name->Index()), grid->HeaderRowCount() + 1};

  TEditButtonX* button = nullptr;
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool shown;
    Integer width;  // of the shown button; 0: its default width
  };
  for (const Case& c : std::initializer_list<Case>{
           {"added", [&] { button = static_cast<TEditButtonX*>(name->EditButtons()->Add()); }, true, 0},
           {"resized", [&] { button->SetWidth(31); }, true, 31},
           {"hidden", [&] { button->SetVisible(false); }, false, 0},
       }) {
    grid->PaintedCells.clear();
    c.apply();
    QApplication::processEvents();
    EXPECT_GT(grid->PaintedCells.count({otherRowCell.X, otherRowCell.Y}), 0u) << c.change;
    ASSERT_EQ(grid->DBInplaceEditor(), editor) << c.change;
    // The editor holds two button controls; the added button is the one at index 1.
    ASSERT_EQ(editor->ButtonCount(), 2) << c.change;
    TEditButtonControlX* control = editor->ButtonControl(1);
    EXPECT_EQ(control->Visible(), c.shown) << c.change;
    if (!c.shown) continue;
    // Zero in the table means any positive default width will do.
    if (c.width) {
      EXPECT_EQ(control->Width(), c.width) << c.change;
    } else {
      EXPECT_GT(control->Width(), 0) << c.change;
    }
  }
}

// A cell-parameter handler changes how cells look, so setting it repaints the grid.
TEST(DBGridXColumns, SettingACellParameterHandlerRepaintsTheGrid) {
  TGridForm f(400, 200, false);
  dbgridtest::TCountingGrid* grid = ShowCountingGrid(f);
  TColumnX* name = grid->Columns()->Items(1);
  const TPoint firstName{grid->ColumnToGridCol(name->Index()), grid->HeaderRowCount()};
  grid->PaintedCells.clear();
  // Setting null while none is set changes nothing and paints nothing.
  name->SetOnGetCellParams(nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(grid->PaintedCells.empty()) << "none for none changes nothing";

  name->SetOnGetCellParams([](TObject*, bool, TColCellParamsX* Params) { Params->Background = clYellow; });
  QApplication::processEvents();
  // Exactly one paint of that cell, and it shows the yellow the handler gave.
  EXPECT_EQ(grid->PaintedCells.count({firstName.X, firstName.Y}), 1u);
  const TRect cell = grid->CellRect(firstName.X, firstName.Y);
  EXPECT_EQ(dbgridtest::BackgroundOf(dbgridtest::GrabClient(grid), cell), dbgridtest::Rgb(clYellow));

  grid->PaintedCells.clear();
  name->SetOnGetCellParams(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(grid->PaintedCells.count({firstName.X, firstName.Y}), 1u) << "dropping the handler repaints too";
}

// A title copied outside a columns update takes its sort marker by the grid's sort-marking
// rules: one marker in a single sort, the next free number in a sort by several columns.
TEST(DBGridXColumns, ATitleCopiedOutsideAnUpdateTakesItsMarkerByTheSortRules) {
  struct Case {
    bool multi;
    TSortMarkerX nameMarker;
    Integer nameIndex;
    Integer baseIndex;
    std::vector<Integer> marked;  // column indexes in SortMarkedColumns
  };
  for (const Case& c : std::initializer_list<Case>{
           {false, smNoneX, 0, 1, {2}},
           {true, smDownX, 1, 2, {1, 2}},
       }) {
    TGridForm f(400, 200, false);
    dbgridtest::TCountingGrid* grid = ShowCountingGrid(f, [&c](TCustomDBGridX* Grid) {
      if (c.multi) Grid->SetOptionsX(Grid->OptionsX() + TDBGridXOptions{dghMultiSortMarking});
      Grid->Columns()->Items(1)->Title()->SetSortMarker(smDownX);
    });
    TColumnX* name = grid->Columns()->Items(1);
    TColumnX* base = grid->Columns()->Items(2);
    // A collection without a grid, so the source title is set without any grid's sort rules.
    TDBGridColumnsX loose(nullptr, ColumnClassOf<TDBGridColumnX>());
    TColumnX* source = loose.Add();
    source->Title()->SetSortMarker(smUpX);
    // The source holds number 1, which in the grid already belongs to name.
    source->Title()->SetSortIndex(1);

    grid->PaintedCells.clear();
    // Single sort moves the only marker to base, so name loses it. Multi-sort keeps name at 1 and
    // gives base the next free number, 2.
    base->Title()->Assign(source->Title());
    QApplication::processEvents();
    EXPECT_EQ(name->Title()->SortMarker(), c.nameMarker) << c.multi;
    EXPECT_EQ(name->Title()->SortIndex(), c.nameIndex) << c.multi;
    EXPECT_EQ(base->Title()->SortMarker(), smUpX) << c.multi;
    EXPECT_EQ(base->Title()->SortIndex(), c.baseIndex) << c.multi;
    std::vector<Integer> marked;
    for (Integer i = 0; i < grid->SortMarkedColumns()->Count(); ++i)
      marked.push_back((*grid->SortMarkedColumns())[i]->Index());
    EXPECT_EQ(marked, c.marked) << c.multi;
    // base's title is painted exactly once in both modes.
    EXPECT_EQ(grid->PaintedCells.count({grid->ColumnToGridCol(base->Index()), 0}), 1u) << c.multi;
    if (!c.multi) {
      EXPECT_EQ(grid->PaintedCells.count({grid->ColumnToGridCol(name->Index()), 0}), 1u)
          << "the title that lost its marker";
    }
  }
}

// The stream is the carrier's frame around the columns and nothing else: no version, no
// checksum, so a changed value reads back as changed.
TEST(DBGridXLayoutStream, TheStreamIsTheFrameAroundTheColumnsAndNothingElse) {
  TGridForm f;
  f.Bind();
  // One column is kept so the stream stays small and its ends are known.
  f.Grid->Columns()->Clear();
  f.Grid->Columns()->Add()->SetFieldName(QStringLiteral("name"));
  TMemoryStream saved;
  f.Grid->Columns()->SaveToStream(&saved);
  saved.SetPosition(0);
  const QByteArray all = saved.ReadRest();
  QByteArray frame = SignedLayout(1, [](QDataStream&) {});
  // Removes the two closing null strings, eight bytes, leaving the frame through the count of 1.
  frame.chop(8);
  EXPECT_TRUE(all.startsWith(frame));
  // Three null strings end the stream, each written as four 0xFF bytes.
  EXPECT_TRUE(all.endsWith(QByteArray(12, char(0xFF)))) << "the column's end, then the two ends, and no more";

  QByteArray changed = all;
  // Swaps the UTF-16 bytes of name for base; both have the same length, so nothing else in the
  // stream moves.
  changed.replace(QByteArray("\0n\0a\0m\0e", 8), QByteArray("\0b\0a\0s\0e", 8));
  TMemoryStream stream;
  stream.WriteBuffer(changed);
  stream.SetPosition(0);
  // The load accepts the changed bytes: nothing checks them against what was written.
  f.Grid->Columns()->LoadFromStream(&stream);
  EXPECT_EQ(f.Grid->Columns()->Items(0)->FieldName(), "base");
}

// The fuzz target's seeds are framed as the writer frames a layout, so each reaches the
// column reader instead of being refused at the frame.
TEST(DBGridXLayoutStream, TheFuzzSeedsAreFramedAsTheWriterFramesALayout) {
  TGridForm f;
  TMemoryStream written;
  // A grid's layout used only for its frame.
  f.Grid->Columns()->SaveToStream(&written);
  written.SetPosition(0);
  // The signature, the carrier's class, its name and the property, up to the column count.
  const QByteArray all = written.ReadRest();
  QDataStream in(all);
  in.setVersion(QDataStream::Qt_6_4);
  // Skips the four signature bytes.
  in.skipRawData(4);
  QString carrier, name, property;
  in >> carrier >> name >> property;
  ASSERT_EQ(property, "Columns");
  // The frame ends after the property name, before the column count, so seeds with any count can
  // match it.
  const QByteArray frame = all.left(in.device()->pos());
  struct Case { const char* seed; const char* refusal; };  // no refusal: the seed loads
  const std::vector<Case> cases{{"empty", nullptr},
                                {"two-columns", nullptr},
                                {"plain-footers-reload", nullptr},
                                {"font-height-overflow", "font height"},
                                {"footer-kind-out-of-range", "out of range"},
                                {"footers-amplified", "Footers"},
                                {"nested-lists-crash", "list inside a list"},
                                {"repeated-key", "Footers"},
                                {"width-overflow", "width"}};
  const QDir corpus(moli::testing::SourceDir() + QStringLiteral("/fuzz/corpus/LayoutStreamFuzz"));
  // A seed file with no entry in the table makes the count differ and fails here.
  EXPECT_EQ(corpus.entryList(QDir::Files).size(), qsizetype(cases.size())) << "every seed is in the table";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    QFile file(corpus.filePath(QString::fromLatin1(c.seed)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray seed = file.readAll();
    EXPECT_TRUE(seed.startsWith(frame));
    TMemoryStream stream;
    stream.WriteBuffer(seed);
    stream.SetPosition(0);
    if (!c.refusal) {
      EXPECT_NO_THROW(f.Grid->Columns()->LoadFromStream(&stream));
      continue;
    }
    try {
      f.Grid->Columns()->LoadFromStream(&stream);
      ADD_FAILURE() << "loaded";
    } catch (const EReadError& E) {
      // Only part of the message is matched, since the refusal texts also name the values they
      // refused.
      EXPECT_TRUE(E.Message().contains(QLatin1String(c.refusal))) << E.Message().toStdString();
    }
  }
}

// In a grid that fits its columns, a copy of a column that does not fit is as wide as its
// share, as a column set not to fit is; a layout loaded there keeps such a column's width.
TEST(DBGridXColumns, ACopyOfAColumnThatDoesNotFitIsAsWideAsItsShareInAFittingGrid) {
  TGridForm f;
  f.Bind();
  // Fitting is on in the grid, off in the source, which has a share of 90.
  f.Grid->SetAutoFitColWidths(true);
  TColumnX* source = f.AddColumn("name", 60);
  TColumnX* copy = f.AddColumn("base", 60);
  source->SetAutoFitColWidth(false);
  source->SetAutoFitShare(90);
  ASSERT_NE(source->Width(), 90);
  copy->Assign(source);
  EXPECT_FALSE(copy->AutoFitColWidth());
  // The copy also does not fit and takes its width from the share, 90.
  EXPECT_EQ(copy->Width(), 90);

  TGridForm saved;
  saved.Bind();
  // The saved column is 77 wide with fitting turned off.
  saved.AddColumn("name", 77)->SetAutoFitColWidth(false);
  saved.AddColumn("base", 60);
  TGridForm g;
  g.Grid->SetAutoFitColWidths(true);
  LoadSavedColumns(saved, g);
  EXPECT_FALSE(g.Grid->Columns()->Items(0)->AutoFitColWidth());
  // In the fitting grid the loaded column keeps its 77.
  EXPECT_EQ(g.Grid->Columns()->Items(0)->Width(), 77);
}
