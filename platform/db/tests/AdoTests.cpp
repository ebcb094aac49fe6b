/*
 * Tests of the data set and connection classes over a scratch SQLite database: which field kind
 * each declared column type gives, and how values of every kind survive a write and a read back.
 * Most write tests run both ways a data set can write, at once on Post (ltOptimistic) or held
 * until UpdateBatch (ltBatchOptimistic), and check what a failed write leaves behind in the file
 * and in the data set. Other tests cover results that cannot be written, cells that hold no valid
 * date, failed opens, the first-write handler, and damage met while reading being remembered on
 * the connection until it is opened again.
 */
#include "DbTestSupport.h"
#include <cmath>
#include <functional>
#include <vector>

namespace {

// One column of each declared type the data set maps to a field kind; S compares without case
// (NOCASE), which the field lookups and the Locate calls below rely on.
const char* const kAllTypes =
    "CREATE TABLE AllTypes (ID INTEGER PRIMARY KEY AUTOINCREMENT, S VARCHAR(50) COLLATE NOCASE, M MEMO, "
    "I INTEGER, SI SMALLINT, L BIGINT, F FLOAT, C CURRENCY, N DECIMAL(18,4), B BOOLEAN, D DATE, T TIME, "
    "DT DATETIME, BL BLOB)";

// Values chosen to be easy to lose: a quote and non-Latin text, CR LF in the memo, a leap day, and
// 9007199254740993, which is 2^53 + 1 and so cannot be held exactly in a double; any step through
// a floating-point value would change it.
struct TypedValues {
  String Text = QString::fromUtf8("O'Brien 张三");
  String Memo = QString::fromUtf8("line 1\r\nline 2 '引号'");
  Integer Int = -123456;
  Integer Small = 321;
  Int64 Large = 9007199254740993LL;
  double Float = 1234.5678;
  // Four decimal places, as many as a currency field keeps; ExpectValues compares it as a
  // Currency, not as a double.
  double Money = 99.9901;
  double Decimal = -0.25;
  bool Flag = true;
  TDateTime Date = EncodeDate(2024, 2, 29);
  TDateTime Time = EncodeTime(13, 45, 30, 0);
  TDateTime Stamp = EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0);
  String Bytes = QStringLiteral("raw");
};

// Writes every column except ID, which the table assigns itself. L goes through a 64-bit Variant,
// because SetAsInteger takes an Integer and would not hold v.Large.
void Fill(TDataSet& ds, const TypedValues& v) {
  ds.FieldByName(QStringLiteral("S"))->SetAsString(v.Text);
  ds.FieldByName(QStringLiteral("M"))->SetAsString(v.Memo);
  ds.FieldByName(QStringLiteral("I"))->SetAsInteger(v.Int);
  ds.FieldByName(QStringLiteral("SI"))->SetAsInteger(v.Small);
  ds.FieldByName(QStringLiteral("L"))->SetValue(Variant(v.Large));
  ds.FieldByName(QStringLiteral("F"))->SetAsFloat(v.Float);
  ds.FieldByName(QStringLiteral("C"))->SetAsFloat(v.Money);
  ds.FieldByName(QStringLiteral("N"))->SetAsFloat(v.Decimal);
  ds.FieldByName(QStringLiteral("B"))->SetAsBoolean(v.Flag);
  ds.FieldByName(QStringLiteral("D"))->SetAsDateTime(v.Date);
  ds.FieldByName(QStringLiteral("T"))->SetAsDateTime(v.Time);
  ds.FieldByName(QStringLiteral("DT"))->SetAsDateTime(v.Stamp);
  ds.FieldByName(QStringLiteral("BL"))->SetAsString(v.Bytes);
}

// Reads back what Fill wrote. Times are fractions of a day, so T and DT are compared within 1e-9
// of a day (well under a millisecond); D is a whole day and compared exactly.
void ExpectValues(TDataSet& ds, const TypedValues& v) {
  EXPECT_EQ(ds.FieldByName(QStringLiteral("S"))->AsString(), v.Text);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("M"))->AsString(), v.Memo);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("I"))->AsInteger(), v.Int);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("SI"))->AsInteger(), v.Small);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("L"))->Value().AsInt64(), v.Large);
  EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("F"))->AsFloat(), v.Float);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("C"))->AsCurrency(), Currency::FromDouble(v.Money));
  EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("N"))->AsFloat(), v.Decimal);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("B"))->AsBoolean(), v.Flag);
  EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("D"))->AsDateTime(), v.Date);
  EXPECT_NEAR(ds.FieldByName(QStringLiteral("T"))->AsDateTime(), v.Time, 1e-9);
  EXPECT_NEAR(ds.FieldByName(QStringLiteral("DT"))->AsDateTime(), v.Stamp, 1e-9);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("BL"))->AsString(), v.Bytes);
}

TEST(AdoDataSet, FieldKindsFollowTheDeclaredColumnTypes) {
  ScratchDatabase db;
  db.Exec(QString::fromUtf8(kAllTypes));
  auto q = db.Query(QStringLiteral("select * from AllTypes"));
  struct Case { const char* name; TFieldType type; };
  // probe is used only for its type: a null pointer of the expected field class, so the
  // dynamic_cast tests the field's class without naming it a second time.
  const auto is = [&](const char* name, auto* probe) {
    return dynamic_cast<decltype(probe)>(q->FieldByName(QString::fromLatin1(name))) != nullptr;
  };
  EXPECT_TRUE(is("ID", static_cast<TAutoIncField*>(nullptr)));
  EXPECT_TRUE(is("S", static_cast<TWideStringField*>(nullptr)));
  EXPECT_TRUE(is("M", static_cast<TMemoField*>(nullptr)));
  EXPECT_TRUE(is("F", static_cast<TFloatField*>(nullptr)));
  EXPECT_TRUE(is("C", static_cast<TCurrencyField*>(nullptr)));
  EXPECT_TRUE(is("DT", static_cast<TDateTimeField*>(nullptr)));
  for (const Case& c : std::initializer_list<Case>{
           {"ID", ftAutoInc}, {"S", ftWideString}, {"M", ftMemo}, {"I", ftInteger}, {"SI", ftSmallint},
           {"L", ftLargeint}, {"F", ftFloat}, {"C", ftCurrency}, {"N", ftBCD}, {"B", ftBoolean}, {"D", ftDate},
           {"T", ftTime}, {"DT", ftDateTime}, {"BL", ftBlob}})
    EXPECT_EQ(q->FieldByName(QString::fromLatin1(c.name))->DataType(), c.type) << c.name;
  // The size of S comes from VARCHAR(50), and field names are found without regard to case.
  EXPECT_EQ(q->FieldByName(QStringLiteral("S"))->Size(), 50);
  EXPECT_EQ(q->FieldByName(QStringLiteral("s")), q->FindField(QStringLiteral("S")));
  EXPECT_EQ(q->FindField(QStringLiteral("Missing")), nullptr);
  EXPECT_THROW(q->FieldByName(QStringLiteral("Missing")), EDatabaseError);
}

// The column is declared INTEGER and its field is ftInteger, yet values beyond 32 bits must not be
// cut short. 123456789012 is below 2^53, so AsFloat can compare it exactly.
TEST(AdoDataSet, IntegerColumnsKeepValuesBeyond32Bits) {
  ScratchDatabase db;
  db.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, I INTEGER)"));
  db.Exec(QStringLiteral("INSERT INTO T VALUES (1, 123456789012), (2, -123456789012), (3, 7)"));
  auto q = db.Query(QStringLiteral("select * from T order by ID"));
  TField* I = q->FieldByName(QStringLiteral("I"));
  ASSERT_EQ(I->DataType(), ftInteger);
  EXPECT_EQ(I->AsString(), QStringLiteral("123456789012"));
  EXPECT_EQ(I->Value().AsInt64(), 123456789012LL);
  EXPECT_DOUBLE_EQ(I->AsFloat(), 123456789012.0);
  q->Next();
  EXPECT_EQ(I->AsString(), QStringLiteral("-123456789012"));
  q->Next();
  EXPECT_EQ(I->AsInteger(), 7);
  // Written back through the field, a large value is stored whole.
  q->Edit();
  // Set as text rather than as an integer, so the value reaches the table without going through
  // Integer or double.
  I->SetAsString(QStringLiteral("9007199254740993"));
  q->Post();
  EXPECT_EQ(db.Scalar(QStringLiteral("select I from T where ID = 3")), QStringLiteral("9007199254740993"));
}

// Blob bytes must come back as they are, without a round trip through text that would replace
// bytes that are not UTF-8; a null blob reads as empty bytes.
TEST(AdoDataSet, BinaryBlobsKeepTheirBytes) {
  ScratchDatabase db;
  db.Exec(QString::fromUtf8(kAllTypes));
  db.Exec(QStringLiteral("insert into AllTypes (BL) values (X'89504E470D0A1A0AFF00C3'), (NULL)"));
  auto q = db.Query(QStringLiteral("select BL from AllTypes order by ID"));
  auto* blob = dynamic_cast<TBlobField*>(q->FieldByName(QStringLiteral("BL")));
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->AsBytes(), QByteArray::fromHex("89504E470D0A1A0AFF00C3")) << "bytes that are no UTF-8";
  q->Next();
  EXPECT_TRUE(blob->AsBytes().isEmpty()) << "null";
}

TEST(AdoDataSet, BytesWrittenIntoABlobArePostedAsTheyAreAndARejectedWriteKeepsTheOld) {
  ScratchDatabase db;
  db.Exec(QString::fromUtf8(kAllTypes));
  db.Exec(QStringLiteral("insert into AllTypes (BL) values (X'0102'), (NULL)"));
  auto q = db.Query(QStringLiteral("select ID, BL from AllTypes order by ID"));
  auto* blob = dynamic_cast<TBlobField*>(q->FieldByName(QStringLiteral("BL")));
  ASSERT_NE(blob, nullptr);
  const QByteArray picture = QByteArray::fromHex("89504E4700FFC328");
  q->Edit();
  blob->SetAsBytes(picture);
  EXPECT_EQ(blob->AsBytes(), picture);
  q->Post();
  EXPECT_EQ(db.Scalar(QStringLiteral("select hex(BL) from AllTypes order by ID limit 1")), QStringLiteral("89504E4700FFC328"));

  q->Next();
  // Once OnValidate throws, SetAsBytes must raise and leave the field as it was, here still null.
  blob->OnValidate = [](TField*) { throw EDatabaseError(QStringLiteral("rejected")); };
  q->Edit();
  EXPECT_THROW(blob->SetAsBytes(picture), EDatabaseError);
  EXPECT_TRUE(blob->IsNull()) << "a null stays null";
  q->Cancel();
}

// Runs the round trip once for each way of writing: at once on Post, or held until UpdateBatch.
class LockTypes : public ::testing::TestWithParam<TADOLockType> {};

TEST_P(LockTypes, EveryColumnTypeRoundTripsAndNewRowsGetTheirKey) {
  ScratchDatabase db;
  db.Exec(QString::fromUtf8(kAllTypes));
  const TypedValues v;
  // A WHERE that matches no row opens an empty result with all the columns, for Append.
  auto q = db.Query(QStringLiteral("select * from AllTypes where ID=-1"), GetParam());
  q->Append();
  Fill(*q, v);
  q->Post();
  // In batch mode Post writes nothing and the row gets no key yet; UpdateBatch writes it and fills
  // in the key AUTOINCREMENT gave.
  if (GetParam() == ltBatchOptimistic) {
    EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from AllTypes")), QStringLiteral("0"));
    EXPECT_TRUE(q->FieldByName(QStringLiteral("ID"))->IsNull());
    q->UpdateBatch();
  }
  const Integer id = q->FieldByName(QStringLiteral("ID"))->AsInteger();
  EXPECT_GT(id, 0);
  EXPECT_EQ(db.Scalar(QStringLiteral("select max(ID) from AllTypes")).toInt(), id);

  auto back = db.Query(QStringLiteral("select * from AllTypes where ID=%1").arg(id), GetParam());
  ASSERT_EQ(back->RecordCount(), 1);
  ExpectValues(*back, v);
  // How the values are stored: dates as ISO text, and F as a real, not as text.
  EXPECT_EQ(db.Scalar(QStringLiteral("select DT || '|' || D || '|' || T || '|' || typeof(F) from AllTypes")),
            QStringLiteral("1999-12-31 23:59:59|2024-02-29|13:45:30|real"));

  // Change every column, and clear them, through the other write path.
  TypedValues w;
  w.Text = QStringLiteral("second");
  w.Int = 7;
  w.Flag = false;
  // 1.5 days later: 1999-12-31 23:59:59 becomes 2000-01-02 11:59:59, so both the date part and the
  // time part change.
  w.Stamp += 1.5;
  back->Edit();
  Fill(*back, w);
  back->Post();
  if (GetParam() == ltBatchOptimistic) back->UpdateBatch();
  ExpectValues(*db.Query(QStringLiteral("select * from AllTypes")), w);

  back->Edit();
  // Clear makes each of these columns null; the count below checks that all six went to the table
  // as nulls.
  for (const char* name : {"S", "M", "I", "F", "DT", "BL"}) back->FieldByName(QString::fromLatin1(name))->Clear();
  back->Post();
  if (GetParam() == ltBatchOptimistic) back->UpdateBatch();
  EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from AllTypes where S is null and M is null and I is null "
                                     "and F is null and DT is null and BL is null")),
            QStringLiteral("1"));

  back->Delete();
  if (GetParam() == ltBatchOptimistic) back->UpdateBatch();
  EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from AllTypes")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Ado, LockTypes, ::testing::Values(ltOptimistic, ltBatchOptimistic));

// Five products with IDs 1 to 5; the CHECK on Qty and the NOT NULL on Name make the writes below
// fail when the tests need them to.
class Products : public ::testing::Test {
protected:
  void SetUp() override {
    Db.Exec(QStringLiteral("CREATE TABLE P (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(20) COLLATE NOCASE "
                           "NOT NULL, Qty INTEGER CHECK (Qty >= 0), Price FLOAT)"));
    Db.Exec(QStringLiteral("INSERT INTO P (Name, Qty, Price) VALUES ('apple', 5, 1.5), ('Banana', 0, 0.25), "
                           "('cherry', 12, 8), ('date', 3, NULL), ('Elder', 7, 2)"));
  }
  // The table as "ID:Name:Qty;" per row in ID order; a null Qty shows as nothing, as for fig
  // below.
  String Snapshot() {
    String text;
    auto q = Db.Query(QStringLiteral("select * from P order by ID"));
    for (; !q->Eof(); q->Next())
      text += QStringLiteral("%1:%2:%3;").arg(q->FieldByName(QStringLiteral("ID"))->AsString(),
                                              q->FieldByName(QStringLiteral("Name"))->AsString(),
                                              q->FieldByName(QStringLiteral("Qty"))->AsString());
    return text;
  }
  ScratchDatabase Db;
};

TEST_F(Products, FailedBatchLeavesTheDatabaseUnchangedAndTheRowsPending) {
  const String before = Snapshot();
  auto q = Db.Query(QStringLiteral("select * from P order by ID"), ltBatchOptimistic);
  // Four edits on the first four rows, the third (cherry, -1) against the CHECK; after the loop
  // the current row is the fifth, Elder.
  for (int qty : {10, 20, -1, 40}) {  // the third violates the CHECK constraint
    q->Edit();
    q->FieldByName(QStringLiteral("Qty"))->SetAsInteger(qty);
    q->Post();
    q->Next();
  }
  q->Delete();  // Elder
  q->Append();
  q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("fig"));
  q->Post();
  // Six changes held: four edits, one delete and one append.
  ASSERT_EQ(q->PendingCount(), 6);

  // The batch is written as a whole: the failure on cherry undoes the edits to apple and Banana as
  // well, and all six changes stay pending to be corrected and sent again.
  EXPECT_THROW(q->UpdateBatch(), EDatabaseError);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(q->PendingCount(), 6);
  // The current row is still the appended fig, which gets no key while its insert has not been
  // committed.
  EXPECT_TRUE(q->FieldByName(QStringLiteral("ID"))->IsNull());

  ASSERT_TRUE(q->Locate(QStringLiteral("Name"), Variant("CHERRY"), {loCaseInsensitive}));
  q->Edit();
  q->FieldByName(QStringLiteral("Qty"))->SetAsInteger(30);
  q->Post();
  q->UpdateBatch();
  EXPECT_EQ(q->PendingCount(), 0);
  // Elder's ID 5 is not reused: AUTOINCREMENT gives fig 6 even though the row holding 5 is deleted
  // in the same batch.
  EXPECT_EQ(Snapshot(), QStringLiteral("1:apple:10;2:Banana:20;3:cherry:30;4:date:40;6:fig:;"));
}

// CancelBatch drops the edit, the delete and the append together: the five rows read, in their
// first order and with their first values.
TEST_F(Products, CancelBatchRestoresRowsAsRead) {
  auto q = Db.Query(QStringLiteral("select * from P order by ID"), ltBatchOptimistic);
  q->Edit();
  q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("changed"));
  q->Post();
  q->Next();
  q->Delete();
  q->Append();
  q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("new"));
  q->Post();
  q->CancelBatch();
  EXPECT_EQ(q->PendingCount(), 0);
  EXPECT_EQ(q->RecordCount(), 5);
  q->First();
  EXPECT_EQ(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("apple"));
  q->Next();
  EXPECT_EQ(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Banana"));
}

// Post writes at once here, and a failed Post keeps the data set in its state with the rejected
// value, so the user can correct it and post again.
TEST_F(Products, OptimisticWritesAtOnceAndAFailedPostStaysInEdit) {
  auto q = Db.Query(QStringLiteral("select * from P order by ID"));
  q->Edit();
  q->FieldByName(QStringLiteral("Qty"))->SetAsInteger(-5);
  EXPECT_THROW(q->Post(), EDatabaseError);
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_EQ(q->FieldByName(QStringLiteral("Qty"))->AsInteger(), -5);
  q->FieldByName(QStringLiteral("Qty"))->SetAsInteger(6);
  q->Post();
  EXPECT_EQ(Db.Scalar(QStringLiteral("select Qty from P where ID=1")), QStringLiteral("6"));

  // Name has no value and is NOT NULL, so the insert fails and the data set stays in insert state
  // until Cancel.
  q->Append();
  EXPECT_THROW(q->Post(), EDatabaseError);  // Name is required
  EXPECT_EQ(q->State(), dsInsert);
  q->Cancel();
  q->Delete();
  EXPECT_EQ(Db.Scalar(QStringLiteral("select count(*) from P")), QStringLiteral("4"));

  // A row deleted behind the data set's back is reported, not silently skipped.
  Db.Exec(QStringLiteral("DELETE FROM P WHERE ID=2"));
  // The data set still holds row 2 as it was read; the update finds no row in the table and must
  // raise instead of counting zero rows as success.
  ASSERT_TRUE(q->Locate(QStringLiteral("ID"), Variant(2), {}));
  q->Edit();
  q->FieldByName(QStringLiteral("Qty"))->SetAsInteger(1);
  EXPECT_THROW(q->Post(), EDatabaseError);
}

// QuotedStr must double the single quotes, and the double quotes and Chinese text must pass
// through untouched inside the literal.
TEST_F(Products, TextWithQuotesSurvivesSqlBuiltWithQuotedStr) {
  const String name = QString::fromUtf8("O'Neil's \"best\" 苹果");
  TADOCommand cmd;
  cmd.SetConnection(&Db.Connection);
  cmd.SetCommandText(QStringLiteral("INSERT INTO P (Name, Qty) VALUES (%1, 1)").arg(QuotedStr(name)));
  EXPECT_EQ(cmd.Execute(), 1);
  // toUpper changes only the Latin letters, and SQLite's NOCASE folds only ASCII, so the
  // upper-cased name still matches the stored one.
  auto q = Db.Query(QStringLiteral("select * from P where Name=%1").arg(QuotedStr(name.toUpper())));
  ASSERT_EQ(q->RecordCount(), 1);  // the column compares without case
  EXPECT_EQ(q->FieldByName(QStringLiteral("Name"))->AsString(), name);
  cmd.SetCommandText(QStringLiteral("UPDATE P SET Qty=Qty+1 WHERE Name=%1").arg(QuotedStr(name)));
  // Execute returns the number of rows changed; Qty goes from 1 to 2.
  EXPECT_EQ(cmd.Execute(), 1);
  EXPECT_EQ(Db.Scalar(QStringLiteral("select Qty from P where Name=%1").arg(QuotedStr(name))), QStringLiteral("2"));
}

// Texts that are not dates are stored as they are: an empty text, one with slashes, and February
// 30. Each must read as null and be listed with its row and field, while the valid dates in rows 1
// and 5 read normally.
TEST(AdoDataSet, ADateCellThatIsNoDateReadsAsNullAndIsNamedWhileTheOtherCellsRead) {
  ScratchDatabase Db;
  Db.Exec(QStringLiteral("CREATE TABLE Pay (ID INTEGER PRIMARY KEY, Name TEXT, Logged DATETIME)"));
  const char* const Stored[] = {"2026-12-12 10:30:00", "", "2026/12/12 10:30", "2026-02-30", "2026-12-13"};
  for (const char* Text : Stored)
    Db.Exec(QStringLiteral("INSERT INTO Pay (Name, Logged) VALUES ('n', %1)").arg(QuotedStr(QString::fromLatin1(Text))));
  for (const TADOLockType Lock : {ltOptimistic, ltBatchOptimistic}) {
    auto q = Db.Query(QStringLiteral("SELECT * FROM Pay ORDER BY ID"), Lock);
    EXPECT_EQ(q->RecordCount(), 5);
    QStringList Listed;
    for (const TUnreadableCell& Cell : q->UnreadableCells())
      Listed << QStringLiteral("%1:%2:%3").arg(Cell.RowId).arg(q->FieldDefs()->Items(Cell.Field)->Name(), Cell.Text);
    // Each entry is RowId:field:stored text; row 2's stored text is empty, so its entry ends with
    // a colon.
    EXPECT_EQ(Listed.join(u'|'), QStringLiteral("2:Logged:|3:Logged:2026/12/12 10:30|4:Logged:2026-02-30"));
    TField* Logged = q->FieldByName(QStringLiteral("Logged"));
    QStringList Marked;
    for (q->First(); !q->Eof(); q->Next())
      Marked << QLatin1String(Logged->IsNull() ? "null" : "date") + QLatin1String(q->UnreadableCell(Logged) ? "!" : "");
    EXPECT_EQ(Marked.join(u' '), QStringLiteral("date null! null! null! date"));
    EXPECT_EQ(q->UnreadableCell(q->FieldByName(QStringLiteral("Name"))), nullptr);
    // A row written again holds what was written, and its other cells keep their stored text.
    q->Locate(QStringLiteral("ID"), Variant(3), {});
    // Only Name is changed; the write must leave Logged's stored text in place, not write the null
    // the field shows.
    q->Edit();
    q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("m"));
    q->Post();
    if (Lock == ltBatchOptimistic) q->UpdateBatch();
    EXPECT_EQ(Db.Scalar(QStringLiteral("SELECT Name || Logged FROM Pay WHERE ID=3")), QStringLiteral("m2026/12/12 10:30"));
    q->Close();
    // Closing drops the list, so the second pass of the loop starts with a fresh one.
    EXPECT_TRUE(q->UnreadableCells().empty());
  }
}

// Neither the key nor the values tell the two rows apart, so the update has to find the second row
// by rowid; the first row must stay "same".
TEST(AdoDataSet, TableWithoutKeyIsUpdatedByRowid) {
  ScratchDatabase db;
  db.Exec(QStringLiteral("CREATE TABLE TPara (EntName TEXT, PrintDays INTEGER)"));
  db.Exec(QStringLiteral("INSERT INTO TPara VALUES ('same', 1), ('same', 1)"));
  auto q = db.Query(QStringLiteral("select * from TPara"), ltBatchOptimistic);
  q->Next();
  q->Edit();
  q->FieldByName(QStringLiteral("EntName"))->SetAsString(QStringLiteral("second"));
  q->Post();
  q->UpdateBatch();
  EXPECT_EQ(db.Scalar(QStringLiteral("select group_concat(EntName, ',') from (select EntName from TPara order by rowid)")),
            QStringLiteral("same,second"));
}

// Aggregates, DISTINCT and GROUP BY give rows that match no single stored row, so they cannot be
// edited.
TEST(AdoDataSet, ResultsWithoutOneBaseTableAreReadOnly) {
  ScratchDatabase db;
  db.Exec(QStringLiteral("CREATE TABLE A (ID INTEGER PRIMARY KEY, V INTEGER)"));
  db.Exec(QStringLiteral("INSERT INTO A (V) VALUES (1), (1), (2)"));
  for (const char* sql : {"select count(*) as N from A", "select distinct V from A", "select V, sum(ID) from A group by V"}) {
    auto q = db.Query(QString::fromLatin1(sql));
    EXPECT_FALSE(q->CanModify()) << sql;
    EXPECT_THROW(q->Edit(), EDatabaseError) << sql;
  }
  // Words inside quoted values are data, not clauses: the result stays updatable.
  for (const char* sql : {"select * from A where V <> 'Group by Union' order by ID",
                          "select [V], \"ID\" from A where 'having' <> 'except'"})
    EXPECT_TRUE(db.Query(QString::fromLatin1(sql))->CanModify()) << sql;
  auto count = db.Query(QStringLiteral("Select Count(*) from A"));
  // Even though it is read-only, the result is read: Count(*) gives 3, and the DISTINCT query has
  // 2 rows (V = 1 and 2).
  EXPECT_EQ(count->Fields()->Fields(0)->AsInteger(), 3);
  EXPECT_EQ(db.Query(QStringLiteral("select distinct V from A"))->RecordCount(), 2);
}

// Three ways an open can fail: a file in a folder that does not exist (with other
// connection-string parts present, and the message must name the path), a file of 200 'x' bytes
// that is no database, and no Data Source at all. None may leave the connection marked open.
TEST(AdoConnection, FailedOpenRaisesWithAClearMessage) {
  moli::testing::ScratchDir dir;
  const String missing = dir.File(QStringLiteral("none/VIRE.dat"));
  const String notDb = dir.File(QStringLiteral("text.dat"));
  QFile file(notDb);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(200, 'x'));
  file.close();
  struct Case { String connection; String mentions; };
  for (const Case& c : std::initializer_list<Case>{
           {QStringLiteral("Provider=X;Data Source=") + missing + QStringLiteral(";Jet OLEDB:Database Password=p"), missing},
           {QStringLiteral("Data Source=") + notDb, QStringLiteral("not a database")},
           {QStringLiteral("Provider=X;Persist Security Info=False"), QStringLiteral("Data Source")}}) {
    TADOConnection connection;
    connection.SetConnectionString(c.connection);
    try {
      connection.Open();
      ADD_FAILURE() << c.connection.toStdString();
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(c.mentions)) << e.Message().toStdString();
    }
    EXPECT_FALSE(connection.Connected());
  }
}

// The handler runs on the first write and only then: a plain read before it does not trigger it,
// and writes after it do not run it again.
TEST(AdoConnection, TheFirstWriteRunsOnceBeforeItsStatementAndMayCloseTheConnection) {
  ScratchDatabase db;
  db.Exec(QStringLiteral("CREATE TABLE A (V INTEGER)"));
  std::vector<std::string> runs;
  db.Connection.OnFirstWrite = [&](TObject*) {
    runs.push_back("first write");
    // The values come out as 1 (inserted by the handler, before the batch's own insert), then 5
    // from the batch and 2 from the later Exec, which is why the sorted list is "1,2,5".
    db.Exec(QStringLiteral("INSERT INTO A VALUES (1)"));  // statements inside it run without it
  };
  EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from A")), QStringLiteral("0"));  // reads do not wait
  EXPECT_TRUE(runs.empty());
  auto rows = db.Query(QStringLiteral("select V from A"), ltBatchOptimistic);
  rows->Append();
  rows->FieldByName(QStringLiteral("V"))->SetAsInteger(5);
  rows->Post();
  rows->UpdateBatch();
  db.Exec(QStringLiteral("INSERT INTO A VALUES (2)"));
  EXPECT_EQ(runs, std::vector<std::string>{"first write"});
  EXPECT_EQ(db.Scalar(QStringLiteral("select group_concat(V) from (select V from A order by V)")), QStringLiteral("1,2,5"));

  // Both a plain statement and BeginTrans must count as a first write; a handler that closes the
  // connection makes each raise, with no transaction left open.
  for (const auto& write : std::initializer_list<std::function<void()>>{
           [&] { db.Exec(QStringLiteral("INSERT INTO A VALUES (3)")); }, [&] { db.Connection.BeginTrans(); }}) {
    db.Connection.OnFirstWrite = [&](TObject* Sender) {
      runs.push_back("closing");
      static_cast<TADOConnection*>(Sender)->Close();
    };
    EXPECT_THROW(write(), EDatabaseError);
    EXPECT_FALSE(db.Connection.InTransaction());
  }
  // "first write" plus one "closing" for each of the two writes.
  EXPECT_EQ(runs.size(), 3u);
  EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from A")), QStringLiteral("3"));  // opened again, unchanged
}

TEST(AdoConnection, BadStatementsRaiseAndTransactionsRollBack) {
  ScratchDatabase db;
  db.Exec(QStringLiteral("CREATE TABLE A (V INTEGER)"));
  EXPECT_THROW(db.Query(QStringLiteral("select * from Nowhere")), EDatabaseError);
  // Query requires a statement that returns rows; a DELETE raises instead of running.
  EXPECT_THROW(db.Query(QStringLiteral("delete from A")), EDatabaseError);  // no result set
  db.Connection.BeginTrans();
  EXPECT_TRUE(db.Connection.InTransaction());
  db.Exec(QStringLiteral("INSERT INTO A VALUES (1)"));
  db.Connection.RollbackTrans();
  EXPECT_EQ(db.Scalar(QStringLiteral("select count(*) from A")), QStringLiteral("0"));
  TADOQuery q;
  q.SetConnection(&db.Connection);
  q.SQL()->SetText(QStringLiteral("INSERT INTO A VALUES (2)"));
  // The rolled-back 1 is gone, so after this insert the table holds only 2, and V * 10 below reads
  // 20.
  EXPECT_EQ(q.ExecSQL(), 1);
  q.SQL()->SetText(QStringLiteral("select V from A"));
  q.Open();
  q.SQL()->SetText(QStringLiteral("select V * 10 as V from A"));
  EXPECT_FALSE(q.Active());  // new text closes the query
  q.Open();
  EXPECT_EQ(q.FieldByName(QStringLiteral("V"))->AsInteger(), 20);
}

// Records read apart in slices on connections of their own: a read that fails on damage
// one of those meets is remembered by the query's connection as if it had met it itself.
TEST(AdoConnection, DamageMetReadingRecordsApartIsRemembered) {
  // 2000 rows with 200 hex characters each fill many pages, enough that later records lie well
  // past the first ten rows fetched.
  ScratchDatabase Db;
  Db.Exec(QStringLiteral("CREATE TABLE T (K INTEGER, A TEXT)"));
  Db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                         "INSERT INTO T SELECT i, hex(randomblob(100)) FROM n"));
  // Made last, the index stays clear of the damage below: the records are counted whole.
  Db.Exec(QStringLiteral("CREATE INDEX T_K ON T (K)"));
  Db.Connection.Close();
  QFile File(Db.Path());
  ASSERT_TRUE(File.open(QIODevice::ReadWrite));
  // The pages of the later records: from a little past the first slice's to the index.
  const qint64 Pages = File.size() / 4096;
  // With 4096-byte pages: for a file of 100 pages this seeks to page 40 and overwrites pages 40 to
  // 89 with one repeated byte, which is no valid page.
  File.seek(Pages * 2 / 5 * 4096);
  File.write(QByteArray(int(Pages / 2) * 4096, '\xA5'));
  File.close();
  Db.Connection.Open();
  TADOQuery Query;
  Query.SetConnection(&Db.Connection);
  // Only ten rows are fetched at first, so the damaged records remain to be read by
  // ReadColumnsApart.
  Query.SetFirstFetchRows(10);
  Query.SQL()->SetText(QStringLiteral("SELECT K, A FROM T WHERE K > 0"));
  Query.Open();
  ASSERT_FALSE(Query.AllRowsFetched());
  EXPECT_FALSE(Db.Connection.Database().SawDamage());
  // ReadColumnsApart reports the failed read by returning false; the test then checks that the
  // main connection's SawDamage has changed from false to true.
  EXPECT_FALSE(Query.ReadColumnsApart({0, 1}, [](const TStoredView&) {}));
  EXPECT_TRUE(Db.Connection.Database().SawDamage());
}

TEST(AdoConnection, AStatementFailedByADamagedFileIsRemembered) {
  ScratchDatabase Db;
  Db.Exec(QStringLiteral("CREATE TABLE T (A TEXT)"));
  Db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                         "INSERT INTO T SELECT hex(randomblob(100)) FROM n"));
  // A table that does not exist is reported as an ordinary error, not as corruption, I/O failure
  // or not-a-database, so SawDamage stays false.
  EXPECT_THROW(Db.Exec(QStringLiteral("INSERT INTO Missing VALUES (1)")), EDatabaseError);
  EXPECT_FALSE(Db.Connection.Database().SawDamage()) << "a statement at fault is no damage";
  Db.Connection.Close();
  QFile File(Db.Path());
  ASSERT_TRUE(File.open(QIODevice::ReadWrite));
  // Overwrites two 4096-byte pages in the middle of the file; count(A) and max(A) have to read
  // every record, so the query reaches them.
  File.seek(File.size() / 2);
  File.write(QByteArray(8192, '\xA5'));
  File.close();
  Db.Connection.Open();
  EXPECT_THROW(Db.Scalar(QStringLiteral("SELECT count(A), max(A) FROM T")), EDatabaseError);
  EXPECT_TRUE(Db.Connection.Database().SawDamage());
  Db.Connection.Close();
  // SqliteDatabase::Open clears FSawDamage, so the damage flag does not carry over from an earlier
  // opening.
  Db.Connection.Open();
  EXPECT_FALSE(Db.Connection.Database().SawDamage()) << "each opening starts afresh";
}

}  // namespace
