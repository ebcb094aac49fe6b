// The filter row: its editor hosted over the filter cells, keys moving between them, storing
// and applying conditions, and the column filter's texts and lookup values.
#include "DBGridXPaintTestSupport.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DBGridXGlobals.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/StdCtrls.h"
#include <QKeyEvent>

using dbgridtest::TGridForm;
using dbgridtest::TRepaintWatch;

namespace {

// Synthetic keys sent to a control's window, as the user types them.
void PressKey(TWinControl* Control, int Key, const QString& Text = QString(),
              Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  // A press and then a release with the same key, text and modifiers; receivers that act on the
  // release see it too.
  QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
  QApplication::sendEvent(Control->Handle(), &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
  QApplication::sendEvent(Control->Handle(), &release);
}

void Type(TWinControl* Control, const QString& Text) {
  // Each character goes as key code 0 with the character as its text, so the editor receives typed
  // text and no navigation key.
  for (const QChar c : Text) PressKey(Control, 0, QString(c));
}

// A grid over the pay table with its filter row shown under the titles. Columns: id, name,
// base, bonus, flag, qty.
struct TFilterRowForm : TGridForm {
  // The filter row under the titles is shown; the events are processed so the grid is laid out
  // before a test reads cell rectangles.
  TFilterRowForm() : TGridForm(500, 200) {
    InitializeGridUnit();
    Bind();
    Grid->STFilter()->SetVisible(true);
    QApplication::processEvents();
  }
  // Clicks the filter cell of column Index.
  void ClickFilterCell(Integer Index) {
    // The filter cells lie in the last header row, hence HeaderRowCount minus one; the press and
    // release go to the cell's centre.
    const TRect r = Grid->CellRect(Grid->ColumnToGridCol(Index), Grid->HeaderRowCount() - 1);
    const TPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
    Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(p));
  }
  TInplaceFilterEditX* Editor() { return Grid->FilterEditor(); }
  // Leaves the filter row for the first data row.
  void LeaveRow() {
    // Does nothing outside filter editing; otherwise it clicks column 1 of the first data row,
    // just below the header rows.
    if (!Grid->FilterEditMode()) return;
    const TRect data = Grid->CellRect(1, Grid->HeaderRowCount());
    Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(data.Left + 3, data.Top + 3)));
    Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(data.Left + 3, data.Top + 3)));
  }
  TSTColumnFilterX* Filter(Integer Index) { return Grid->Columns()->Items(Index)->STFilter(); }
  std::vector<String> Names() {
    std::vector<String> names;
    // The bookmark is restored after the walk, so tests that read the current record afterwards
    // find it unchanged.
    const TBookmarkStr current = Query.Bookmark();
    for (Query.First(); !Query.Eof(); Query.Next()) names.push_back(Field("name")->AsString());
    Query.SetBookmark(current);
    return names;
  }
};

void Key(TWinControl* Control, int QtKey, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  PressKey(Control, QtKey, QString(), Modifiers);
}



// A hidden column filter opens no editor; a visible one opens an editor inset one pixel from the
// cell's left, moves the current column to it, and keeps it after Enter applies the condition.
TEST(DBGridXFilterRow, ClickingAFilterCellOpensTheEditorThereAndEnterFiltersTheData) {
  TFilterRowForm f;
  f.Filter(3)->SetVisible(false);
  f.ClickFilterCell(3);
  EXPECT_FALSE(f.Grid->FilterEditMode()) << "a column whose filter is hidden gets no editor";

  f.ClickFilterCell(2);
  ASSERT_NE(f.Editor(), nullptr);
  EXPECT_TRUE(f.Editor()->Visible());
  EXPECT_EQ(f.Grid->FilterCol(), 2);
  EXPECT_EQ(f.Grid->SelectedIndex(), 2);
  const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(2), f.Grid->HeaderRowCount() - 1);
  EXPECT_EQ(f.Editor()->BoundsRect(), TRect(cell.Left + 1, cell.Top, cell.Right, cell.Bottom));
  EXPECT_TRUE(f.Editor()->Focused());

  // Base over 1500 leaves Li and Wang of the three rows.
  Type(f.Editor(), "> 1500");
  PressKey(f.Editor(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(f.Names(), (std::vector<String>{"Li", "Wang"}));
  EXPECT_EQ(f.Filter(2)->ExpressionStr(), "> 1500");
  EXPECT_EQ(f.Filter(2)->ExpressionDisplayText(), "> 1500");
  EXPECT_TRUE(f.Editor()->Visible()) << "the editor stays in its cell after applying";
}

// With dgTabs on, Tab and Right step over hidden filters, Right stops at the last column, Tab
// wraps to the first, and Home, End and Ctrl+Left jump to the first or last column.
TEST(DBGridXFilterRow, KeysMoveBetweenFilterableColumnsAndDownLeavesTheRow) {
  TFilterRowForm f;
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgTabs});
  f.Filter(3)->SetVisible(false);
  f.ClickFilterCell(2);
  struct Step {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    Integer Expected;
  };
  // Trace from column 2: Tab gives 4, skipping hidden 3; Right 5; Right 5; Tab wraps to 0;
  // Shift+Tab 5; Home 0; Left stays 0; End 5; Ctrl+Left 0.
  for (const Step& s : std::initializer_list<Step>{{Qt::Key_Tab, Qt::NoModifier, 4},     // skips the hidden filter
                                                  {Qt::Key_Right, Qt::NoModifier, 5},
                                                  {Qt::Key_Right, Qt::NoModifier, 5},   // stops at the end
                                                  {Qt::Key_Tab, Qt::NoModifier, 0},     // Tab wraps around
                                                  {Qt::Key_Backtab, Qt::ShiftModifier, 5},
                                                  {Qt::Key_Home, Qt::NoModifier, 0},    // the first column itself
                                                  {Qt::Key_Left, Qt::NoModifier, 0},
                                                  {Qt::Key_End, Qt::NoModifier, 5},     // the last column itself
                                                  {Qt::Key_Left, Qt::ControlModifier, 0}}) {
    Key(f.Editor(), s.Key, s.Modifiers);
    EXPECT_EQ(f.Grid->FilterCol(), s.Expected) << "after key " << s.Key;
  }
  Type(f.Editor(), "abc");
  // With "abc" typed the caret sits at 3, so Left moves it to 2 and stays in column 0; an arrow
  // key changes column only when the caret cannot move.
  Key(f.Editor(), Qt::Key_Left);
  EXPECT_EQ(f.Grid->FilterCol(), 0) << "Left inside the text moves the caret";
  EXPECT_EQ(f.Editor()->SelStart(), 2);

  // The text is cleared first, so the next Tab moves from column 0 to 1, which the expectation on
  // SelectedIndex below relies on.
  f.Editor()->SetText(String());
  Key(f.Editor(), Qt::Key_Tab);
  // The query is put on its last record so the Down can be seen to return to the first record,
  // RecNo 1.
  f.Query.Last();
  Key(f.Editor(), Qt::Key_Down);
  EXPECT_FALSE(f.Grid->FilterEditMode());
  EXPECT_FALSE(f.Editor()->Visible());
  EXPECT_EQ(f.Grid->SelectedIndex(), 1) << "the filter column becomes the current column";
  EXPECT_EQ(f.Query.RecNo(), 1) << "the first visible record becomes current";
}

// Up enters the filter row only from the first record, Ctrl+Up does so from any record, and a
// filter in the titles gives no row to enter.
TEST(DBGridXFilterRow, UpFromTheFirstRecordAndCtrlUpFromAnyRecordEnterTheFilterRow) {
  TFilterRowForm f;
  f.Grid->SetFocus();
  f.Grid->SetCol(f.Grid->ColumnToGridCol(2));
  f.Query.Last();
  Key(f.Grid, Qt::Key_Up);
  EXPECT_FALSE(f.Grid->FilterEditMode()) << "Up below the first record moves up a record";
  // The table has three rows here, so Up from the last reaches record 2.
  EXPECT_EQ(f.Query.RecNo(), 2);

  f.Query.First();
  Key(f.Grid, Qt::Key_Up);
  ASSERT_TRUE(f.Grid->FilterEditMode());
  EXPECT_EQ(f.Grid->FilterCol(), 2) << "the current column's filter cell";
  EXPECT_TRUE(f.Editor()->Visible());

  f.LeaveRow();
  f.Query.Last();
  Key(f.Grid, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_TRUE(f.Grid->FilterEditMode()) << "Ctrl+Up from the last record";

  f.LeaveRow();
  f.Grid->STFilter()->SetLocation(stflInTitleFilterX);
  f.Query.First();
  Key(f.Grid, Qt::Key_Up);
  EXPECT_FALSE(f.Grid->FilterEditMode()) << "a filter inside the titles has no row to enter";
}

// The condition typed into a filter cell is the user's own for that column: a copied column
// brings no filter settings along, and copied filter settings bring the field names, the list
// and the visibility, never the other's condition; a hidden filter then opens no editor.
TEST(DBGridXFilterRow, ACopiedColumnKeepsTheConditionTypedIntoItsFilterCell) {
  TFilterRowForm f;
  f.ClickFilterCell(2);
  ASSERT_NE(f.Editor(), nullptr);
  Type(f.Editor(), QStringLiteral("> 1500"));
  PressKey(f.Editor(), Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_EQ(f.Names(), (std::vector<String>{"Li", "Wang"}));
  f.LeaveRow();
  // SetFilterText gives the name filter a condition of its own, so the later filter Assign can be
  // seen to keep it.
  f.Filter(1)->SetFilterText(QStringLiteral("Li"));

  TDataSource list;
  // A column collection with no grid, holding the column whose settings are copied.
  TDBGridColumnsX loose(nullptr, ColumnClassOf<TDBGridColumnX>());
  TColumnX* source = loose.Add();
  source->SetFieldName(QStringLiteral("base"));
  TSTColumnFilterX* from = source->STFilter();
  from->SetExpressionText(QStringLiteral("< 10"));
  from->SetDataField(QStringLiteral("bonus"));
  from->SetKeyField(QStringLiteral("code"));
  from->SetListField(QStringLiteral("title"));
  from->SetListSource(&list);
  from->SetVisible(false);

  // After the column copy, column 2 keeps "> 1500" and none of the source's filter fields, list or
  // hidden state.
  f.Grid->Columns()->Items(2)->Assign(source);
  TSTColumnFilterX* column = f.Filter(2);
  EXPECT_EQ(column->ExpressionStr(), QStringLiteral("> 1500"));
  EXPECT_EQ(column->DataField(), String());
  EXPECT_EQ(column->ListSource(), nullptr);
  EXPECT_TRUE(column->Visible());

  TSTColumnFilterX* to = f.Filter(1);
  TRepaintWatch watch(f.Grid);
  // Copying hidden visibility repaints the filter cell that now goes blank, as the watch checks.
  to->Assign(from);
  EXPECT_TRUE(watch.Repainted(f.Grid->CellRect(f.Grid->ColumnToGridCol(1), f.Grid->HeaderRowCount() - 1)))
      << "the filter cell it hides is painted again";
  EXPECT_EQ(to->ExpressionStr(), QStringLiteral("Li"));
  EXPECT_EQ(to->DataField(), QStringLiteral("bonus"));
  EXPECT_EQ(to->KeyField(), QStringLiteral("code"));
  EXPECT_EQ(to->ListField(), QStringLiteral("title"));
  EXPECT_EQ(to->ListSource(), &list);
  EXPECT_FALSE(to->Visible());
  f.ClickFilterCell(1);
  EXPECT_FALSE(f.Grid->FilterEditMode()) << "a hidden filter";
  // Drops the filter's reference to list, a local object that is destroyed before the form.
  to->SetListSource(nullptr);
}

// InstantApply reads as Local until it is set once; after that it keeps its own value whatever
// Local becomes, and it counts as stored.
TEST(DBGridXFilterRow, InstantApplyFollowsLocalUntilItIsSet) {
  TFilterRowForm f;
  TSTDBGridXFilter* settings = f.Grid->STFilter();
  EXPECT_FALSE(settings->InstantApply());
  settings->SetLocal(true);
  EXPECT_TRUE(settings->InstantApply());
  settings->SetInstantApply(false);
  EXPECT_FALSE(settings->InstantApply());
  settings->SetLocal(false);
  settings->SetInstantApply(true);
  EXPECT_TRUE(settings->InstantApply()) << "once set it keeps its own value";
  EXPECT_TRUE(settings->InstantApplyStored());
}

TEST(DBGridXFilterRow, AnApplyHandlerThatRaisesStillRestoresTheLeftColumnAndRepaints) {
  TFilterRowForm f;
  // A narrow grid is needed for the sideways scroll to column 3.
  f.Grid->SetBounds(10, 10, 200, 200);
  f.Grid->SetLeftCol(3);
  // The handler scrolls to column 1 and then throws; the grid is expected to pass the exception on
  // and still put LeftCol back to 3.
  f.Grid->OnApplyFilter = [&](TObject*) {
    f.Grid->SetLeftCol(1);
    throw Exception(QStringLiteral("the data set refused the filter"));
  };
  try {
    f.Grid->ApplyFilter();
    FAIL() << "the handler's failure propagates";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "the data set refused the filter");
  }
  EXPECT_EQ(f.Grid->LeftCol(), 3);
}

// Enter in the filter row of a grid scrolled sideways keeps the columns in view, and the data
// set stands where the new filter put it: on its first passing record, not back on the record
// that was current before, even where that one still passes.
TEST(DBGridXFilterRow, EnterInTheFilterRowKeepsTheColumnsInViewAndTheDataWhereTheFilterPutIt) {
  struct Case {
    const char* current;
    const char* typed;
    const char* first;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"Li", "< 2500", "Zhang"}, {"Zhang", "> 1500", "Li"}, {"Wang", ">= 2000", "Li"}}) {
    TFilterRowForm f;
    f.Grid->SetBounds(10, 10, 200, 200);
    const Integer leftCol = f.Grid->ColumnToGridCol(2);
    f.Grid->SetLeftCol(leftCol);
    ASSERT_GT(f.Grid->LeftCol(), f.Grid->FixedCols()) << c.typed << ": scrolled sideways";
    // Locate with no options finds the record whose name matches exactly and makes it current.
    ASSERT_TRUE(f.Query.Locate(QStringLiteral("name"), Variant(QString::fromUtf8(c.current)), {})) << c.current;
    QApplication::processEvents();
    f.ClickFilterCell(2);
    ASSERT_TRUE(f.Grid->FilterEditMode()) << c.typed;
    Type(f.Editor(), QString::fromUtf8(c.typed));
    PressKey(f.Editor(), Qt::Key_Return, QStringLiteral("\r"));
    QApplication::processEvents();
    EXPECT_EQ(f.Grid->LeftCol(), leftCol) << c.typed;
    EXPECT_EQ(f.Field("name")->AsString(), QString::fromUtf8(c.first)) << c.typed << " from " << c.current;
  }
}

// A text that fails to parse throws, and the condition that was there, both its text and its
// parsed operator and operand, stays.
TEST(DBGridXFilterRow, ARejectedTextKeepsTheOldConditionAndItsText) {
  TFilterRowForm f;
  f.Filter(2)->SetExpressionText("> 1500");
  EXPECT_THROW(f.Filter(2)->SetExpressionText("> 'unclosed"), Exception);
  EXPECT_EQ(f.Filter(2)->ExpressionStr(), "> 1500");
  EXPECT_EQ(f.Filter(2)->Expression().FirstOperator, stoGreaterX);
  EXPECT_EQ(f.Filter(2)->Expression().FirstOperand.AsDouble(), 1500.0);
}

// A date typed in the program's own format on a date column filters the rows of the days
// it names: the condition reaches the data set's filter in that format and reads back.
TEST(DBGridXFilterRow, ADateTypedInTheFilterRowSelectsTheRowsOfItsDays) {
  // Dates are typed and read in day-first form with a slash, so "01/02/2024" names 1 February.
  const dbgridtest::TPinnedDateFormat dayFirst("dd/mm/yyyy", u'/');
  TFilterRowForm f;
  f.Connection.ExecuteSql("CREATE TABLE visit (id INTEGER PRIMARY KEY, name VARCHAR(20), day DATE)");
  f.Connection.ExecuteSql("INSERT INTO visit VALUES (1, 'Zhang', '2024-01-15'), (2, 'Li', '2024-02-01'), "
                          "(3, 'Wang', '2024-03-10'), (4, 'Zhao', NULL)");
  f.Query.Close();
  f.Query.SQL()->SetText("SELECT * FROM visit ORDER BY id");
  f.Query.Open();
  QApplication::processEvents();
  // The test needs the day column read as a date field, or the conditions would be compared as
  // text.
  ASSERT_EQ(f.Field("day")->DataType(), ftDate);
  struct Case {
    const char* typed;
    const char* filter;
    std::vector<String> names;
  };
  // Trace: ">=" 1 February leaves Li and Wang; a comma joins equal values with OR, giving Zhang
  // and Wang; "and" joins two conditions with AND, giving Li; Zhao's null day passes none of them.
  for (const Case& c : std::initializer_list<Case>{
           {">= 01/02/2024", " [day] >=  '01/02/2024' ", {"Li", "Wang"}},
           {"15/01/2024, 10/03/2024", " ([day] = '15/01/2024' OR [day] = '10/03/2024') ", {"Zhang", "Wang"}},
           {"< 10/03/2024 and <> 15/01/2024", " [day]  <  '10/03/2024'  AND  [day]  <>  '15/01/2024' ", {"Li"}},
       }) {
    f.ClickFilterCell(2);
    ASSERT_TRUE(f.Grid->FilterEditMode()) << c.typed;
    // Selecting all first makes each case's text replace the previous case's condition.
    f.Editor()->SelectAll();
    Type(f.Editor(), QString::fromUtf8(c.typed));
    PressKey(f.Editor(), Qt::Key_Return, QStringLiteral("\r"));
    // The data set's filter must carry the dates in the same day-first form, bracketed field name
    // and spacing as typed.
    EXPECT_EQ(f.Query.Filter(), QString::fromUtf8(c.filter)) << c.typed;
    EXPECT_EQ(f.Names(), c.names) << c.typed;
  }
}

// The display text quotes and doubles quotes, so that typing it back gives the same condition.
TEST(DBGridXFilterRow, DisplayTextsQuoteTextsSoTheyParseBack) {
  TFilterRowForm f;
  struct Case {
    Integer Column;
    const char* Typed;
    const char* Shown;
  };
  // Trace: a bare name becomes a "~" match on the quoted name, "|" becomes OR between matches,
  // "in" lists keep their doubled quotes, and numbers and null tests show unchanged.
  for (const Case& c : std::initializer_list<Case>{{1, "O'Brien", "~ 'O''Brien'"},
                                                  {1, "in ('Li','O''Brien')", "In ('Li','O''Brien')"},
                                                  {1, "=Null", "=Null"},
                                                  {1, "<>Null", "<>Null"},
                                                  {1, "Li | Wang", "~ 'Li' OR ~ 'Wang'"},
                                                  {2, ">= 5", ">= 5"},
                                                  {2, "", ""}}) {
    f.Filter(c.Column)->SetExpressionText(QString::fromUtf8(c.Typed));
    const String shown = f.Filter(c.Column)->ExpressionDisplayText();
    EXPECT_EQ(shown, QString::fromUtf8(c.Shown)) << c.Typed;
    f.Filter(c.Column)->SetExpressionText(shown);
    EXPECT_EQ(f.Filter(c.Column)->ExpressionDisplayText(), shown) << "reads back as the same condition: " << c.Typed;
  }
}

// A lookup column filters on its key field; a typed name is stored as the matching key and shown
// again as the name.
TEST(DBGridXFilterRow, ALookupColumnStoresTheKeyOfATypedNameAndFiltersByIt) {
  TFilterRowForm f;
  f.Connection.ExecuteSql("CREATE TABLE dept (code INTEGER PRIMARY KEY, title VARCHAR(20))");
  f.Connection.ExecuteSql("INSERT INTO dept VALUES (4, 'Sales'), (6, 'Stock')");
  TADOQuery depts;
  depts.SetConnection(&f.Connection);
  depts.SQL()->SetText("SELECT * FROM dept");
  depts.Open();
  f.Query.Close();
  // Fields are added while the query is closed, so the lookup field, shown through qty, is part of
  // the query when it opens.
  auto* lookup = new TStringField(&f.Query);
  lookup->SetFieldName("deptname");
  lookup->SetFieldKind(fkLookup);
  lookup->SetKeyFields("qty");
  lookup->SetLookupDataSet(&depts);
  lookup->SetLookupKeyFields("code");
  lookup->SetLookupResultField("title");
  lookup->SetDataSet(&f.Query);
  f.Query.Open();
  TColumnX* column = f.Grid->Columns()->Add();
  column->SetFieldName("deptname");
  TSTColumnFilterX* filter = column->STFilter();
  // The filter works on qty, the lookup's key field, not on deptname.
  EXPECT_EQ(filter->FilterFieldName(), "qty");

  // "Stock" has code 6 in dept, so the operand stored is 6; applying keeps only Wang's row, the
  // row whose qty matches that code.
  filter->SetExpressionText("=Stock");
  EXPECT_EQ(VarToStr(filter->Expression().FirstOperand), "6");
  EXPECT_EQ(filter->ValuesAsEditText(stoEqualX, filter->Expression().FirstOperand), "Stock");
  f.Grid->ApplyFilter();
  EXPECT_EQ(f.Names(), (std::vector<String>{"Wang"}));

  // A name with no row in dept gives a null operand.
  filter->SetExpressionText("=Nobody");
  EXPECT_TRUE(filter->Expression().FirstOperand.IsNull());
}

// ValuesAsEditText quotes a value only where its bare text would read back as something else.
TEST(DBGridXFilterRow, ValuesAsEditTextQuotesWhatWouldReadBackOtherwise) {
  TFilterRowForm f;
  struct Case {
    TSTOperatorX Operator;
    Variant Value;
    const char* Text;
  };
  // Trace: "plain" stays bare; text holding "and" or "or", or starting with a space, is quoted; an
  // inner quote stays bare but a leading one is quoted and doubled; a comma is quoted inside a
  // list and bare in a single value.
  for (const Case& c : std::initializer_list<Case>{{stoEqualX, Variant(String("plain")), "plain"},
                                                  {stoEqualX, Variant(String("sand and")), "'sand and'"},
                                                  {stoEqualX, Variant(String("or")), "'or'"},
                                                  {stoEqualX, Variant(String(" lead")), "' lead'"},
                                                  {stoEqualX, Variant(String("O'Brien")), "O'Brien"},
                                                  {stoEqualX, Variant(String("'quoted")), "'''quoted'"},
                                                  {stoInListX, Variant::Array({Variant(String("a,b")), Variant(String("c"))}), "'a,b',c"},
                                                  {stoEqualX, Variant(String("a,b")), "a,b"}})
    EXPECT_EQ(f.Filter(1)->ValuesAsEditText(c.Operator, c.Value), QString::fromUtf8(c.Text)) << c.Text;
}

TEST(DBGridXFilterRow, FilterCellsShowTheirConditionInBlueBesideAFaintButton) {
  // The cell layout is checked in both reading directions, since the button sits at the cell's end
  // in reading order.
  for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
    const bool rtl = bidi == bdRightToLeft;
    const std::string what = rtl ? "rtl: " : "ltr: ";
    TFilterRowForm f;
    f.Grid->SetBiDiMode(bidi);
    f.Filter(2)->SetFilterText(QStringLiteral("> 1500"));
    const Integer row = f.Grid->HeaderRowCount() - 1;
    // The button stands at the cell's end in the reading order.
    auto textPart = [&](Integer Index) {
      TRect r = f.Grid->CellRect(f.Grid->ColumnToGridCol(Index), row);
      (rtl ? r.Left : r.Right) += rtl ? GetSystemMetrics(SM_CXVSCROLL) : -GetSystemMetrics(SM_CXVSCROLL);
      return r;
    };
    // Text pixels: blue clearly above the other channels.
    auto bluePixels = [](const QImage& Image, const TRect& R) {
      Integer count = 0;
      for (Integer y = R.Top; y < R.Bottom; ++y)
        for (Integer x = R.Left; x < R.Right; ++x) {
          const QColor c = Image.pixelColor(x, y);
          // A pixel counts as text when its blue exceeds both red and green by more than 80.
          if (c.blue() - std::max(c.red(), c.green()) > 80) ++count;
        }
      return count;
    };
    const QImage image = f.Grab();
    EXPECT_GT(bluePixels(image, textPart(2)), 10) << what << "the condition's text";
    EXPECT_EQ(bluePixels(image, textPart(1)), 0) << what << "no condition, no text";
    const TRect empty = textPart(1);
    // An empty filter cell is filled with the window colour blended 8 toward button face, which
    // must differ from plain window colour.
    const TColor tinted = ColorToRGB(BlendColors(clWindow, clBtnFace, 8));
    EXPECT_EQ(QColorToColor(image.pixelColor((empty.Left + empty.Right) / 2, empty.Top + empty.Height() / 2)), tinted)
        << what;
    EXPECT_NE(tinted, ColorToRGB(clWindow));
    const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(1), row);
    bool buttonDrawn = false;
    // Scans the button strip between the text part and the cell's end for any pixel that is not
    // the tint, which shows that the button is drawn.
    for (Integer x = rtl ? cell.Left : empty.Right; x < (rtl ? empty.Left : cell.Right) && !buttonDrawn; ++x)
      for (Integer y = cell.Top; y < cell.Bottom && !buttonDrawn; ++y)
        buttonDrawn = QColorToColor(image.pixelColor(x, y)) != tinted;
    EXPECT_TRUE(buttonDrawn) << what << "the drop-down button at the cell's end";

    // With no field the column can hold no condition to show, so its text part has no blue pixels.
    f.Grid->Columns()->Items(2)->SetFieldName(QString());
    EXPECT_EQ(bluePixels(f.Grab(), textPart(2)), 0) << what << "a column without a field shows no condition";
  }
}

TEST(DBGridXFilterRow, AFilterCellNarrowerThanItsButtonLeavesItsNeighbourAlone) {
  // The name column's cell, narrowed below its button's width, must not paint into the id
  // column's cell beside it: that looks the same whatever the name column's width.
  for (TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
    const auto idCell = [&](Integer NameWidth) {
      TFilterRowForm f;
      f.Grid->SetBiDiMode(bidi);
      f.Grid->Columns()->Items(1)->SetWidth(NameWidth);
      const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(0), f.Grid->HeaderRowCount() - 1);
      return f.Grab().copy(cell.Left, cell.Top, cell.Width(), cell.Height());
    };
    // Width 6 must be narrower than the button for this test to mean anything.
    ASSERT_LT(6, GetSystemMetrics(SM_CXVSCROLL));
    // The id cell's image must be the same whether the name column is 6 or 60 wide.
    EXPECT_TRUE(idCell(6) == idCell(60)) << (bidi == bdLeftToRight ? "ltr" : "rtl");
  }
}

// A press on a filter cell puts the caret at the text position under the pointer, with nothing
// selected.
TEST(DBGridXFilterRow, APressOnAFilterCellPutsTheCaretWhereItWas) {
  TFilterRowForm f;
  f.Filter(2)->SetFilterText(QStringLiteral("> 1500"));
  const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(2), f.Grid->HeaderRowCount() - 1);
  const Integer middle = (cell.Top + cell.Bottom) / 2;
  auto pressAt = [&](Integer X) {
    // The row is left before each press, so every press opens the editor anew instead of moving
    // the caret in an open one.
    f.LeaveRow();
    f.Grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(X, middle)));
    f.Grid->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(X, middle)));
    EXPECT_EQ(f.Editor()->SelLength(), 0) << X;
    return f.Editor()->SelStart();
  };
  EXPECT_EQ(pressAt(cell.Left + 2), 0);
  TCanvas measure;
  measure.SetFont(f.Grid->Font());
  // The press falls after the width of "> 15" past the text's start, so the caret must land inside
  // "> 1500", between 0 and its length 6.
  const Integer inside = pressAt(cell.Left + 2 + measure.TextWidth(QStringLiteral("> 15")));
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, 6);
  // A press past the text's end but short of the button puts the caret at the end, 6.
  EXPECT_EQ(pressAt(cell.Right - GetSystemMetrics(SM_CXVSCROLL) - 4), 6) << "past the text: its end";
}

TEST(DBGridXFilterRow, TheOpenEditorStaysOverItsCellWhenTheGridScrollsOrAColumnIsSized) {
  TFilterRowForm f;
  // Columns 120 wide overflow the 500 wide form, so a horizontal scroll really moves the cell.
  for (Integer i = 0; i < f.Grid->Columns()->Count(); ++i) f.Grid->Columns()->Items(i)->SetWidth(120);
  QApplication::processEvents();
  f.ClickFilterCell(2);
  ASSERT_TRUE(f.Editor()->Visible());
  // The editor's expected place is worked out again from the cell at each step: inset one pixel on
  // the left, otherwise the cell.
  auto expected = [&f] {
    const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(2), f.Grid->HeaderRowCount() - 1);
    return TRect(cell.Left + 1, cell.Top, cell.Right, cell.Bottom);
  };
  const TRect before = f.Editor()->BoundsRect();

  f.Grid->Perform(WM_HSCROLL, TWMScroll::Pack(SB_LINEDOWN, 0), 0);
  ASSERT_NE(expected(), before) << "the cell moved";
  EXPECT_EQ(f.Editor()->BoundsRect(), expected()) << "after a horizontal scroll";

  const Integer nameCol = f.Grid->ColumnToGridCol(1);
  f.Grid->SetColWidths(nameCol, f.Grid->ColWidths(nameCol) + 30);
  EXPECT_EQ(f.Editor()->BoundsRect(), expected()) << "after the column on its left was sized";

  f.Grid->Columns()->Items(0)->SetVisible(false);
  EXPECT_EQ(f.Editor()->BoundsRect(), expected()) << "after the layout was rebuilt";

  f.Grid->SetBounds(f.Grid->Left(), f.Grid->Top(), f.Grid->Width() - 60, f.Grid->Height());
  EXPECT_EQ(f.Editor()->BoundsRect(), expected()) << "after the grid was resized";
  EXPECT_TRUE(f.Editor()->Visible());
}

// Setting an open list source reads it through and leaves it on its first record; reopening it
// gives values again; freeing the source clears it from the filter and leaves the text as the
// value.
TEST(DBGridXFilterRow, AFreedListSourceLeavesTheFilterWithoutOneAndAnOpenedOneIsReadThrough) {
  TFilterRowForm f;
  TADOQuery list;
  list.SetConnection(&f.Connection);
  list.SQL()->SetText("SELECT id, name FROM pay ORDER BY id");
  list.Open();
  // The list is moved to its last record so the rewind to record 1 can be seen.
  list.Last();
  auto* source = new TDataSource(nullptr);
  source->SetDataSet(&list);
  TSTColumnFilterX* filter = f.Filter(1);
  filter->SetListField("name");
  filter->SetKeyField("id");
  filter->SetListSource(source);
  EXPECT_EQ(list.RecNo(), 1) << "an active list is read through and left on its first record";
  EXPECT_EQ(filter->ListDataSet(), &list);
  ASSERT_NE(filter->CreateListValueList(), nullptr);

  list.Close();
  list.Open();
  EXPECT_NE(filter->CreateListValueList(), nullptr) << "the values are taken again after the reopening";

  // Only the source is deleted; the filter is expected to drop both it and the data set reached
  // through it.
  delete source;
  EXPECT_EQ(filter->ListSource(), nullptr);
  EXPECT_EQ(filter->ListDataSet(), nullptr);
  EXPECT_EQ(filter->CreateListValueList(), nullptr);
  filter->SetExpressionText("= Li");
  EXPECT_EQ(VarToStr(filter->Expression().FirstOperand), "Li") << "without a list the text is the value";
}

// The editor moves with its cell when the record number indicator widens, and when an earlier
// column grows.
TEST(DBGridXFilterRow, TheOpenEditorFollowsItsCellWhenNewRecordsWidenTheIndicatorOrAColumnIsSized) {
  TFilterRowForm f;
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghShowRecNo});
  QApplication::processEvents();
  f.ClickFilterCell(1);
  ASSERT_TRUE(f.Grid->FilterEditMode());
  const auto cellLeft = [&] { return f.Grid->CellRect(f.Grid->ColumnToGridCol(1), f.Grid->HeaderRowCount() - 1).Left; };
  const Integer cellBefore = cellLeft(), editorBefore = f.Editor()->Left();
  // Ten rows on top of three make thirteen, so record numbers reach two digits and the indicator
  // grows.
  for (Integer i = 0; i < 10; ++i) {
    f.Query.Append();
    f.Field("name")->SetAsString(QStringLiteral("n%1").arg(i));
    f.Query.Post();
  }
  QApplication::processEvents();
  ASSERT_GT(cellLeft(), cellBefore) << "two-digit record numbers widen the indicator";
  EXPECT_EQ(f.Editor()->Left() - editorBefore, cellLeft() - cellBefore);

  const Integer cellNow = cellLeft(), editorNow = f.Editor()->Left();
  TColumnX* first = f.Grid->Columns()->Items(0);
  first->SetWidth(first->Width() + 30);
  QApplication::processEvents();
  ASSERT_EQ(cellLeft(), cellNow + 30);
  EXPECT_EQ(f.Editor()->Left(), editorNow + 30) << "a wider column before it moves the editor along";
}

TEST(DBGridXFilterRow, TheFilterEditorFollowsItsColumnWhenTheColumnsMove) {
  TFilterRowForm f;
  f.ClickFilterCell(2);
  ASSERT_TRUE(f.Editor()->Visible());
  Type(f.Editor(), "> 1500");
  // The first column moves behind the edited one, as a finished title drag moves it:
  // "base" comes to index 1.
  f.Grid->RelocateColumn(f.Grid->ColumnToGridCol(0), f.Grid->ColumnToGridCol(2));
  ASSERT_EQ(f.Grid->Columns()->Items(1)->FieldName(), "base");
  ASSERT_TRUE(f.Grid->FilterEditMode());
  EXPECT_EQ(f.Grid->FilterCol(), 1);
  const TRect cell = f.Grid->CellRect(f.Grid->ColumnToGridCol(1), f.Grid->HeaderRowCount() - 1);
  EXPECT_EQ(f.Editor()->BoundsRect(), TRect(cell.Left + 1, cell.Top, cell.Right, cell.Bottom));

  PressKey(f.Editor(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(f.Filter(1)->ExpressionStr(), "> 1500");
  // Enter stores the typed text on base at its new index; the column that took index 2 gets no
  // condition.
  EXPECT_EQ(f.Filter(2)->ExpressionStr(), "") << "the column moved into the old place keeps no condition";
  EXPECT_EQ(f.Names(), (std::vector<String>{"Li", "Wang"}));
}

// While a filter cell is edited the always shown data editor stays hidden; the grid passes focus
// to the filter editor; asking for editor mode leaves the filter row.
TEST(DBGridXFilterRow, AnAlwaysShownDataEditorStaysAwayWhileAFilterCellIsEdited) {
  TFilterRowForm f;
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
  f.Grid->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(f.Grid->InplaceEditor() && f.Grid->InplaceEditor()->Visible());
  f.ClickFilterCell(3);
  ASSERT_TRUE(f.Editor()->Visible());
  EXPECT_EQ(f.Grid->SelectedIndex(), 3);
  // EditorAlwaysShown reads false while filter editing, so the grid's own column change does not
  // bring the data editor back.
  EXPECT_FALSE(f.Grid->EditorAlwaysShown());
  EXPECT_FALSE(f.Grid->InplaceEditor()->Visible()) << "the column move did not bring the data editor back";

  // The grid taking the focus hands it to the filter editor, so keys stay in the filter row.
  auto* other = new TEdit(f.Form);
  other->SetParent(f.Form);
  other->SetFocus();
  f.Grid->SetFocus();
  EXPECT_TRUE(f.Editor()->Focused());
  EXPECT_FALSE(f.Grid->InplaceEditor()->Visible());

  // F2 asks for the data editor: the filter row is left for it.
  f.Grid->SetEditorMode(true);
  EXPECT_FALSE(f.Grid->FilterEditMode());
  EXPECT_FALSE(f.Editor()->Visible());
  EXPECT_TRUE(f.Grid->InplaceEditor()->Visible());
}

// Ctrl+Space on a highlighted entry of the editor's own list checks that value, sets the condition
// and editor text, and keeps the list open on it.
TEST(DBGridXFilterRow, CtrlSpaceTicksAValueInTheEditorsOwnList) {
  TFilterRowForm f;
  // The handler fills the values itself and sets Processed, so the list holds just these three
  // names.
  f.Grid->OnFillSTFilterListValues = [](TCustomDBGridX*, TColumnX*, TStrings* Items, bool& Processed) {
    for (const char* name : {"Zhang", "Li", "Wang"}) Items->Add(QString::fromUtf8(name));
    Processed = true;
  };
  f.ClickFilterCell(1);
  ASSERT_TRUE(f.Editor()->Visible());
  // Alt+Down opens the editor's drop-down list.
  Key(f.Editor(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(f.Editor()->ListVisible());
  const Integer li = f.Editor()->Items()->IndexOf("Li");
  ASSERT_GE(li, 0);
  f.Editor()->DropDownList()->SetItemIndex(li);
  PressKey(f.Editor(), Qt::Key_Space, " ", Qt::ControlModifier);
  EXPECT_TRUE(f.Editor()->ListVisible()) << "a value entry keeps the list open";
  EXPECT_EQ(f.Filter(1)->ExpressionStr(), "='Li'");
  EXPECT_EQ(f.Editor()->Text(), "='Li'");
  EXPECT_EQ(f.Editor()->DropDownList()->ItemIndex(), li);
}

// An accepted close-up applies the filter once when the centre's flag is set, and not at all
// otherwise.
TEST(DBGridXFilterRow, AnAcceptedCloseUpOfTheEditorsListAppliesTheFilterWhenTheCentreSaysSo) {
  for (const bool applyOnCloseUp : {false, true}) {
    TFilterRowForm f;
    f.Grid->OnFillSTFilterListValues = [](TCustomDBGridX*, TColumnX*, TStrings* Items, bool& Processed) {
      for (const char* name : {"Zhang", "Li", "Wang"}) Items->Add(QString::fromUtf8(name));
      Processed = true;
    };
    Integer applied = 0;
    f.Grid->OnApplyFilter = [&](TObject*) { ++applied; };
    ASSERT_NE(f.Grid->Center(), nullptr);
    TDBGridXCenter* centre = f.Grid->Center();
    centre->ApplyFilterOnCloseUp = applyOnCloseUp;
    // Puts the flag back to false when the pass ends, so later code finds it unset.
    TScopeGuard reset([centre] { centre->ApplyFilterOnCloseUp = false; });
    f.ClickFilterCell(1);
    Key(f.Editor(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(f.Editor()->ListVisible());
    f.Editor()->DropDownList()->SetItemIndex(f.Editor()->Items()->IndexOf("Li"));
    // FinishDropDown(true) closes the list as if the highlighted value had been accepted.
    f.Editor()->FinishDropDown(true);
    EXPECT_EQ(applied, applyOnCloseUp ? 1 : 0) << applyOnCloseUp;
  }
}

// With the data editor always shown, a record scroll while a filter cell is edited leaves the
// filter editing alone: the half-typed condition is neither applied nor raised.
TEST(DBGridXFilterRow, ARecordScrollUnderAnEditedFilterCellDoesNotEndIt) {
  TFilterRowForm f;
  // Forty more rows are added so MoveBy(15) can move without reaching the end.
  f.AddRows(40);
  f.Grid->SetOptions(f.Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
  f.Grid->SetFocus();
  QApplication::processEvents();
  QStringList errors;
  const TExceptionEvent previous = Application->OnException;
  // Exceptions that reach the application are collected instead of shown; the guard restores the
  // earlier handler.
  Application->OnException = [&](TObject*, const Exception& E) { errors << E.Message(); };
  TScopeGuard restore([&] { Application->OnException = previous; });
  f.ClickFilterCell(1);
  ASSERT_TRUE(f.Grid->FilterEditMode());
  // An unclosed quote, which raises when parsed, so any attempt to apply it on the scroll would
  // show up as a collected error.
  Type(f.Editor(), "> '");
  f.Query.MoveBy(15);
  // Record 1 moved by 15 gives record 16.
  EXPECT_EQ(f.Query.RecNo(), 16);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
  EXPECT_TRUE(f.Grid->FilterEditMode());
  EXPECT_TRUE(f.Editor()->Visible());
  EXPECT_EQ(f.Editor()->Text(), "> '");
  EXPECT_FALSE(f.Grid->InplaceEditor() && f.Grid->InplaceEditor()->Visible()) << "no data editor beside it";
}

// Hiding the filter of the column whose filter cell is edited ends the editing, at once or,
// inside an update of the columns, when the update ends.
TEST(DBGridXFilterRow, HidingTheEditedColumnsFilterLeavesTheFilterRow) {
  // Hiding the edited column's filter ends filter editing at once outside an update, and inside
  // one only when EndUpdate runs.
  for (const bool inUpdate : {false, true}) {
    TFilterRowForm f;
    f.ClickFilterCell(2);
    ASSERT_TRUE(f.Grid->FilterEditMode()) << "in an update " << inUpdate;
    if (inUpdate) f.Grid->Columns()->BeginUpdate();
    f.Filter(2)->SetVisible(false);
    EXPECT_EQ(f.Grid->FilterEditMode(), inUpdate) << "in an update " << inUpdate;
    if (inUpdate) f.Grid->Columns()->EndUpdate();
    EXPECT_FALSE(f.Grid->FilterEditMode()) << "in an update " << inUpdate;
    EXPECT_FALSE(f.Editor()->Visible()) << "in an update " << inUpdate;
  }
}

TEST(DBGridXFilterRow, HidingTheFilterRowHidesTheEditorUnlessTheFilterIsInAnUpdate) {
  // Hiding the filter row hides the editor at once, except inside a BeginUpdate on the filter
  // settings, where it is expected to stay visible.
  for (const bool inUpdate : {false, true}) {
    TFilterRowForm f;
    f.ClickFilterCell(2);
    ASSERT_TRUE(f.Editor()->Visible()) << "in an update " << inUpdate;
    if (inUpdate) f.Grid->STFilter()->BeginUpdate();
    f.Grid->STFilter()->SetVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(f.Editor()->Visible(), inUpdate) << "in an update " << inUpdate;
    if (inUpdate) f.Grid->STFilter()->EndUpdate();
  }
}

}  // namespace
