// The column-filter language, the filter text built from a grid's column filters, and the
// rows the data set's filter then selects.
#include "DBGridXTestSupport.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DbUtilsX.h"
#include "platform/db/DBFilter.h"

using dbgridtest::TGridForm;

namespace {
// An operand as the tables below spell it: Null, 'text', a number, d:yyyy-mm-dd or [a|b].
std::string Describe(const Variant& Value) {
  // A null operand prints as Null before its type is looked at, so an empty condition reads "0
  // Null" whatever the column kind.
  if (Value.IsNull()) return "Null";
  if (Value.IsArray()) {
    std::string items;
    // Items recurse through this same function and are joined with "|", so an In list of 1 and 2
    // prints as [1|2] and text items keep their own quotes, as ['a'|'b'].
    for (int i = 0; i < Value.ArrayLength(); ++i) items += (i ? "|" : "") + Describe(Value[i]);
    return "[" + items + "]";
  }
  // FloatToStr writes the program's DecimalSeparator; swapping it back to '.' keeps the expected
  // strings fixed, so under a comma separator "1,5" still prints as 1.5.
  if (Value.VarType() == varDouble) return FloatToStr(Value.AsDouble()).replace(DecimalSeparator, u'.').toStdString();
  // Hours and minutes are always printed, so a date given without a time shows 00:00, as in
  // d:2024-02-01 00:00.
  if (Value.VarType() == varDate) return "d:" + FormatDateTime("yyyy-mm-dd hh:nn", Value.AsDateTime()).toStdString();
  // Any other value, text included, is wrapped in single quotes without doubling the quotes inside
  // it, so the stored text O'Brien prints as 'O'Brien'.
  return "'" + VarToStr(Value).toStdString() + "'";
}

// The junction is printed with a "j" prefix only when one was read, and the second condition only
// when it has an operator. So "abc and" gives "7 'abc' j13": a junction with nothing after it.
std::string Describe(const TSTFilterExpressionX& E) {
  std::string text = std::to_string(E.FirstOperator) + " " + Describe(E.FirstOperand);
  if (E.Junction != stoNoneX) text += " j" + std::to_string(E.Junction);
  if (E.SecondOperator != stoNoneX) text += " " + std::to_string(E.SecondOperator) + " " + Describe(E.SecondOperand);
  return text;
}

// Each call parses into a fresh expression of the given kind and adds " +" when ParseFilterText
// reports a second condition. A conversion failure is caught in its own clause ahead of the
// general one, so it reads as the fixed text "conversion error". Every other parse error returns
// its message, which the tables compare whole.
std::string Parse(const char* Text, TSTValueKindX Kind, TSTAssumedOperatorX Assumed = staNoneX) {
  TSTFilterExpressionX e;
  e.ValueKind = Kind;
  try {
    const bool second = ParseFilterText(QString::fromUtf8(Text), e, Assumed);
    return Describe(e) + (second ? " +" : "");
  } catch (const EConvertError&) {
    return "conversion error";
  } catch (const Exception& error) {
    return error.Message().toStdString();
  }
}
}  // namespace

// The cases show how the column kind decides the result. Bare text reads as ~ under the text kind
// but as = under the number kind. A comma list becomes In. Blank input gives operator 0 with a
// Null operand, and an error message ends with the whole input text.
TEST(FilterLanguage, ParsesConditionsAsTheColumnKindReadsThem) {
  // Pinning an ISO date form lets "2024-02-01" parse as a date under the date-time kind and keeps
  // the printed dates fixed.
  const dbgridtest::TPinnedDateFormat isoDates("yyyy-mm-dd", u'-');
  constexpr auto T = stvkTextX, N = stvkNumberX, D = stvkDateTimeX;
  struct Case {
    const char* text;
    TSTValueKindX kind;
    const char* expected;
  };
  // Operators by code: 1 =, 2 <>, 3 >, 4 <, 5 >=, 6 <=, 7 ~, 8 !~, 9 In, 10 !In, 11 Null,
  // 12 not Null; junctions 13 AND, 14 OR.
  for (const Case& c : std::initializer_list<Case>{
           {"", T, "0 Null"},
           {"   ", N, "0 Null"},
           {"abc", T, "7 'abc'"},
           {"5", N, "1 5"},
           {"a,b", T, "9 ['a'|'b']"},
           {"=null", T, "11 Null"},
           {"<> NULL", N, "12 Null"},
           {"!=Null", T, "12 Null"},
           {"not null", T, "Unexpected expression after operator: not null"},
           {"> null", N, "Unexpected expression before Null: > null"},
           {"'O''Brien'", T, "7 'O'Brien'"},
           {"O'Brien", T, "7 'O'Brien'"},
           {"'abc", T, "Quote is absent: 'abc"},
           {"in 5", N, "'(' expected: in 5"},
           {"in (1,2", N, "')' expected: in (1,2"},
           {"in (1, 2)", N, "9 [1|2]"},
           {"in (a, 'x')", T, "9 ['a'|' 'x'']"},
           {"not in ('a','b')", T, "10 ['a'|'b']"},
           {"a in b", T, "'(' expected: a in b"},
           {"abc and", T, "7 'abc' j13"},
           {"abc def", T, "7 'abc def'"},
           {"abc or 5", N, "conversion error"},
           {">= 100 and <= 200", N, "5 100 j13 6 200 +"},
           {"~ab% | x", T, "7 'ab%' j14 7 'x' +"},
           {"not like x", T, "8 'x'"},
           {"!~x", T, "8 'x'"},
           {"( a", T, "Error in expression: ( a"},
           {"a ( b", T, "Incorrect expression: a ( b"},
           {"= 5 > 6", N, "Unexpected AND or OR: = 5 > 6"},
           {"and x", T, "Unexpected AND or OR: and x"},
           {"| 5", N, "Unexpected AND or OR: | 5"},
           {"= and", N, "Unexpected expression after operator: = and"},
           {"=", N, "Unexpected expression after operator: ="},
           {"a or =null", T, "7 'a' j14 11 Null +"},
           {">= 2024-02-01", D, "5 d:2024-02-01 00:00"},
           {"= now", D, "1 'now'"},
           {"x", D, "conversion error"},
           {"a not not x", T, "7 'a not not x'"},
           {"a not ! not like x", T, "Unexpected AND or OR: a not ! not like x"},
           {"a not not in x", T, "'(' expected: a not not in x"},
           {"a not 'b", T, "Quote is absent: a not 'b"},
           {"a not 'b'", T, "7 'a not 'b''"},
       })
    EXPECT_EQ(Parse(c.text, c.kind), c.expected) << c.text;
}

// A value holding thousands of blanks or NOTs reads whole (each is read once).
TEST(FilterLanguage, LongValuesOfBlanksAndNotsReadWhole) {
  // Forty thousand blanks inside one value must survive as a single operand, unchanged in length.
  const std::string blanks = "a" + std::string(40000, ' ') + "b";
  std::string nots = "a";
  // Twenty thousand NOTs followed by a plain word stay part of the text. Followed by "like", the
  // same run becomes an error whose message repeats the whole input.
  for (int i = 0; i < 20000; ++i) nots += " not";
  EXPECT_EQ(Parse(blanks.c_str(), stvkTextX), "7 '" + blanks + "'");
  EXPECT_EQ(Parse((nots + " b").c_str(), stvkTextX), "7 '" + nots + " b'");
  EXPECT_EQ(Parse((nots + " like b").c_str(), stvkTextX), "Unexpected AND or OR: " + nots + " like b");
}

TEST(FilterLanguage, AssumedOperatorsAddWildcardsToTheFirstConditionOnly) {
  struct Case {
    const char* text;
    TSTAssumedOperatorX assumed;
    const char* expected;
  };
  // A wildcard is added only where the text has none. Contains turns "ab" into '%ab%' but leaves
  // "%ab" as it is. Begins-with touches "ab" in "ab or cd" and not "cd". Not-begins-with also
  // changes the operator to 8.
  for (const Case& c : std::initializer_list<Case>{{"ab", staContainsX, "7 '%ab%'"},
                                                   {"%ab", staContainsX, "7 '%ab'"},
                                                   {"ab", staNotBeginsWithX, "8 'ab%'"},
                                                   {"ab", staEndsWithX, "7 '%ab'"},
                                                   {"ab or cd", staBeginsWithX, "7 'ab%' j14 7 'cd' +"},
                                                   {"ab", staEqualX, "1 'ab'"}})
    EXPECT_EQ(Parse(c.text, stvkTextX, c.assumed), c.expected) << c.text << " " << int(c.assumed);
}

TEST(FilterLanguage, ACommaDecimalSeparatorReadsOneNumber) {
  // DecimalSeparator is global state. It is put back before any expectation runs, so later tests
  // see the original value.
  const QChar saved = DecimalSeparator;
  DecimalSeparator = u',';
  // With a comma separator, "1,5" under the number kind reads as one number, 1.5, while "a,b"
  // under the text kind still splits into an In list.
  const std::string number = Parse("1,5", stvkNumberX);
  const std::string text = Parse("a,b", stvkTextX);
  DecimalSeparator = saved;
  EXPECT_EQ(number, "1 1.5");
  EXPECT_EQ(text, "9 ['a'|'b']");
}

namespace {
// A staff table with a text, a number and a date-time column, some of them empty.
class TStaffGrid : public TGridForm {
public:
  TStaffGrid() {
    // Row 4 has no name and no paid date, and row 3 has no qty; the null cases below rely on these
    // gaps.
    Connection.ExecuteSql("CREATE TABLE staff (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER, paid DATETIME)");
    Connection.ExecuteSql(
        "INSERT INTO staff VALUES (1, 'Zhang', 5, '2024-01-15 08:00:00'), (2, 'O''Brien', 7, '2024-02-01 00:00:00'), "
        "(3, 'Li', NULL, '2024-03-10 12:30:00'), (4, NULL, 2, NULL), (5, 'Wang', 1, '2024-02-20 00:00:00')");
    // The query is closed before its SQL changes and reopened under ORDER BY id, so Ids() lists
    // rows in id order.
    Query.Close();
    Query.SQL()->SetText("SELECT * FROM staff ORDER BY id");
    Query.Open();
    // Column indexes follow this order: 0 id, 1 name, 2 qty, 3 paid, which is what Filter(Column)
    // indexes.
    for (const char* name : {"id", "name", "qty", "paid"}) Grid->Columns()->Add()->SetFieldName(name);
    Bind();
  }
  TSTColumnFilterX* Filter(Integer Column) { return Grid->Columns()->Items(Column)->STFilter(); }
  std::vector<Integer> Ids() {
    std::vector<Integer> ids;
    // Walks the query from First, moving its cursor, and sees only the rows the current filter
    // lets through.
    for (Query.First(); !Query.Eof(); Query.Next()) ids.push_back(Query.FieldByName("id")->AsInteger());
    return ids;
  }
};
}  // namespace

TEST(FilterText, ColumnFiltersBecomeOneDataSetFilterText) {
  TStaffGrid f;
  // With no column filter set, the built text is empty.
  EXPECT_EQ(BuildDataSetFilterText(f.Grid, LocalFilterConditionText, nullptr, false, true), "");
  f.Filter(2)->SetExpressionText("> 100");
  EXPECT_EQ(BuildDataSetFilterText(f.Grid, LocalFilterConditionText, nullptr, false, true), " [qty] >  100 ");
  f.Filter(2)->SetExpressionText("in (1, 2.5)");
  f.Filter(1)->SetExpressionText("abc% | x");
  // Filters on several columns are joined with AND in column order, name before qty, even though
  // qty was set first.
  EXPECT_EQ(BuildDataSetFilterText(f.Grid, LocalFilterConditionText, nullptr, false, true),
            "( [name] Like 'abc%'  OR  [name] Like 'x') AND  ([qty] = 1 OR [qty] = 2.5) ");
  // With the last argument false, the name conditions are written with = instead of Like.
  EXPECT_EQ(BuildDataSetFilterText(f.Grid, LocalFilterConditionText, nullptr, false, false),
            "( [name] = 'abc%'  OR  [name] = 'x') AND  ([qty] = 1 OR [qty] = 2.5) ");
  f.Filter(1)->SetExpressionText("x and");
  // The dangling AND in "x and" is dropped, leaving only the x condition.
  EXPECT_EQ(BuildDataSetFilterText(f.Grid, LocalFilterConditionText, nullptr, false, true),
            " [name] Like 'x' AND  ([qty] = 1 OR [qty] = 2.5) ");
  f.Filter(1)->SetDataField("nick");
  EXPECT_EQ(f.Filter(1)->FilterFieldName(), "nick");
}

TEST(FilterText, AFailedParseKeepsTheFilterItHad) {
  TStaffGrid f;
  f.Filter(2)->SetExpressionText("> 1");
  // A parse that throws leaves the column's earlier expression text and parsed operator in place.
  EXPECT_THROW(f.Filter(2)->SetExpressionText("> null"), Exception);
  EXPECT_EQ(f.Filter(2)->ExpressionStr(), "> 1");
  EXPECT_EQ(f.Filter(2)->Expression().FirstOperator, stoGreaterX);
}

TEST(FilterText, TheCentreFiltersTheDataSetToExactlyTheRowsAsked) {
  const dbgridtest::TPinnedDateFormat isoDates("yyyy-mm-dd", u'-');
  TStaffGrid f;
  struct Case {
    Integer column;
    const char* text;
    std::vector<Integer> ids;
  };
  for (const Case& c : std::initializer_list<Case>{
           {1, "O'Brien", {2}},
           {1, "'O''Brien' or li", {2, 3}},
           {2, "in (5, 7)", {1, 2}},
           {2, "not in (5, 7)", {3, 4, 5}},
           {2, "> 1 and < 7", {1, 4}},
           {1, "=null", {4}},
           {1, "<>null", {1, 2, 3, 5}},
           {3, ">= 2024-02-01", {2, 3, 5}},
           {3, "< 2024-02-01 or = null", {1, 4}},
           {1, "", {1, 2, 3, 4, 5}},
           {2, "= 5, 7", {1, 2}},
           {2, "<> 5, 7", {4, 5}},
           {2, "> 6, 1", {1, 2, 4}},
           {1, "Zhang,Li", {1, 3}},
       }) {
    f.Filter(c.column)->SetExpressionText(QString::fromUtf8(c.text));
    // Each case sets one column's filter, applies it, and then clears that filter, so no case
    // narrows the next one.
    f.Grid->ApplyFilter();
    EXPECT_TRUE(f.Query.Filtered()) << c.text;
    // Worked cases: "> 6, 1" applies > to each item and selects qty 5, 7 and 2 (ids 1, 2, 4). "<>
    // 5, 7" keeps qty 2 and 1 and drops id 3, whose qty is null. "not in (5, 7)" still returns id
    // 3.
    EXPECT_EQ(f.Ids(), c.ids) << c.text << " -> " << f.Query.Filter().toStdString();
    f.Filter(c.column)->SetExpressionText("");
  }
  f.Filter(2)->SetExpressionText(">= 2");
  f.Filter(3)->SetExpressionText("< 2024-03-01");
  f.Grid->ApplyFilter();
  // Two column filters combine with AND. qty >= 2 gives ids 1, 2, 4; paid before March gives 1, 2,
  // 5 (null excluded); together they give 1 and 2.
  EXPECT_EQ(f.Ids(), (std::vector<Integer>{1, 2}));
}

// A date-time is written as the program's date and time text, which the data set's filter
// reads back: day first here, so it cannot pass for the databases' own form.
TEST(FilterText, DateTimesAreWrittenAsTheProgramsDateTimeTextAndSelectTheirRows) {
  // With a day-first form, a midnight value is written as the date alone ('01/02/2024'), and other
  // values carry their time.
  const dbgridtest::TPinnedDateFormat dayFirst("dd/mm/yyyy", u'/');
  TStaffGrid f;
  struct Case {
    TSTOperatorX Operator;
    TDateTime Value;
    const char* condition;
    std::vector<Integer> ids;
  };
  for (const Case& c : std::initializer_list<Case>{
           {stoGreaterOrEqualX, EncodeDate(2024, 2, 1), " [paid] >=  '01/02/2024'", {2, 3, 5}},
           {stoLessX, EncodeDateTime(2024, 3, 10, 12, 30, 0, 0), " [paid]  <  '10/03/2024 12:30:00'", {1, 2, 5}},
           {stoEqualX, EncodeDateTime(2024, 1, 15, 8, 0, 0, 0), " [paid] =  '15/01/2024 08:00:00'", {1}},
       }) {
    const String condition =
        LocalFilterConditionText(c.Operator, Variant::FromDate(c.Value), "paid", &f.Query, nullptr, true);
    EXPECT_EQ(condition, QString::fromUtf8(c.condition));
    // The condition is set on the query directly, bypassing the grid, and filtering is switched
    // off after each case.
    f.Query.SetFilter(condition);
    f.Query.SetFiltered(true);
    EXPECT_EQ(f.Ids(), c.ids) << c.condition;
    f.Query.SetFiltered(false);
  }
}

TEST(FilterText, QuotesInsideAValueNeverWidenTheFilter) {
  TStaffGrid f;
  const String crafted = QStringLiteral("x' OR name <> '");
  // Quotes in the value are doubled, so the whole crafted text stays one literal. No name equals
  // it, so no row passes.
  const String condition = LocalFilterConditionText(stoEqualX, crafted, "name", &f.Query, nullptr, true);
  EXPECT_EQ(condition, " [name] =  'x'' OR name <> '''");
  f.Query.SetFilter(condition);
  f.Query.SetFiltered(true);
  EXPECT_TRUE(f.Ids().empty());
}

TEST(FilterText, AnApplyFilterHandlerTakesTheJobOver) {
  TStaffGrid f;
  Integer calls = 0;
  // The handler installed in the global centre receives the grid in place of the built-in
  // filtering.
  GlobalGridCenter().ApplyFilterHandler = [&](TCustomDBGridX* Grid) {
    ++calls;
    EXPECT_EQ(Grid, f.Grid);
  };
  f.Filter(2)->SetExpressionText("> 5");
  f.Grid->ApplyFilter();
  // The handler is cleared at once so it does not reach later tests. After the call, the query is
  // still unfiltered.
  GlobalGridCenter().ApplyFilterHandler = nullptr;
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(f.Query.Filtered());
}

namespace {
// A handler that records which of its jobs the grids gave it.
struct TRecordingHandler : TDataSetHandlerX {
  // A handler is matched by the class name it returns. Each job appends a word to Jobs, and
  // FillFilterValues also adds one item.
  explicit TRecordingHandler(String Served) : FServed(std::move(Served)) {}
  String DataSetClassName() const override { return FServed; }
  bool LocateText(TCustomDBGridX*, const String&, const String&, TGridSearchOptionsX, TGridSearchDirectionX,
                  TGridSearchMatchX, TGridSearchTreeRangeX) override {
    Jobs << "locate";
    return true;
  }
  void ApplySorting(TCustomDBGridX*, TDataSet*, bool) override { Jobs << "sort"; }
  void ApplyFilter(TCustomDBGridX*, TDataSet*, bool) override { Jobs << "filter"; }
  void ShowFind(TCustomDBGridX*, const String& Text, const String&, bool) override { Jobs << "find " + Text; }
  void FillFilterValues(TCustomDBGridX*, TColumnX*, TStrings* Items) override {
    Jobs << "values";
    Items->Add(QStringLiteral("from the handler"));
  }
  QStringList Jobs;
  String FServed;
};
}  // namespace

// Two more generations below the query class; outside the unnamed namespace, whose name
// would be part of their class names.
class THandlerTestPayQuery : public TADOQuery {};
// The grandchild lets the lookup show that a nearer registered ancestor beats a farther one.
class THandlerTestMonthPayQuery : public THandlerTestPayQuery {};

// Each step registers one handler and then asks. The lower-case "tdataset" matches, so names
// compare without regard to case. A second "TDataSet" still yields index 1, so on a tie the
// earlier one wins.
TEST(DataSetHandlers, TheNearestRegisteredClassWinsAndTheEarlierOnATie) {
  TDataSetHandlersX registry;
  EXPECT_EQ(registry.HandlerForDataSetClass(typeid(THandlerTestMonthPayQuery)), nullptr);
  struct Step {
    const char* served;
    const std::type_info& asked;
    Integer expected;  // index of the registered handler that wins, -1 none
  };
  std::vector<TRecordingHandler*> handlers;
  for (const Step& s : std::initializer_list<Step>{{"TSheetNothing", typeid(THandlerTestMonthPayQuery), -1},
                                                   {"tdataset", typeid(THandlerTestMonthPayQuery), 1},
                                                   {"TDataSet", typeid(THandlerTestMonthPayQuery), 1},
                                                   {"TCustomADODataSet", typeid(THandlerTestMonthPayQuery), 3},
                                                   {"THandlerTestPayQuery", typeid(THandlerTestMonthPayQuery), 4},
                                                   {"THandlerTestPayQuery", typeid(THandlerTestPayQuery), 4}}) {
    // The registry takes ownership; the raw pointers kept here stay valid only while the registry
    // lives.
    auto handler = std::make_unique<TRecordingHandler>(QString::fromLatin1(s.served));
    handlers.push_back(handler.get());
    registry.Register(std::move(handler));
    TDataSetHandlerX* found = registry.HandlerForDataSetClass(s.asked);
    EXPECT_EQ(found, s.expected < 0 ? nullptr : handlers[size_t(s.expected)]) << s.served;
  }
  TADOQuery query;
  EXPECT_EQ(registry.HandlerForDataSet(&query), handlers[3]) << "the parent class is nearer than TDataSet";
  EXPECT_EQ(registry.HandlerForDataSet(nullptr), nullptr);
}

TEST(FilterText, EveryParsedConditionReadsBackAsADataSetFilter) {
  // The value holds a NUL character, other control characters, and a tab.
  const String controls = QStringLiteral("a") + QChar(0) + QStringLiteral("b\x01\t\x1f");
  struct Case {
    TSTValueKindX kind;
    TSTAssumedOperatorX assumed;
    String text;
  };
  for (const Case& c : {Case{stvkTextX, staNoneX, controls}, Case{stvkTextX, staEqualX, QStringLiteral("x,y")},
                        Case{stvkTextX, staContainsX, QStringLiteral("x,y")}, Case{stvkTextX, staNoneX, "= x,y"},
                        Case{stvkNumberX, staGreaterX, QStringLiteral("1,2")}, Case{stvkTextX, staNoneX, "<> x, y"},
                        Case{stvkTextX, staNoneX, QStringLiteral("'") + controls + QStringLiteral("'")},
                        Case{stvkTextX, staNoneX, QStringLiteral("like ") + controls}}) {
    TSTFilterExpressionX e;
    e.ValueKind = c.kind;
    // Whether a second condition was read is ignored; only the first condition is written back.
    ParseFilterText(c.text, e, c.assumed);
    const String condition = LocalFilterConditionText(e.FirstOperator, e.FirstOperand, "F", nullptr, nullptr, true);
    // The written condition, built without a data set, must construct as a data-set filter
    // expression without throwing.
    EXPECT_NO_THROW(TFilterExpression{condition}) << condition.toStdString();
  }
}
