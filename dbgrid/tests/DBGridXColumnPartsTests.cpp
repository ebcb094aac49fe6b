// A column class of its own replaces the Make routines of a column's parts: every way the grid
// makes columns asks that class, once per part, inside the grid's layout lock.
#include "DBGridXTestSupport.h"
#include "platform/rtl/Classes.h"

using dbgridtest::TGridForm;

namespace {

// Tests that a grid whose columns collection uses a column class of its own sends every way of
// making columns through that class's part factories. TOwnPartsColumn overrides the five Make
// routines, counts each call by part and records whether the grid's layout lock was held at that
// moment. Its MakeTitle also returns a title subclass of its own, so the test can see that the
// factory's result is the one kept. TOwnPartsGrid installs that column class through
// CreateColumns, and the test runs five ways of making columns and checks every column that
// results.
class TOwnTitle : public TColumnTitleX {
public:
  using TColumnTitleX::TColumnTitleX;
};

class TOwnPartsColumn : public TDBGridColumnX {
public:
  using TDBGridColumnX::TDBGridColumnX;
  // The test expects every entry to end at exactly 1, so a part made twice or never made shows up
  // here.
  std::vector<int> Calls = std::vector<int>(5, 0);  // edit buttons, footer, footers, filter, title
  // Starts true and can only turn false, so a single call outside the lock is enough to fail the
  // check.
  bool MadeInLayoutLock = true;

  std::unique_ptr<TEditButtonsX> MakeEditButtons() override {
    Count(0);
    return TDBGridColumnX::MakeEditButtons();
  }
  std::unique_ptr<TColumnFooterX> MakeFooter() override {
    Count(1);
    return TDBGridColumnX::MakeFooter();
  }
  std::unique_ptr<TColumnFootersX> MakeFooters() override {
    Count(2);
    return TDBGridColumnX::MakeFooters();
  }
  std::unique_ptr<TSTColumnFilterX> MakeSTFilter() override {
    Count(3);
    return TDBGridColumnX::MakeSTFilter();
  }
  std::unique_ptr<TColumnTitleX> MakeTitle() override {
    Count(4);
    // Returns a TOwnTitle rather than calling the base, so the dynamic_cast on Title() proves the
    // column keeps what this factory made.
    return std::make_unique<TOwnTitle>(this);
  }

private:
  void Count(size_t Part) {
    ++Calls[Part];
    // A column with no grid yet counts as being outside the lock, just as a lock count of zero
    // does.
    if (!Grid() || Grid()->LayoutLock() == 0) MadeInLayoutLock = false;
  }
};

class TOwnPartsGrid : public TDBGridX {
public:
  // Virtual calls made from the base constructor do not reach this class's override, so
  // RemakeColumnObjects is called here to have the columns built through CreateColumns below.
  explicit TOwnPartsGrid(TComponent* AOwner) : TDBGridX(AOwner) { RemakeColumnObjects(); }

protected:
  std::unique_ptr<TDBGridColumnsX> CreateColumns() override {
    // Every column this collection makes is a TOwnPartsColumn.
    return std::make_unique<TDBGridColumnsX>(this, ColumnClassOf<TOwnPartsColumn>());
  }
};

}  // namespace

TEST(DBGridXColumnParts, EveryWayOfMakingAColumnAsksTheColumnClassForItsParts) {
  struct Case {
    const char* way;
    std::function<void(TGridForm&, TOwnPartsGrid*)> make;
  };
  const std::vector<Case> cases{
      {"Add", [](TGridForm&, TOwnPartsGrid* G) { G->Columns()->Add()->SetFieldName("name"); }},
      {"Insert", [](TGridForm&, TOwnPartsGrid* G) { static_cast<TColumnX*>(G->Columns()->Insert(0))->SetFieldName("name"); }},
      {"default columns of the bound fields", [](TGridForm& F, TOwnPartsGrid* G) { G->SetDataSource(&F.Source); }},
      {"copied from another grid",
       [](TGridForm& F, TOwnPartsGrid* G) {
         // Gives the form's own grid a column to copy from.
         F.AddColumn("name", 60);
         G->Columns()->Assign(F.Grid->Columns());
       }},
      {"read from a saved layout",
       [](TGridForm&, TOwnPartsGrid* G) {
         G->Columns()->Add()->SetFieldName("name");
         TMemoryStream stream;
         G->Columns()->SaveToStream(&stream);
         // Clearing between the save and the load means every column read back is made by the load
         // itself.
         G->Columns()->Clear();
         stream.SetPosition(0);
         G->Columns()->LoadFromStream(&stream);
       }},
  };
  // Each way gets a fresh form and grid, so counters and lock state from one way never carry into
  // the next.
  for (const Case& c : cases) {
    TGridForm f;
    auto* grid = new TOwnPartsGrid(f.Form);
    grid->SetParent(f.Form);
    c.make(f, grid);
    ASSERT_GT(grid->Columns()->Count(), 0) << c.way;
    for (Integer i = 0; i < grid->Columns()->Count(); ++i) {
      auto* column = dynamic_cast<TOwnPartsColumn*>(grid->Columns()->Items(i));
      ASSERT_NE(column, nullptr) << c.way;
      EXPECT_EQ(column->Calls, std::vector<int>(5, 1)) << c.way << " column " << i;
      EXPECT_TRUE(column->MadeInLayoutLock) << c.way << " column " << i;
      EXPECT_NE(dynamic_cast<TOwnTitle*>(column->Title()), nullptr) << c.way << " column " << i;
    }
    // The layout lock must be released again once the columns have been made.
    EXPECT_EQ(grid->LayoutLock(), 0) << c.way;
  }
}
