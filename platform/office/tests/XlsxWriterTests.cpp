/*
 * Tests that TXlsxWriter writes text cells, merged ranges and header formats, which are checked by
 * reading the saved .xlsx back one part at a time. They also check that a failed save throws
 * EWorkbookError and that an abandoned writer leaves no file. Last, they check that
 * RewriteSheetTexts passes text cells through a callback into inline strings, while keeping
 * styles, numbers, formulas and merges.
 */
#include "platform/office/XlsxSheetText.h"
#include "platform/office/XlsxWriter.h"
#include "platform/testing/TestPaths.h"
#include "platform/testing/WorkbookTestSupport.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {
QString U(const char* Text) { return QString::fromUtf8(Text); }
}  // namespace

TEST(XlsxWriter, WritesTextCellsFormatsAndMergedRanges) {
  moli::testing::ScratchDir Dir;
  const QString Name = Dir.File(U("分组.xlsx"));
  {
    TXlsxWriter Writer(Name);
    TXlsxCellFormat Header;
    Header.Bold = Header.Wrap = Header.Centre = Header.CentreVertically = Header.ThinBorder = true;
    Header.FontName = U("宋体");
    // The expected refs show the argument order is first row, first column, last row, last column,
    // counted from zero: (0,0,1,0) gives A1:A2 and (0,1,0,2) gives B1:C1.
    Writer.Merge(0, 0, 1, 0, U("姓名"), Header);
    Writer.Merge(0, 1, 0, 2, U("应发工资"), Header);
    Writer.Write(1, 1, U("基本工资"), Header);
    Writer.Write(1, 2, U("合计"), Header);
    Writer.Write(2, 0, U("张三"));
    // Digits written as text still go to the shared strings, as the check on "3500" below expects.
    Writer.Write(2, 1, QStringLiteral("3500"));
    // The parts are only read after the writer's scope ends.
    Writer.Close();
  }
  const QByteArray Sheet = XlsxPart(Name, QStringLiteral("xl/worksheets/sheet1.xml"));
  EXPECT_TRUE(Sheet.contains("<mergeCell ref=\"A1:A2\"/>")) << Sheet.constData();
  EXPECT_TRUE(Sheet.contains("<mergeCell ref=\"B1:C1\"/>"));
  const QStringList Strings = ReadSharedStrings(XlsxPart(Name, QStringLiteral("xl/sharedStrings.xml")));
  for (const char* Text : {"姓名", "应发工资", "基本工资", "合计", "张三", "3500"}) EXPECT_TRUE(Strings.contains(U(Text))) << Text;
  const QByteArray Styles = XlsxPart(Name, QStringLiteral("xl/styles.xml"));
  EXPECT_TRUE(Styles.contains(U("<name val=\"宋体\"/>").toUtf8()));
  EXPECT_TRUE(Styles.contains("wrapText=\"1\""));
  EXPECT_TRUE(Styles.contains("<b/>"));
}

TEST(XlsxWriter, FailuresRaiseAndAnAbandonedWorkbookLeavesNoFile) {
  moli::testing::ScratchDir Dir;
  // The folder does not exist, yet the constructor and Write pass; the error only surfaces at
  // Close.
  TXlsxWriter Missing(Dir.File(QStringLiteral("no/such/folder/x.xlsx")));
  Missing.Write(0, 0, QStringLiteral("x"));
  EXPECT_THROW(Missing.Close(), EWorkbookError);

  const QString Abandoned = Dir.File(QStringLiteral("abandoned.xlsx"));
  {
    TXlsxWriter Writer(Abandoned);
    Writer.Write(0, 0, QStringLiteral("x"));
    // A merge covering a single cell throws, and the writer is then destroyed without Close.
    EXPECT_THROW(Writer.Merge(1, 1, 1, 1, QStringLiteral("one cell")), EWorkbookError);
  }
  EXPECT_FALSE(QFile::exists(Abandoned));
}

TEST(XlsxSheetText, RewritesTextCellsBelowTheFirstRowInlineKeepingStyles) {
  const QStringList Shared{QStringLiteral("[Title]"), QStringLiteral("[Name] / [Code]"), QStringLiteral("x")};
  const QByteArray Sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>"
      "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c></row>"
      "<row r=\"2\" spans=\"1:3\"><c r=\"A2\" s=\"2\" t=\"s\"><v>1</v></c><c r=\"B2\" s=\"3\"><v>12.5</v></c>"
      "<c r=\"C2\" t=\"inlineStr\"><is><t>[Title]&amp;</t></is></c><c r=\"D2\" t=\"str\"><f>A1</f><v>[Title]</v></c></row>"
      "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A2:A3\"/></mergeCells></worksheet>";
  // With a first row of 2, A1 keeps its shared index 0, while text cells in row 2 are rewritten.
  const QByteArray Out = RewriteSheetTexts(Sheet, Shared, 2, [](const String& Text) {
    return String(Text).replace(QStringLiteral("[Name]"), U("张三")).replace(QStringLiteral("[Title]"), QStringLiteral("<T>"));
  });
  const QString Text = QString::fromUtf8(Out);
  EXPECT_TRUE(Text.contains(QStringLiteral("<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>"))) << Out.constData();
  // Shared index 1 becomes an inline string with the placeholder replaced, and A2 keeps s="2".
  EXPECT_TRUE(Text.contains(U("<c r=\"A2\" s=\"2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">张三 / [Code]</t></is></c>")));
  EXPECT_TRUE(Text.contains(QStringLiteral("<c r=\"B2\" s=\"3\"><v>12.5</v></c>")));
  // The inline "[Title]&amp;" is decoded, rewritten to "<T>&", then escaped again.
  EXPECT_TRUE(Text.contains(QStringLiteral("<t xml:space=\"preserve\">&lt;T&gt;&amp;</t>")));
  // A formula's cached text result is left untouched.
  EXPECT_TRUE(Text.contains(QStringLiteral("<f>A1</f><v>[Title]</v>")));
  EXPECT_TRUE(Text.contains(QStringLiteral("<mergeCell ref=\"A2:A3\"/>")));
  EXPECT_TRUE(Text.contains(QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"")));

  // Index 7 is beyond the three shared strings, so the rewrite throws.
  EXPECT_THROW(RewriteSheetTexts("<worksheet><row r=\"2\"><c r=\"A2\" t=\"s\"><v>7</v></c></row></worksheet>", Shared, 1,
                                 [](const String& T) { return T; }),
               EWorkbookError);
  EXPECT_THROW(RewriteSheetTexts("<worksheet><row>", Shared, 1, [](const String& T) { return T; }), EWorkbookError);
}
