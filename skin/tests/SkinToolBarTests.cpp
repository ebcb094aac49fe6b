// Tool bars in each shipped skin: the bar's gradient, or the skin's face colour where the skin
// keeps the bar's own background; button faces only where a button is pressed or hot, and the
// skin's caption colours only on those faces.
#include "platform/ui/ToolBar.h"
#include "skin/SkinToolBar.h"
#include "skin/tests/SkinTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace skintest;

namespace {

constexpr QRgb Magenta = 0xFFFF00FF;

// Whether some pixel of Picture inside Area is nearer to Colour than to the other two
// primaries and stands out from grey: caption text drawn in it, even antialiased.
bool HasPixelLeaningTo(const QImage& Picture, const QRect& Area, int Channel) {
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x) {
      const QRgb p = Picture.pixel(x, y);
      const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
      if (c[Channel] - std::max(c[(Channel + 1) % 3], c[(Channel + 2) % 3]) > 90) return true;
    }
  return false;
}

QImage Part(const QImage& Form, TControl* Control) {
  const TPoint screen = Control->Parent()->ClientToScreen({Control->Left(), Control->Top()});
  const QPoint p = Control->Parent()->Handle()->window()->mapFromGlobal(QPoint(screen.X, screen.Y));
  return Form.copy(p.x(), p.y(), Control->Width(), Control->Height()).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(SkinToolBars, GradientAndFacesOfPressedAndHotButtonsInEverySkin) {
  for (int k = 1; k <= 5; ++k) {
    for (bool ownBackground : {false, true}) {
      SCOPED_TRACE(k);
      SCOPED_TRACE(ownBackground);
      TSkinSession session(k);
      if (ownBackground) session.Data->SetOptions(session.Data->Options() + TSkinOptions{xoToolbarBK});
      // Caption colours the shipped skins do not use, so that the text shows which one it got.
      TDataSkinButton& element = *session.Data->Model().Buttons;
      element.HasNormalColour2 = element.HasMouseOverColour2 = true;
      element.NormalColour2 = RGB(0, 255, 0);
      element.MouseOverColour2 = RGB(0, 0, 255);
      TForm form(nullptr);
      form.SetBounds(20, 20, 460, 200);
      auto* bar = new TToolBar(&form);
      bar->SetParent(&form);
      const TColor ownColour = bar->Color();
      bar->SetShowCaptions(true);
      bar->SetButtonHeight(28);
      std::vector<TToolButton*> buttons;
      for (const char* caption : {"工资编辑", "统计", "设置", "关闭"}) {
        auto* button = new TToolButton(&form);
        button->SetCaption(QString::fromUtf8(caption));
        button->SetParent(bar);
        buttons.push_back(button);
      }
      bar->ArrangeButtons();
      buttons[1]->SetGroupIndex(1);
      buttons[1]->SetAllowAllUp(true);
      buttons[1]->SetDown(true);
      buttons[3]->SetEnabled(false);
      TSkinForm* skinned = ShowSkinned(&form);
      ASSERT_NE(skinned, nullptr);
      ASSERT_TRUE(dynamic_cast<TSkinToolBar*>(skinned->FindPainter(bar)));
      buttons[2]->Perform(CM_MOUSEENTER);
      const QImage picture = Part(Grab(form.Handle()), bar);
      const TSkinModel& m = session.Data->Model();

      // The bar's free end: the gradient stretched over the bar, or the bar's own background
      // in its own colour.
      TBitmap gradient(bar->Width(), bar->Height());
      DrawSkinFrame(gradient.Canvas(), TRect(0, 0, bar->Width(), bar->Height()), m.Toolbar->Image, 1, 1, false);
      const QPoint end(bar->Width() - 3, bar->Height() / 2);
      const QRgb background = ownBackground ? ColorToQColor(ColorToRGB(ownColour)).rgb() : gradient.Image().pixel(end) | 0xFF000000;
      EXPECT_EQ(picture.pixel(end), background);
      // Faces: the down button in frame 2, the hot one in frame 4, none on the others.
      for (const auto& [button, frame] : {std::pair{buttons[1], 2}, {buttons[2], 4}, {buttons[0], 0}, {buttons[3], 0}}) {
        EXPECT_EQ(TSkinToolBar::ButtonFrame(button), frame);
        const QPoint at(button->Left() + 2, button->Top() + button->Height() / 2);
        if (frame == 0) {
          EXPECT_EQ(picture.pixel(at), ownBackground ? background : gradient.Image().pixel(at) | 0xFF000000) << button->Left();
          continue;
        }
        const TSize face{button->Width() - 2, button->Height() - 2};
        const QRgb expected = BuildSkinImage(TRect(0, 0, face.cx, face.cy), m.Buttons->Image, m.Buttons->Margins(), frame, 5, false, false)
                                  ->Image()
                                  .pixel(1, face.cy / 2) |
                              0xFF000000;
        if (expected != Magenta) {
          EXPECT_EQ(picture.pixel(at), expected) << button->Left();
        }
      }
      // The hot caption takes the skin's colour; the normal one keeps the button's own.
      const auto area = [](TControl* Button) { return QRect(Button->Left() + 2, Button->Top() + 2, Button->Width() - 4, Button->Height() - 4); };
      EXPECT_TRUE(HasPixelLeaningTo(picture, area(buttons[2]), 2));
      EXPECT_FALSE(HasPixelLeaningTo(picture, area(buttons[0]), 1));

      // Unskinned, the bar has its own colour back.
      session.Data->SetActive(false);
      session.Manager()->TimerTick();
      EXPECT_EQ(bar->Color(), ownColour);
      EXPECT_EQ(session.Exceptions, QStringList());
    }
  }
}

TEST(SkinToolBars, ButtonFacesWaitUntilTheFormIsSettledInItsSkin) {
  TSkinSession session(1);
  TForm form(nullptr);
  form.SetBounds(20, 20, 460, 200);
  auto* bar = new TToolBar(&form);
  bar->SetParent(&form);
  bar->SetButtonHeight(28);
  auto* button = new TToolButton(&form);
  button->SetCaption(QStringLiteral("统计"));
  button->SetParent(bar);
  bar->ArrangeButtons();
  button->SetGroupIndex(1);
  button->SetAllowAllUp(true);
  button->SetDown(true);
  // The form is fitted to its frame once its controls have their painters: the bar painted
  // then (the form still resizing) shows no face.
  QImage resizing;
  form.OnResize = [&](TObject*) {
    TSkinForm* skinned = session.Manager()->SkinnedFormOf(&form);
    if (resizing.isNull() && skinned && skinned->FindPainter(bar) && skinned->LifeState() != TSkinForm::lsSkinned)
      resizing = Grab(bar->Handle()).convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_NE(ShowSkinned(&form), nullptr);
  ASSERT_FALSE(resizing.isNull());
  const QImage settled = Grab(bar->Handle()).convertToFormat(QImage::Format_RGB32);
  const TSkinModel& m = session.Data->Model();
  // The gradient as it was stretched over the bar at its size then.
  TBitmap gradient(resizing.width(), resizing.height());
  DrawSkinFrame(gradient.Canvas(), TRect(0, 0, resizing.width(), resizing.height()), m.Toolbar->Image, 1, 1, false);
  // Above the caption, inside the face.
  const QPoint at(button->Left() + 2, button->Top() + 3);
  const QRgb bare = gradient.Image().pixel(at) | 0xFF000000;
  EXPECT_EQ(resizing.pixel(at), bare);
  EXPECT_NE(settled.pixel(at), bare);
  EXPECT_EQ(session.Exceptions, QStringList());
}
