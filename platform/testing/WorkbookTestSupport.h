#pragma once
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// One part of an .xlsx (a zip archive) as Info-ZIP's unzip reads it.
inline QByteArray XlsxPart(const QString& Workbook, const QString& Part) {
  QProcess Unzip;
  Unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Workbook, Part});
  EXPECT_TRUE(Unzip.waitForFinished(60000));
  EXPECT_EQ(Unzip.exitCode(), 0) << Part.toStdString();
  return Unzip.readAllStandardOutput();
}

// Writes File with Spreadsheet::WriteExcel (Debian package libspreadsheet-writeexcel-perl), a
// writer independent of this program: Code is Perl (UTF-8) given $book and its sheet $sheet "S".
inline void WriteWorkbookWithPerl(const QString& File, const QString& Code) {
  QProcess Perl;
  Perl.start(QStringLiteral("perl"),
             {QStringLiteral("-MSpreadsheet::WriteExcel"), QStringLiteral("-Mutf8"), QStringLiteral("-e"),
              QStringLiteral("my $book = Spreadsheet::WriteExcel->new($ARGV[0]) or die;"
                             "my $sheet = $book->add_worksheet('S');") +
                  Code + QStringLiteral("$book->close() or die;"),
              File});
  ASSERT_TRUE(Perl.waitForFinished(60000));
  ASSERT_EQ(Perl.exitCode(), 0) << Perl.readAllStandardError().toStdString();
}
