/*
 * Tests for the date-time format helpers and for TDBDateTimeEditX placed on a TPayTableForm over
 * the field "day". The first tests call the free functions directly: edit formats become input
 * masks, display formats and element tables; bad formats raise named errors; two-digit years are
 * expanded; single elements are stepped with wraparound. The later tests drive the edit through
 * simulated keys, mouse events and leaving the focus, then check the edit text and the stored
 * field value. TPinnedToday fixes the current date for the tests that depend on it.
 */
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "grid/PopupMonthCalendarX.h"
#include "platform/ui/Menus.h"
#include <QCalendarWidget>
#include <QTableView>
#include <functional>

using dbedits::TPayTableForm;

// Each format letter becomes a 9 in the mask and each literal is copied, and the mask always ends
// in ";1; ". In the display format, slashes and colons stay bare, other literals are quoted, and
// lowercase letters come out in uppercase.
TEST(DateTimeElements, EditFormatsBecomeMasksAndDisplayFormats) {
  struct Case { const char* format; const char* mask; const char* display; };
  for (const Case& c : std::initializer_list<Case>{
         {"YYYY-MM-DD HH:NN", "!9999-99-99 99:99;1; ", "YYYY'-'MM'-'DD' 'HH:NN"},
         {"DD.MM.YYYY", "!99.99.9999;1; ", "DD'.'MM'.'YYYY"},
         {"yy/mm/dd", "!99/99/99;1; ", "YY/MM/DD"},
         {"DD\\9MM a", "!99999 \\a;1; ", "DD'9'MM' a'"},  // an escaped 9 stays a digit place
       }) {
    DateTimeElementTable table;
    EXPECT_EQ(BuildDateTimeMask(c.format, table), c.mask) << c.format;
    EXPECT_EQ(EditFormatToDisplayFormat(c.format), c.display) << c.format;
  }
  // Positions are one-based: in "DD.MM.YYYY" the year follows the six characters "DD.MM.", so Pos
  // is 7 and Length is 4. An element absent from the format has Present false.
  DateTimeElementTable table;
  BuildDateTimeMask("DD.MM.YYYY", table);
  EXPECT_EQ(table[dteYearX].Pos, 7);
  EXPECT_EQ(table[dteYearX].Length, 4);
  EXPECT_FALSE(table[dteHourX].Present);
}

// Each bad format must throw an Exception whose message names the fault. A run of three day
// letters is too long and is reported at Pos 3, a single D or a three-letter year has an invalid
// length, and a repeated element is a duplicate.
TEST(DateTimeElements, FormatErrorsNameTheElement) {
  struct Case { const char* format; const char* message; };
  for (const Case& c : std::initializer_list<Case>{
         {"DDD/MM", "Element in EditFormat: \"DDD/MM\" is too long. Pos: 3"},
         {"YYY", "Invalid datetime format element length: \"Y\""},
         {"D/MM/YY", "Invalid datetime format element length: \"D\""},
         {"DD/MM/DD", "Duplicating datetime format element: \"D\""},
       }) {
    DateTimeElementTable table;
    try {
      BuildDateTimeMask(c.format, table);
      ADD_FAILURE() << c.format << " was accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// With today pinned, two-digit years expand into a window around it. 65 becomes 2065 but 66
// becomes 1966, so the boundary falls between them. A four-digit year such as 1999 is returned
// unchanged.
TEST(DateTimeElements, TwoDigitYearsFallInTheWindowAroundToday) {
  dbedits::TPinnedToday today;
  EXPECT_EQ(ExpandTwoDigitYear(45), 2045);
  EXPECT_EQ(ExpandTwoDigitYear(70), 1970);
  EXPECT_EQ(ExpandTwoDigitYear(66), 1966);
  EXPECT_EQ(ExpandTwoDigitYear(65), 2065);
  EXPECT_EQ(ExpandTwoDigitYear(1999), 1999);
}

// Stepping moves one element within its own range and ignores the other elements. Day 31 goes up
// to 01 even in February, month 01 goes down to 12, and year 9999 goes up to 0001.
TEST(DateTimeElements, SteppingWrapsEachElementInItsOwnRange) {
  struct Case { const char* text; Integer pos; bool up; const char* result; };
  for (const Case& c : std::initializer_list<Case>{
         {"31/02/2026", 1, true, "01/02/2026"},
         {"15/01/2026", 4, false, "15/12/2026"},
         {"15/01/9999", 7, true, "15/01/0001"},
         {"15/01/2026", 3, true, "15/02/2026"},  // on the separator: the element after it
       }) {
    String text = c.text;
    Integer start = 0, length = 0;
    // The pattern passed to StepElementText comes from EditFormatToPattern here. The time case
    // below passes its pattern directly.
    ASSERT_TRUE(StepElementText(text, EditFormatToPattern("DD/MM/YYYY"), c.pos, c.up, start, length)) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
  // Hours at 23 wrap to 00 without carrying into the minutes. start and length come back as 0 and
  // 2, the span of the stepped hour.
  String time = "23:59:00";
  Integer start = 0, length = 0;
  StepElementText(time, "HH:NN:SS", 1, true, start, length);
  EXPECT_EQ(time, "00:59:00");
  EXPECT_EQ(start, 0);
  EXPECT_EQ(length, 2);
}

// The default edit format is YYYY/MM/DD, while the text shows "-" where the format has "/".
TEST(DBDateTimeEditX, ShowsTheShortDateFormatAndCompletesADayTypedAlone) {
  dbedits::TPinnedToday today;
  TPayTableForm f;
  auto* edit = f.Place<TDBDateTimeEditX>("day");
  EXPECT_EQ(edit->EditFormat(), "YYYY/MM/DD");
  EXPECT_EQ(edit->EditText(), "2026-03-14");

  edit->SetFocus();
  edit->SelectAll();
  dbedits::PressKey(edit, Qt::Key_Delete);
  EXPECT_TRUE(edit->CurrentValue().IsNull()) << "an emptied text has no value";
  // Position 8 is the start of the day element in "YYYY-MM-DD", so only the day is typed.
  edit->SetSelStart(8);
  dbedits::Type(edit, "25");
  EXPECT_TRUE(edit->CurrentValue().IsNull()) << "a half-typed date is no value yet, and no error";
  // Leaving the focus completes the partial date. The day 25 is kept and the month and year come
  // from the pinned today, giving 2026-06-25.
  f.Leave();
  EXPECT_TRUE(f.Exceptions.isEmpty()) << f.Exceptions.join(", ").toStdString();
  EXPECT_EQ(edit->EditText(), "2026-06-25") << "month and year come from today";
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", f.Field("day")->AsDateTime()), "2026-06-25 08:30")
      << "a date-only edit keeps the field's time";
}

// With the caret at 5, the month element is under it. Down starts editing the dataset and steps 03
// to 02, leaving "02" selected. The two Ups then give 04, which leaving the focus stores.
TEST(DBDateTimeEditX, UpAndDownStepTheElementUnderTheCaret) {
  TPayTableForm f;
  auto* edit = f.Place<TDBDateTimeEditX>("day");
  edit->SetFocus();
  edit->SetSelStart(5);
  dbedits::PressKey(edit, Qt::Key_Down);
  EXPECT_EQ(f.Query.State(), dsEdit);
  EXPECT_EQ(edit->EditText(), "2026-02-14");
  EXPECT_EQ(edit->SelText(), "02");
  dbedits::PressKey(edit, Qt::Key_Up);
  dbedits::PressKey(edit, Qt::Key_Up);
  f.Leave();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", f.Field("day")->AsDateTime()), "2026-04-14");
}

// For each step key, an extra button takes that key as its shortcut. The key must reach OnKeyDown
// twice, once before the step and once after it. It must also fire the button once, after the
// step, so both handlers record the edit text at the moment they run.
TEST(DBDateTimeEditX, AStepKeyGoesOnThroughTheEditsKeyHandlingAfterTheStep) {
  struct Case { int qtKey; Word vk; const char* stepped; };
  for (const Case& c : std::initializer_list<Case>{{Qt::Key_Up, VK_UP, "2026-04-14"}, {Qt::Key_Down, VK_DOWN, "2026-02-14"}}) {
    SCOPED_TRACE(c.stepped);
    TPayTableForm f;
    auto* edit = f.Place<TDBDateTimeEditX>("day");
    auto* button = static_cast<TEditButtonX*>(edit->EditButtons()->Add());
    button->SetShortCut(ShortCut(c.vk, TShiftState{}));
    QStringList keySeenWith, clickedWith;
    edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      if (Key == c.vk) keySeenWith << edit->EditText();
    };
    button->OnClick = [&](TObject*, bool& Handled) {
      clickedWith << edit->EditText();
      // Setting Handled to true marks the click as consumed.
      Handled = true;
    };
    edit->SetFocus();
    edit->SetSelStart(5);
    dbedits::PressKey(edit, c.qtKey);
    EXPECT_EQ(keySeenWith, QStringList({"2026-03-14", c.stepped})) << "OnKeyDown sees the key before the step and after it";
    EXPECT_EQ(clickedWith, QStringList({c.stepped})) << "the stepped key is still the button's shortcut";
    EXPECT_EQ(edit->SelText(), QString(c.stepped).mid(5, 2)) << "the stepped element stays selected";
  }
}

// After Query.Next the current record's "day" is null, and the edit shows only a time. The typed
// "0930" fills hours and minutes, and with no date to keep, 1900-01-01 is used as the date part.
TEST(DBDateTimeEditX, ATimeOnlyEditOnANullValueStoresTheTypedTimeOnTheBaseDate) {
  TPayTableForm f;
  f.Query.Next();
  auto* edit = f.Place<TDBDateTimeEditX>("day");
  edit->SetKind(dtkTimeX);
  edit->SetFocus();
  edit->SetSelStart(0);
  dbedits::Type(edit, "0930");
  f.Leave();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", f.Field("day")->AsDateTime()), "1900-01-01 09:30:00");
}

// An empty edit format turns the mask off, so the text can be emptied completely. Each case then
// checks that the field, the current value and the text are all null or empty, and that no
// exception was raised.
TEST(DBDateTimeEditX, AnUnmaskedEditEmptiedOrClearedStoresNullWithoutAnError) {
  struct Case {
    const char* name;
    std::function<void(TPayTableForm&, TDBDateTimeEditX*)> emptyAndStore;
  };
  const auto deleteAll = [](TDBDateTimeEditX* Edit) {
    Edit->SetFocus();
    Edit->SelectAll();
    dbedits::PressKey(Edit, Qt::Key_Delete);
    EXPECT_TRUE(Edit->CurrentValue().IsNull()) << "an emptied text has no value";
  };
  for (const Case& c : std::initializer_list<Case>{
         {"deleted, then the focus leaves", [&](TPayTableForm& F, TDBDateTimeEditX* E) { deleteAll(E); F.Leave(); }},
         {"deleted, then the record is posted from the edit",
          [&](TPayTableForm& F, TDBDateTimeEditX* E) { deleteAll(E); F.Query.Post(); }},
         {"cleared", [](TPayTableForm&, TDBDateTimeEditX* E) { E->Clear(); }},
       }) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    auto* edit = f.Place<TDBDateTimeEditX>("day");
    edit->SetEditFormat(String());
    ASSERT_FALSE(edit->IsMasked()) << "no format, no mask: the text is free";
    ASSERT_FALSE(edit->Text().isEmpty());
    c.emptyAndStore(f, edit);
    EXPECT_TRUE(f.Exceptions.isEmpty()) << f.Exceptions.join(", ").toStdString();
    EXPECT_TRUE(f.Field("day")->IsNull());
    EXPECT_TRUE(edit->CurrentValue().IsNull());
    EXPECT_EQ(edit->Text(), String());
  }
}

// Setting text that is no valid date throws "Invalid datetime". The edit then reloads the field's
// current value instead of keeping the bad text. A valid SetText stores the new date and keeps the
// field's time of 08:30.
TEST(DBDateTimeEditX, TextThatIsNoDateIsRefusedAndTheFieldReloaded) {
  TPayTableForm f;
  auto* edit = f.Place<TDBDateTimeEditX>("day");
  try {
    edit->SetText("2026-13-40");
    ADD_FAILURE() << "an impossible date was accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid datetime: \"2026-13-40\"");
  }
  EXPECT_EQ(edit->EditText(), "2026-03-14");
  edit->SetText("2026-12-01");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", f.Field("day")->AsDateTime()), "2026-12-01 08:30");
}

// Button 0 is the calendar button. The click is simulated as a press followed by a release at
// point (2, 2) inside the button.
TEST(DBDateTimeEditX, TheCalendarOpensFromItsButtonAndAcceptingKeepsTheTime) {
  TPayTableForm f;
  auto* edit = f.Place<TDBDateTimeEditX>("day");
  edit->SetFocus();
  TEditButtonControlX* button = edit->ButtonControl(0);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->Visible());
  const auto click = [&] {
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(2, 2)));
    button->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(2, 2)));
  };
  click();
  // The press opens the calendar and the release that follows must not close it again. The
  // calendar starts on the edit's date.
  EXPECT_TRUE(edit->CalendarOpen()) << "the click that follows the opening press leaves it open";
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", edit->CalendarPopup()->Date()), "2026-03-14");
  click();
  EXPECT_FALSE(edit->CalendarOpen()) << "a second click closes it without taking its date";

  // Alt+Down also opens the calendar. Return accepts the calendar date into the edit, and leaving
  // the focus stores it with the field's 08:30 time.
  dbedits::PressKey(edit, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(edit->CalendarOpen());
  edit->CalendarPopup()->SetDate(EncodeDate(2026, 3, 20));
  dbedits::PressKey(edit, Qt::Key_Return, "\r");
  EXPECT_FALSE(edit->CalendarOpen());
  EXPECT_EQ(edit->EditText(), "2026-03-20");
  f.Leave();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", f.Field("day")->AsDateTime()), "2026-03-20 08:30");
}

// While the calendar is open, each key moves the calendar's date and the edit text stays as it
// was. Right and Left move one day, Down and Up move a week, PageDown and PageUp move a month, and
// Ctrl+End and Ctrl+Home jump to the month's last and first day.
TEST(DBDateTimeEditX, TheOpenCalendarTakesTheMovingKeysAndTheWheel) {
  TPayTableForm f;
  auto* edit = f.Place<TDBDateTimeEditX>("day");
  edit->SetFocus();
  dbedits::PressKey(edit, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(edit->CalendarOpen());
  TPopupMonthCalendarX* calendar = edit->CalendarPopup();
  struct Case {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Day;
  };
  for (const Case& c : std::initializer_list<Case>{{Qt::Key_Right, Qt::NoModifier, "2026-03-15"},
                                                   {Qt::Key_Down, Qt::NoModifier, "2026-03-22"},
                                                   {Qt::Key_Left, Qt::NoModifier, "2026-03-21"},
                                                   {Qt::Key_Up, Qt::NoModifier, "2026-03-14"},
                                                   {Qt::Key_PageDown, Qt::NoModifier, "2026-04-14"},
                                                   {Qt::Key_PageUp, Qt::NoModifier, "2026-03-14"},
                                                   {Qt::Key_End, Qt::ControlModifier, "2026-03-31"},
                                                   {Qt::Key_Home, Qt::ControlModifier, "2026-03-01"}}) {
    dbedits::PressKey(edit, c.Key, QString(), c.Modifiers);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", calendar->Date()), c.Day) << c.Key;
  }
  EXPECT_EQ(edit->EditText(), "2026-03-14") << "the keys moved the calendar, not the edit's element";
  // After Ctrl+Home the calendar is on 2026-03-01, and one wheel notch of -120 moves it to
  // 2026-03-02.
  dbedits::Wheel(edit, -120);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", calendar->Date()), "2026-03-02") << "the wheel turns the calendar";
  EXPECT_EQ(edit->EditText(), "2026-03-14");
  dbedits::PressKey(edit, Qt::Key_Return, "\r");
  EXPECT_FALSE(edit->CalendarOpen());
  EXPECT_EQ(edit->EditText(), "2026-03-02");
}

TEST(DBDateTimeEditX, DraggingFromTheButtonIntoTheCalendarPicksTheDayWhereTheMouseComesUp) {
  TPayTableForm f;
  auto* edit = f.Place<TDBDateTimeEditX>("day");
  edit->SetFocus();
  TEditButtonControlX* button = edit->ButtonControl(0);
  // A press on the button opens the calendar and keeps the left button down for the drag.
  dbedits::MouseEvent(edit, QEvent::MouseButtonPress, dbedits::MiddleOf(button));
  ASSERT_TRUE(edit->CalendarOpen());
  QCalendarWidget* widget = edit->CalendarPopup()->CalendarWidget();
  auto* view = widget->findChild<QTableView*>();
  ASSERT_NE(view, nullptr);
  // Row 0 is skipped and the search stops at the first cell showing "20". The cell's centre is
  // mapped from the view to the screen and then into the edit's client coordinates.
  QModelIndex day20;
  for (int row = 1; row < view->model()->rowCount() && !day20.isValid(); ++row)
    for (int col = 0; col < view->model()->columnCount(); ++col)
      if (view->model()->index(row, col).data().toString() == "20") day20 = view->model()->index(row, col);
  ASSERT_TRUE(day20.isValid());
  const QPoint inView = view->visualRect(day20).center();
  const QPoint screen = view->viewport()->mapToGlobal(inView);
  const TPoint overDay = edit->ScreenToClient(TPoint(screen.x(), screen.y()));
  // Moving over the calendar with the left button still held hands the mouse to a grabber widget
  // inside the popup. The release is then sent to that grabber at the day's screen point.
  dbedits::MouseEvent(edit, QEvent::MouseMove, overDay, Qt::NoButton, Qt::LeftButton);
  QWidget* grabber = QWidget::mouseGrabber();
  ASSERT_NE(grabber, nullptr) << "the calendar follows the mouse from here";
  EXPECT_TRUE(edit->CalendarOpen());
  const QPointF local = grabber->mapFromGlobal(QPointF(screen));
  QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(screen), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(grabber, &release);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_FALSE(edit->CalendarOpen());
  EXPECT_EQ(edit->EditText(), "2026-03-20");
}

// Only the calendar's own button passes its drag on to the popup. A press on the extra button
// captures the mouse, and moving over the open calendar leaves that capture and the edit text
// unchanged.
TEST(DBDateTimeEditX, OnlyADragFromTheCalendarsOwnButtonIsCarriedIntoTheCalendar) {
  TPayTableForm f;
  auto* edit = f.Place<TDBDateTimeEditX>("day");
  edit->EditButtons()->Add();
  edit->SetFocus();
  const TPoint mainButton = dbedits::MiddleOf(edit->ButtonControl(0));
  dbedits::MouseEvent(edit, QEvent::MouseButtonPress, mainButton);
  dbedits::MouseEvent(edit, QEvent::MouseButtonRelease, mainButton, Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(edit->CalendarOpen());
  TEditButtonControlX* extra = edit->ButtonControl(1);
  ASSERT_NE(extra, nullptr);
  dbedits::MouseEvent(edit, QEvent::MouseButtonPress, dbedits::MiddleOf(extra));
  ASSERT_EQ(GetCaptureControl(), extra);
  ASSERT_TRUE(edit->CalendarOpen());
  QWidget* calendar = edit->CalendarPopup()->CalendarWidget();
  const QPoint screen = calendar->mapToGlobal(calendar->rect().center());
  dbedits::MouseEvent(edit, QEvent::MouseMove, edit->ScreenToClient(TPoint(screen.x(), screen.y())), Qt::NoButton,
                      Qt::LeftButton);
  EXPECT_EQ(GetCaptureControl(), extra) << "the other button keeps its press";
  EXPECT_EQ(edit->EditText(), "2026-03-14");
}

TEST(DBDateTimeEditX, OnKeyPressSeesATypedSeparatorBeforeItSelectsTheNextElement) {
  struct Case {
    const char* name;
    QChar replacement;  // what OnKeyPress makes of the separator; the separator itself keeps it
    const char* text;
    const char* selected;
    TADOLockType lock;
    TDataSetState state;  // a separator starts editing like any typed character
  };
  // The separator is taken from DateSeparator, so the cases hold for whichever separator is
  // configured.
  const QChar separator = DateSeparator;
  for (const Case& c : std::initializer_list<Case>{
         {"kept", separator, "2026-03-14", "03", ltOptimistic, dsEdit},
         {"dropped", QChar(), "2026-03-14", "", ltOptimistic, dsBrowse},
         {"changed", QChar(u'7'), "7026-03-14", "", ltOptimistic, dsEdit},
         {"kept where editing cannot start", separator, "2026-03-14", "", ltReadOnly, dsBrowse},
       }) {
    SCOPED_TRACE(c.name);
    // Each case starts with the caret at 0 and nothing selected, so the typed key lands on the
    // year element.
    TPayTableForm f(c.lock);
    auto* edit = f.Place<TDBDateTimeEditX>("day");
    edit->SetFocus();
    edit->SetSelStart(0);
    edit->SetSelLength(0);
    QString seen;
    // OnKeyPress must see the separator itself before the edit acts on it. A null QChar drops the
    // key, and a digit is typed in its place.
    edit->OnKeyPress = [&](TObject*, QChar& Key) {
      seen += Key;
      if (Key == separator) Key = c.replacement;
    };
    dbedits::Type(edit, QString(separator));
    EXPECT_EQ(seen, QString(separator));
    EXPECT_EQ(edit->EditText(), c.text);
    EXPECT_EQ(edit->SelText(), c.selected);
    EXPECT_EQ(f.Query.State(), c.state);
    EXPECT_EQ(f.Exceptions, QStringList());
  }
}
