#pragma once
// A shown form with a data-aware grid over a pay table on a scratch SQLite database.
#include "dbgrid/DBGridX.h"
#include "platform/db/ADODB.h"
#include "platform/testing/TestPaths.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SystemColors.h"
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace dbgridtest {

// Opens Connection on a new, empty SQLite file named Name in Dir.
inline void OpenNewDatabase(TADOConnection& Connection, moli::testing::ScratchDir& Dir, const char* Name) {
  const String path = Dir.File(QString::fromLatin1(Name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  Connection.SetConnectionString(QStringLiteral("Provider=Any;Data Source=%1").arg(path));
  Connection.Open();
}

// The program's date format pinned for one test (the time stays hours, minutes and seconds
// after a colon), so a test reads and writes dates the same wherever it runs.
class TPinnedDateFormat {
public:
  TPinnedDateFormat(const char* ShortDate, QChar Separator)
      : FShortDate(ShortDateFormat), FLongTime(LongTimeFormat), FDateSeparator(DateSeparator),
        FTimeSeparator(TimeSeparator) {
    ShortDateFormat = QString::fromLatin1(ShortDate);
    DateSeparator = Separator;
    LongTimeFormat = QStringLiteral("hh:nn:ss");
    TimeSeparator = u':';
  }
  ~TPinnedDateFormat() {
    ShortDateFormat = FShortDate;
    LongTimeFormat = FLongTime;
    DateSeparator = FDateSeparator;
    TimeSeparator = FTimeSeparator;
  }
  TPinnedDateFormat(const TPinnedDateFormat&) = delete;
  TPinnedDateFormat& operator=(const TPinnedDateFormat&) = delete;

private:
  String FShortDate, FLongTime;
  QChar FDateSeparator, FTimeSeparator;
};

// Grid's client area as painted, in client coordinates.
inline QImage GrabClient(TCustomDBGridX* Grid) {
  QApplication::processEvents();
  const TRect inWindow = Grid->ClientRectInWindow();
  const QImage all = Grid->Handle()->grab().toImage();
  return all.copy(inWindow.Left, inWindow.Top, inWindow.Width(), inWindow.Height());
}

// Scrolls Grid's columns sideways until Pixels of them lie out of view under the fixed columns,
// and lets the grid settle. A press that makes a column current scrolls it into view, so a test
// that presses at a scrolled place comes back here before each press.
inline ::testing::AssertionResult ScrollColumnsSideways(TCustomDBGridX* Grid, Integer Pixels) {
  Grid->ScrollByPixels(Pixels - Grid->LeftColOffset(), 0);
  QApplication::processEvents();
  if (Grid->LeftColOffset() == Pixels) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the columns stand scrolled by " << Grid->LeftColOffset() << ", not "
                                       << Pixels;
}

// A turn of the mouse wheel by Delta (120 a notch, negative towards the user) over client
// point P of Grid, through its window.
inline void TurnWheel(TCustomDBGridX* Grid, TPoint P, Integer Delta) {
  QWidget* w = Grid->Handle();
  const TRect client = Grid->ClientRectInWindow();
  const QPointF local(client.Left + P.X, client.Top + P.Y);
  QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
  QApplication::processEvents();
}

// Presses or releases Ctrl over Grid, as the keyboard would.
inline void SendCtrl(TCustomDBGridX* Grid, bool Down) {
  QKeyEvent event(Down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control,
                  Down ? Qt::ControlModifier : Qt::NoModifier);
  QApplication::sendEvent(Grid->Handle(), &event);
}

// A click of the mouse's Button (the left one unless another is named) at window point At of
// Window; a double click adds a second press the window system reports as such.
inline void ClickWindow(QWidget* Window, QPointF At, bool Double = false, Qt::MouseButton Button = Qt::LeftButton,
                        Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  std::vector<QEvent::Type> types{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
  if (Double) types.insert(types.end(), {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
  for (const QEvent::Type type : types) {
    QMouseEvent e(type, At, Window->mapToGlobal(At), Button, type == QEvent::MouseButtonRelease ? Qt::NoButton : Button,
                  Modifiers);
    QApplication::sendEvent(Window, &e);
  }
}

// A click of the mouse's Button (the left one unless another is named) at client point P of
// Control, through its window, with the keys of Modifiers held.
inline void ClickClient(TWinControl* Control, TPoint P, Qt::MouseButton Button = Qt::LeftButton,
                        Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  const TRect client = Control->ClientRectInWindow();
  ClickWindow(Control->Handle(), QPointF(client.Left + P.X, client.Top + P.Y), false, Button, Modifiers);
}

// The left mouse button pressed (Down) or released at client point P of Control, through its
// window: a press is held until its release.
inline void SendLeftButton(TWinControl* Control, TPoint P, bool Down) {
  const TRect client = Control->ClientRectInWindow();
  const QPointF at(client.Left + P.X, client.Top + P.Y);
  QMouseEvent e(Down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at, Control->Handle()->mapToGlobal(at),
                Qt::LeftButton, Down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Control->Handle(), &e);
}

class TGridForm {
public:
  explicit TGridForm(Integer Width = 400, Integer Height = 200, bool Show = true) : Form(new TForm(nullptr)) {
    SetSystemTable(ClassicSystemTable());
    OpenNewDatabase(Connection, FDir, "pay.db");
    Connection.ExecuteSql(
        "CREATE TABLE pay (id INTEGER PRIMARY KEY, name VARCHAR(20), base REAL, bonus REAL, flag VARCHAR(5), "
        "qty INTEGER)");
    Connection.ExecuteSql(
        "INSERT INTO pay VALUES (1, 'Zhang', 1000, 10, 'Y', 4), (2, 'Li', 2000.5, NULL, 'n', NULL), "
        "(3, 'Wang', 3000, 30, 'x', 6)");
    Query.SetConnection(&Connection);
    Query.SQL()->SetText("SELECT * FROM pay ORDER BY id");
    Query.Open();
    Source.SetDataSet(&Query);
    Form->SetBounds(0, 0, Width + 40, Height + 40);
    Grid = new TDBGridX(Form);
    Grid->SetBounds(10, 10, Width, Height);
    Grid->SetParent(Form);
    if (Show) {
      Form->Show();
      QApplication::processEvents();
    }
  }
  ~TGridForm() { delete Form; }

  void Bind() {
    Grid->SetDataSource(&Source);
    QApplication::processEvents();
  }
  TField* Field(const char* Name) { return Query.FieldByName(QString::fromUtf8(Name)); }
  TColumnX* AddColumn(const char* FieldName, Integer Width) {
    TColumnX* column = Grid->Columns()->Add();
    column->SetFieldName(FieldName);
    column->SetWidth(Width);
    return column;
  }
  void AddRows(Integer Count) {
    Connection.ExecuteSql("BEGIN");
    for (Integer i = 0; i < Count; ++i)
      Connection.ExecuteSql(QStringLiteral("INSERT INTO pay (name, base, bonus, flag, qty) VALUES ('r%1', %1, 1, 'Y', 1)")
                                .arg(i + 10));
    Connection.ExecuteSql("COMMIT");
    Query.Close();
    Query.Open();
  }
  // The client area as painted, in client coordinates.
  QImage Grab() { return GrabClient(Grid); }

  TADOConnection Connection;
  TADOQuery Query;
  TDataSource Source;
  TForm* Form;
  TDBGridX* Grid = nullptr;

private:
  moli::testing::ScratchDir FDir;
};

}  // namespace dbgridtest
