// The text a data-aware edit paints itself while it is not being typed in: where its ink
// falls for each alignment and reading order, its colour when disabled, and the text a copy
// painted for another record shows.
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"

using dbedits::ClientImage;
using dbedits::InkColumns;
using dbedits::TPayTableForm;

namespace {

// The darkest grey level of Area: the text's colour at the heart of its strokes.
int DarkestGray(const QImage& Image, const TRect& Area) {
  int darkest = 255;
  for (int x = Area.Left; x < Area.Right; ++x)
    for (int y = Area.Top; y < Area.Bottom; ++y) darkest = std::min(darkest, qGray(Image.pixelColor(x, y).rgb()));
  return darkest;
}

enum TSide { sLeft, sRight, sCentre };

// Whether the ink of Area stands at Side of it: next to that edge (within what the window
// leaves as its margin) and well away from the other.
void ExpectInkAt(TSide Side, const QImage& Image, const TRect& Area) {
  const auto [first, last] = InkColumns(Image, Area);
  ASSERT_GE(first, 0) << "the text shows";
  ASSERT_LT(last - first, Area.Width() / 2);
  const int leftGap = first - Area.Left, rightGap = Area.Right - 1 - last;
  switch (Side) {
    case sLeft:
      EXPECT_LE(leftGap, 10) << "at the left";
      EXPECT_GT(rightGap, Area.Width() / 3);
      break;
    case sRight:
      EXPECT_LE(rightGap, 10) << "at the right";
      EXPECT_GT(leftGap, Area.Width() / 3);
      break;
    case sCentre: EXPECT_NEAR(leftGap, rightGap, 6) << "in the middle"; break;
  }
}

// Text area less a pixel all round, clear of the window's frame.
TRect InkArea(TCustomDBEditX* Edit) {
  TRect area = Edit->TextAreaRect();
  InflateRect(area, -1, -1);
  return area;
}

// An unbound edit with its drop-down button shown, placed before its window is made.
TDBEditX* PlaceEdit(TPayTableForm& F, TBiDiMode Mode, TAlignment Alignment, const char* Text) {
  auto* edit = new TDBEditX(F.Form);
  edit->SetBiDiMode(Mode);
  edit->SetAlignment(Alignment);
  edit->EditButton()->SetVisible(true);
  edit->SetBounds(0, 30, 150, 21);
  edit->SetParent(F.Form);
  edit->SetText(QString::fromUtf8(Text));
  return edit;
}

// The edit shows one 8 x 8 image of Colour, whatever its value.
void ShowOneColourImage(TDBEditX* Edit, TImageList& Images, TColor Colour) {
  Images.SetSize(8, 8);
  TBitmap square;
  square.SetSize(8, 8);
  square.Canvas()->Brush()->SetColor(Colour);
  square.Canvas()->FillRect(TRect(0, 0, 8, 8));
  Images.AddMasked(&square, clFuchsia);
  Edit->SetImages(&Images);
  Edit->SetOnGetImageIndex([](TObject*, Integer& Index) { Index = 0; });
}

}  // namespace

TEST(DBEditXPaint, UnfocusedTextStandsAsAlignedAndFocusedTextWhereTheWindowPutsIt) {
  struct Case {
    const char* name;
    TBiDiMode mode;
    TAlignment alignment;
    TSide unfocused, focused;
    bool image;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"right-aligned", bdLeftToRight, taRightJustify, sRight, sLeft, false},
           {"right-aligned beside an image", bdLeftToRight, taRightJustify, sRight, sLeft, true},
           {"centred", bdLeftToRight, taCenter, sCentre, sLeft, false},
           {"left-aligned", bdLeftToRight, taLeftJustify, sLeft, sLeft, false},
           {"right to left", bdRightToLeft, taLeftJustify, sRight, sRight, false},
           {"right to left, right-aligned", bdRightToLeft, taRightJustify, sRight, sRight, false},
       }) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    TDBEditX* edit = PlaceEdit(f, c.mode, c.alignment, "12345");
    TImageList images(f.Form);
    if (c.image) ShowOneColourImage(edit, images, clRed);
    const TRect area = edit->TextAreaRect();
    ASSERT_GT(area.Width(), 0);
    ASSERT_EQ(area.Left > 0, c.mode == bdRightToLeft || c.image) << "the button is on the reading order's far side";
    auto expectSide = [&](TSide Side, const char* State) {
      SCOPED_TRACE(State);
      const QImage shown = ClientImage(edit);
      ExpectInkAt(Side, shown, InkArea(edit));
      if (c.image) {
        EXPECT_EQ(shown.pixelColor(area.Left / 2, shown.height() / 2), QColor(Qt::red)) << "the image";
      }
    };
    expectSide(c.unfocused, "unfocused");
    edit->SetFocus();
    ASSERT_TRUE(edit->Focused());
    edit->SetSelStart(0);
    expectSide(c.focused, "focused");
    f.Leave();
    expectSide(c.unfocused, "left again");
  }
}

TEST(DBEditXPaint, ANumberStandsWhereItsReadingOrderPutsItFocusedOrNot) {
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode == bdLeftToRight ? "left to right" : "right to left");
    TPayTableForm f;
    auto* edit = new TDBNumberEditX(f.Form);
    edit->SetBiDiMode(mode);
    edit->SetBounds(0, 30, 150, 21);
    edit->SetParent(f.Form);
    edit->SetValue(Variant(1234.5));
    for (const bool focused : {false, true}) {
      if (focused) {
        edit->SetFocus();
        ASSERT_TRUE(edit->Focused());
        edit->SetSelStart(0);
      }
      SCOPED_TRACE(focused ? "focused" : "unfocused");
      // A number is right-aligned; right to left that is the reading order's end, the left.
      ExpectInkAt(mode == bdLeftToRight ? sRight : sLeft, ClientImage(edit), InkArea(edit));
    }
  }
}

TEST(DBEditXPaint, ADisabledEditPaintsItsTextInTheGreyTextColour) {
  TPayTableForm f;
  TDBEditX* edit = PlaceEdit(f, bdLeftToRight, taRightJustify, "8888");
  const int enabled = DarkestGray(ClientImage(edit), InkArea(edit));
  EXPECT_LT(enabled, 40) << "window text";
  edit->SetEnabled(false);
  const QImage disabled = ClientImage(edit);
  EXPECT_GE(InkColumns(disabled, InkArea(edit)).first, 0) << "the text still shows";
  EXPECT_NEAR(DarkestGray(disabled, InkArea(edit)), qGray(ColorToQColor(clGrayText).rgb()), 12);
}

TEST(DBEditXPaint, APasswordShowsAsManyPasswordCharactersAsItHasCharacters) {
  TPayTableForm f;
  auto* edit = new TDBNumberEditX(f.Form);
  edit->SetPasswordChar(u'*');
  edit->SetBounds(0, 30, 150, 21);
  edit->SetParent(f.Form);
  edit->SetValue(Variant(1234.0));
  auto* shown = new TDBEditX(f.Form);
  shown->SetBounds(0, 90, 150, 21);
  shown->SetParent(f.Form);
  shown->SetAlignment(taRightJustify);
  shown->SetText(QStringLiteral("****"));
  // The stars the edit paints stand as the same stars typed into a plain edit stand.
  const auto [first, last] = InkColumns(ClientImage(edit), InkArea(edit));
  const auto [starsFirst, starsLast] = InkColumns(ClientImage(shown), InkArea(shown));
  ASSERT_GE(first, 0);
  EXPECT_EQ(last - first, starsLast - starsFirst);
  // A character beyond the basic plane is one character, so one star.
  auto* wide = new TDBEditX(f.Form);
  wide->SetPasswordChar(u'*');
  wide->SetAlignment(taRightJustify);
  wide->SetBounds(0, 150, 150, 21);
  wide->SetParent(f.Form);
  wide->SetText(QString::fromUtf8("\xF0\xA0\x80\x80\xF0\xA0\x80\x81"));
  shown->SetText(QStringLiteral("**"));
  const auto [wideFirst, wideLast] = InkColumns(ClientImage(wide), InkArea(wide));
  const auto [twoFirst, twoLast] = InkColumns(ClientImage(shown), InkArea(shown));
  ASSERT_GE(wideFirst, 0);
  EXPECT_EQ(wideLast - wideFirst, twoLast - twoFirst);
}

// A copy painted for another record (the data set moved without telling its controls)
// shows what the edit itself shows once it follows the data set there.
TEST(DBEditXPaint, ACopyPaintedForAnotherRecordShowsThatRecordsText) {
  struct Case {
    const char* name;
    std::function<TCustomDBEditX*(TPayTableForm&)> place;
  };
  const std::initializer_list<Case> cases{
      {"upper-cased text",
       [](TPayTableForm& F) {
         auto* edit = F.Place<TDBEditX>("name");
         edit->SetCharCase(ecUpperCase);
         return edit;
       }},
      {"date", [](TPayTableForm& F) { return F.Place<TDBDateTimeEditX>("day"); }},
      {"key-mode combo box",
       [](TPayTableForm& F) {
         auto* combo = F.Place<TDBComboBoxX>("flag");
         combo->Items()->SetText(QStringLiteral("是\n否"));
         combo->KeyItems()->SetText(QStringLiteral("Y\nx"));
         return combo;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    f.Query.Last();
    TCustomDBEditX* edit = c.place(f);
    edit->SetAlignment(taRightJustify);
    const QImage before = ClientImage(edit);
    f.Query.DisableControls();
    f.Query.First();
    TControlState state = edit->ControlState();
    state.Include(csPaintCopy);
    edit->SetControlState(state);
    const QImage copy = ClientImage(edit);
    state.Exclude(csPaintCopy);
    edit->SetControlState(state);
    f.Query.EnableControls();
    const QImage following = ClientImage(edit);
    ASSERT_FALSE(before == following) << "the two records show apart";
    EXPECT_TRUE(copy == following);
  }
}

// A copy painted onto another canvas (a row of a grid of records) gets no window panel: a
// thin border's frame line is the edit's own to draw there.
TEST(DBEditXPaint, ACopyPaintedOntoAnotherCanvasDrawsAThinBordersFrameLine) {
  TPayTableForm f;
  TDBEditX* edit = PlaceEdit(f, bdLeftToRight, taRightJustify, "12345");
  edit->SetCtl3D(false);
  const int w = edit->ClientWidth(), h = edit->ClientHeight();
  TBitmap copy;
  copy.SetSize(w, h);
  copy.Canvas()->Brush()->SetColor(clLime);
  copy.Canvas()->FillRect(TRect(0, 0, w, h));
  TControlState state = edit->ControlState();
  state.Include(csPaintCopy);
  edit->SetControlState(state);
  edit->Perform(WM_PAINT, WPARAM(copy.Canvas()));
  state.Exclude(csPaintCopy);
  edit->SetControlState(state);
  const QImage image = copy.Image();
  const QColor frame = ColorToQColor(clWindowFrame);
  for (const QPoint p : {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2)})
    EXPECT_EQ(image.pixelColor(p), frame) << p.x() << "," << p.y();
  EXPECT_EQ(image.pixelColor(w / 4, 1), ColorToQColor(clWindow)) << "the background inside the line";
  EXPECT_GE(InkColumns(image, InkArea(edit)).first, 0) << "the text";
}

TEST(DBEditXPaint, ADesignedEditWithoutDataShowsItsName) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  edit->SetName(QStringLiteral("EditName"));
  f.Query.Close();
  ASSERT_TRUE(edit->EditText().isEmpty());
  EXPECT_LT(InkColumns(ClientImage(edit), InkArea(edit)).first, 0) << "running, an empty edit";
  edit->SetDesigning(true);
  EXPECT_GE(InkColumns(ClientImage(edit), InkArea(edit)).first, 0) << "designing, its name";
}

// A copy the edit paints itself puts a left-aligned text where the window would: after the
// image, not under it.
TEST(DBEditXPaint, ALeftAlignedCopyShowsItsTextAfterTheImageAsTheWindowDoes) {
  TPayTableForm f;
  TDBEditX* edit = PlaceEdit(f, bdLeftToRight, taLeftJustify, "12345");
  TImageList images(f.Form);
  ShowOneColourImage(edit, images, clWhite);
  const auto shown = InkColumns(ClientImage(edit), InkArea(edit));
  TControlState state = edit->ControlState();
  state.Include(csPaintCopy);
  edit->SetControlState(state);
  const auto copy = InkColumns(ClientImage(edit), InkArea(edit));
  state.Exclude(csPaintCopy);
  edit->SetControlState(state);
  ASSERT_GE(shown.first, 0);
  EXPECT_NEAR(copy.first, shown.first, 2);
  EXPECT_NEAR(copy.second, shown.second, 2);
}

// While the window shows its text, it paints in two layers: frame and background first, then,
// over the image and the required mark the edit puts on them, its text with its selection.
TEST(DBEditXPaint, TheWindowsTextGoesOverThePanelThatCarriesImageAndMark) {
  TPayTableForm f;
  TDBEditX* edit = PlaceEdit(f, bdLeftToRight, taLeftJustify, "88888888");
  TImageList images(f.Form);
  ShowOneColourImage(edit, images, clLime);
  edit->SetHighlightRequired(true);
  edit->OnCheckDrawRequiredState = [](TObject*, bool& DrawState) { DrawState = true; };
  edit->SetFocus();
  ASSERT_TRUE(edit->Focused());
  dbedits::PressKey(edit, Qt::Key_A, QString(), Qt::ControlModifier);
  ASSERT_EQ(edit->SelLength(), 8);
  const QImage shown = ClientImage(edit);
  const TRect area = edit->TextAreaRect();
  const int bottom = shown.height() - 1, middle = shown.height() / 2;
  EXPECT_EQ(shown.pixelColor(area.Left / 2, middle), QColor(Qt::green)) << "the image";
  int red = 0, highlight = 0;
  for (int x = area.Left + 2; x < area.Right - 3; ++x) {
    red += shown.pixelColor(x, bottom) == QColor(Qt::red);
    highlight += shown.pixelColor(x, middle).hsvSaturation() > 100;  // the selection's colour, not grey
  }
  EXPECT_GT(red, 10) << "the mark";
  EXPECT_GT(highlight, 10) << "the selected text";
  EXPECT_EQ(shown.pixelColor(area.Right - 4, middle), ColorToQColor(clWindow)) << "the background past the text";
}

// A thin border (single, not sunken) is a line of the window-frame colour at the edge of the
// client area, whether the window paints the text or the edit does; button and image stand
// inside it.
TEST(DBEditXPaint, AThinBorderIsAWindowFrameLineInsideTheClientArea) {
  for (const TAlignment alignment : {taLeftJustify, taRightJustify}) {
    SCOPED_TRACE(alignment == taLeftJustify ? "left-aligned" : "right-aligned");
    TPayTableForm f;
    TDBEditX* edit = PlaceEdit(f, bdLeftToRight, alignment, "12345");
    TImageList images(f.Form);
    ShowOneColourImage(edit, images, clLime);
    edit->SetCtl3D(false);
    for (const bool focused : {false, true}) {
      SCOPED_TRACE(focused ? "focused" : "unfocused");
      if (focused) edit->SetFocus();
      ASSERT_EQ(edit->Focused(), focused);
      EXPECT_EQ(edit->ClientRectInWindow(), TRect(0, 0, edit->Width(), edit->Height()));
      const QImage shown = ClientImage(edit);
      const QColor frame = ColorToQColor(clWindowFrame);
      const int w = shown.width(), h = shown.height();
      const int image = edit->ImageArea().Width() / 2;
      for (const QPoint p : {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2),
                             QPoint(image, 0), QPoint(image, h - 1)})
        EXPECT_EQ(shown.pixelColor(p), frame) << p.x() << "," << p.y();
      EXPECT_EQ(shown.pixelColor(image, h / 2), QColor(Qt::green)) << "the image";
      EXPECT_EQ(shown.pixelColor(w / 2, 1), ColorToQColor(clWindow)) << "the background inside the line";
      const TEditButtonControlX* button = edit->ButtonControl(0);
      EXPECT_EQ(button->Left() + button->Width(), w - 1);
      EXPECT_EQ(button->Top(), 1);
    }
  }
}
