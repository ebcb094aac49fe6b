/*
 * Drives the common controls through the Qt widgets under their handles on a shown form: page and
 * tab controls, status bar, up-down, progress and track bars, month calendar, date picker and
 * header. Each test sets properties on the control, finds the widget, acts on it as a user would,
 * and then checks both the control's state and the events it raised, in order.
 */
#include "UiTestSupport.h"
#include "platform/ui/ComCtrls.h"
#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <gtest/gtest.h>

using uitest::TShownForm;

TEST(PageControl, TabsFollowTheSheetsAndAUserChoiceShowsItsSheet) {
  TShownForm f;
  auto* pages = new TPageControl(f.Form);
  pages->SetParent(f.Form);
  pages->SetBounds(0, 0, 280, 180);
  TTabSheet* sheets[3];
  for (int i = 0; i < 3; ++i) {
    sheets[i] = new TTabSheet(f.Form);
    sheets[i]->SetCaption(QStringLiteral("页%1").arg(i));
    sheets[i]->SetPageControl(pages);
  }
  // A hidden sheet keeps its page but loses its tab, so the bar shows two tabs and tab 1 is the
  // third sheet.
  sheets[1]->SetTabVisible(false);
  auto* bar = pages->Handle()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->count(), 2);
  EXPECT_EQ(bar->tabText(1), "页2");
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  // The active sheet fills the page control's display rectangle.
  EXPECT_EQ(sheets[0]->BoundsRect(), pages->DisplayRect());

  QStringList events;
  bool allow = false;
  // While allow is false, the handler refuses the change and the bar goes back to tab 0. Each
  // attempt records "changing", and only an accepted one adds "change".
  pages->OnChanging = [&](TObject*, bool& Allow) {
    events << "changing";
    Allow = allow;
  };
  pages->OnChange = [&](TObject*) { events << "change"; };
  bar->setCurrentIndex(1);  // refused: the tab bar goes back
  EXPECT_EQ(bar->currentIndex(), 0);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  allow = true;
  bar->setCurrentIndex(1);
  // Tab 1 maps to sheets[2], because sheets[1] has no tab.
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_TRUE(sheets[2]->Visible());
  EXPECT_FALSE(sheets[0]->Visible());
  EXPECT_EQ(events, (QStringList{"changing", "changing", "change"}));

  // A change made by the program asks nothing and reports nothing, so the event count stays 3.
  pages->SetActivePageIndex(0);  // by program: no events
  EXPECT_EQ(bar->currentIndex(), 0);
  EXPECT_EQ(events.size(), 3);
  // Deleting a sheet removes its page and its tab, and the active sheets[2] stays active.
  delete sheets[0];
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_EQ(bar->count(), 1);
}

TEST(TabControl, TabsAndTabIndex) {
  TShownForm f;
  auto* tabs = new TTabControl(f.Form);
  tabs->SetParent(f.Form);
  // The comma text gives one tab per item, here two.
  tabs->Tabs()->SetCommaText("一月,二月");
  auto* bar = tabs->Handle()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->count(), 2);
  Integer changes = 0;
  tabs->OnChange = [&](TObject*) { ++changes; };
  bar->setCurrentIndex(1);
  EXPECT_EQ(tabs->TabIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(tabs->Perform(TCM_GETITEMCOUNT), 2);
  // The top-left corner of tab 1's rectangle hit-tests back to tab 1.
  EXPECT_EQ(tabs->IndexOfTabAt(tabs->TabRect(1).TopLeft()), 1);
}

TEST(StatusBar, PanelsLayOutLeftToRightAndOwnerDrawnOnesAreAsked) {
  TShownForm f;
  auto* bar = new TStatusBar(f.Form);
  bar->SetParent(f.Form);
  // Panels 80, 120 and 50 wide are added in order.
  for (Integer width : {80, 120, 50}) bar->Panels()->Add()->SetWidth(width);
  bar->Panels()->Items(0)->SetText("就绪");
  bar->Panels()->Items(2)->SetStyle(psOwnerDraw);
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->Width(), f.Form->ClientWidth());
  // Panel 1 starts right after panel 0's 80 pixels.
  EXPECT_EQ(bar->PanelRect(1).Left, 80);
  EXPECT_EQ(bar->PanelRect(2).Right, bar->ClientWidth());  // the last one takes the rest
  std::vector<TStatusPanel*> drawn;
  bar->OnDrawPanel = [&](TStatusBar*, TStatusPanel* Panel, const TRect&) { drawn.push_back(Panel); };
  // Grabbing the widget paints it, and only the owner-drawn panel reaches OnDrawPanel.
  uitest::Grab(bar->Handle());
  EXPECT_EQ(drawn, std::vector<TStatusPanel*>{bar->Panels()->Items(2)});
  // In simple-panel mode, no panel is asked to draw.
  bar->SetSimplePanel(true);
  drawn.clear();
  uitest::Grab(bar->Handle());
  EXPECT_TRUE(drawn.empty());
}

TEST(UpDown, StepsWithinTheRangeShowsThePositionInItsEditAndMayBeRefused) {
  TShownForm f;
  auto* edit = new TEdit(f.Form);
  edit->SetParent(f.Form);
  auto* ud = new TUpDown(f.Form);
  ud->SetParent(f.Form);
  // The range is 2 to 20 and the position is 19. Associating the edit shows "19" in it and places
  // the up-down just right of it.
  ud->SetMin(2);
  ud->SetMax(20);
  ud->SetPosition(19);
  ud->SetAssociate(edit);
  EXPECT_EQ(edit->Text(), "19");
  EXPECT_EQ(ud->Left(), edit->Left() + edit->Width());

  QStringList seen;
  // Each proposed value is recorded, and only 3 is refused.
  ud->OnChangingEx = [&](TObject*, bool& Allow, SmallInt NewValue, TUDBtnType) {
    seen << QString::number(NewValue);
    Allow = NewValue != 3;
  };
  // The click proposes 20 and takes it. At the top without Wrap, the next step proposes 20 again.
  // With Wrap, a step past 20 proposes 2, which is taken. The step from 2 proposes 3, which is
  // refused. That gives "20", "20", "2", "3".
  uitest::Click(ud, {5, 2});  // the upper half steps up
  ud->Step(btNext);           // stays at the top without Wrap
  EXPECT_EQ(ud->Position(), 20);
  EXPECT_EQ(edit->Text(), "20");
  ud->SetWrap(true);
  ud->Step(btNext);
  EXPECT_EQ(ud->Position(), 2);
  ud->Step(btNext);  // refused
  EXPECT_EQ(ud->Position(), 2);
  EXPECT_EQ(seen, (QStringList{"20", "20", "2", "3"}));

  ud->SetMax(2000);
  ud->SetPosition(1500);
  // The edit shows the position with a thousands separator.
  EXPECT_EQ(edit->Text(), "1,500");

  // A number typed into the edit is the position, and the buttons step on from it; a text
  // that is no number in the range leaves the last position.
  for (const auto& [typed, position] : {std::pair{"1,200", 1200}, std::pair{" 7 ", 7}, std::pair{"abc", 7},
                                        std::pair{"2001", 7}, std::pair{"1", 7}}) {
    // "1,200" reads as 1200 and " 7 " as 7. "abc", "2001" (above the maximum of 2000) and "1"
    // (below the minimum of 2) leave 7.
    edit->SetText(QString::fromLatin1(typed));
    EXPECT_EQ(ud->Position(), position) << typed;
  }
  edit->SetText("30");
  // Stepping continues from the typed 30, giving 31.
  ud->Step(btNext);
  EXPECT_EQ(ud->Position(), 31);
  EXPECT_EQ(edit->Text(), "31");
}

TEST(ProgressAndTrackBars, PositionsReachTheWidgetsAndTheUserMovesTheTrackBar) {
  TShownForm f;
  auto* progress = new TProgressBar(f.Form);
  progress->SetParent(f.Form);
  progress->SetMax(50);
  // A position of 70, above the maximum of 50, reaches the widget as 50.
  progress->SetPosition(70);
  auto* pbar = qobject_cast<QProgressBar*>(progress->Handle());
  ASSERT_NE(pbar, nullptr);
  EXPECT_EQ(pbar->maximum(), 50);
  EXPECT_EQ(pbar->value(), 50);
  progress->SetPosition(0);
  // StepIt from 0 gives 10, the step the bar has when none is set.
  progress->StepIt();
  EXPECT_EQ(pbar->value(), 10);

  auto* track = new TTrackBar(f.Form);
  track->SetParent(f.Form);
  Integer changes = 0;
  track->OnChange = [&](TObject*) { ++changes; };
  // Setting the position by program raises OnChange here, which is the first of the two changes
  // counted.
  track->SetPosition(3);
  auto* slider = qobject_cast<QSlider*>(track->Handle());
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->value(), 3);
  // A page step moves the slider from 3 to 5 and raises the second change.
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(track->Position(), 5);
  EXPECT_EQ(changes, 2);
}

// ---- dates

#include "platform/rtl/SysUtils.h"
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QTableView>
#include <QToolButton>

namespace {

// Only the date part of Value is kept.
QDate ToQDate(TDateTime Value) {
  Word y, m, d;
  DecodeDate(Value, y, m, d);
  return QDate(y, m, d);
}

// R's center is mapped from Inner's coordinates into Outer's and returned as a TPoint.
TPoint CenterIn(QWidget* Outer, QWidget* Inner, const QRect& R) {
  const QPoint p = Inner->mapTo(Outer, R.center());
  return {p.x(), p.y()};
}

}  // namespace

TEST(MonthCalendar, DateHitTestAndAClickOnADay) {
  TShownForm f;
  auto* calendar = new TMonthCalendar(f.Form);
  calendar->SetParent(f.Form);
  calendar->SetBounds(0, 0, 280, 190);
  calendar->SetDate(EncodeDate(2024, 5, 15));
  auto* widget = qobject_cast<QCalendarWidget*>(calendar->Handle());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->selectedDate(), QDate(2024, 5, 15));
  // Processing events lets the calendar lay out its table before any cell rectangle is read.
  QApplication::processEvents();

  auto* table = widget->findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  // Row 0 of the table's model holds the day names; rows below it hold dates.
  const QModelIndex names = table->model()->index(0, 3);
  const QModelIndex day = table->model()->index(3, 3);  // a day in the middle of May
  const TPoint namePoint = CenterIn(widget, table->viewport(), table->visualRect(names));
  const TPoint dayPoint = CenterIn(widget, table->viewport(), table->visualRect(day));
  EXPECT_EQ(calendar->HitTest(namePoint), MCHT_CALENDARDAY);
  EXPECT_EQ(calendar->HitTest(dayPoint), MCHT_CALENDARDATE);
  auto* prev = widget->findChild<QToolButton*>("qt_calendar_prevmonth");
  ASSERT_NE(prev, nullptr);
  EXPECT_EQ(calendar->HitTest(CenterIn(widget, prev, prev->rect())), MCHT_TITLEBTNPREV);
  EXPECT_EQ(calendar->CurrentView(), MCMV_MONTH);

  QStringList events;
  calendar->OnClick = [&](TObject*) { events << "click"; };
  calendar->OnChange = [&](TObject*) { events << "change"; };
  const QPoint inViewport = table->visualRect(day).center();
  // The press and release go straight to the table's viewport at the day cell's center.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, inViewport, table->viewport()->mapToGlobal(inViewport), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &e);
  }
  // Selecting the date raises OnChange before the release raises OnClick.
  EXPECT_EQ(events, (QStringList{"change", "click"}));
  EXPECT_EQ(widget->selectedDate(), ToQDate(calendar->Date()));
  // The selected day is the number the clicked cell shows.
  EXPECT_EQ(widget->selectedDate().day(), table->model()->data(day).toInt());
}

TEST(DateTimePicker, DateReachesTheWidgetAndUserChangesRaiseOnChange) {
  TShownForm f;
  auto* picker = new TDateTimePicker(f.Form);
  // The date is set before the control has a parent and still reaches the widget once it exists.
  picker->SetDateTime(EncodeDate(2024, 2, 29) + EncodeTime(8, 30, 0, 0));
  picker->SetParent(f.Form);
  auto* edit = qobject_cast<QDateTimeEdit*>(picker->Handle());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->dateTime(), QDateTime(QDate(2024, 2, 29), QTime(8, 30)));
  Integer changes = 0;
  picker->OnChange = [&](TObject*) { ++changes; };
  // A date set on the widget counts as a user change and raises one OnChange.
  edit->setDate(QDate(2024, 3, 1));  // as a choice in its calendar does
  EXPECT_EQ(changes, 1);
  EXPECT_DOUBLE_EQ(double(picker->Date()), double(EncodeDate(2024, 3, 1)));
  // Changing the date keeps the 8:30 time part; the compare allows floating-point error.
  EXPECT_NEAR(double(picker->Time()), double(EncodeTime(8, 30, 0, 0)), 1e-9);
}

TEST(HeaderControl, SectionsClickAndResizeByDraggingTheirEdge) {
  TShownForm f;
  auto* header = new THeaderControl(f.Form);
  header->SetParent(f.Form);
  // Two sections, each 80 wide with a minimum width of 20, are added.
  for (const char* text : {"姓名", "部门"}) {
    THeaderSection* section = header->Sections()->Add();
    section->SetText(QString::fromUtf8(text));
    section->SetWidth(80);
    section->SetMinWidth(20);
  }
  TRect r;
  // The item-rectangle message returns 1 and fills r. Section 1 starts at x = 80.
  ASSERT_EQ(header->Perform(HDM_GETITEMRECT, 1, LPARAM(&r)), 1);
  EXPECT_EQ(r.Left, 80);
  QStringList events;
  header->OnSectionClick = [&](THeaderControl*, THeaderSection* S) { events << "click " + S->Text(); };
  header->OnSectionResize = [&](THeaderControl*, THeaderSection* S) { events << QStringLiteral("resize %1").arg(S->Width()); };
  // x = 100 falls inside section 1, which spans 80 to 160, so that section is clicked.
  uitest::Click(header, {100, 5});
  // Section 0's right edge is dragged from 80 to 20, which leaves section 0 20 wide and moves
  // section 1 to 20.
  uitest::MouseEvent(header, QEvent::MouseButtonPress, {80, 5}, Qt::LeftButton, Qt::LeftButton);
  uitest::MouseEvent(header, QEvent::MouseMove, {20, 5}, Qt::NoButton, Qt::LeftButton);
  uitest::MouseEvent(header, QEvent::MouseButtonRelease, {20, 5}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(events, (QStringList{"click 部门", "resize 20"}));  // held at MinWidth
  EXPECT_EQ(header->Sections()->Items(1)->Left(), 20);
}
