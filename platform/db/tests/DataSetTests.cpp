/*
 * Tests filtering, local sorting, Locate and Lookup, bookmarks, calculated and lookup fields,
 * field text formatting and the order of data set events against a five-row staff table. The
 * fixture creates TGZ with case-insensitive name columns and opens it ordered by ID, giving the
 * default order zhang, Li, wang's, Zhao, qian. Column walks the current view with controls
 * disabled and joins one field's text per row with commas. It then puts the cursor back on its
 * bookmark, so tests can read a whole column without moving the current row. The last test reads
 * every stored field of a separate table and compares IsNull, Value and AsFloat.
 */
#include "DbTestSupport.h"

namespace {

class Staff : public ::testing::Test {
protected:
  void SetUp() override {
    Db.Exec(QStringLiteral("CREATE TABLE TGZ (ID INTEGER PRIMARY KEY AUTOINCREMENT, DepartName VARCHAR(50) COLLATE "
                           "NOCASE, EmpName VARCHAR(50) COLLATE NOCASE, GZ1 FLOAT, SelectStu INTEGER, LOGTime DATETIME)"));
    // The rows give mixed-case departments (dev, Dev), a null salary and a null date on wang's, an
    // escaped quote, and a timestamp at the very end of a year.
    Db.Exec(QStringLiteral("INSERT INTO TGZ (DepartName, EmpName, GZ1, SelectStu, LOGTime) VALUES "
                           "('Sales', 'zhang', 3000, 1, '2024-01-05 08:00:00'), "
                           "('dev', 'Li', 5200.5, 0, '2024-02-01 09:30:00'), "
                           "('Sales', 'wang''s', NULL, 1, NULL), "
                           "('Dev', 'Zhao', 4100, 0, '2023-12-31 23:59:59'), "
                           "('ops', 'qian', 2500, 1, '2024-03-10 12:00:00')"));
    Data = Db.Query(QStringLiteral("select * from TGZ order by ID"), ltBatchOptimistic);
  }

  String Column(const char* name) {
    String text;
    // Disabling controls keeps the walk from reaching any link.
    Data->DisableControls();
    const TBookmarkStr mark = Data->Bookmark();
    for (Data->First(); !Data->Eof(); Data->Next())
      text += (text.isEmpty() ? "" : ",") + Data->FieldByName(QString::fromLatin1(name))->AsString();
    // An empty bookmark means there was no current row. A mark that no longer validates is not
    // restored, and the cursor is left past the end.
    if (!mark.isEmpty() && Data->BookmarkValid(mark)) Data->SetBookmark(mark);
    Data->EnableControls();
    return text;
  }

  ScratchDatabase Db;
  std::unique_ptr<TADOQuery> Data;
};

TEST_F(Staff, FilterExpressionsSelectTheMatchingRows) {
  struct Case { const char* filter; const char* names; };
  // String comparisons ignore case, so 'sales' matches Sales and 'dev' matches Dev. A null GZ1
  // fails both = 3000 and <> 3000, yet 'GZ1 = Null' matches it like 'is null'. A quote is doubled
  // inside literals. Date strings compare as times, so >= also matches Li's exact 09:30:00.
  for (const Case& c : std::initializer_list<Case>{
           {"SelectStu=1", "zhang,wang's,qian"},
           {"[DepartName] = 'sales' AND GZ1 > 2800", "zhang"},
           {"DepartName='dev' or EmpName like 'q%'", "Li,Zhao,qian"},
           {"GZ1 >= 4100", "Li,Zhao"},
           {"GZ1 <> 3000", "Li,Zhao,qian"},
           {"GZ1 is null", "wang's"},
           {"GZ1 = Null", "wang's"},
           {"GZ1 IS NOT NULL and not (SelectStu = 1)", "Li,Zhao"},
           {"EmpName = 'wang''s'", "wang's"},
           {"EmpName like '%a%' and EmpName not like '%g%'", "Zhao,qian"},
           {"LOGTime < '2024-01-01'", "Zhao"},
           {"LOGTime >= '2024-02-01 09:30:00'", "Li,qian"},
           {"ID in_list", nullptr}}) {
    if (!c.names) {
      // This malformed expression is rejected as soon as it is set, before filtering is switched
      // on.
      EXPECT_THROW(Data->SetFilter(QString::fromLatin1(c.filter)), EDatabaseError);
      continue;
    }
    Data->SetFilter(QString::fromLatin1(c.filter));
    Data->SetFiltered(true);
    EXPECT_EQ(Column("EmpName"), QString::fromLatin1(c.names)) << c.filter;
    // RecordCount counts only the rows that pass the filter, which is one more than the commas in
    // the column.
    EXPECT_EQ(Data->RecordCount(), Column("EmpName").count(QLatin1Char(',')) + 1) << c.filter;
  }
  Data->SetFiltered(false);
  EXPECT_EQ(Data->RecordCount(), 5);
  // SetFilter accepts each of these, and they fail only when filtering is switched on: an unknown
  // field, text against a float, an unclosed parenthesis, and like with no pattern. Filtered stays
  // false after each.
  for (const char* bad : {"Nope = 1", "GZ1 = 'abc'", "(SelectStu = 1", "EmpName like"}) {
    Data->SetFilter(QString::fromLatin1(bad));
    EXPECT_THROW(Data->SetFiltered(true), EDatabaseError) << bad;
    EXPECT_FALSE(Data->Filtered());
  }
}

TEST_F(Staff, SortIsLocalStableWithoutCaseAndKeptAcrossReopen) {
  Data->Last();
  // The cursor stays on qian through the re-sort. dev and Dev group first (Li 5200.5, then Zhao
  // 4100, by GZ1 descending), then ops, then Sales with zhang 3000 before wang's null salary.
  Data->SetSort(QStringLiteral("DepartName ASC, GZ1 DESC"));
  EXPECT_EQ(Data->FieldByName(QStringLiteral("EmpName"))->AsString(), QStringLiteral("qian"));  // same row
  EXPECT_EQ(Column("EmpName"), QStringLiteral("Li,Zhao,qian,zhang,wang's"));
  Data->SetSort(QStringLiteral("GZ1"));
  // Ascending GZ1 puts the null salary first: null, 2500, 3000, 4100, 5200.5.
  EXPECT_EQ(Column("EmpName"), QStringLiteral("wang's,qian,zhang,Zhao,Li"));
  Data->Close();
  Data->Open();
  // Both the sort text and the order it produces survive Close and Open.
  EXPECT_EQ(Data->Sort(), QStringLiteral("GZ1"));
  EXPECT_EQ(Column("EmpName"), QStringLiteral("wang's,qian,zhang,Zhao,Li"));
  Data->SetSort(QString());
  // Clearing the sort restores ID order.
  EXPECT_EQ(Column("EmpName"), QStringLiteral("zhang,Li,wang's,Zhao,qian"));
  EXPECT_THROW(Data->SetSort(QStringLiteral("Missing DESC")), EDatabaseError);
}

TEST_F(Staff, LocateAndLookup) {
  struct Case { const char* fields; Variant key; TLocateOptions options; const char* found; };
  // Without loCaseInsensitive, 'ZHAO' finds nothing even though the column collates without case.
  // loPartialKey matches by prefix. Semicolon-separated fields take an array key. The text '4100'
  // matches the float 4100, and a Null key finds the null salary.
  for (const Case& c : std::initializer_list<Case>{
           {"EmpName", Variant("ZHAO"), {loCaseInsensitive}, "Zhao"},
           {"EmpName", Variant("ZHAO"), {}, nullptr},
           {"EmpName", Variant("wa"), {loPartialKey}, "wang's"},
           {"DepartName;SelectStu", Variant::Array({Variant("SALES"), Variant(1)}), {loCaseInsensitive}, "zhang"},
           {"GZ1", Variant(5200.5), {}, "Li"},
           {"GZ1", Variant("4100"), {}, "Zhao"},
           {"GZ1", Variant::Null(), {}, "wang's"}}) {
    Data->First();
    const bool found = Data->Locate(QString::fromLatin1(c.fields), c.key, c.options);
    EXPECT_EQ(found, c.found != nullptr) << c.fields;
    if (found) EXPECT_EQ(Data->FieldByName(QStringLiteral("EmpName"))->AsString(), QString::fromLatin1(c.found));
    else EXPECT_EQ(Data->RecNo(), 1);
  }
  Data->First();
  // Lookup returns the matching row's result fields as an array, one element per named field,
  // without moving the cursor; no match gives Null.
  const Variant v = Data->Lookup(QStringLiteral("EmpName"), Variant("Li"), QStringLiteral("DepartName;GZ1"));
  ASSERT_TRUE(v.IsArray());
  EXPECT_EQ(v[0].AsString(), QStringLiteral("dev"));
  EXPECT_DOUBLE_EQ(v[1].AsDouble(), 5200.5);
  EXPECT_EQ(Data->RecNo(), 1);
  EXPECT_TRUE(VarIsNull(Data->Lookup(QStringLiteral("EmpName"), Variant("nobody"), QStringLiteral("ID"))));
}

TEST_F(Staff, RecNoAndFieldValuesWorkWithinTheCurrentView) {
  Data->SetSort(QStringLiteral("EmpName"));
  Data->SetFilter(QStringLiteral("SelectStu=1"));
  Data->SetFiltered(true);  // qian, wang's, zhang
  // RecNo counts within the sorted, filtered view: 2 is wang's, not the second row by ID.
  Data->SetRecNo(2);
  EXPECT_EQ(Data->FieldByName(QStringLiteral("EmpName"))->AsString(), QStringLiteral("wang's"));
  EXPECT_EQ(Data->RecNo(), 2);
  Data->Last();
  EXPECT_EQ(Data->RecNo(), 3);
  EXPECT_EQ(Data->FieldByName(QStringLiteral("EmpName"))->AsString(), QStringLiteral("zhang"));

  // Names in the list ignore case. Several names give an array, while a single name gives a plain
  // value.
  const Variant values = Data->FieldValues(QStringLiteral("empname;GZ1;LOGTime"));
  ASSERT_TRUE(values.IsArray());
  ASSERT_EQ(values.ArrayLength(), 3);
  EXPECT_EQ(values[0].AsString(), QStringLiteral("zhang"));
  EXPECT_DOUBLE_EQ(values[1].AsDouble(), 3000);
  EXPECT_EQ(Data->FieldValues(QStringLiteral("DepartName")).AsString(), QStringLiteral("Sales"));

  Data->Edit();
  // Values pair with the names in order, and Null clears GZ1.
  Data->SetFieldValues(QStringLiteral("EmpName;GZ1"), Variant::Array({Variant("zhang2"), Variant::Null()}));
  Data->Post();
  EXPECT_EQ(Data->FieldByName(QStringLiteral("EmpName"))->AsString(), QStringLiteral("zhang2"));
  EXPECT_TRUE(Data->FieldByName(QStringLiteral("GZ1"))->IsNull());
  // One unknown name makes the whole call throw.
  EXPECT_THROW(Data->FieldValues(QStringLiteral("EmpName;Missing")), EDatabaseError);
}

TEST_F(Staff, EveryRowKeepsItsPositionAsRowsAreAppendedInsertedAndRemoved) {
  TField* name = Data->FieldByName(QStringLiteral("EmpName"));
  // Each row's bookmark leads back to it at its place in the order.
  const auto Check = [&](const char* Names) {
    const QStringList expected = QString::fromUtf8(Names).split(u',');
    QList<TBookmarkStr> marks;
    for (Data->First(); !Data->Eof(); Data->Next()) marks << Data->Bookmark();
    ASSERT_EQ(marks.size(), expected.size()) << Names;
    // Walking backwards means each SetBookmark jumps to a row the cursor is not on, so it is the
    // bookmark, not a previous Next, that places the cursor.
    for (qsizetype i = marks.size(); i-- > 0;) {
      Data->SetBookmark(marks[i]);
      EXPECT_EQ(Data->RecNo(), i + 1) << Names;
      EXPECT_EQ(name->AsString(), expected[i]) << Names;
    }
  };
  const auto Add = [&](bool Append, const char* Name) {
    // Insert places the row before the current one; Append adds it at the end.
    if (Append) Data->Append(); else Data->Insert();
    name->SetAsString(QString::fromUtf8(Name));
    Data->Post();
  };
  EXPECT_EQ(Data->RecNo(), 1);
  Add(true, "a1");
  Add(true, "a2");
  Check("zhang,Li,wang's,Zhao,qian,a1,a2");
  Data->Append();
  // A cancelled append leaves no row behind.
  Data->Cancel();
  Check("zhang,Li,wang's,Zhao,qian,a1,a2");
  Data->Last();
  const TBookmarkStr gone = Data->Bookmark();
  Data->Delete();
  // A deleted row's bookmark no longer validates.
  EXPECT_FALSE(Data->BookmarkValid(gone));
  Add(true, "a3");
  Check("zhang,Li,wang's,Zhao,qian,a1,a3");
  Data->SetRecNo(2);
  // From RecNo 2 (Li), the insert puts m at position 2 and moves Li to 3.
  Add(false, "m");
  Add(true, "a4");
  Check("zhang,m,Li,wang's,Zhao,qian,a1,a3,a4");
  Data->SetRecNo(3);
  // Removes Li, which is third after m was inserted.
  Data->Delete();
  Add(true, "a5");
  Check("zhang,m,wang's,Zhao,qian,a1,a3,a4,a5");
}

TEST_F(Staff, BookmarksCompareInDataSetOrderAndExpire) {
  // Descending by name, ignoring case: Zhao, zhang, wang's, qian, Li.
  Data->SetSort(QStringLiteral("EmpName DESC"));
  Data->First();
  const TBookmarkStr first = Data->Bookmark();  // Zhao
  Data->Last();
  const TBookmarkStr last = Data->Bookmark();  // Li
  // Comparisons follow the sorted order, not ID: Zhao (ID 4) comes before Li (ID 2).
  EXPECT_LT(Data->CompareBookmarks(first, last), 0);
  EXPECT_GT(Data->CompareBookmarks(last, first), 0);
  EXPECT_EQ(Data->CompareBookmarks(first, first), 0);
  // An empty bookmark sorts before any row's bookmark.
  EXPECT_LT(Data->CompareBookmarks(TBookmarkStr(), first), 0);

  Data->SetBookmark(first);
  EXPECT_EQ(Data->FieldByName(QStringLiteral("EmpName"))->AsString(), QStringLiteral("Zhao"));
  Data->Delete();
  EXPECT_FALSE(Data->BookmarkValid(first));
  // Going to a deleted row's bookmark throws.
  EXPECT_THROW(Data->SetBookmark(first), EDatabaseError);
  EXPECT_TRUE(Data->BookmarkValid(last));
  Data->Close();
  Data->Open();
  // Reopening invalidates every bookmark taken before, even those of rows that still exist.
  EXPECT_FALSE(Data->BookmarkValid(last));
}

TEST_F(Staff, CalculatedAndLookupFields) {
  Data->Close();
  TIntegerField sortIdx;
  sortIdx.SetFieldName(QStringLiteral("SortIdx"));
  sortIdx.SetFieldKind(fkCalculated);
  sortIdx.SetDataSet(Data.get());
  auto departs = Db.Query(QStringLiteral("select 'Sales' as Code, 'Selling' as Title union all "
                                         "select 'dev', 'Building'"));
  TWideStringField title;
  title.SetFieldName(QStringLiteral("Title"));
  title.SetFieldKind(fkLookup);
  title.SetKeyFields(QStringLiteral("DepartName"));
  title.SetLookupDataSet(departs.get());
  title.SetLookupKeyFields(QStringLiteral("Code"));
  title.SetLookupResultField(QStringLiteral("Title"));
  title.SetDataSet(Data.get());
  // Sets SortIdx from the record's position in the current view, so after re-sorting it still
  // reads 1..5 from top to bottom.
  Data->OnCalcFields = [&](TDataSet* ds) { sortIdx.SetAsInteger(std::abs(ds->RecNo())); };
  Data->Open();
  EXPECT_FALSE(Data->DefaultFields());
  // The six table columns plus the two fields made here.
  EXPECT_EQ(Data->FieldCount(), 8);
  EXPECT_EQ(Column("SortIdx"), QStringLiteral("1,2,3,4,5"));
  // Lookup keys match exactly: Zhao's 'Dev' misses the 'dev' entry and qian's 'ops' has no entry,
  // so both give empty text.
  EXPECT_EQ(Column("Title"), QStringLiteral("Selling,Building,Selling,,"));
  Data->SetSort(QStringLiteral("EmpName"));
  EXPECT_EQ(Column("SortIdx"), QStringLiteral("1,2,3,4,5"));
  EXPECT_FALSE(sortIdx.CanModify());
  // CanModify is false, and the write throws while the data set is browsing.
  EXPECT_THROW(sortIdx.SetAsInteger(9), EDatabaseError);  // browsing
  Data->Edit();
  Data->FieldByName(QStringLiteral("DepartName"))->SetAsString(QStringLiteral("Sales"));
  // Changing the key field while editing updates the lookup at once.
  EXPECT_EQ(title.AsString(), QStringLiteral("Selling"));
  // While editing, a value written to the lookup field is kept and read back as written.
  title.SetAsString(QStringLiteral("shown"));
  EXPECT_EQ(title.AsString(), QStringLiteral("shown"));
  Data->Cancel();
  Data->Close();
  EXPECT_EQ(Data->FieldCount(), 2);  // the fields the program made stay
}

TEST_F(Staff, NullsReadAsEmptyAndFormatsShapeTheText) {
  // wang's row has a null GZ1 and a null LOGTime.
  ASSERT_TRUE(Data->Locate(QStringLiteral("EmpName"), Variant("wang's"), {}));
  // Field names ignore case: gz1 finds GZ1, and LogTime finds LOGTime.
  TField* pay = Data->FieldByName(QStringLiteral("gz1"));
  TField* logged = Data->FieldByName(QStringLiteral("LogTime"));
  EXPECT_TRUE(pay->IsNull());
  EXPECT_EQ(pay->AsString(), QString());
  EXPECT_EQ(pay->AsInteger(), 0);
  EXPECT_EQ(pay->AsFloat(), 0.0);
  EXPECT_EQ(logged->DisplayText(), QString());
  // Float fields default to right alignment.
  EXPECT_EQ(pay->Alignment(), taRightJustify);

  Data->First();
  auto* floatField = dynamic_cast<TFloatField*>(pay);
  ASSERT_NE(floatField, nullptr);
  floatField->SetDisplayFormat(QStringLiteral("0.00"));
  EXPECT_EQ(pay->DisplayText(), QStringLiteral("3000.00"));
  // Without an edit format, Text uses the display format.
  EXPECT_EQ(pay->Text(), QStringLiteral("3000.00"));
  floatField->SetEditFormat(QStringLiteral("0"));
  EXPECT_EQ(pay->Text(), QStringLiteral("3000"));
  dynamic_cast<TDateTimeField*>(logged)->SetDisplayFormat(QStringLiteral("yyyy-mm-dd hh:nn"));
  EXPECT_EQ(logged->DisplayText(), QStringLiteral("2024-01-05 08:00"));
  // OnGetText replaces both texts, and display tells which one is being asked for.
  pay->OnGetText = [](TField* f, String& text, bool display) {
    text = display ? QStringLiteral("[%1]").arg(f->AsInteger()) : QStringLiteral("x");
  };
  EXPECT_EQ(pay->DisplayText(), QStringLiteral("[3000]"));
  EXPECT_EQ(pay->Text(), QStringLiteral("x"));

  Data->Edit();
  // Text that is not wholly a number throws a conversion error.
  EXPECT_THROW(pay->SetAsString(QStringLiteral("12abc")), EConvertError);
  pay->SetText(QStringLiteral("12.5"));
  EXPECT_DOUBLE_EQ(pay->AsFloat(), 12.5);
  // Empty text sets the field to null rather than to zero.
  pay->SetText(QString());
  EXPECT_TRUE(pay->IsNull());
  // IsValidChar accepts digits for a float field and rejects letters.
  EXPECT_TRUE(pay->IsValidChar(QLatin1Char('5')));
  EXPECT_FALSE(pay->IsValidChar(QLatin1Char('x')));
  Data->Cancel();
}

TEST_F(Staff, EventsRunInOrder) {
  std::vector<std::string> log;
  // Each hook logs its name. name is captured by value because the handler outlives this call, and
  // log is captured by reference.
  auto hook = [&](TDataSetNotifyEvent& event, const char* name) { event = [&log, name](TDataSet*) { log.push_back(name); }; };
  Data->Close();
  hook(Data->BeforeOpen, "BeforeOpen");
  hook(Data->AfterOpen, "AfterOpen");
  hook(Data->BeforeScroll, "BeforeScroll");
  hook(Data->AfterScroll, "AfterScroll");
  hook(Data->BeforeEdit, "BeforeEdit");
  hook(Data->AfterEdit, "AfterEdit");
  hook(Data->BeforePost, "BeforePost");
  hook(Data->AfterPost, "AfterPost");
  hook(Data->BeforeDelete, "BeforeDelete");
  hook(Data->AfterDelete, "AfterDelete");
  hook(Data->BeforeInsert, "BeforeInsert");
  hook(Data->OnNewRecord, "OnNewRecord");
  hook(Data->AfterInsert, "AfterInsert");
  hook(Data->BeforeCancel, "BeforeCancel");
  hook(Data->AfterCancel, "AfterCancel");
  hook(Data->BeforeClose, "BeforeClose");
  hook(Data->AfterClose, "AfterClose");
  Data->Open();
  Data->Edit();
  Data->FieldByName(QStringLiteral("GZ1"))->SetAsFloat(1);
  Data->Next();  // posts the edit first
  Data->Delete();
  Data->Insert();
  Data->Cancel();
  Data->Close();
  std::string text;
  for (const std::string& s : log) text += s + " ";
  // Delete, Insert and Cancel each fire BeforeScroll after their before-event and AfterScroll
  // after their after-event. OnNewRecord follows BeforeScroll, and Close fires no scroll events.
  EXPECT_EQ(text,
            "BeforeOpen AfterOpen AfterScroll BeforeEdit AfterEdit BeforePost AfterPost BeforeScroll AfterScroll "
            "BeforeDelete BeforeScroll AfterDelete AfterScroll BeforeInsert BeforeScroll OnNewRecord AfterInsert "
            "AfterScroll BeforeCancel BeforeScroll AfterCancel AfterScroll BeforeClose AfterClose ");
}

TEST(StoredFields, ReadTheirNullsAndRealsAsTheirValuesDo) {
  // Halves of the fourth place round away in currency columns and stay in real ones.
  ScratchDatabase Db;
  Db.Exec(QStringLiteral("CREATE TABLE T (Real FLOAT, Money MONEY, Whole INTEGER, Day DATETIME, Note VARCHAR(20))"));
  // Record 1 has every value, record 2 nulls only Day, record 3 nulls every column, and record 4
  // holds zeros and an empty string, none of which may read as null.
  Db.Exec(QStringLiteral("INSERT INTO T VALUES (0.00005, 0.00005, 7, '2024-01-05 08:00:00', '1.5'), "
                         "(-2.00015, -2.00015, -3, NULL, 'x'), (NULL, NULL, NULL, NULL, NULL), (0, 0, 0, 0, '')"));
  const auto Data = Db.Query(QStringLiteral("select * from T"));
  for (Data->First(); !Data->Eof(); Data->Next())
    for (Integer I = 0; I < Data->FieldCount(); ++I) {
      const TField* Field = Data->Fields()->Fields(I);
      const Variant Value = Field->Value();
      EXPECT_EQ(Field->IsNull(), Data->RecNo() == 3 || (Data->RecNo() == 2 && Field->FieldName() == "Day"))
          << qPrintable(Field->FieldName()) << " of record " << Data->RecNo() << ": a zero is no null";
      // IsNull and an unassigned Value must agree for every field.
      EXPECT_EQ(Field->IsNull(), VarIsClear(Value)) << qPrintable(Field->FieldName()) << " of record " << Data->RecNo();
      // Fields stored as Bytes are left out of the float check; for the rest, AsFloat must equal
      // the value's double, or 0 for a null.
      if (Data->StoredKind(Field) != TStoreKind::Bytes) {
        EXPECT_EQ(Field->AsFloat(), VarIsClear(Value) ? 0.0 : Value.AsDouble())
            << qPrintable(Field->FieldName()) << " of record " << Data->RecNo();
      }
    }
}

}  // namespace
