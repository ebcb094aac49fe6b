/*
 * Tests the GRIDBIF grid format in both directions. Export from a bound grid is checked byte for
 * byte and through a separate Python reader; import is fed streams built by hand here. Each stream
 * is a signature, a version byte, a little-endian column count, per-column bytes, tagged cells and
 * a closing zero byte. The import tests check that values land in the selected cells, that every
 * malformed stream raises the same format error, and how null, unassigned and date cells are
 * written.
 */
#include "GridOutputFixture.h"
#include "platform/rtl/Encodings.h"
#include <QJsonArray>
#include <QJsonDocument>

using namespace gridouttest;

namespace {

// Spaces are stripped before decoding, so readable groups such as "01 00" turn into raw bytes.
QByteArray Hex(const char* Text) { return QByteArray::fromHex(QByteArray(Text).replace(' ', "")); }

// Writes Value's bytes low byte first through an unsigned cast, so Le32(2) is 02 00 00 00 and
// Le32(-1) is FF FF FF FF.
QByteArray Le32(qint32 Value) {
  QByteArray out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = char((quint32(Value) >> (8 * i)) & 0xFF);
  return out;
}

// The records of a two-column stream: an integer and an ANSI string cell each.
QByteArray IntegerAndAnsiRecords(std::initializer_list<std::pair<qint32, const char*>> Records, char Version = 1) {
  // The column count is 2 and each column gets the same two descriptor bytes, so the header is 7 +
  // 1 + 4 + 4 = 16 bytes.
  QByteArray out = QByteArray("GRIDBIF") + Version + Le32(2) + Hex("01 00 01 00");
  for (const auto& [number, text] : Records) {
    const QByteArray ansi = StringToGbk(QString::fromUtf8(text));
    // Tag 0x03 precedes a four-byte integer; tag 0x05 precedes a byte count and the string's GBK
    // bytes, so "甲" gives a count of 2.
    out += '\x03' + Le32(number) + '\x05' + Le32(qint32(ansi.size())) + ansi;
  }
  // The trailing zero byte closes the stream; the "no end mark" case drops only this byte.
  return out + '\0';
}

}  // namespace

TEST(Gridbif, ExportWritesTaggedFieldValues) {
  TGridOutputForm f;
  f.SetColumns({{"qty", "数量"}, {"name", "姓名"}, {"base", "工资"}});
  f.Bind();
  const QByteArray bytes = f.Export<TDBGridXExportAsGRIDBIF>();
  // The header uses an explicit length of 8 so that the version byte 0x01 is kept as part of the
  // signature.
  QByteArray expected = QByteArray("GRIDBIF\x01", 8) + Le32(3) + Hex("01 00 01 00 01 00");
  auto wide = [](const char* Text) {
    const QByteArray units = StringToUtf16LE(QString::fromUtf8(Text));
    return '\x07' + Le32(qint32(units.size())) + units;
  };
  // The double's eight bytes are copied straight from memory, so the expected bytes follow the
  // machine's byte order.
  auto number = [](double Value) {
    QByteArray out(1, '\x04');
    out.append(reinterpret_cast<const char*>(&Value), 8);
    return out;
  };
  expected += '\x03' + Le32(4) + wide("张三") + number(1000.5);
  // The second row's qty and base are expected as the lone tag 0x02, which is how null cells are
  // written.
  expected += QByteArray("\x02", 1) + wide("李四") + QByteArray("\x02", 1);
  expected += '\x03' + Le32(6) + wide("王五") + number(3000);
  expected += '\0';
  // Comparing spaced hex strings makes a mismatch show up as readable byte groups in the failure
  // message.
  EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
}

TEST(Gridbif, AnIndependentPythonReaderReadsOurExport) {
  TGridOutputForm f;
  f.SetColumns({{"id", "id"}, {"name", "姓名"}, {"base", "工资"}, {"note", "备注"}});
  f.Bind();
  const QString file = f.File(QStringLiteral("grid.gridbif"));
  ExportGridToFile(ExportClassOf<TDBGridXExportAsGRIDBIF>(), f.Grid, file, true);
  // The reader script is found through the MOLI_SOURCE_DIR environment variable; without it the
  // path starts at "/gridout".
  const QString reader = QString::fromUtf8(qgetenv("MOLI_SOURCE_DIR")) + QStringLiteral("/gridout/tests/gridbif_reader.py");
  // Shifting sys.argv makes the script see its own path as argv[0] and the export file as argv[1],
  // as if it had been run directly.
  const QString out = RunPython(
      QStringLiteral("import runpy, sys; sys.argv = sys.argv[1:]; runpy.run_path(sys.argv[0], run_name='__main__')"),
      {reader, file});
  const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8());
  ASSERT_TRUE(doc.isObject()) << out.toStdString();
  EXPECT_EQ(doc[QStringLiteral("columns")].toInt(), 4);
  const QJsonArray cells = doc[QStringLiteral("cells")].toArray();
  // Four columns times three rows give 12 cells, numbered row by row.
  ASSERT_EQ(cells.size(), 12);
  EXPECT_EQ(cells[0].toInt(), 1);
  EXPECT_EQ(cells[1].toString(), QStringLiteral("张三"));
  EXPECT_DOUBLE_EQ(cells[2].toDouble(), 1000.5);
  // Index 6 is row 2's base, which the export writes as null.
  EXPECT_TRUE(cells[6].isNull());
  // The last cell holds a double quote, so the export and the reader must both keep it inside the
  // text.
  EXPECT_EQ(cells[11].toString(), QStringLiteral("x\"y"));
}

TEST(Gridbif, ReadsTheFormatsByteExampleIntoTheGridIncludingVersionTwo) {
  // The same stream is imported with version bytes 1 and 2, and both must give the same grid
  // values.
  for (const char version : {'\x01', '\x02'}) {
    TGridOutputForm f;
    f.SetColumns({{"qty", "数量"}, {"name", "姓名"}});
    f.Bind();
    // Import writes into the selected cells, so every cell is selected first.
    f.Grid->Selection()->SelectAllCells();
    f.Import<TDBGridXImportAsGRIDBIF>(IntegerAndAnsiRecords({{7, "甲"}, {8, "乙"}, {9, "丙"}}, version));
    EXPECT_EQ(f.Values("qty"), QStringList({"7", "8", "9"}));
    EXPECT_EQ(f.Values("name"), QStringList({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
  }
}

TEST(Gridbif, MalformedStreamsAreTheFormatErrorAndReadNothingBeyondThem) {
  const QByteArray good = IntegerAndAnsiRecords({{1, "a"}});
  struct Case { const char* name; QByteArray bytes; };
  QByteArray oddWide = QByteArray("GRIDBIF\x01", 8) + Le32(1) + Hex("01 00") + '\x07' + Le32(3) + "abc" + '\0';
  QByteArray negative = QByteArray("GRIDBIF\x01", 8) + Le32(1) + Hex("01 00") + '\x05' + Le32(-1) + '\0';
  QByteArray huge = QByteArray("GRIDBIF\x01", 8) + Le32(1) + Hex("01 00") + '\x06' + Le32(0x7FFFFFFF) + "xy";
  // "short head" keeps 11 bytes, which cuts into the four-byte column count after 8 bytes of
  // signature and version. "short integer" keeps 18 bytes: the 16-byte header, the 0x03 tag and
  // one of its four bytes. "odd wide count" gives a UTF-16 string 3 bytes, which cannot hold whole
  // units.
  for (const Case& c : std::initializer_list<Case>{
         {"short head", good.left(11)},
         {"wrong signature", QByteArray("GRIDBIX") + good.mid(7)},
         {"negative column count", QByteArray("GRIDBIF\x01", 8) + Le32(-5)},
         {"more columns than bytes", QByteArray("GRIDBIF\x01", 8) + Le32(1000000) + Hex("01 00")},
         {"descriptor without its end", QByteArray("GRIDBIF\x01", 8) + Le32(1) + Hex("01 41 42")},
         {"no end mark", good.left(good.size() - 1)},
         {"short integer", good.left(18)},
         {"odd wide count", oddWide},
         {"negative count", negative},
         {"count beyond the stream", huge},
         {"cells without columns", QByteArray("GRIDBIF\x01", 8) + Le32(0) + Hex("02 02 00")}}) {
    TGridOutputForm f;
    f.SetColumns({{"qty", "数量"}, {"name", "姓名"}});
    f.Bind();
    f.Grid->Selection()->SelectAllCells();
    try {
      f.Import<TDBGridXImportAsGRIDBIF>(c.bytes);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EGridbifFormatError& e) {
      // Every malformed stream must give this one message, whichever check catches it.
      EXPECT_EQ(e.Message(), QStringLiteral("TDBGridXImportAsGRIDBIF.ReadPrefix: 不合法的 GRIDBIF 格式")) << c.name;
    }
  }
}

// A float far outside the calendar, pasted into a date field, is a conversion error at the
// write and never reaches the database; the stored date stays.
TEST(Gridbif, ADateBeyondTheCalendarIsAConversionErrorAndTheStoredDateStays) {
  for (const double when : {1e300, -1e300}) {
    SCOPED_TRACE(when);
    TGridOutputForm f;
    f.SetColumns({{"hired", "日期"}});
    f.Bind();
    f.Grid->SetSelectedIndex(0);
    // One column and a single 0x04 cell that carries the raw double as the date value.
    const QByteArray bytes = QByteArray("GRIDBIF\x01", 8) + Le32(1) + Hex("01 00") + '\x04' +
                             QByteArray(reinterpret_cast<const char*>(&when), 8) + '\0';
    try {
      f.Import<TDBGridXImportAsGRIDBIF>(bytes);
      ADD_FAILURE() << "the date was written";
    } catch (const EConvertError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("outside 0001-01-01 to 9999-12-31"))) << e.Message().toStdString();
    }
    // Cancel drops the row edit that the failed write left pending, so the read below sees the
    // stored value.
    f.Query.Cancel();
    EXPECT_EQ(f.Values("hired").front().toStdString(), "2024-01-15");
  }
}

TEST(Gridbif, NullsClearUnassignedCellsKeepAndDatesComeBackAsTheSameDay) {
  TGridOutputForm f;
  f.SetColumns({{"hired", "日期"}, {"qty", "数量"}, {"note", "备注"}});
  f.Bind();
  const TDateTime hired = f.Query.FieldByName(QStringLiteral("hired"))->AsDateTime();
  f.Grid->SetSelectedIndex(0);
  // Row 0's three cells are a 0x04 date, 0x02 (null) for qty and 0x01 for note; the asserts show
  // that 0x01 leaves the stored "a" in place.
  QByteArray bytes = QByteArray("GRIDBIF\x01", 8) + Le32(3) + Hex("01 00 01 00 01 00");
  // The date is a day count, so adding 1 moves it one day later, and it must read back exactly.
  double when = hired + 1;
  bytes += '\x04' + QByteArray(reinterpret_cast<const char*>(&when), 8) + QByteArray("\x02\x01", 2) + '\0';
  f.Import<TDBGridXImportAsGRIDBIF>(bytes);
  f.Query.First();
  EXPECT_DOUBLE_EQ(f.Query.FieldByName(QStringLiteral("hired"))->AsDateTime(), hired + 1);
  EXPECT_TRUE(f.Query.FieldByName(QStringLiteral("qty"))->IsNull());
  EXPECT_EQ(f.Query.FieldByName(QStringLiteral("note"))->AsString(), QStringLiteral("a"));
}
