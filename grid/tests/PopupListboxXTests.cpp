/*
 * Drives the popup list box and the most-recently-used lists through messages and direct calls. It
 * covers incremental search against a manual clock, sizing by whole rows and by the size grip,
 * whether a click closes the list, and placing and showing the list under an edit control. It also
 * covers how the recent list adds, moves, limits, filters and collects its entries. The helpers
 * build lists without a parent and type text as one WM_CHAR message per character. A TClockScope
 * must outlive the typing it times, because it clears the current clock when it ends.
 */
#include "grid/DropDownX.h"
#include "grid/MRUListX.h"
#include "grid/PopupListboxX.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PendingMessages.h"
#include "platform/ui/SystemColors.h"
#include <QApplication>
#include <gtest/gtest.h>

namespace {
struct TClockScope {
  TManualClock Clock;
  // Making the manual clock current means the search timeout follows Advance, not real time.
  TClockScope() { TClock::SetCurrent(&Clock); }
  ~TClockScope() { TClock::SetCurrent(nullptr); }
};

void Type(TPopupListboxX& List, const String& Text) {
  for (QChar C : Text) List.Perform(WM_CHAR, C.unicode());
}

std::unique_ptr<TPopupListboxX> ListOf(std::initializer_list<const char*> Items) {
  auto List = std::make_unique<TPopupListboxX>(nullptr);
  for (const char* Item : Items) List->Items()->Add(QString::fromUtf8(Item));
  return List;
}

// Keeps the last item from closing the list on a click.
class TStayOpenItem : public TPopupListboxItemX {
public:
  // Returning false keeps the list open when a click lands on an item of this class.
  bool ClosesListOnClick(TPopupListboxX*, Integer) override { return false; }
};
}  // namespace

TEST(PopupListboxX, IncrementalSearchRestartsAfterTwoSecondsWithoutAKey) {
  TClockScope Time;
  auto List = ListOf({"apple", "banana", "bandit", "工资", "工号"});
  // banana is the first item that starts with "ban", at index 1.
  Type(*List, "ban");
  EXPECT_EQ(List->ItemIndex(), 1);
  // 1999 ms is under the two-second limit, so "d" extends the search to "band" and picks bandit.
  Time.Clock.Advance(1999);
  Type(*List, "d");
  EXPECT_EQ(List->ItemIndex(), 2);
  // 3000 ms without a key resets the search, so "a" starts afresh and picks apple.
  Time.Clock.Advance(3000);
  Type(*List, "a");
  EXPECT_EQ(List->SearchText(), QStringLiteral("a"));
  EXPECT_EQ(List->ItemIndex(), 0);
  Type(*List, QStringLiteral("工号"));  // characters beyond one byte search too
  EXPECT_EQ(List->SearchText(), QStringLiteral("a工号"));
  // Character 27, Escape, clears the search, so the next two characters alone pick the item at
  // index 4.
  List->Perform(WM_CHAR, 27);
  Type(*List, QStringLiteral("工号"));
  EXPECT_EQ(List->ItemIndex(), 4);
  Type(*List, QString(40, u'x'));
  // The search text is capped at 32 characters however many are typed.
  EXPECT_EQ(List->SearchText().size(), 32);
}

TEST(PopupListboxX, BoundsKeepWholeRowsAndTheMouseSelectsOnlyWithoutButtons) {
  auto List = ListOf({"one", "two", "three", "four"});
  const Integer Row = List->ItemHeight();
  // A height of two and a half rows is trimmed to two whole rows plus the border.
  List->SetBounds(0, 0, 100, List->BorderHeight() + 2 * Row + Row / 2);
  EXPECT_EQ(List->Height(), List->BorderHeight() + 2 * Row);
  List->SetBounds(0, 0, 100, 1);
  // Even a height of one pixel keeps one row.
  EXPECT_EQ(List->Rows(), 1);

  List->SetBounds(0, 0, 100, List->BorderHeight() + 4 * Row);
  // Moving without buttons over the first row selects it and makes it the hot item.
  List->Perform(WM_MOUSEMOVE, 0, PointToLParam(TPoint(5, Row / 2)));
  EXPECT_EQ(List->ItemIndex(), 0);
  EXPECT_EQ(List->HotItem(), 0);
  // With the left button held, moving over the second row leaves the selection where it was.
  List->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(TPoint(5, Row + Row / 2)));
  EXPECT_EQ(List->ItemIndex(), 0);
}

TEST(PopupListboxX, DraggingTheGripPastTheOppositeEdgeKeepsAScrollBarSquare) {
  auto List = ListOf({"one", "two"});
  List->SetBounds(300, 300, 120, List->BorderHeight() + 2 * List->ItemHeight());
  TSizeGripX* Grip = List->SizeGrip();
  const TPoint Start = Grip->ClientToScreen(TPoint(2, 2));
  Grip->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(2, 2)));
  // Dragging 500 pixels up and left carries the grip past the list's opposite corner.
  Grip->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(Grip->ScreenToClient(TPoint(Start.X - 500, Start.Y - 500))));
  // The list shrinks no further than a scroll bar's width and height, and still keeps one row.
  EXPECT_EQ(List->Width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_GE(List->Height(), GetSystemMetrics(SM_CYVSCROLL));
  EXPECT_EQ(List->Rows(), 1);
}

TEST(PopupListboxX, ItemsMayKeepTheListOpenOnAClick) {
  auto List = ListOf({"close", "stay"});
  TStayOpenItem Stay;
  List->Items()->SetObjects(0, DefaultPopupListboxItem());
  List->Items()->SetObjects(1, &Stay);
  // Item 0 holds the default item object and item 1 the stay-open one, and the list is told to use
  // its item objects.
  List->SetItemObjects(true);
  List->SizeToRows(2);
  const Integer Row = List->ItemHeight();
  // Releasing the button one pixel into the second row lands on the stay-open item, so the close
  // flag stays clear; the same release on the first row sets it.
  List->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(5, Row + 1)));
  EXPECT_FALSE(List->CloseFlag());
  List->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(5, 1)));
  EXPECT_TRUE(List->CloseFlag());
}

TEST(PopupListboxX, OpensUnderItsOwnerWithoutTakingTheFocus) {
  TForm Form(nullptr);
  Form.SetBounds(50, 50, 300, 200);
  TEdit Edit(&Form);
  Edit.SetParent(&Form);
  Edit.SetBounds(10, 10, 120, 22);
  Form.Show();
  Form.SetActiveControl(&Edit);
  QApplication::processEvents();
  auto List = ListOf({"a", "b", "c"});
  List->SizeToRows(3);
  TPoint At;
  // The drop-down goes at the edit's bottom-left corner, 10 + 22 = 32 down in the form's client
  // area, given in screen coordinates.
  PlaceDropDownAtControl(&Edit, List.get(), 0, At);
  List->SetBounds(At.X, At.Y, 120, List->Height());
  List->Show();
  QApplication::processEvents();
  const TPoint EditBottomLeft = Form.ClientToScreen(TPoint(10, 32));
  EXPECT_EQ(At, EditBottomLeft);
  EXPECT_TRUE(List->Handle()->isVisible());
  EXPECT_TRUE(List->Handle()->isWindow());
  // The list is its own window and is shown without activating, so the edit stays the active
  // control and the list never takes the focus.
  EXPECT_TRUE(List->Handle()->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(Form.ActiveControl(), &Edit);
  EXPECT_FALSE(List->Focused());
  EXPECT_EQ(List->SizeGrip()->Corner(), 2);
}

TEST(MRUListX, AddsMovesAndLimitsItsItems) {
  TMRUListX Recent(nullptr);
  // Text of only spaces is not added.
  Recent.AddRecent("   ");
  EXPECT_EQ(Recent.Items()->Count(), 0);
  Recent.AddRecent("Alpha");
  Recent.AddRecent("beta");
  Recent.AddRecent("ALPHA");  // known without case: moved, stored spelling kept
  // Newest entries go last, so Alpha moved behind beta.
  EXPECT_EQ(Recent.Items()->CommaText(), QStringLiteral("beta,Alpha"));
  Recent.SetCaseSensitive(true);
  // Once case counts, ALPHA is a new entry.
  Recent.AddRecent("ALPHA");
  EXPECT_EQ(Recent.Items()->CommaText(), QStringLiteral("beta,Alpha,ALPHA"));

  TMRUListX Full(nullptr);
  // The default limit is 100, so the 101st entry pushes out the oldest one, v0.
  for (int I = 0; I < 101; ++I) Full.AddRecent(QStringLiteral("v%1").arg(I));
  EXPECT_EQ(Full.Items()->Count(), 100);
  EXPECT_EQ(Full.Items()->Strings(0), QStringLiteral("v1"));
  // Adding a known entry moves it to the end without growing the list.
  Full.AddRecent("v1");
  EXPECT_EQ(Full.Items()->Count(), 100);
  EXPECT_EQ(Full.Items()->Strings(99), QStringLiteral("v1"));
  // Lowering the limit keeps only the newest three.
  Full.SetLimit(3);
  EXPECT_EQ(Full.Items()->CommaText(), QStringLiteral("v99,v100,v1"));
}

TEST(MRUListX, CollectsEntriesBeginningWithTheText) {
  TMRUListX Recent(nullptr);
  for (const char* V : {"张三", "张四", "李四", "zhang"}) Recent.AddRecent(QString::fromUtf8(V));
  TStringList Target;
  // An empty text matches every entry.
  Recent.CollectMatches(&Target, QString());
  EXPECT_EQ(Target.Count(), 4);
  Recent.CollectMatches(&Target, QStringLiteral("张"));
  EXPECT_EQ(Target.CommaText(), QStringLiteral("张三,张四"));
  TObject* sender = nullptr;
  // The hook receives the list as Sender and the verdict so far in Accept. This one narrows that
  // verdict by dropping one entry.
  Recent.OnFilterHook = [&sender](TObject* Sender, const String& Entry, bool& Accept) {
    sender = Sender;
    Accept = Accept && Entry != "张三";
  };
  Recent.CollectMatches(&Target, QStringLiteral("张"));
  EXPECT_EQ(Target.CommaText(), QStringLiteral("张四"));
  EXPECT_EQ(sender, &Recent) << "the list filling itself asks";
}

TEST(MRUListX, AKeyWaitingToBeTypedStopsTheFillingAtTheNextHundredthEntry) {
  TMRUListX Recent(nullptr);
  Recent.SetLimit(1000);
  for (int I = 0; I < 250; ++I) Recent.AddRecent(QStringLiteral("v%1").arg(I));
  TStringList Target;
  Integer probed = 0;
  struct Case { Integer keyAfterProbes; bool complete; Integer filled; };
  // keyAfterProbes is the probe call on which a key shows as waiting, or -1 for never. A key on
  // probe 0 stops the fill after 1 entry, on probe 1 after 101, and on probe 2 after 201. So the
  // probe is taken after the first entry and after every hundredth one from there, and a stopped
  // fill returns false. The counts don't accumulate across cases, so each call refills Target from
  // empty.
  for (const Case& c : std::initializer_list<Case>{{-1, true, 250}, {0, false, 1}, {1, false, 101}, {2, false, 201}}) {
    probed = 0;
    SetWindowSystemKeyProbe([&] { return probed++ == c.keyAfterProbes; });
    EXPECT_EQ(Recent.CollectMatches(&Target, QStringLiteral("v")), c.complete) << c.keyAfterProbes;
    EXPECT_EQ(Target.Count(), c.filled) << c.keyAfterProbes;
  }
  // Clearing the probe leaves no waiting key for later tests.
  SetWindowSystemKeyProbe(nullptr);
}

TEST(MRUListboxX, ShowsItsScrollBarAndASquareGripWhileItemsOutnumberRows) {
  TMRUListboxX List(nullptr);
  for (int I = 0; I < 3; ++I) List.Items()->Add(QStringLiteral("v%1").arg(I));
  List.SizeToRows(5);
  // Three items in five rows need no scroll bar, and the grip stays triangular.
  List.UpdateScrollBar();
  EXPECT_FALSE(List.ScrollBar()->Visible());
  EXPECT_TRUE(List.SizeGrip()->Triangular());
  for (int I = 3; I < 9; ++I) List.Items()->Add(QStringLiteral("v%1").arg(I));
  // Nine items outnumber five rows, so the bar appears without another UpdateScrollBar call. Its
  // Max is 9 − 1 = 8, and the grip turns square.
  EXPECT_TRUE(List.ScrollBar()->Visible());
  EXPECT_EQ(List.ScrollBar()->Max(), 8);
  EXPECT_FALSE(List.SizeGrip()->Triangular());
  // The bar ends at the client's right edge and above the grip.
  EXPECT_EQ(List.ScrollBar()->Left() + List.ScrollBar()->Width(), List.ClientWidth());
  EXPECT_LE(List.ScrollBar()->Top() + List.ScrollBar()->Height(), List.SizeGrip()->Top());
}
