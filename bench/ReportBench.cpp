// The pay sheet of a month of 500 employees (12 earnings, 3 deductions) through the report
// engine. Prints first_page_ms= (the print command until the preview shows page 1) and
// pages=, then times the print command writing the month's pay sheet to a PDF file against
// a peer doing the same work with Qt alone: the template's boxes laid out over the month's
// records read from the same database through SQLite, every text measured, set smaller when
// wider than its box, aligned and centred in it, the frames drawn, pages broken where the
// next band would cross the region, all painted into a PDF by QPdfWriter. The two take
// turns for several rounds; prints the medians (report_pdf_ms=, peer_pdf_ms=),
// report_pdf_ratio= (our time / peer time: below 1 when ours is faster), the page count of
// each file and the machine's load before and after.
#include "app/PayrollDatabase.h"
#include "app/uDM.h"
#include "app/uMain.h"
#include "bench/BenchFigures.h"
#include "bench/PayrollFixture.h"
#include "platform/report/RaveComponents.h"
#include "platform/rtl/Files.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

const int Rounds = BenchRounds(5);
constexpr double Dpi = 600;

TfrmMainGZT* Window = nullptr;

const TRavePage& LoadedPage() {
  return *static_cast<const TRavePage*>(
      Window->RvProject1->ProjectManager()->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr));
}

const TRaveComponent* ChildOfKind(const TRaveComponent& Parent, TRaveKind Kind) {
  for (const auto& child : Parent.Children())
    if (child->Kind() == Kind) return child.get();
  return nullptr;
}

// One item of the data band as the peer draws it.
struct TPeerItem {
  TRaveKind Kind;
  QRectF Box;     // inches from the band's top left corner
  QString Text;   // a fixed text
  int Column;     // the query column of a data text; RowNumberColumn for the list's row number
  QFont Font;
  TRaveAlignment Alignment;
};

constexpr int RowNumberColumn = -2;

// A value as the pay list shows it: amounts with two decimals.
QString ShownValue(sqlite3_stmt* Query, int Column) {
  switch (sqlite3_column_type(Query, Column)) {
    case SQLITE_NULL: return QString();
    case SQLITE_TEXT:
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Query, Column)),
                               sqlite3_column_bytes(Query, Column));
    default: {
      const char* declared = sqlite3_column_decltype(Query, Column);
      if (declared && QByteArray(declared).compare("FLOAT", Qt::CaseInsensitive) == 0)
        return QString::number(sqlite3_column_double(Query, Column), 'f', 2);
      return QString::number(sqlite3_column_int64(Query, Column));
    }
  }
}

// The peer: the newest month's pay sheet into File. Returns the pages written, or -1 after
// printing why there are none.
int PeerPaySheetPdf(const TRavePage& Page, const QString& Database, const QString& File) {
  const TRaveComponent* regionItem = ChildOfKind(Page, TRaveKind::Region);
  const TRaveComponent* bandItem = regionItem ? ChildOfKind(*regionItem, TRaveKind::DataBand) : nullptr;
  if (!bandItem) {
    std::fprintf(stderr, "peer: the template has no region with a data band\n");
    return -1;
  }
  const TRaveComponent& region = *regionItem;
  const TRaveComponent& band = *bandItem;
  QStringList fields;
  std::vector<TPeerItem> items;
  for (const auto& child : band.Children()) {
    if (!child->Visible()) continue;
    TPeerItem item{child->Kind(), QRectF(child->Left(), child->Top(), child->Width(), child->Height()), {}, -1, {},
                   TRaveAlignment::Left};
    if (child->Kind() == TRaveKind::Text || child->Kind() == TRaveKind::DataText) {
      const auto& text = static_cast<const TRaveTextItem&>(*child);
      item.Font = QFont(text.Font().Name);
      item.Font.setPointSize(text.Font().Size);
      item.Font.setBold(text.Font().Bold);
      item.Alignment = text.Alignment();
      if (child->Kind() == TRaveKind::Text) {
        item.Text = static_cast<const TRaveText&>(*child).Text();
      } else {
        const String field = static_cast<const TRaveDataText&>(*child).DataField().trimmed();
        if (field.isEmpty()) continue;
        if (field.compare(QStringLiteral("SortIdx"), Qt::CaseInsensitive) == 0) {
          item.Column = RowNumberColumn;
        } else {
          item.Column = int(fields.size());
          fields << field;
        }
      }
    }
    items.push_back(std::move(item));
  }

  sqlite3* database = nullptr;
  sqlite3_open_v2(Database.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr);
  const QByteArray sql = QStringLiteral("select %1 from TGZ where GZMonth=(select GZMonth from TGZMonth order by ID "
                                        "desc limit 1) order by DepartName,EmpName")
                             .arg(fields.join(u','))
                             .toUtf8();
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(database, sql.constData(), -1, &query, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "peer query: %s\n", sqlite3_errmsg(database));
    sqlite3_close(database);
    return -1;
  }

  QPdfWriter writer(File);
  writer.setResolution(int(Dpi));
  writer.setPageSize(QPageSize(QSizeF(Page.PageWidth(), Page.PageHeight()), QPageSize::Inch));
  writer.setPageMargins(QMarginsF());
  QPainter painter(&writer);
  const QPen frame(Qt::black, std::max(1.0, Dpi * 0.5 / 72));
  const double inset = 0.03 * Dpi;
  int pages = 1, rowNumber = 0;
  double top = region.Top();
  bool empty = true;
  while (sqlite3_step(query) == SQLITE_ROW) {
    if (!empty && top + band.Height() > region.Top() + region.Height()) {
      writer.newPage();
      ++pages;
      top = region.Top();
    }
    empty = false;
    ++rowNumber;
    for (const TPeerItem& item : items) {
      const QRectF box((region.Left() + item.Box.left()) * Dpi, (top + item.Box.top()) * Dpi,
                       item.Box.width() * Dpi, item.Box.height() * Dpi);
      if (item.Kind == TRaveKind::Rectangle) {
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        continue;
      }
      const QString text = item.Column >= 0                ? ShownValue(query, item.Column)
                           : item.Column == RowNumberColumn ? QString::number(rowNumber)
                                                            : item.Text;
      if (text.trimmed().isEmpty()) continue;
      QFont font = item.Font;
      QFontMetricsF metrics(font, &writer);
      const double room = box.width() - 2 * inset;
      double width = metrics.horizontalAdvance(text);
      while (width > room && font.pointSizeF() > 1) {
        font.setPointSizeF(std::max(1.0, std::min(font.pointSizeF() - 0.25, font.pointSizeF() * room / width)));
        metrics = QFontMetricsF(font, &writer);
        width = metrics.horizontalAdvance(text);
      }
      double x = box.left() + inset;
      if (item.Alignment == TRaveAlignment::Center) x = box.left() + (box.width() - width) / 2;
      else if (item.Alignment == TRaveAlignment::Right) x = box.right() - inset - width;
      const double y = box.top() + std::max(0.0, (box.height() - metrics.height()) / 2) + metrics.ascent();
      painter.setPen(Qt::black);
      painter.setFont(font);
      painter.drawText(QPointF(x, y), text);
    }
    top += band.Height();
  }
  painter.end();
  sqlite3_finalize(query);
  sqlite3_close(database);
  return pages;
}

// The page count pdfinfo reads from a file, or -1.
int PdfPages(const QString& File) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {File});
  info.waitForFinished(-1);
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  const qsizetype at = text.indexOf(QStringLiteral("Pages:"));
  return at < 0 ? -1 : text.mid(at + 6).section(u'\n', 0, 0).trimmed().toInt();
}

double Milliseconds(const std::function<void()>& Work) {
  QElapsedTimer timer;
  timer.start();
  Work();
  return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
  QTemporaryDir Folder;
  SetProgramFolder(Folder.path() + u'/');
  QFile(Folder.filePath(QStringLiteral("NotFirst.txt"))).open(QIODevice::WriteOnly);
  const QDir templates(QStringLiteral(MOLI_SOURCE_DIR "/resources/RPT"));
  QDir().mkpath(Folder.filePath(QStringLiteral("RPT")));
  for (const QString& name : templates.entryList({QStringLiteral("*.RAV")}, QDir::Files))
    QFile::copy(templates.filePath(name), Folder.filePath(QStringLiteral("RPT/") + name));
  TDM Module;
  DM = &Module;
  FillPayrollDatabase(*Module.ADOLocal);
  TfrmMainGZT MainWindow(nullptr);
  Window = &MainWindow;

  TReportSetupDialogs::SetAnswer([](TReportSetupRequest& Request) {
    Request.Destination = rdPreview;
    return true;
  });
  QElapsedTimer timer;
  timer.start();
  MainWindow.N7Click(nullptr);
  TRvPreviewForm* preview = MainWindow.RvSystem1->PreviewForm();
  preview->pgPage->Repaint();
  QApplication::processEvents();
  const double firstPageMs = double(timer.nsecsElapsed()) / 1e6;
  std::printf("first_page_ms=%.1f\n", preview->Visible() && preview->PageIndex() == 1 ? firstPageMs : -1.0);
  std::printf("pages=%d records=%d template=%s\n", preview->PageCount(), MainWindow.dsGZDetail->RecordCount(),
              qPrintable(QFileInfo(MainWindow.RvProject1->ProjectFile()).fileName()));
  preview->Hide();

  // Each round prints to a file of its own: a print over an existing file would ask whether
  // to replace it, and nothing here answers.
  QString ourPdf;
  const QString peerPdf = Folder.filePath(QStringLiteral("peer.pdf"));
  TReportSetupDialogs::SetAnswer([&ourPdf](TReportSetupRequest& Request) {
    Request.Destination = rdFile;
    Request.FileName = ourPdf;
    return true;
  });
  const QString database = DatabaseFileName(Folder.path() + u'/');
  PrintLoad("before");
  std::vector<double> ours, peer;
  int peerPages = 0;
  for (int round = 0; round < Rounds; ++round) {
    ourPdf = Folder.filePath(QStringLiteral("ours-%1.pdf").arg(round));
    ours.push_back(Milliseconds([&] { MainWindow.N7Click(nullptr); }));
    peer.push_back(Milliseconds([&] { peerPages = PeerPaySheetPdf(LoadedPage(), database, peerPdf); }));
    if (peerPages < 0) return 1;
  }
  PrintLoad("after");
  std::printf("rounds=%d\nreport_pdf_ms=%.1f\npeer_pdf_ms=%.1f\nreport_pdf_ratio=%.3f\n", Rounds, Median(ours),
              Median(peer), Median(ours) / Median(peer));
  std::printf("report_pdf_pages=%d peer_pdf_pages=%d (peer counted %d)\n", PdfPages(ourPdf), PdfPages(peerPdf),
              peerPages);
  return 0;
}
