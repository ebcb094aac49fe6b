// The peer of the main window benchmark: what a Qt developer would write for the same
// window, as a program of its own linked only to Qt. It opens the payroll database,
// shows the months, the newest month's records in a QTableView and a footer row with
// the record count and the 49 sums the program's footers show, maximized under a
// tool bar of the same ten texts.
//
//   MainWindowPeer <database> lazy|full [fonts]
//
// "lazy" fetches what the view shows first (QSqlQueryModel's first batch) and asks the
// database for the sums; "full" fetches every record and sums them as they come. With
// "fonts" every text is set in the font the program sets its texts in, so that both load
// the same font pages; without it Qt's default font sets the Latin letters and digits.
// Once the window is shown and painted it writes "shown" and then answers commands
// read from its standard input, one a line, with the nanoseconds each took:
//   switch   shows the other of the two newest months
//   clear    sets the month's stored totals to zero (to be recalculated)
//   recalc   works out each record's totals from its shown items and writes them
//   sort     orders the records by name with a click on its title, the order alternating
// It ends when its standard input closes.
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QHeaderView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

QStringList SummedColumns() {
  QStringList columns{QStringLiteral("WorkDays")};
  for (int n = 1; n <= 30; ++n) columns << QStringLiteral("GZ%1").arg(n);
  columns << QStringLiteral("YFTotal");
  for (int n = 1; n <= 15; ++n) columns << QStringLiteral("KK%1").arg(n);
  columns << QStringLiteral("KKTotal") << QStringLiteral("GZTotal");
  return columns;
}

class TPeerWindow {
public:
  TPeerWindow(const QString& DatabaseFile, bool FetchAll) : FFetchAll(FetchAll), FSummed(SummedColumns()) {
    FDatabase = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    FDatabase.setDatabaseName(DatabaseFile);
    if (!FDatabase.open()) throw std::runtime_error(FDatabase.lastError().text().toStdString());
    auto* tools = FWindow.addToolBar(QStringLiteral("tools"));
    for (const char* text : {"工资编辑与打印", "工资统计", "工资项目参数设置", "系统参数设置", "发送Excel", "从Excel导入",
                             "数据库维护", "在线升级", "帮助", "关闭"})
      tools->addAction(QString::fromUtf8(text));
    auto* split = new QSplitter;
    FMonths = new QTableView;
    FMonthModel = new QSqlQueryModel(FMonths);
    FMonthModel->setQuery(QStringLiteral("select ID, GZMonth from TGZMonth order by ID desc"), FDatabase);
    FMonths->setModel(FMonthModel);
    split->addWidget(FMonths);
    auto* records = new QWidget;
    auto* layout = new QVBoxLayout(records);
    FRecords = new QTableView;
    FRecordModel = new QSqlQueryModel(FRecords);
    FFooter = new QTableWidget(1, 0);
    FFooter->horizontalHeader()->hide();
    FFooter->setFixedHeight(FFooter->verticalHeader()->defaultSectionSize() + 4);
    layout->addWidget(FRecords);
    layout->addWidget(FFooter);
    split->addWidget(records);
    FWindow.setCentralWidget(split);
    QObject::connect(FRecords->horizontalHeader(), &QHeaderView::sectionClicked, FRecords, [this](int Section) {
      FAscending = !FAscending;
      FOrder = FRecordModel->record().fieldName(Section) + (FAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
      ShowRecords();
    });
    for (int row = 0; row < 2 && row < FMonthModel->rowCount(); ++row)
      FNewest << FMonthModel->record(row).value(1).toString();
    FMonth = FNewest.value(0);
    ShowRecords();
    FRecords->setModel(FRecordModel);
    FFooter->setColumnCount(FRecordModel->columnCount());
  }

  QMainWindow& Window() { return FWindow; }
  int RecordCount() const { return FCount; }

  void Switch() {
    FMonth = FNewest.value(FMonth == FNewest.value(0) ? 1 : 0);
    ShowRecords();
    FWindow.repaint();
  }

  void ClearTotals() {
    QSqlQuery clear(FDatabase);
    clear.exec(QStringLiteral("update TGZ set YFTotal=0, KKTotal=0, GZTotal=0 where GZMonth='%1'").arg(FMonth));
  }

  // The totals of every record of the month from its shown items, written in one
  // transaction, and the list read again.
  void Recalc() {
    QStringList earnings, deductions;
    QSqlQuery items(QStringLiteral("select GZField1, GZType from TGZSet where GZMonth='BASE' and ShowStu=0"), FDatabase);
    while (items.next()) (items.value(1).toInt() == 0 ? earnings : deductions) << items.value(0).toString().trimmed();
    FDatabase.transaction();
    QSqlQuery read(QStringLiteral("select ID, %1, %2 from TGZ where GZMonth='%3'")
                       .arg(earnings.join(u','), deductions.join(u','), FMonth),
                   FDatabase);
    QSqlQuery write(FDatabase);
    write.prepare(QStringLiteral("update TGZ set YFTotal=?, KKTotal=?, GZTotal=? where ID=?"));
    while (read.next()) {
      double earned = 0, deducted = 0;
      for (int i = 0; i < earnings.size(); ++i) earned += read.value(1 + i).toDouble();
      for (int i = 0; i < deductions.size(); ++i) deducted += read.value(1 + int(earnings.size()) + i).toDouble();
      write.addBindValue(earned);
      write.addBindValue(deducted);
      write.addBindValue(earned - deducted);
      write.addBindValue(read.value(0));
      write.exec();
    }
    read.finish();
    FDatabase.commit();
    ShowRecords();
    FWindow.repaint();
  }

  void ClickNameTitle() {
    const int section = FRecordModel->record().indexOf(QStringLiteral("EmpName"));
    QHeaderView* header = FRecords->horizontalHeader();
    FRecords->scrollTo(FRecordModel->index(0, section));
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
    FWindow.repaint();
  }

private:
  void ShowRecords() {
    FRecordModel->setQuery(QStringLiteral("select * from TGZ where GZMonth='%1' order by %2").arg(FMonth, FOrder),
                           FDatabase);
    std::vector<double> sums(size_t(FSummed.size()), 0.0);
    if (FFetchAll) {
      while (FRecordModel->canFetchMore()) FRecordModel->fetchMore();
      std::vector<int> at;
      for (const QString& column : FSummed) at.push_back(FRecordModel->record().indexOf(column));
      FCount = FRecordModel->rowCount();
      for (int row = 0; row < FCount; ++row) {
        const QSqlRecord record = FRecordModel->record(row);
        for (size_t i = 0; i < at.size(); ++i) sums[i] += record.value(at[i]).toDouble();
      }
    } else {
      QStringList terms{QStringLiteral("count(*)")};
      for (const QString& column : FSummed) terms << QStringLiteral("sum(%1)").arg(column);
      QSqlQuery total(QStringLiteral("select %1 from TGZ where GZMonth='%2'").arg(terms.join(u','), FMonth), FDatabase);
      total.next();
      FCount = total.value(0).toInt();
      for (size_t i = 0; i < sums.size(); ++i) sums[i] = total.value(int(i) + 1).toDouble();
    }
    ShowFooter(sums);
  }

  void ShowFooter(const std::vector<double>& Sums) {
    FFooter->setColumnCount(FRecordModel->columnCount());
    const auto Cell = [this](const QString& Column, const QString& Text) {
      const int at = FRecordModel->record().indexOf(Column);
      if (at >= 0) FFooter->setItem(0, at, new QTableWidgetItem(Text));
    };
    Cell(QStringLiteral("EmpName"), QStringLiteral("%1条").arg(FCount));
    for (qsizetype i = 0; i < FSummed.size(); ++i) Cell(FSummed[i], QString::number(Sums[size_t(i)], 'f', 2));
  }

  const bool FFetchAll;
  const QStringList FSummed;
  QSqlDatabase FDatabase;
  QMainWindow FWindow;
  QTableView* FMonths;
  QSqlQueryModel* FMonthModel;
  QTableView* FRecords;
  QSqlQueryModel* FRecordModel;
  QTableWidget* FFooter;
  QStringList FNewest;
  QString FMonth;
  QString FOrder = QStringLiteral("DepartName,EmpName");
  bool FAscending = false;
  int FCount = 0;
};

// Answers the commands of standard input until it closes.
void Serve(TPeerWindow& Peer) {
  std::string command;
  while (std::getline(std::cin, command)) {
    QElapsedTimer timer;
    timer.start();
    if (command == "switch") Peer.Switch();
    else if (command == "clear") Peer.ClearTotals();
    else if (command == "recalc") Peer.Recalc();
    else if (command == "sort") Peer.ClickNameTitle();
    else {
      std::printf("unknown\n");
      std::fflush(stdout);
      continue;
    }
    std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed()));
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 3 || argc > 4 || (qstrcmp(argv[2], "lazy") != 0 && qstrcmp(argv[2], "full") != 0) ||
      (argc == 4 && qstrcmp(argv[3], "fonts") != 0)) {
    std::fprintf(stderr, "usage: MainWindowPeer <database> lazy|full [fonts]\n");
    return 1;
  }
  if (argc == 4) QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
  try {
    TPeerWindow peer(QString::fromLocal8Bit(argv[1]), qstrcmp(argv[2], "full") == 0);
    peer.Window().showMaximized();
    int exitCode = 0;
    QTimer::singleShot(0, &application, [&] {
      // Painted means on the screen: the window system first has to expose the window.
      while (!peer.Window().windowHandle()->isExposed()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      peer.Window().repaint();
      std::printf("shown\n");
      std::fflush(stdout);
      if (peer.RecordCount() == 0) exitCode = 2;
      Serve(peer);
      application.quit();
    });
    application.exec();
    return exitCode;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
}
