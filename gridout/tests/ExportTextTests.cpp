/*
 * Tests for the text exporters: tab-separated text in GBK and in UTF-16LE, and CSV with semicolons
 * and every field quoted. Each output is compared byte for byte with expected strings or read back
 * by Python. The tests cover the whole grid with titles and a footer row, and the current cell
 * alone. They also cover separators, quotes and line breaks inside cells, sums beyond the 32-bit
 * and fixed-point ranges, and the centre switch that writes numeric columns as their edit text.
 */
#include "GridOutputFixture.h"
#include "dbgrid/DBGridXCenter.h"
#include "platform/rtl/Encodings.h"
#include "platform/rtl/ScopeGuards.h"

using namespace gridouttest;

TEST(ExportAsText, RowsAndCellsInEachTextFormat) {
  TGridOutputForm f;
  f.SetColumns({{"name", "姓名"}, {"base", "工资|基本"}, {"note", "备注"}});
  f.Bind();
  f.Grid->SetFooterRowCount(1);
  f.Column(1)->Footer()->SetValueType(fvtSum);
  // Text separates cells by tabs and rows by CRLF, with no break after the last row. A null is an
  // empty cell, and the footer row holds only the sum.
  const String text = QStringLiteral("姓名\t工资|基本\t备注\r\n张三\t1000.5\ta\r\n李四\t\t\r\n王五\t3000\tx\"y\r\n\t4000.5\t");
  EXPECT_EQ(f.Export<TDBGridXExportAsText>(), StringToGbk(text));
  EXPECT_EQ(f.Export<TDBGridXExportAsUnicodeText>(), StringToUtf16LE(text));
  // CSV quotes every field, separates fields with semicolons and doubles any quote inside a field.
  const String csv = QStringLiteral(
      "\"姓名\";\"工资|基本\";\"备注\"\r\n\"张三\";\"1000.5\";\"a\"\r\n\"李四\";\"\";\"\"\r\n\"王五\";\"3000\";\"x\"\"y\"\r\n"
      "\"\";\"4000.5\";\"\"");
  EXPECT_EQ(f.Export<TDBGridXExportAsCSV>(), StringToGbk(csv));
}

TEST(ExportAsText, TheCurrentCellAloneIsOneValueWithoutSeparators) {
  TGridOutputForm f;
  f.SetColumns({{"name", "姓名"}, {"base", "工资"}});
  f.Bind();
  f.Grid->SetFooterRowCount(1);
  // With the first column selected and the query moved to the second record, exporting with false
  // writes that one cell: no separators, no line break and no footer.
  f.Grid->SetSelectedIndex(0);
  f.Query.Next();
  EXPECT_EQ(f.Export<TDBGridXExportAsText>(false), StringToGbk(QStringLiteral("李四")));
  EXPECT_EQ(f.Export<TDBGridXExportAsCSV>(false), StringToGbk(QStringLiteral("\"李四\"")));
}

TEST(ExportAsCsv, PythonsCsvReadsTheShownTexts) {
  TGridOutputForm f;
  f.SetColumns({{"name", "姓名"}, {"base", "工资"}, {"note", "备注"}});
  f.Bind();
  const QString file = f.File(QStringLiteral("grid.csv"));
  ExportGridToFile(ExportClassOf<TDBGridXExportAsCSV>(), f.Grid, file, true);
  const QString script = QStringLiteral(
      "import csv, sys\n"
      "with open(sys.argv[1], encoding='gbk', newline='') as f:\n"
      "  for row in csv.reader(f, delimiter=';', quoting=csv.QUOTE_ALL):\n"
      "    print('|'.join(row))\n");
  EXPECT_EQ(RunPython(script, {file}), QStringLiteral("姓名|工资|备注\n张三|1000.5|a\n李四||\n王五|3000|x\"y\n"));
}

TEST(ExportAsCsv, CellsHoldingTheSeparatorQuotesOrLineBreaksReadBackWhole) {
  TGridOutputForm f;
  f.Connection.ExecuteSql("UPDATE pay SET note='a;b' || char(13, 10) || '\"c\";' || char(10) || 'd' WHERE id = 2");
  f.Query.Close();
  f.Query.Open();
  f.SetColumns({{"name", "姓名;甲"}, {"note", "备注\"乙\""}});
  f.Bind();
  const QString file = f.File(QStringLiteral("grid.csv"));
  ExportGridToFile(ExportClassOf<TDBGridXExportAsCSV>(), f.Grid, file, true);
  const QString script = QStringLiteral(
      "import csv, sys\n"
      "with open(sys.argv[1], encoding='gbk', newline='') as f:\n"
      "  print(list(csv.reader(f, delimiter=';')))\n");
  // Python's csv reader gets back the separator, the quotes and both kinds of line break inside
  // the quoted fields.
  EXPECT_EQ(RunPython(script, {file}),
            QStringLiteral("[['姓名;甲', '备注\"乙\"'], ['张三', 'a'], ['李四', 'a;b\\r\\n\"c\";\\nd'], ['王五', 'x\"y']]\n"));
}

TEST(ExportAsText, IntegersBeyond32BitsAndTheirSumsAreWrittenWhole) {
  TGridOutputForm f;
  f.Connection.ExecuteSql("UPDATE pay SET qty = 123456789012 WHERE id = 1");
  f.Query.Close();
  f.Query.Open();
  f.SetColumns({{"name", "姓名"}, {"qty", "数量"}});
  f.Bind();
  f.Grid->SetFooterRowCount(1);
  f.Column(1)->Footer()->SetValueType(fvtSum);
  // The sum is 123456789012 plus the third row's 6; the null quantity adds nothing.
  EXPECT_EQ(f.Export<TDBGridXExportAsText>(),
            StringToGbk(QStringLiteral("姓名\t数量\r\n张三\t123456789012\r\n李四\t\r\n王五\t6\r\n\t123456789018")));
}

// Totals the fixed-point sum cannot hold (a value beyond it, or a sum that grows beyond it)
// are written as the numbers they are.
TEST(ExportAsText, SumsBeyondTheFixedPointRangeAreWrittenAsTheirNumbers) {
  struct Case {
    const char *field, *first, *third, *total;
  };
  // Each case gives the field, the values for rows 1 and 3, and the expected total. For example,
  // -9e15 + 1 is written as -9E15, and two quantities of 9e18 sum beyond a 64-bit integer yet are
  // written in full.
  for (const Case& c : std::initializer_list<Case>{
           {"base", "9e15", "2e15", "1.1E16"},
           {"base", "600000000000000.5", "600000000000000.25", "1.2E15"},
           {"base", "-9e15", "1", "-9E15"},
           {"qty", "9000000000000000000", "9000000000000000000", "18000000000000000000"}}) {
    TGridOutputForm f;
    f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET %1 = %2 WHERE id = 1").arg(QString::fromUtf8(c.field), QString::fromUtf8(c.first)));
    f.Connection.ExecuteSql(QStringLiteral("UPDATE pay SET %1 = %2 WHERE id = 3").arg(QString::fromUtf8(c.field), QString::fromUtf8(c.third)));
    f.Query.Close();
    f.Query.Open();
    f.SetColumns({{c.field, "数额"}});
    f.Bind();
    f.Grid->SetFooterRowCount(1);
    f.Column(0)->Footer()->SetValueType(fvtSum);
    // The footer row is the last line, because no break follows it.
    const QList<QByteArray> lines = f.Export<TDBGridXExportAsText>().split('\n');
    EXPECT_EQ(lines.last(), QByteArray(c.total)) << c.field << " " << c.first;
  }
}

TEST(ExportAsUnicodeText, PythonDecodesTheUtf16) {
  TGridOutputForm f;
  f.SetColumns({{"name", "姓名"}});
  f.Bind();
  const QString file = f.File(QStringLiteral("grid.txt"));
  ExportGridToFile(ExportClassOf<TDBGridXExportAsUnicodeText>(), f.Grid, file, true);
  const QString script = QStringLiteral("import sys\nprint(open(sys.argv[1], 'rb').read().decode('utf-16-le').split('\\r\\n'))\n");
  EXPECT_EQ(RunPython(script, {file}), QStringLiteral("['姓名', '张三', '李四', '王五']\n"));
}

TEST(ExportAsText, TheCentresSwitchWritesNumericColumnsAsTheirEditText) {
  TGridOutputForm f;
  f.SetColumns({{"name", "姓名"}, {"base", "工资"}, {"qty", "数量"}});
  f.Bind();
  // The display and edit formats differ, so the two switch settings give different texts. qty has
  // only an edit format, so it is shown plain.
  static_cast<TNumericField*>(f.Query.FieldByName("base"))->SetDisplayFormat(QStringLiteral("#,##0.00"));
  static_cast<TNumericField*>(f.Query.FieldByName("base"))->SetEditFormat(QStringLiteral("0.0#"));
  static_cast<TNumericField*>(f.Query.FieldByName("qty"))->SetEditFormat(QStringLiteral("0.0"));
  const String shown = QStringLiteral("张三\t1,000.50\t4\r\n李四\t\t\r\n王五\t3,000.00\t6");
  const String edited = QStringLiteral("张三\t1000.5\t4.0\r\n李四\t\t\r\n王五\t3000.0\t6.0");
  const String csv = QStringLiteral("\"张三\";\"1,000.50\";\"4\"\r\n\"李四\";\"\";\"\"\r\n\"王五\";\"3,000.00\";\"6\"");
  // Without titles, each export starts at the first data row.
  f.Grid->SetOptions(f.Grid->Options() - TDBGridOptions{dgTitles});
  // The guard turns the global switch back off when the test leaves, whatever happened before.
  TScopeGuard switchOff([] { GlobalGridCenter().ExportNumbersAsEditText = false; });
  for (bool editText : {false, true}) {
    GlobalGridCenter().ExportNumbersAsEditText = editText;
    const String& text = editText ? edited : shown;
    EXPECT_EQ(f.Export<TDBGridXExportAsText>(), StringToGbk(text)) << editText;
    EXPECT_EQ(f.Export<TDBGridXExportAsUnicodeText>(), StringToUtf16LE(text)) << editText;
    EXPECT_EQ(f.Export<TDBGridXExportAsCSV>(), StringToGbk(csv)) << "CSV writes what the grid shows";
  }
  // A grid with a centre of its own follows that centre's switch, not the global one's.
  GlobalGridCenter().ExportNumbersAsEditText = false;
  TDBGridXCenter own;
  own.ExportNumbersAsEditText = true;
  f.Grid->SetCenter(&own);
  // The guard restores the global centre on leaving, so later exports follow the global switch
  // again.
  TScopeGuard globalAgain([&] { f.Grid->SetCenter(&GlobalGridCenter()); });
  EXPECT_EQ(f.Export<TDBGridXExportAsText>(), StringToGbk(edited)) << "the grid's own centre";
}
