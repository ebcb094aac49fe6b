// Which painter a control gets and what it changes: grids, Skin3rd kinds, spin edits, check
// boxes and painters handed back by the application, in each of the program's skins.
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PropertyAccess.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "skin/SkinButtons.h"
#include "skin/SkinCheckRadio.h"
#include "skin/SkinContainers.h"
#include "skin/SkinEdits.h"
#include "skin/SkinImage.h"
#include "skin/SkinObjImage.h"
#include "skin/SkinRangeControls.h"
#include "skin/SkinScrollbars.h"
#include "skin/tests/SkinTestSupport.h"
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace skintest;

namespace {

// Opaque ARGB magenta, used as the fill that marks pixels nothing was drawn over.
constexpr QRgb Magenta = 0xFFFF00FF;

// Property names are matched without regard to case, as published properties are looked up.
bool IsName(const String& Name, const char* Wanted) { return Name.compare(QLatin1String(Wanted), Qt::CaseInsensitive) == 0; }

// A grid as far as the skin sees one: it publishes the colour of its fixed cells and paints
// its first row in it; its vertical bar comes when it has more rows than fit.
class TFixtureGrid : public TCustomControl, public IPublishedProperties {
public:
  explicit TFixtureGrid(TComponent* AOwner) : TCustomControl(AOwner) {}
  String ClassName() const override { return QStringLiteral("TFixtureGrid"); }
  // Only FixedColor is answered; any other name returns false and is left to the caller.
  bool ReadOrdProperty(const String& Name, Integer& Value) const override {
    if (!IsName(Name, "FixedColor")) return false;
    Value = FFixedColor;
    return true;
  }
  bool WriteProperty(const String& Name, const String& Text) override {
    if (!IsName(Name, "FixedColor")) return false;
    // The text is read as an integer colour, and Invalidate makes the next paint show it.
    FFixedColor = TColor(Text.toInt());
    Invalidate();
    return true;
  }
  TColor FixedColor() const { return FFixedColor; }
  // The range runs from 0 to Rows - 1 and the page is the number of 20-pixel rows that fit the
  // client area. At a client height of 200 the page is 10, so 100 rows exceed it and the vertical
  // bar appears.
  void SetRows(Integer Rows) {
    TScrollInfo info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = Rows - 1;
    info.nPage = Cardinal(ClientHeight() / 20);
    SetScrollInfo(SB_VERT, info, true);
  }

protected:
  // The first 20 pixels are the fixed row that the tests read at y = 10.
  void Paint() override {
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(clWindow);
    Canvas()->FillRect(ClientRect());
    Canvas()->Brush()->SetColor(FFixedColor);
    Canvas()->FillRect(TRect(0, 0, ClientWidth(), 20));
  }

private:
  TColor FFixedColor = clBtnFace;
};

// A check box of another library that takes custom glyphs through its published properties.
class TGlyphCheck : public TCheckBox, public IPublishedProperties {
public:
  explicit TGlyphCheck(TComponent* AOwner) : TCheckBox(AOwner) {}
  String ClassName() const override { return QStringLiteral("TGlyphCheck"); }
  // It hands over the address of Glyphs, so the painter fills the fixture's own bitmap and the
  // test reads it back.
  bool ReadObjectProperty(const String& Name, TObject*& Value) const override {
    if (!IsName(Name, "CustomGlyphs")) return false;
    Value = const_cast<TBitmap*>(&Glyphs);
    return true;
  }
  bool WriteProperty(const String& Name, const String& Text) override {
    // Each write is counted, so a test can check how many times the switch was set.
    if (IsName(Name, "UseCustomGlyphs")) {
      UseCustom = Text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
      ++Switches;
      return true;
    }
    // The lowercase name still matches because IsName ignores case.
    if (IsName(Name, "transparentcolor")) {
      TransparentColor = TColor(Text.toInt());
      return true;
    }
    return false;
  }
  TBitmap Glyphs;
  bool UseCustom = false;
  Integer Switches = 0;
  TColor TransparentColor = clNone;
};

// A data-aware check box: it publishes the field it shows.
class TFieldCheck : public TCheckBox, public IPublishedProperties {
public:
  explicit TFieldCheck(TComponent* AOwner) : TCheckBox(AOwner) {}
  // Any DataField value makes the box look data-aware to the skin; the text is fixed.
  bool ReadTextProperty(const String& Name, String& Value) const override {
    if (!IsName(Name, "DataField")) return false;
    Value = QStringLiteral("Paid");
    return true;
  }
};

// Containers known to the skin only by their class names in Skin3rd.
class TChoiceBox : public TPanel {
public:
  // ClassName returns the given name, so a Skin3rd entry for that name applies to this panel.
  TChoiceBox(TComponent* AOwner, const char* Name) : TPanel(AOwner), FName(QString::fromLatin1(Name)) {}
  String ClassName() const override { return FName; }
private:
  String FName;
};

// Extra constructor arguments follow the bounds. An Owner of nullptr leaves freeing the control to
// the caller.
template <class T, class... Args>
T* Add(TWinControl* Parent, TComponent* Owner, TRect Bounds, Args... More) {
  auto* c = new T(Owner, More...);
  c->SetParent(Parent);
  c->SetBoundsRect(Bounds);
  return c;
}

// Converting to RGB32 makes every pixel opaque, so it compares equal to Rgb and Magenta.
QImage GrabRgb(QWidget* W) { return W->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// ColorToRGB turns system colours such as clBtnFace into plain RGB before the conversion.
QRgb Rgb(TColor Colour) { return ColorToQColor(ColorToRGB(Colour)).rgb(); }

// The cell'th frame-sized part of Strip shows frame Frame of Image (0: magenta only).
bool CellShows(const TBitmap& Strip, Integer Cell, const TBitmap& Image, Integer Frames, Integer Frame) {
  const Integer fw = Image.Width() / Frames, fh = Image.Height();
  const QImage strip = Strip.Image().convertToFormat(QImage::Format_RGB32);
  const QImage image = Image.Image().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) {
      const QRgb want = Frame == 0 ? Magenta : image.pixel((Frame - 1) * fw + x, y) | 0xFF000000;
      if ((strip.pixel(Cell * fw + x, y) | 0xFF000000) != want) return false;
    }
  return true;
}

}  // namespace

// Each case makes its control on a fresh form and session, removes the Off types from the skinned
// kinds, and expects the painter class named in Painter. An empty name means no painter. Turning
// scroll bars off sends the memo to TSkinEdit, and turning panels off sends the scrolling panel to
// TSkinScrollbar.
TEST(SkinDispatch, AControlTakesThePainterOfTheFirstRowWhoseConditionHolds) {
  // The panel gets a vertical range of 0..99 with a page of 10, so it has a bar to cover.
  auto scrollingPanel = [](TForm& Form) -> TControl* {
    auto* panel = Add<TPanel>(&Form, &Form, Bounds(10, 10, 160, 100));
    TScrollInfo info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    panel->SetScrollInfo(SB_VERT, info, true);
    return panel;
  };
  struct Case {
    const char* Name;
    std::function<TControl*(TForm&)> Make;
    TSkinControlTypes Off;
    const char* Painter;
  } cases[] = {
      // Controls without a row of their own keep drawing themselves.
      {"track bar", [](TForm& F) -> TControl* { return Add<TTrackBar>(&F, &F, Bounds(10, 10, 160, 30)); }, {}, ""},
      {"header", [](TForm& F) -> TControl* { return Add<THeaderControl>(&F, &F, Bounds(10, 10, 160, 22)); }, {}, ""},
      {"progress bar", [](TForm& F) -> TControl* { return Add<TProgressBar>(&F, &F, Bounds(10, 10, 160, 16)); }, {}, ""},
      {"bit button", [](TForm& F) -> TControl* { return Add<TBitBtn>(&F, &F, Bounds(10, 10, 80, 26)); }, {}, "TSkinBitButton"},
      {"memo", [](TForm& F) -> TControl* { return Add<TMemo>(&F, &F, Bounds(10, 10, 160, 80)); }, {}, "TSkinScrollbar"},
      {"memo, scroll bars off", [](TForm& F) -> TControl* { return Add<TMemo>(&F, &F, Bounds(10, 10, 160, 80)); },
       {xcScrollbar}, "TSkinEdit"},
      {"scrolling panel", scrollingPanel, {}, "TSkinBox"},
      {"scrolling panel, panels off", scrollingPanel, {xcPanel}, "TSkinScrollbar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts with its own session on skin 1, so switches turned off by one case do not
    // reach the next.
    TSkinSession session(1);
    session.Data->SetSkinControls(session.Data->SkinControls() - c.Off);
    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 200);
    TControl* control = c.Make(form);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    const TSkinControl* painter = skinned->FindPainter(control);
    EXPECT_EQ(painter ? painter->ClassName() : String(), QString::fromLatin1(c.Painter));
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinDispatch, APainterHandedBackAgainStaysOnceInTheListAndIsFreedOnce) {
  TSkinSession session(1);
  TForm form(nullptr);
  form.SetBounds(20, 20, 300, 200);
  auto* first = Add<TButton>(&form, &form, Bounds(10, 10, 80, 26));
  auto* second = Add<TButton>(&form, &form, Bounds(10, 50, 80, 26));
  TSkinButton* shared = nullptr;
  Integer asked = 0;
  // The handler hands back the same painter object for both buttons and counts how often it is
  // asked.
  session.Data->OnSkinControl = [&](TComponent*, TSkinData*, TWinControl*, TControl* Control, const String&, TComponent*& Painter) {
    if (Control != first && Control != second) return;
    ++asked;
    if (!shared) shared = new TSkinButton();
    Painter = shared;
  };
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  // The dispatcher may ask more than once per control, so only a lower bound is checked.
  EXPECT_GE(asked, 2);
  // The shared painter stays on the first button; the second button ends up with no painter, and
  // the form's list holds the object exactly once.
  EXPECT_EQ(skinned->FindPainter(second), nullptr);
  EXPECT_EQ(std::count_if(skinned->Painters().begin(), skinned->Painters().end(), [&](const auto& p) { return p.get() == shared; }), 1);
  EXPECT_EQ(shared->Control(), first);
  // Unskinning frees every painter once (a double free shows under the address sanitizer).
  session.Manager()->SetTarget(session.Data.get());
  session.Manager()->Post(TSkinManage::cmUnskinAll, 250);
  session.Manager()->TimerTick();
  EXPECT_EQ(session.Manager()->SkinnedFormOf(&form), nullptr);
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinDispatch, GridsTakeTheFaceColourAndSkinnedBarsThatComeLater) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TForm form(nullptr);
    form.SetBounds(20, 20, 360, 260);
    // A grid whose rows all fit: no bar when the form is skinned.
    auto* grid = Add<TFixtureGrid>(&form, &form, Bounds(10, 10, 200, 200));
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    auto* painter = dynamic_cast<TSkinScrollbar*>(skinned->FindPainter(grid));
    ASSERT_NE(painter, nullptr);
    EXPECT_FALSE(painter->VertCover()->Shown());
    const TSkinModel& m = session.Data->Model();
    EXPECT_EQ(grid->FixedColor(), m.ButtonFace);
    // Pixel (100,10) lies in the fixed row, which must now be painted in the skin's face colour.
    EXPECT_EQ(GrabRgb(grid->Handle()).pixel(100, 10), Rgb(m.ButtonFace));

    // Rows added: the bar that appears is drawn from the skin.
    grid->SetRows(100);
    // The repaint reaches DrawSkin, which places any cover not yet shown over the bar that has
    // just appeared.
    grid->Invalidate();
    QApplication::processEvents();
    ASSERT_TRUE(painter->VertCover()->Shown());
    QScrollBar* bar = painter->VertCover()->Bar();
    ASSERT_NE(bar, nullptr);
    // The expected arrow is drawn the way the cover draws it: at the thickness ScrollBarThickness
    // gives, over magenta, and compared at its centre pixel.
    const Integer arrow = GetSystemMetrics(SM_CXHSCROLL);
    const Integer thick = ScrollBarThickness(m.Scrollbar->Image.Height(), arrow);
    TBitmap up(thick, arrow);
    up.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    up.Canvas()->FillRect(TRect(0, 0, thick, arrow));
    DrawSkinFrame(up.Canvas(), TRect(0, 0, thick, arrow), m.Scrollbar->Image, 9, 23, true);
    const QRgb expected = up.Image().pixel(thick / 2, arrow / 2) | 0xFF000000;
    // A magenta centre would mean nothing was drawn, and the comparison below would prove nothing.
    ASSERT_NE(expected, Magenta);
    EXPECT_EQ(GrabRgb(bar).pixel(thick / 2, arrow / 2), expected);

    // Another skin: owned grids take its face colour.
    const int next = k % 5 + 1;
    session.Data->SetSkinFile(QDir(RptFolder()).filePath(QStringLiteral("Skin%1.skn").arg(next)));
    // Turning the skin off and on again applies the newly chosen file.
    session.Data->SetActive(false);
    session.Data->SetActive(true);
    session.Manager()->TimerTick();
    QApplication::processEvents();
    EXPECT_EQ(grid->FixedColor(), session.Data->Model().ButtonFace);
    EXPECT_EQ(GrabRgb(grid->Handle()).pixel(100, 10), Rgb(session.Data->Model().ButtonFace));
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinDispatch, Skin3rdGroupsGiveTheirChildrenRadioAndCheckGlyphsAndEmbeddedBarsCovers) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    // Skin3rd entries map a class name to the kind of painter it gets.
    session.Data->Skin3rd()->Add(QStringLiteral("TRadioChoices=radiogroup"));
    session.Data->Skin3rd()->Add(QStringLiteral("TCheckChoices=checkgroup"));
    session.Data->Skin3rd()->Add(QStringLiteral("TScrollingBox=embedscrollbar"));
    TForm form(nullptr);
    form.SetBounds(20, 20, 480, 300);
    auto* radios = Add<TChoiceBox>(&form, &form, Bounds(10, 10, 200, 90), "TRadioChoices");
    auto* checks = Add<TChoiceBox>(&form, &form, Bounds(220, 10, 200, 90), "TCheckChoices");
    TGlyphCheck* radio[2] = {Add<TGlyphCheck>(radios, &form, Bounds(8, 8, 120, 20)), Add<TGlyphCheck>(radios, &form, Bounds(8, 40, 120, 20))};
    TGlyphCheck* check = Add<TGlyphCheck>(checks, &form, Bounds(8, 8, 120, 20));
    auto* box = Add<TChoiceBox>(&form, &form, Bounds(10, 110, 300, 150), "TScrollingBox");
    auto* memo = Add<TMemo>(box, &form, Bounds(5, 5, 150, 100));
    auto* scroller = Add<TScrollBar>(box, &form, Bounds(170, 5, 17, 100));
    scroller->SetKind(sbVertical);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    const TSkinModel& m = session.Data->Model();
    const TDataSkinButton& b = *m.Buttons;

    for (TGlyphCheck* r : radio) {
      auto* painter = dynamic_cast<TSkinObjImage*>(skinned->FindPainter(r));
      ASSERT_NE(painter, nullptr);
      // Radio glyphs come from a painter of kind 2; the fixture's UseCustomGlyphs is written twice
      // and its transparent colour becomes magenta.
      EXPECT_EQ(painter->Kind(), 2);
      EXPECT_TRUE(r->UseCustom);
      EXPECT_EQ(r->Switches, 2);
      EXPECT_EQ(r->TransparentColor, TColor(0xFF00FF));
      // The six radio cells show frames 1, 2, 1, 2, 3, 4 of the skin's RadioButton image.
      const Integer frames[] = {1, 2, 1, 2, 3, 4};
      for (Integer cell = 0; cell < 6; ++cell)
        EXPECT_TRUE(CellShows(r->Glyphs, cell, b.RadioButton, b.RadioButtonFrame, frames[cell])) << cell;
    }
    auto* checkPainter = dynamic_cast<TSkinObjImage*>(skinned->FindPainter(check));
    ASSERT_NE(checkPainter, nullptr);
    EXPECT_EQ(checkPainter->Kind(), 1);
    EXPECT_TRUE(check->UseCustom);
    // The grey cells show frame 5 only when the skin's check image has 5 frames; otherwise they
    // stay magenta, meaning left empty.
    const Integer grey = b.CheckButtonFrame == 5 ? 5 : 0;
    const Integer checkFrames[] = {1, 2, grey, 1, 2, grey, 3, 4, grey};
    for (Integer cell = 0; cell < 9; ++cell)
      EXPECT_TRUE(CellShows(check->Glyphs, cell, b.CheckButton, b.CheckButtonFrame, checkFrames[cell])) << cell;
    EXPECT_NE(dynamic_cast<TSkinGroupBox*>(skinned->FindPainter(radios)), nullptr);
    EXPECT_NE(dynamic_cast<TSkinGroupBox*>(skinned->FindPainter(checks)), nullptr);
    // The embedding box gets nothing itself; its scrolling children get covers.
    EXPECT_EQ(skinned->FindPainter(box), nullptr);
    EXPECT_NE(dynamic_cast<TSkinScrollbar*>(skinned->FindPainter(memo)), nullptr);
    EXPECT_NE(dynamic_cast<TSkinScControl*>(skinned->FindPainter(scroller)), nullptr);

    // Unskinned, the controls use their own glyphs again.
    session.Manager()->SetTarget(session.Data.get());
    session.Manager()->Post(TSkinManage::cmUnskinAll, 250);
    session.Manager()->TimerTick();
    // After unskinning, the fixtures have UseCustomGlyphs switched off again.
    EXPECT_FALSE(radio[0]->UseCustom);
    EXPECT_FALSE(check->UseCustom);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinDispatch, SpinEditButtonsAreDrawnFromTheSkinsUpDownElement) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 200);
    auto* spin = Add<TSpinEdit>(&form, &form, Bounds(10, 10, 120, 30));
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    auto* painter = dynamic_cast<TSkinEdit*>(skinned->FindPainter(spin));
    ASSERT_NE(painter, nullptr);
    QApplication::processEvents();
    const QImage picture = GrabRgb(spin->Handle());
    ASSERT_NE(painter->UpDown(), nullptr);
    EXPECT_TRUE(painter->UpDown()->Embedded());
    TRect buttons;
    // The buttons rectangle is clipped to the edit inset by 3 pixels, the area the test compares.
    ASSERT_TRUE(IntersectRect(buttons, spin->ButtonsRect(), TRect(3, 3, spin->Width() - 3, spin->Height() - 3)));
    // What the buttons must look like: white under both halves in their normal frames.
    const Integer w = buttons.Width(), h = buttons.Height();
    TBitmap expected(w, h);
    expected.Canvas()->Brush()->SetColor(clWhite);
    expected.Canvas()->FillRect(TRect(0, 0, w, h));
    // The expected buttons are the top and bottom halves drawn over white with the same routine
    // the painter uses.
    DrawUpDownButton(expected.Canvas(), TRect(0, 0, w, h / 2), session.Data->Model(), false, 0, 1);
    DrawUpDownButton(expected.Canvas(), TRect(0, h / 2, w, h), session.Data->Model(), false, 1, 1);
    const QImage want = expected.Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.copy(buttons.Left, buttons.Top, w, h), want);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinDispatch, CheckBoxFramesOfTwelveFrameImagesDataFieldsAndTheRightButtonLayout) {
  // Twelve frames in twelve colours, so that the frame shown is read off one pixel.
  auto colourOf = [](Integer Frame) { return TColor(0x101010 * Frame + 0x000040); };
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    TSkinSession session(k);
    TDataSkinButton& b = *session.Data->Model().Buttons;
    TBitmap twelve(12 * 13, 13);
    for (Integer f = 1; f <= 12; ++f) {
      twelve.Canvas()->Brush()->SetColor(colourOf(f));
      twelve.Canvas()->FillRect(Bounds((f - 1) * 13, 0, 13, 13));
    }
    b.CheckButton.Assign(&twelve);
    b.CheckButtonFrame = 12;
    TForm form(nullptr);
    form.SetBounds(20, 20, 360, 320);
    struct Case { TCheckBoxState State; bool Enabled; Integer Frame; };
    // Enabled boxes show frame 1 unchecked, 5 checked and 9 grayed; disabled boxes show the frame
    // three further on.
    const Case cases[] = {{cbUnchecked, true, 1}, {cbChecked, true, 5}, {cbGrayed, true, 9},
                          {cbUnchecked, false, 4}, {cbChecked, false, 8}, {cbGrayed, false, 12}};
    std::vector<TCheckBox*> boxes;
    for (const Case& c : cases) {
      auto* box = Add<TCheckBox>(&form, &form, Bounds(10, 10 + 30 * Integer(boxes.size()), 150, 22));
      box->SetAllowGrayed(true);
      box->SetState(c.State);
      box->SetEnabled(c.Enabled);
      boxes.push_back(box);
    }
    auto* field = Add<TFieldCheck>(&form, &form, Bounds(180, 10, 150, 22));
    auto* right = Add<TCheckBox>(&form, &form, Bounds(180, 50, 150, 22));
    right->SetAlignment(taLeftJustify);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    // The pixel is read mid-height, 6 pixels from the box's left edge, where the glyph lies.
    auto boxPixel = [](TCheckBox* Box, int X) { return GrabRgb(Box->Handle()).pixel(X, Box->Height() / 2); };
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxPixel(boxes[i], 6), Rgb(colourOf(cases[i].Frame))) << i;
    // The box of a right-button layout ends at the right edge.
    EXPECT_EQ(boxPixel(right, right->Width() - 7), Rgb(colourOf(1)));
    EXPECT_NE(boxPixel(right, 6), Rgb(colourOf(1)));

    // A data-aware box shows the state last set by BM_SETCHECK, whatever its State reads.
    field->Perform(BM_SETCHECK, BST_INDETERMINATE);
    EXPECT_EQ(boxPixel(field, 6), Rgb(colourOf(9)));
    field->SetState(cbChecked);
    EXPECT_EQ(boxPixel(field, 6), Rgb(colourOf(9)));
    // A box that is not data-aware follows SetState, so checking it shows frame 5.
    boxes[0]->SetState(cbChecked);
    EXPECT_EQ(boxPixel(boxes[0], 6), Rgb(colourOf(5)));
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinDispatch, ARadioGroupTakesRadioPaintersOnTheRadioButtonSwitchAndItsFrameOnEitherSwitch) {
  struct Case { bool radioButtons, panels; };
  // All four combinations of the radio-button and panel switches are tried.
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << c.radioButtons << " " << c.panels);
    TSkinSession session(1);
    TSkinControlTypes types = session.Data->SkinControls();
    if (!c.radioButtons) types.Exclude(xcRadioButton);
    if (!c.panels) types.Exclude(xcPanel);
    session.Data->SetSkinControls(types);
    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 200);
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    group->SetBounds(10, 10, 200, 120);
    group->SetCaption(QStringLiteral("发放方式"));
    group->Items()->Add(QStringLiteral("现金"));
    group->Items()->Add(QStringLiteral("银行"));
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    auto* frame = dynamic_cast<TSkinGroupBox*>(skinned->FindPainter(group));
    // Without radio painters the group is still a group box, framed where panels are skinned.
    EXPECT_EQ(frame != nullptr, c.radioButtons || c.panels);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(dynamic_cast<TSkinRadioButton*>(skinned->FindPainter(group->Buttons(i))) != nullptr, c.radioButtons) << i;
    QApplication::processEvents();
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinDispatch, ControlsTheFormDoesNotOwnAreDispatchedWhenWindowedInTabOrder) {
  TSkinSession session(1);
  TForm form(nullptr);
  form.SetBounds(20, 20, 300, 200);
  // Placed on the form but owned by nobody: only windowed ones reach a painter, in tab order.
  std::unique_ptr<TButton> late(Add<TButton>(&form, nullptr, Bounds(10, 10, 80, 26)));
  std::unique_ptr<TButton> early(Add<TButton>(&form, nullptr, Bounds(10, 50, 80, 26)));
  std::unique_ptr<TLabel> label(Add<TLabel>(&form, nullptr, Bounds(10, 90, 80, 20)));
  early->SetTabOrder(0);
  std::vector<TControl*> asked;
  session.Data->OnSkinControl = [&](TComponent*, TSkinData*, TWinControl*, TControl* Control, const String&, TComponent*&) {
    if (Control == late.get() || Control == early.get() || Control == label.get()) asked.push_back(Control);
  };
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  // The label is not windowed and is never offered, and the buttons are offered in tab order,
  // early first.
  EXPECT_EQ(asked, (std::vector<TControl*>{early.get(), late.get()}));
  EXPECT_NE(dynamic_cast<TSkinButton*>(skinned->FindPainter(early.get())), nullptr);
  EXPECT_NE(dynamic_cast<TSkinButton*>(skinned->FindPainter(late.get())), nullptr);
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinDispatch, ALabelBecomesTransparentSoThatTheSkinnedFaceShowsAroundItsText) {
  TSkinSession session(1);
  TForm form(nullptr);
  form.SetBounds(20, 20, 300, 200);
  auto* label = Add<TLabel>(&form, &form, Bounds(10, 10, 160, 30));
  label->SetAutoSize(false);
  label->SetColor(clRed);
  label->SetCaption(QStringLiteral("应发"));
  ASSERT_NE(ShowSkinned(&form), nullptr);
  EXPECT_TRUE(label->Transparent());
  QApplication::processEvents();
  // The label's top-left corner is turned into coordinates of the form's top-level window, where
  // the grab is taken.
  const TPoint screen = form.ClientToScreen({label->Left(), label->Top()});
  const QPoint at = form.Handle()->window()->mapFromGlobal(QPoint(screen.X, screen.Y));
  // Right of the text, under the label: the form's skinned face, not the label's colour.
  EXPECT_EQ(GrabRgb(form.Handle()->window()).pixel(at + QPoint(150, 25)), Rgb(session.Data->Model().ButtonFace));
  EXPECT_EQ(session.Exceptions, QStringList());
}

namespace {

// An edit whose window cannot be made.
class TWindowlessEdit : public TEdit {
public:
  using TEdit::TEdit;
  String ClassName() const override { return QStringLiteral("TWindowlessEdit"); }
protected:
  // Making the window always throws, which gives the case where the control can have no window.
  QWidget* CreateWidget(const TCreateParams&, QWidget*) override { throw Exception(QStringLiteral("no window")); }
};

}  // namespace

TEST(SkinDispatch, AWindowedControlGetsItsWindowBeforeItsPainterAndIsSkippedWhenItCannotHaveOne) {
  struct Case { const char* name; bool windowMade; };
  for (const Case& c : {Case{"edit", true}, Case{"edit without a window", false}}) {
    SCOPED_TRACE(c.name);
    TSkinSession session(1);
    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 200);
    // The edit is the form's, on a panel not (yet) placed on any window: nothing made its window.
    auto* panel = new TPanel(&form);
    panel->SetBounds(10, 10, 200, 100);
    TEdit* edit = c.windowMade ? new TEdit(&form) : new TWindowlessEdit(&form);
    edit->SetParent(panel);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    // Skinning makes the window before attaching a painter. When making it throws, the edit is
    // skipped without recording an exception.
    EXPECT_EQ(edit->HandleAllocated(), c.windowMade);
    EXPECT_EQ(dynamic_cast<TSkinEdit*>(skinned->FindPainter(edit)) != nullptr, c.windowMade);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinDispatch, AControlTaggedDisableTagGetsNothingWhileTheControlsOnItAreDispatched) {
  // The tagged panel is owned by the form or by nobody; so is the button placed on it.
  struct Case { bool panelOwned, buttonOwned; };
  for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << c.panelOwned << " " << c.buttonOwned);
    TSkinSession session(1);
    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 200);
    // An unowned panel or button is held in a unique_ptr so that it is still freed.
    auto* panel = Add<TPanel>(&form, c.panelOwned ? &form : nullptr, Bounds(10, 10, 200, 120));
    std::unique_ptr<TPanel> unownedPanel(c.panelOwned ? nullptr : panel);
    panel->SetTag(session.Data->DisableTag());
    auto* button = Add<TButton>(panel, c.buttonOwned ? &form : nullptr, Bounds(10, 10, 80, 26));
    std::unique_ptr<TButton> unownedButton(c.buttonOwned ? nullptr : button);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    // The tagged panel gets no painter, but the button on it is still dispatched.
    EXPECT_EQ(skinned->FindPainter(panel), nullptr);
    EXPECT_NE(dynamic_cast<TSkinButton*>(skinned->FindPainter(button)), nullptr);
    // The unowned button is freed here, while its panel still exists.
    unownedButton.reset();
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinDispatch, PopupMenusOwnedByAWalkedContainerAreDrawnByTheForm) {
  struct Case { bool panelSkinned; bool tagged; bool drawn; };
  // The popup's items are drawn only when its owning panel is walked (not tagged) and the popup
  // itself is not tagged.
  for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.panelSkinned << " " << c.tagged);
    TSkinSession session(1);
    const Integer disableTag = session.Data->DisableTag();
    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 200);
    auto* panel = Add<TPanel>(&form, &form, Bounds(10, 10, 200, 120));
    if (!c.panelSkinned) panel->SetTag(disableTag);
    auto* popup = new TPopupMenu(panel);
    popup->SetTag(c.tagged ? disableTag : 0);
    auto* item = new TMenuItem(&form);
    item->SetCaption(QStringLiteral("复制"));
    popup->Items()->Add(item);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->MenuOfDrawnItem(item), c.drawn ? popup : nullptr);
    // While the form draws the items, it also sets their OnMeasureItem.
    EXPECT_EQ(bool(item->OnMeasureItem), c.drawn);
    // Unskinned, the form draws the items no longer and gives their measuring back.
    session.Manager()->SetTarget(session.Data.get());
    session.Manager()->Post(TSkinManage::cmUnskinAll, 250);
    session.Manager()->TimerTick();
    EXPECT_FALSE(bool(item->OnMeasureItem));
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinDispatch, ASkin3rdEditIsPaintedOnlyWhenItsWindowIsLargerThanItsClientArea) {
  struct Case { TBorderStyle border; bool scrollBar; bool painted; };
  // The edit kind is applied only when a border or a scroll bar makes the window larger than its
  // client area; a borderless grid without rows gets nothing.
  for (const Case& c : {Case{bsNone, false, false}, Case{bsSingle, false, true}, Case{bsNone, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.border << " " << c.scrollBar);
    TSkinSession session(1);
    session.Data->Skin3rd()->Add(QStringLiteral("TFixtureGrid=edit"));
    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 200);
    auto* box = Add<TFixtureGrid>(&form, &form, Bounds(10, 10, 200, 100));
    box->SetBorderStyle(c.border);
    if (c.scrollBar) box->SetRows(100);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(dynamic_cast<TSkinEdit*>(skinned->FindPainter(box)) != nullptr, c.painted);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}

TEST(SkinDispatch, ARemovedPainterLeavesTheListToItsNewOwner) {
  TSkinSession session(1);
  TForm form(nullptr);
  form.SetBounds(20, 20, 300, 200);
  auto* button = Add<TButton>(&form, &form, Bounds(10, 10, 80, 26));
  TSkinForm* skinned = ShowSkinned(&form);
  ASSERT_NE(skinned, nullptr);
  TSkinControl* painter = skinned->FindPainter(button);
  ASSERT_NE(painter, nullptr);
  // RemovePainter hands ownership to the caller and takes the painter out of the list; a second
  // call finds nothing and returns nullptr.
  std::unique_ptr<TSkinControl> removed = skinned->RemovePainter(painter);
  EXPECT_EQ(removed.get(), painter);
  EXPECT_EQ(skinned->FindPainter(button), nullptr);
  EXPECT_EQ(skinned->RemovePainter(painter), nullptr);
  // The caller detaches the removed painter before freeing it, since the form no longer will.
  removed->Detach();
  removed.reset();
  // The form unskins without the painter it gave away (a second free shows under the sanitizer).
  session.Manager()->SetTarget(session.Data.get());
  session.Manager()->Post(TSkinManage::cmUnskinAll, 250);
  session.Manager()->TimerTick();
  EXPECT_EQ(session.Manager()->SkinnedFormOf(&form), nullptr);
  EXPECT_EQ(session.Exceptions, QStringList());
}

TEST(SkinDispatch, ComboBoxesAndSpeedButtonsTakeTheirPaintersWithoutTheSkinsImagesAndDrawThemselves) {
  struct Case {
    const char* Name;
    std::function<TControl*(TForm&)> Make;
    std::function<void(TSkinModel&)> Strip;
    const char* Painter;
  } cases[] = {
      {"combo box without the composed image",
       [](TForm& F) -> TControl* {
         auto* combo = Add<TComboBox>(&F, &F, Bounds(10, 10, 160, 24));
         combo->SetText(QStringLiteral("现金"));
         return combo;
       },
       [](TSkinModel& M) { M.ComboButton.reset(); }, "TSkinComBox"},
      {"speed button without the button image",
       [](TForm& F) -> TControl* {
         auto* button = Add<TSpeedButton>(&F, &F, Bounds(10, 10, 80, 26));
         button->SetCaption(QStringLiteral("确定"));
         return button;
       },
       [](TSkinModel& M) { M.Buttons->Image.SetImage(QImage()); }, "TSkinSpeedButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TSkinSession session(1);
    c.Strip(session.Data->Model());
    TForm form(nullptr);
    form.SetBounds(20, 20, 300, 200);
    TControl* control = c.Make(form);
    TSkinForm* skinned = ShowSkinned(&form);
    ASSERT_NE(skinned, nullptr);
    const TSkinControl* painter = skinned->FindPainter(control);
    EXPECT_EQ(painter ? painter->ClassName() : String(), QString::fromLatin1(c.Painter));
    // The control shows its own drawing, not an empty patch.
    const QImage shot = GrabRgb(form.Handle());
    const TRect client = form.ClientRectInWindow();
    QSet<QRgb> colours;
    // More than two colours inside a 2-pixel inset show that the control drew its own content
    // instead of leaving a flat patch.
    for (int y = 2; y < control->Height() - 2; ++y)
      for (int x = 2; x < control->Width() - 2; ++x) colours.insert(shot.pixel(client.Left + control->Left() + x, client.Top + control->Top() + y));
    EXPECT_GT(colours.size(), 2);
    EXPECT_EQ(session.Exceptions, QStringList());
  }
}
