// Control painters in each of the program's skins, checked by pixels away from text.
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "skin/SkinBars.h"
#include "skin/SkinButtons.h"
#include "skin/SkinCheckRadio.h"
#include "skin/SkinEdits.h"
#include "skin/SkinHeader.h"
#include "skin/SkinImage.h"
#include "skin/SkinMessages.h"
#include "skin/SkinRangeControls.h"
#include "skin/SkinSizer.h"
#include "skin/SkinTabs.h"
#include "skin/tests/SkinTestSupport.h"
#include <QApplication>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace skintest;

namespace {

// Skin images use this colour for pixels the background shows through. Every colour comparison in
// this file forces the alpha byte to full, so the constant carries full alpha as well.
constexpr QRgb Magenta = 0xFFFF00FF;

// The pixels of frame k of Element composed at the control's size, as the painter draws it.
QImage Composed(const TDataSkinObject& Element, Integer Frame, Integer Frames, TSize Size) {
  // The expected image is built at the control's own size, so margins and tiling line up pixel for
  // pixel with what the control shows. Frames count from 1. Only a Tile value of exactly 1 turns
  // on the tiling argument.
  return BuildSkinImage(TRect(0, 0, Size.cx, Size.cy), Element.Image, Element.Margins(), Frame, Frames, Element.Tile == 1, false)->Image();
}

// The control's own pixels inside the form's picture.
QImage Part(const QImage& Form, TControl* Control) {
  // The control's origin goes through screen coordinates and back into its top-level window. Grab
  // pictures start at that window, so this also finds controls nested inside other parents.
  const TPoint screen = Control->Parent()->ClientToScreen({Control->Left(), Control->Top()});
  const QPoint p = Control->Parent()->Handle()->window()->mapFromGlobal(QPoint(screen.X, screen.Y));
  // The result is the control's rectangle only: sample coordinates used with it are relative to
  // the control's top-left corner.
  return Form.copy(p.x(), p.y(), Control->Width(), Control->Height());
}

// Every pixel of Image's frame k that is not magenta appears at Origin.
bool ShowsFrame(const QImage& Picture, const TBitmap& Image, Integer Frames, Integer Frame, QPoint Origin) {
  // The frame width is the strip width divided evenly. For example, a 60-pixel strip of 4 frames
  // gives 15, and frame 3 starts at x 30. The max() makes a frame count of 0 read as a single
  // frame rather than divide by zero.
  const Integer fw = Image.Width() / std::max(Frames, 1);
  // Converting to RGB32 gives pixel() values in one layout, so they compare with the grabbed
  // picture's pixels once alpha is forced.
  const QImage source = Image.Image().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < fw; ++x) {
      // Frame is 1-based, hence the subtraction before scaling by the frame width.
      const QRgb s = source.pixel((Frame - 1) * fw + x, y) | 0xFF000000;
      // Magenta source pixels are skipped because whatever lies beneath shows there. The first
      // opaque pixel that differs ends the scan with false.
      if (s != Magenta && (Picture.pixel(Origin.x() + x, Origin.y() + y) | 0xFF000000) != s) return false;
    }
  return true;
}

// The form is both owner and parent, so the control is freed with the form and appears in it. The
// caption literal is read as UTF-8, and an empty default leaves it blank.
template <class T>
T* Add(TForm& Form, TRect Bounds, const char* Caption = "") {
  auto* c = new T(&Form);
  c->SetParent(&Form);
  c->SetBoundsRect(Bounds);
  c->SetCaption(QString::fromUtf8(Caption));
  return c;
}

}  // namespace

// For each of the five skins, one form holding many kinds of control is shown skinned and grabbed
// once. Sampled pixels are then compared with images composed from the same skin model, away from
// any text.
TEST(SkinPainters, ButtonsChecksRadiosBarsAndProgressInEverySkin) {
  // One grab per skin is kept so the end of the test can require every skin to look different.
  QImage galleries[5];
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    // Each skin number gets its own session, and the form is built and destroyed inside that
    // iteration.
    TSkinSession session(k);
    TForm form(nullptr);
    form.SetCaption(QStringLiteral("控件"));
    form.SetBounds(20, 20, 760, 330);
    // This button is added first, which is why it holds the focus once the form is shown.
    auto* focused = Add<TButton>(form, Bounds(10, 10, 90, 26), "确定");
    auto* disabled = Add<TButton>(form, Bounds(110, 10, 90, 26), "取消");
    disabled->SetEnabled(false);
    auto* defaulted = Add<TButton>(form, Bounds(210, 10, 90, 26), "默认");
    defaulted->SetDefault(true);
    auto* normal = Add<TButton>(form, Bounds(310, 10, 90, 26), "普通");
    auto* unchecked = Add<TCheckBox>(form, Bounds(10, 50, 120, 20), "未选");
    auto* checked = Add<TCheckBox>(form, Bounds(140, 50, 120, 20), "已选");
    checked->SetChecked(true);
    auto* grey = Add<TCheckBox>(form, Bounds(270, 50, 120, 20), "灰色");
    grey->SetAllowGrayed(true);
    // AllowGrayed is set before the grayed state is requested.
    grey->SetState(cbGrayed);
    auto* checkedOff = Add<TCheckBox>(form, Bounds(10, 75, 120, 20), "禁用");
    checkedOff->SetChecked(true);
    checkedOff->SetEnabled(false);
    auto* radio = Add<TRadioButton>(form, Bounds(140, 75, 120, 20), "单选");
    radio->SetChecked(true);
    auto* radioOff = Add<TRadioButton>(form, Bounds(270, 75, 120, 20), "禁用");
    radioOff->SetEnabled(false);
    struct Bar { Integer Min, Max, Position; TProgressBarOrientation Orientation; };
    // The fourth bar's range starts at 50, so position 100 is half way. The fifth is vertical at a
    // quarter.
    const Bar bars[] = {{0, 100, 0, pbHorizontal}, {0, 100, 50, pbHorizontal}, {0, 100, 100, pbHorizontal},
                        {50, 150, 100, pbHorizontal}, {0, 100, 25, pbVertical}};
    std::vector<TProgressBar*> progress;
    for (size_t i = 0; i < std::size(bars); ++i) {
      const bool vertical = bars[i].Orientation == pbVertical;
      // Horizontal bars stack 24 pixels apart from y 110: 110, 134, 158, 182. The vertical bar
      // ignores the index and stands at x 400.
      auto* p = Add<TProgressBar>(form, vertical ? Bounds(400, 110, 18, 120) : Bounds(10, 110 + Integer(i) * 24, 200, 16));
      p->SetOrientation(bars[i].Orientation);
      p->SetMin(bars[i].Min);
      p->SetMax(bars[i].Max);
      // Position is set after Min and Max, so it is read against the bar's own range.
      p->SetPosition(bars[i].Position);
      progress.push_back(p);
    }
    auto* edit = Add<TEdit>(form, Bounds(230, 110, 150, 24));
    edit->SetText(QStringLiteral("张三"));
    auto* combo = Add<TComboBox>(form, Bounds(230, 144, 150, 24));
    combo->Items()->Add(QStringLiteral("二〇二六年十二月"));
    combo->SetItemIndex(0);
    // Bottom alignment places the status bar, so these bounds only seed it.
    auto* status = Add<TStatusBar>(form, Bounds(0, 0, 10, 22));
    status->SetAlign(alBottom);
    for (const char* text : {"工资月份", "记录 12"}) {
      TStatusPanel* panel = status->Panels()->Add();
      panel->SetText(QString::fromUtf8(text));
      panel->SetWidth(120);
    }

    auto* pages = Add<TPageControl>(form, Bounds(470, 10, 270, 110));
    for (const char* caption : {"基本工资", "扣款"}) {
      // The form owns each sheet; SetPageControl puts it into the page control in creation order.
      auto* sheet = new TTabSheet(&form);
      sheet->SetPageControl(pages);
      sheet->SetCaption(QString::fromUtf8(caption));
    }
    pages->SetActivePageIndex(0);
    auto* upDown = Add<TUpDown>(form, Bounds(470, 130, 17, 40));
    auto* sideways = Add<TUpDown>(form, Bounds(495, 130, 40, 17));
    sideways->SetOrientation(udHorizontal);
    auto* track = Add<TTrackBar>(form, Bounds(550, 130, 180, 32));
    track->SetMax(10);
    track->SetPosition(4);
    auto* header = Add<THeaderControl>(form, Bounds(470, 180, 270, 22));
    // Alignment is cleared and the bounds are set again, so the header keeps the rectangle the
    // section checks below assume.
    header->SetAlign(alNone);
    header->SetBounds(470, 180, 270, 22);
    for (const char* text : {"姓名", "实发"}) {
      THeaderSection* section = header->Sections()->Add();
      section->SetText(QString::fromUtf8(text));
      // Two 90-pixel sections leave 90 pixels of empty bar to the right, giving the three
      // rectangles sampled near the end of the test.
      section->SetWidth(90);
    }
    // Progress and track bars are painted where the application names their classes, a
    // header where its handler hands one a painter: the built-in choice gives them none.
    session.Data->Skin3rd()->Add(QStringLiteral("TProgressBar=progress"));
    session.Data->Skin3rd()->Add(QStringLiteral("TTrackBar=trackbar"));
    session.Data->OnSkinControl = [header](TComponent*, TSkinData*, TWinControl*, TControl* Control, const String&,
                                           TComponent*& SkinnedControl) {
      // Only the header gets a painter here; for every other control SkinnedControl is left as it
      // arrived.
      if (Control == header) SkinnedControl = new TSkinHeader();
    };
    // Scroll bars, for the gallery; their pixels are checked beside the scroll-bar painters.
    auto* memo = Add<TMemo>(form, Bounds(470, 212, 180, 80));
    memo->SetScrollBars(ssVertical);
    // Thirty lines are more than 80 pixels can show, so the vertical scroll bar has a range to
    // draw.
    for (int i = 0; i < 30; ++i) memo->Lines()->Add(QStringLiteral("第%1行").arg(i));
    Add<TScrollBar>(form, Bounds(660, 212, 80, 17));

    // A null result means the form was not skinned, and every later check would be meaningless,
    // hence the ASSERT.
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    const TSkinModel& m = session.Data->Model();
    // This single grab serves all checks of resting state; checks after mouse messages grab the
    // form again.
    const QImage picture = Grab(form.Handle());
    galleries[k - 1] = picture;
    SaveArtifact(picture, QStringLiteral("skin-controls-%1.png").arg(k));

    // Buttons: the top edge's middle, away from the caption, shows the state's frame; the
    // focused button (the form's first control) shows the hot frame.
    ASSERT_TRUE(focused->Focused());
    // Frames of the button strip as used here: 1 normal, 2 pressed, 3 disabled, 4 hot or focused,
    // 5 default. Each sample lies 2 pixels below the top at the button's centre.
    for (const auto& [button, frame] : {std::pair<TButton*, int>{normal, 1}, {disabled, 3}, {defaulted, 5}, {focused, 4}}) {
      // The expected image is composed at the button's size because stretched or tiled middles
      // differ with size.
      const QImage expected = Composed(*m.Buttons, frame, m.Buttons->FrameCount, {button->Width(), button->Height()});
      EXPECT_EQ(Part(picture, button).pixel(button->Width() / 2, 2), expected.pixel(button->Width() / 2, 2)) << frame;
    }
    // Pressed, a button shows frame 2; with the mouse over it, frame 4.
    auto buttonShows = [&](TButton* button, Integer frame) {
      const QImage expected = Composed(*m.Buttons, frame, m.Buttons->FrameCount, {button->Width(), button->Height()});
      return Part(Grab(form.Handle()), button).pixel(button->Width() / 2, 2) == expected.pixel(button->Width() / 2, 2);
    };
    // Perform delivers the message straight to the control, so no real mouse is needed.
    normal->Perform(WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(buttonShows(normal, 2));
    normal->Perform(WM_LBUTTONUP, 0, 0);
    // The button is released before the mouse enters, so the hot frame is seen without the pressed
    // one.
    normal->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(buttonShows(normal, 4));
    normal->Perform(CM_MOUSELEAVE, 0, 0);
    // The press gave the button the focus: it shows the focused frame until the focus moves on.
    EXPECT_TRUE(normal->Focused());
    EXPECT_TRUE(buttonShows(normal, 4));
    focused->SetFocus();
    // Once the focus returns to the first button, this one has neither hover nor focus, so it
    // drops back to frame 1.
    EXPECT_TRUE(buttonShows(normal, 1));
    // Check boxes and radio buttons: the box shows the state's frame of the skin's strip.
    const TDataSkinButton& b = *m.Buttons;
    // Expected frames: unchecked 1, checked 2, grayed 4, disabled and checked 4, checked radio 2,
    // disabled radio 3.
    for (const auto& [box, image, frames, frame] :
         {std::tuple<TControl*, const TBitmap*, int, int>{unchecked, &b.CheckButton, b.CheckButtonFrame, 1},
          {checked, &b.CheckButton, b.CheckButtonFrame, 2},
          {grey, &b.CheckButton, b.CheckButtonFrame, 4},
          {checkedOff, &b.CheckButton, b.CheckButtonFrame, 4},
          {radio, &b.RadioButton, b.RadioButtonFrame, 2},
          {radioOff, &b.RadioButton, b.RadioButtonFrame, 3}}) {
      // The box is one frame of the strip, with the strip's full height.
      const Integer fw = image->Width() / frames, fh = image->Height();
      // A radio strip narrower than 15 pixels is centred in a 14-pixel column; check boxes sit at
      // x 0. For example, a frame 12 wide starts at x 1.
      const Integer left = image == &b.RadioButton && fw < 15 ? (14 - fw) / 2 : 0;
      // The box is centred vertically. For example, a 13-pixel frame in a 20-pixel control starts
      // at y 3.
      EXPECT_TRUE(ShowsFrame(Part(picture, box), *image, frames, frame, QPoint(left, (box->Height() - fh) / 2)))
          << qPrintable(box->Caption());
    }
    // Progress: empty at the minimum, full at the maximum, half way for a range starting above 0.
    const TDataSkinBorder& p = *m.Progress;
    auto progressPixel = [&](TProgressBar* bar, int x) { return Part(picture, bar).pixel(x, bar->Height() / 2); };
    // The progress element holds two frames, the empty track and the fill. Both are composed at
    // the horizontal bars' 200 by 16 size and sampled on row 8.
    const QImage empty = Composed(p, 1, 2, {200, 16}), full = Composed(p, 2, 2, {200, 16});
    EXPECT_EQ(progressPixel(progress[0], 150), empty.pixel(150, 8));
    // Half of 200 is filled, so x 50 lies in the fill and x 150 in the empty part.
    EXPECT_EQ(progressPixel(progress[1], 50), full.pixel(50, 8));
    EXPECT_EQ(progressPixel(progress[1], 150), empty.pixel(150, 8));
    EXPECT_EQ(progressPixel(progress[2], 150), full.pixel(150, 8));
    // Position 100 in the range 50 to 150 is half way: x 60 is filled and x 150 is empty.
    EXPECT_EQ(progressPixel(progress[3], 60), full.pixel(60, 8));
    EXPECT_EQ(progressPixel(progress[3], 150), empty.pixel(150, 8));
    // A vertical bar fills from the bottom.
    const QImage upright = Part(picture, progress[4]);
    // The 120-pixel bar at 25 per cent has its bottom row 110 inside the fill and row 10 outside
    // it.
    EXPECT_NE(upright.pixel(9, 110), upright.pixel(9, 10));
    // The status bar's first panel shows the lowered frame of the skin's edges.
    const QImage bar = Part(picture, status);
    const TRect first = status->PanelRect(0);
    // The lowered frame is the first of three. The expected image is composed two pixels wider
    // than PanelRect reports, and row 1 at x 60 samples the top edge away from the panel's text.
    const QImage lowered = Composed(*m.StatusBarEdges, 1, 3, {first.Width() + 2, first.Height()});
    EXPECT_EQ(bar.pixel(first.Left + 60, first.Top + 1), lowered.pixel(60, 1));
    // The edit's top border, sampled at its middle column, is in the model's ButtonShadow colour.
    EXPECT_EQ(Part(picture, edit).pixel(75, 0) | 0xFF000000, ColorToQColor(m.ButtonShadow).rgb());

    // Tabs: the selected one in frame 2, the other in frame 1, sampled along their top edge
    // where magenta lets the face through.
    const QRgb face = ColorToQColor(m.ButtonFace).rgb();
    // Where the composed tab image is magenta, the picture is expected to show the model's face
    // colour instead.
    auto shown = [&](QRgb composed) { return (composed | 0xFF000000) == Magenta ? face : composed | 0xFF000000; };
    // Tabs are painted by the built-in choice, unlike progress and track bars, so a tab painter
    // must be found.
    ASSERT_TRUE(dynamic_cast<TSkinTab*>(skinned->FindPainter(pages)));
    for (Integer tab : {0, 1}) {
      const TRect r = pages->TabRect(tab);
      const QImage composed = Composed(*m.Tabs, tab == 0 ? 2 : 1, m.Tabs->FrameCount, {r.Width(), r.Height()});
      // Two samples per tab: the middle of the top edge and half way down the left edge.
      for (const QPoint& p : {QPoint(r.Width() / 2, 1), QPoint(3, r.Height() / 2)})
        EXPECT_EQ(Part(picture, pages).pixel(r.Left + p.x(), r.Top + p.y()) | 0xFF000000, shown(composed.pixel(p))) << tab;
    }
    // Up-down: the first button normal; pressed with the cursor over the second half, the
    // second shows pressed and the first normal.
    auto upDownPixel = [&](TUpDown* control, const QImage& picture, Integer frame, bool second) {
      const bool vertical = control->Orientation() == udVertical;
      const TDataSkinBorder& e = vertical ? *m.UpDownVert : *m.UpDownHorz;
      // A vertical control splits into top and bottom halves, a horizontal one into left and
      // right. For example, 17 by 40 gives halves of 17 by 20.
      const Integer hw = vertical ? control->Width() : control->Width() / 2, hh = vertical ? control->Height() / 2 : control->Height();
      TBitmap half(hw, hh);
      half.Canvas()->Brush()->SetColor(m.ButtonFace);
      half.Canvas()->FillRect(TRect(0, 0, hw, hh));
      DrawSkinFrame(half.Canvas(), TRect(0, 0, hw, hh), e.Image, frame, e.FrameCount, true);
      // The second half starts at the split: y 20 for the vertical control above. The sample is
      // taken 1 pixel in from its left edge, at mid-height.
      const int x = second && !vertical ? hw : 0, y = second && vertical ? hh : 0;
      return std::pair{Part(picture, control).pixel(x + 1, y + hh / 2) | 0xFF000000, half.Image().pixel(1, hh / 2) | 0xFF000000};
    };
    for (TUpDown* control : {upDown, sideways}) {
      const auto [got, want] = upDownPixel(control, picture, 1, false);
      EXPECT_EQ(got, want);
    }
    // The point (8, 30) lies in the lower half of the 17 by 40 control, so the press below lands
    // on the second button.
    SetCursorPos(upDown->ClientToScreen({8, 30}));
    upDown->Perform(WM_LBUTTONDOWN, 0, 0);
    const QImage pressedUpDown = Grab(form.Handle());
    // The pressed second half shows frame 6, while the first half stays in frame 1.
    EXPECT_EQ(upDownPixel(upDown, pressedUpDown, 6, true).first, upDownPixel(upDown, pressedUpDown, 6, true).second);
    EXPECT_EQ(upDownPixel(upDown, pressedUpDown, 1, false).first, upDownPixel(upDown, pressedUpDown, 1, false).second);
    upDown->Perform(WM_LBUTTONUP, 0, 0);
    // Track bar: the thumb in frame 2 of the skin's thumb strip.
    auto* trackPainter = dynamic_cast<TSkinTrackBar*>(skinned->FindPainter(track));
    ASSERT_NE(trackPainter, nullptr);
    const TRect thumb = trackPainter->ThumbRect();
    ASSERT_FALSE(thumb.IsEmpty());
    TBitmap thumbImage(thumb.Width(), thumb.Height());
    // The thumb image starts as magenta, so the ASSERT below can confirm that the sample point
    // lands on an opaque thumb pixel.
    thumbImage.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    thumbImage.Canvas()->FillRect(TRect(0, 0, thumb.Width(), thumb.Height()));
    // Frame 2 of the horizontal thumb's five frames.
    DrawSkinFrame(thumbImage.Canvas(), TRect(0, 0, thumb.Width(), thumb.Height()), m.TrackbarThumbHorz->Image, 2, 5, true);
    // The sample is taken at mid-width, a third of the way down the thumb.
    const QPoint mid(thumb.Width() / 2, thumb.Height() / 3);
    ASSERT_NE(thumbImage.Image().pixel(mid) | 0xFF000000, Magenta);
    EXPECT_EQ(Part(picture, track).pixel(thumb.Left + mid.x(), thumb.Top + mid.y()) | 0xFF000000, thumbImage.Image().pixel(mid) | 0xFF000000);
    // Header: each section and the space after the last in the Headerbar element's frame 1.
    const QImage headerPart = Part(picture, header);
    // The two 90-pixel sections, and the empty bar up to the header's 270-pixel width.
    for (const TRect& r : {TRect(0, 0, 90, 22), TRect(90, 0, 180, 22), TRect(180, 0, 270, 22)}) {
      const QImage composed = Composed(*m.Headerbar, 1, m.Headerbar->FrameCount, {r.Width(), r.Height()});
      // Each rectangle is sampled 4 pixels left of its right edge, on row 1, against its own
      // composed frame.
      EXPECT_EQ(headerPart.pixel(r.Right - 4, 1) | 0xFF000000, composed.pixel(r.Width() - 4, 1) | 0xFF000000) << r.Left;
    }
    // The session collects exceptions raised while painting; any exception fails the skin.
    EXPECT_EQ(session.Exceptions, QStringList());
  }
  // Every pair of the five skins is compared, so no two may draw the gallery the same way.
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) EXPECT_NE(galleries[i], galleries[j]);
}

TEST(SkinPainters, ProgressFillsItsShareOfTheRangeAndNeverDividesByAnEmptyOne) {
  struct Case { Integer Length, Position, Min, Max, Expected; };
  // The fill is Length times (Position minus Min) over (Max minus Min), clamped to 0 through
  // Length. For example, 200 times 50 over 100 gives 100, and a position of 10 below Min gives 0.
  // Position 400 gives the full 200. An empty range (7 to 7), a reversed range (9 to 3) or a zero
  // length each give 0.
  for (const Case& c : std::initializer_list<Case>{{200, 0, 0, 100, 0}, {200, 50, 0, 100, 100}, {200, 100, 0, 100, 200},
                                                   {200, 100, 50, 150, 100}, {200, 10, 50, 150, 0}, {200, 400, 0, 100, 200},
                                                   {200, 5, 7, 7, 0}, {200, 5, 9, 3, 0}, {0, 5, 0, 10, 0}})
    EXPECT_EQ(ProgressFill(c.Length, c.Position, c.Min, c.Max), c.Expected) << c.Position << " " << c.Min << " " << c.Max;
}

TEST(SkinPainters, ACheckBoxKnownOnlyByCheckedShowsUncheckedNotDisabled) {
  TSkinSession session(1);
  TForm form(nullptr);
  // A radio button publishes Checked but no State.
  auto* control = Add<TRadioButton>(form, Bounds(0, 0, 100, 20), "x");
  // The painter is attached directly to one control, without a skinned form, so StateFrame can be
  // read alone.
  TSkinCheckBox painter;
  painter.AttachControl(control, nullptr, session.Data.get(), false);
  // Unchecked and enabled gives frame 1. Checked gives 2, and checked but disabled gives 4, the
  // same frame as the disabled checked box in the gallery.
  EXPECT_EQ(painter.StateFrame(), 1);
  control->SetChecked(true);
  EXPECT_EQ(painter.StateFrame(), 2);
  control->SetEnabled(false);
  EXPECT_EQ(painter.StateFrame(), 4);
}

namespace {

// A form that answers the close-box question of its tabs and remembers who asked.
class TClosingForm : public TForm {
public:
  using TForm::TForm;
  // The result returned to the tab painter: 1 in the test below keeps the page, 0 lets it be
  // freed.
  LRESULT Answer = 0;
  // The LParam of each close request, which in the test below is the index of the tab whose box
  // was pressed.
  std::vector<LPARAM> Asked;
  void Dispatch(TMessage& Message) override {
    // Every message other than the close question takes the form's normal path.
    if (Message.Msg != SKIN_TABCLOSE) return TForm::Dispatch(Message);
    Asked.push_back(Message.LParam);
    Message.Result = Answer;
  }
};

// Sends a left press and release at P in the tab bar's coordinates. The release reports no buttons
// held, since the left one has just come up.
void PressOnBar(QTabBar* Bar, QPoint P) {
  QMouseEvent press(QEvent::MouseButtonPress, P, Bar->mapToGlobal(P), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Bar, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, P, Bar->mapToGlobal(P), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Bar, &release);
}

}  // namespace

TEST(SkinPainters, TabsTagged7777ShowCloseBoxesThatFreeTheirPageUnlessTheFormObjects) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TClosingForm form(nullptr);
    form.SetBounds(20, 20, 400, 260);
    auto* closable = Add<TPageControl>(form, Bounds(10, 10, 370, 100));
    // Only the page control with this tag gets close boxes, as the CloseBoxes checks below
    // require.
    closable->SetTag(7777);
    auto* plain = Add<TPageControl>(form, Bounds(10, 120, 370, 100));
    // Both page controls get the same three captions, so they differ only in the tag.
    for (TPageControl* pages : {closable, plain})
      for (const char* caption : {"基本工资", "扣款项目", "实发工资"}) {
        auto* sheet = new TTabSheet(&form);
        sheet->SetPageControl(pages);
        sheet->SetCaption(QString::fromUtf8(caption));
      }
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    auto* painter = dynamic_cast<TSkinTab*>(skinned->FindPainter(closable));
    auto* plainPainter = dynamic_cast<TSkinTab*>(skinned->FindPainter(plain));
    ASSERT_TRUE(painter && plainPainter);
    EXPECT_TRUE(painter->CloseBoxes());
    EXPECT_FALSE(plainPainter->CloseBoxes());
    QTabBar* bar = closable->Handle()->findChild<QTabBar*>();
    const QImage picture = Part(Grab(form.Handle()), closable);
    // The square's left side and its centre, where the diagonals cross, in the pen's black.
    for (Integer tab = 0; tab < 3; ++tab) {
      const TRect box = painter->CloseBoxRect(tab);
      // Each box is 6 by 6, from 8 to 2 pixels left of the tab's exclusive right edge and from y 2
      // to 8. For example, a tab whose right() is 99 gets a box from x 92 to 98.
      EXPECT_EQ(box, TRect(bar->tabRect(tab).right() + 1 - 8, 2, bar->tabRect(tab).right() + 1 - 2, 8)) << tab;
      for (const QPoint& p : {QPoint(box.Left, box.Top + 4), QPoint(box.Left + 3, box.Top + 3)})
        EXPECT_EQ(picture.pixel(p + bar->pos()) | 0xFF000000, 0xFF000000) << tab;
    }
    const TRect second = painter->CloseBoxRect(1);
    const QPoint onBox(second.Left + 3, second.Top + 3);
    // With the form answering 1, pressing the box is refused and all three pages remain.
    form.Answer = 1;
    PressOnBar(bar, onBox);
    EXPECT_EQ(closable->PageCount(), 3);
    form.Answer = 0;
    PressOnBar(bar, onBox);
    // With the answer 0, the second page goes and the third moves to index 1.
    ASSERT_EQ(closable->PageCount(), 2);
    EXPECT_EQ(closable->Pages(1)->Caption(), QStringLiteral("实发工资"));
    // Both presses asked about index 1, including the refused one.
    EXPECT_EQ(form.Asked, std::vector<LPARAM>({1, 1}));
    // Without the tag the same place only selects the tab.
    QTabBar* plainBar = plain->Handle()->findChild<QTabBar*>();
    // A point 4 pixels inside the plain bar's second tab, where a close box would have been.
    PressOnBar(plainBar, QPoint(plainBar->tabRect(1).right() - 4, 5));
    EXPECT_EQ(plain->PageCount(), 3);
    EXPECT_EQ(plain->ActivePageIndex(), 1);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

// For each skin, a size grip made after the form's window exists is painted in the face colour
// while skinned, and draws its own ridges again once detached.
TEST(SkinPainters, BareSizeBoxesShowTheFaceColourUntilTheFormIsUnskinned) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 200);
    // Bare windows are made with the form's window, once its frame is settled.
    QSizeGrip* grip = nullptr;
    // The grips are created in OnShow, so they already exist when ShowSkinned looks for them.
    form.OnShow = [&](TObject*) {
      grip = new QSizeGrip(form.Handle());
      grip->setGeometry(form.ClientWidth() - 16, form.ClientHeight() - 16, 16, 16);
      // A second grip that takes the tab focus is made too. The assertion below expects only the
      // first to be taken as a size box.
      auto* tabStop = new QSizeGrip(form.Handle());
      tabStop->setFocusPolicy(Qt::TabFocus);
    };
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    ASSERT_EQ(skinned->SizeBoxes().size(), 1u);
    EXPECT_EQ(skinned->SizeBoxes()[0]->Window(), grip);
    const QRgb face = ColorToQColor(session.Data->Model().ButtonFace).rgb();
    // True only when every pixel of the grip equals the face colour.
    auto faceOnly = [&] {
      const QImage image = grip->grab().toImage().convertToFormat(QImage::Format_RGB32);
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (image.pixel(x, y) != face) return false;
      return true;
    };
    EXPECT_TRUE(faceOnly());
    // Unskinned, the grip draws its ridges again.
    skinned->Detach();
    EXPECT_FALSE(faceOnly());
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinPainters, ProgressChunksFillTheShareOfTheRangeInEverySkin) {
  // A colour unlikely to appear in any skin, so chunk pixels are told apart from the track.
  const QRgb chunkColour = 0xFF123456;
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TDataSkinBorder& element = *session.Data->Model().Progress;
    // Style 1 with a plain 6 by 8 chunk in Image2 makes the fill visible as this single colour.
    element.Style = 1;
    QImage chunk(6, 8, QImage::Format_RGB32);
    chunk.fill(chunkColour);
    element.Image2.SetImage(chunk);
    TForm form(nullptr);
    form.SetBounds(20, 20, 260, 160);
    struct Bar { Integer Min, Max, Position; };
    const Bar bars[] = {{0, 100, 0}, {0, 100, 50}, {0, 100, 100}, {50, 150, 100}};
    std::vector<TProgressBar*> progress;
    for (size_t i = 0; i < std::size(bars); ++i) {
      auto* p = Add<TProgressBar>(form, Bounds(10, 10 + Integer(i) * 24, 200, 16));
      p->SetMin(bars[i].Min);
      p->SetMax(bars[i].Max);
      p->SetPosition(bars[i].Position);
      progress.push_back(p);
    }
    session.Data->Skin3rd()->Add(QStringLiteral("TProgressBar=progress"));
    ASSERT_NE(ShowSkinned(&form), nullptr);
    const QImage picture = Grab(form.Handle());
    // The fill runs between the element's left and right borders.
    const Integer inner = 200 - element.LeftWidth - element.RightWidth;
    for (size_t i = 0; i < std::size(bars); ++i) {
      const QImage bar = Part(picture, progress[i]);
      const Integer filled = ProgressFill(inner, bars[i].Position, bars[i].Min, bars[i].Max);
      // For these cases Position lies inside the range, so the clamped fill equals the plain
      // formula. For example, 100 in 50 to 150 gives half of inner.
      EXPECT_EQ(filled, inner * (bars[i].Position - bars[i].Min) / (bars[i].Max - bars[i].Min)) << i;
      // Both ends of the fill are sampled 1 pixel inside; a fill of 2 or less, as at position 0,
      // has no safe inside pixel.
      if (filled > 2) {
        EXPECT_EQ(bar.pixel(element.LeftWidth + 1, 8) | 0xFF000000, chunkColour) << i;
        EXPECT_EQ(bar.pixel(element.LeftWidth + filled - 2, 8) | 0xFF000000, chunkColour) << i;
      }
      // Two pixels past the fill must not be chunk-coloured; this is skipped when the fill reaches
      // the end.
      if (filled + 2 < inner) {
        EXPECT_NE(bar.pixel(element.LeftWidth + filled + 2, 8) | 0xFF000000, chunkColour) << i;
      }
    }
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinPainters, ASkinWithoutAnElementLeavesItsControlsAsTheyDrawThemselves) {
  TSkinSession session(3);
  TSkinModel& m = session.Data->Model();
  // Empty button, check and radio images, plus missing progress and tab elements, leave skin 3
  // nothing to draw those controls with.
  m.Buttons->Image.SetImage(QImage());
  m.Buttons->CheckButton.SetImage(QImage());
  m.Buttons->RadioButton.SetImage(QImage());
  m.Progress.reset();
  m.Tabs.reset();
  TForm form(nullptr);
  form.SetBounds(20, 20, 400, 200);
  auto* pages = Add<TPageControl>(form, Bounds(200, 10, 180, 100));
  auto* sheet = new TTabSheet(&form);
  sheet->SetPageControl(pages);
  const std::vector<TControl*> controls = {Add<TButton>(form, Bounds(10, 10, 90, 26), "确定"),
                                           Add<TCheckBox>(form, Bounds(10, 40, 120, 20), "选中"),
                                           Add<TRadioButton>(form, Bounds(10, 65, 120, 20), "单选"),
                                           Add<TProgressBar>(form, Bounds(10, 90, 150, 16)), pages, sheet};
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  // The frame is still skinned, so the missing elements affect only the controls.
  EXPECT_TRUE(skinned->FrameSkinned());
  // Each control, including the tab sheet, must be left without a painter.
  for (TControl* control : controls) EXPECT_EQ(skinned->FindPainter(control), nullptr) << qPrintable(control->ClassName());
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinPainters, OverflowingTabsShowTheirScrollArrowsAsUpDownButtons) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TForm form(nullptr);
    form.SetBounds(20, 20, 260, 160);
    auto* pages = Add<TPageControl>(form, Bounds(10, 10, 160, 100));
    // Eight captions in a 160-pixel page control are more than fit, so the tab bar shows its
    // scroll arrows.
    for (int i = 1; i <= 8; ++i) {
      auto* sheet = new TTabSheet(&form);
      sheet->SetPageControl(pages);
      sheet->SetCaption(QStringLiteral("第%1月").arg(i));
    }
    ASSERT_NE(ShowSkinned(&form), nullptr);
    QTabBar* bar = pages->Handle()->findChild<QTabBar*>();
    std::vector<QToolButton*> arrows;
    // Only visible tool buttons count, and exactly two are expected.
    for (QToolButton* arrow : bar->findChildren<QToolButton*>())
      if (arrow->isVisible()) arrows.push_back(arrow);
    ASSERT_EQ(arrows.size(), 2u);
    // At the first tab the left arrow cannot scroll: disabled; the right one is normal.
    for (QToolButton* arrow : arrows) {
      const bool left = arrow->arrowType() == Qt::LeftArrow;
      TBitmap expected(arrow->width(), arrow->height());
      const TRect whole(0, 0, arrow->width(), arrow->height());
      expected.Canvas()->Brush()->SetColor(session.Data->Model().ButtonFace);
      expected.Canvas()->FillRect(whole);
      // The expected arrow is face colour with an up-down button drawn over it: frame 3, disabled,
      // for the left arrow and frame 1 for the right.
      DrawUpDownButton(expected.Canvas(), whole, session.Data->Model(), true, left ? 0 : 1, left ? 3 : 1);
      // The whole arrow is compared image to image, not by sampled pixels.
      EXPECT_EQ(arrow->grab().toImage().convertToFormat(QImage::Format_RGB32),
                expected.Image().convertToFormat(QImage::Format_RGB32)) << left;
    }
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}
