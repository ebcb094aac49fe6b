// What the data-aware edit paints itself: the image at its left and the mark of an empty
// required value; and the height it takes from its font and image.
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"

using dbedits::TPayTableForm;

namespace {

// Three 8 x 8 images: red, green, blue.
void FillImages(TImageList& Images) {
  Images.SetSize(8, 8);
  for (TColor color : {clRed, clLime, clBlue}) {
    TBitmap bitmap;
    bitmap.SetSize(8, 8);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(TRect(0, 0, 8, 8));
    Images.AddMasked(&bitmap, clFuchsia);
  }
}

// An unbound edit on the form showing Images at its left.
template <class Edit>
Edit* PlaceWithImages(TPayTableForm& F, TImageList* Images) {
  auto* edit = new Edit(F.Form);
  edit->SetParent(F.Form);
  edit->SetBounds(0, 30, 150, 21);
  edit->SetImages(Images);
  return edit;
}

QColor PixelAt(TWinControl* Control, TPoint P) {
  const TRect c = Control->ClientRectInWindow();
  return Control->Handle()->grab().toImage().pixelColor(P.X + c.Left, P.Y + c.Top);
}

// Whether the edit shows red pixels: nothing else in it is red but the dotted mark.
bool ShowsRequiredMark(TCustomDBEditX* Edit) {
  const QImage image = Edit->Handle()->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(Qt::red)) return true;
  return false;
}

}  // namespace

TEST(DBEditX, TheImageAtTheLeftShowsTheValuesIndexOrTheHandlersChoice) {
  TPayTableForm f;
  TImageList images(f.Form);
  FillImages(images);
  auto* edit = PlaceWithImages<TDBNumberEditX>(f, &images);
  edit->SetFocus();
  EXPECT_EQ(edit->EditImage()->ImageIndex(), -1);
  EXPECT_GE(edit->TextAreaRect().Left, images.Width() + 4) << "the text starts right of the image";
  dbedits::Type(edit, "2");
  EXPECT_EQ(edit->EditImage()->ImageIndex(), 2) << "a number names its image";
  const TRect area = edit->ImageArea();
  const TPoint middle((area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2);
  EXPECT_EQ(PixelAt(edit, middle), QColor(Qt::blue));

  edit->SetOnGetImageIndex([](TObject*, Integer& ImageIndex) { ImageIndex = 1; });
  dbedits::Type(edit, "\b0");
  EXPECT_EQ(edit->EditImage()->ImageIndex(), 1);
  EXPECT_EQ(PixelAt(edit, middle), QColor(Qt::green));
}

TEST(DBEditX, AnEmptyRequiredValueIsMarkedWhileTheRecordIsEdited) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("note");
  f.Field("note")->SetRequired(true);
  edit->SetHighlightRequired(true);
  f.Query.Next();  // the second row has no note
  EXPECT_FALSE(ShowsRequiredMark(edit)) << "browsing";
  edit->SetFocus();
  dbedits::Type(edit, "x\b");
  ASSERT_EQ(f.Query.State(), dsEdit);
  EXPECT_TRUE(ShowsRequiredMark(edit));
  dbedits::Type(edit, "y");
  f.Query.UpdateRecord();
  EXPECT_FALSE(ShowsRequiredMark(edit)) << "a value";

  bool asked = false;
  edit->OnCheckDrawRequiredState = [&](TObject*, bool& DrawState) {
    asked = true;
    DrawState = true;
  };
  EXPECT_TRUE(ShowsRequiredMark(edit));
  EXPECT_TRUE(asked);
}

TEST(DBEditX, TheHeightFollowsTheFontAndATallerImage) {
  TPayTableForm f;
  auto* edit = f.Place<TDBEditX>("name");
  const Integer height = edit->Height();
  edit->Font()->SetSize(edit->Font()->Size() * 2);
  EXPECT_GT(edit->Height(), height);
  edit->Font()->SetSize(edit->Font()->Size() / 2);
  EXPECT_EQ(edit->Height(), height);

  TImageList tall(f.Form);
  tall.SetSize(8, height * 2);
  edit->SetImages(&tall);
  EXPECT_GT(edit->Height(), height * 2);
  edit->EditImage()->SetUseImageHeight(false);
  EXPECT_EQ(edit->Height(), height);
  edit->SetAutoSize(false);
  edit->SetHeight(40);
  edit->Font()->SetSize(edit->Font()->Size() + 4);
  EXPECT_EQ(edit->Height(), 40);
}

TEST(DBEditX, PressesOverTheImageOrADisabledButtonLeaveTheCaretWhereItIsAndTheArrowShowsThere) {
  TPayTableForm f;
  TImageList images(f.Form);
  FillImages(images);
  auto* edit = new TDBEditX(f.Form);
  edit->SetParent(f.Form);
  edit->SetBounds(0, 30, 150, 21);
  edit->SetImages(&images);
  edit->EditButton()->SetVisible(true);
  edit->EditButton()->SetEnabled(false);
  edit->SetText(QStringLiteral("1234567890"));
  edit->SetFocus();
  const TRect image = edit->ImageArea();
  struct Case { const char* name; TPoint point; };
  for (const Case& c : {Case{"image", TPoint((image.Left + image.Right) / 2, image.Top + image.Height() / 2)},
                        Case{"disabled button", dbedits::MiddleOf(edit->ButtonControl(0))}}) {
    SCOPED_TRACE(c.name);
    edit->SetSelStart(4);
    // A double click: press, release, the second press, release.
    dbedits::Click(edit, c.point);
    dbedits::MouseEvent(edit, QEvent::MouseButtonDblClick, c.point);
    dbedits::MouseEvent(edit, QEvent::MouseButtonRelease, c.point, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(edit->SelStart(), 4);
    EXPECT_EQ(edit->SelLength(), 0);
    SetCursorPos(edit->ClientToScreen(c.point));
    dbedits::MouseEvent(edit, QEvent::MouseMove, c.point, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(CursorShape(), crArrow);
    EXPECT_EQ(edit->Handle()->cursor().shape(), Qt::ArrowCursor);
  }
  // Over the text the edit asks for no shape of its own.
  const TPoint inText(edit->TextAreaRect().Left + 2, 10);
  SetCursorPos(edit->ClientToScreen(inText));
  dbedits::MouseEvent(edit, QEvent::MouseMove, inText, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(CursorShape(), crDefault);
  EXPECT_EQ(f.Exceptions, QStringList());
}

// The edit's own drawing is in client coordinates; its window has a sunken border, so the
// image, the mark and the flat look's separator line must stand inside that border.
TEST(DBEditX, TheImageTheMarkAndTheSeparatorLineStandInsideTheBorder) {
  TPayTableForm f;
  TImageList images(f.Form);
  FillImages(images);
  auto* edit = PlaceWithImages<TDBEditX>(f, &images);
  edit->EditImage()->SetImageIndex(2);
  edit->SetHighlightRequired(true);
  edit->SetFlat(true);
  edit->SetAlwaysShowBorder(true);
  edit->EditButton()->SetVisible(true);
  const TRect client = edit->ClientRectInWindow();
  ASSERT_GT(client.Left, 0) << "the window has a border";
  const QImage window = edit->Handle()->grab().toImage();
  // Bounds, in client coordinates, of the window's pixels of one colour.
  auto boundsOf = [&](const QColor& Color) {
    TRect found(window.width(), window.height(), -1, -1);
    for (int y = 0; y < window.height(); ++y)
      for (int x = 0; x < window.width(); ++x)
        if (window.pixelColor(x, y) == Color)
          found = TRect(std::min(found.Left, x - client.Left), std::min(found.Top, y - client.Top),
                        std::max(found.Right, x - client.Left + 1), std::max(found.Bottom, y - client.Top + 1));
    return found;
  };

  TRect imageRoom = edit->ImageArea();
  InflateRect(imageRoom, -2, -1);
  const TRect image = Bounds(imageRoom.Left + (imageRoom.Width() - 8) / 2, imageRoom.Top + (imageRoom.Height() - 8) / 2, 8, 8);
  EXPECT_EQ(boundsOf(QColor(Qt::blue)), image);

  // The dotted mark lies on the client's last row, from 2 pixels into the text area to 3
  // before its end (the dots may leave the last pixel or two out).
  const TRect text = edit->TextAreaRect();
  const TRect mark = boundsOf(QColor(Qt::red));
  EXPECT_EQ(mark.Top, edit->ClientHeight() - 1);
  EXPECT_EQ(mark.Bottom, edit->ClientHeight());
  EXPECT_EQ(mark.Left, text.Left + 2);
  EXPECT_LE(mark.Right, text.Right - 3);
  EXPECT_GE(mark.Right, text.Right - 5);

  // The separator line stands right at the button's left.
  const TShape* line = edit->ButtonLine(0);
  ASSERT_TRUE(line->Visible());
  ASSERT_EQ(line->Left() + 1, edit->ButtonControl(0)->Left());
  const int middle = client.Top + line->Top() + line->Height() / 2;
  EXPECT_EQ(QColorToColor(window.pixelColor(client.Left + line->Left(), middle)), ColorToRGB(clBtnFace));
  EXPECT_EQ(QColorToColor(window.pixelColor(client.Left + line->Left() - 2, middle)), ColorToRGB(edit->Color()));
}
