/*
 * Tests the print preview in three layers. TPrinterPreview is the recorder that a print job draws
 * pages into. TPreviewBox shows those pages with zoom, scrolling, click, drag and wheel handling,
 * and replays them to a printer. TPreviewFormX is the window around the box, with its buttons,
 * status line, keys and the shared recorder. The helpers send window messages straight to controls
 * through Perform, record numbered pages, and swap the global clock and the desktop wheel setting
 * for the length of a test.
 */
#include "gridout/PreviewFormX.h"
#include "platform/print/PrintDialogs.h"
#include "platform/print/PrinterDevice.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/testing/TestPaths.h"
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// The point is packed into LPARAM and the key state into WPARAM; Perform delivers the message at
// once, so the test needs no event loop.
void Mouse(TControl& C, Cardinal Msg, Integer X, Integer Y, WPARAM Keys) {
  C.Perform(Msg, Keys, PointToLParam(TPoint(X, Y)));
}

// The signed delta goes into WPARAM's high word as WM_MOUSEWHEEL expects; -120 is one notch turned
// toward the user.
void Wheel(TControl& C, SmallInt Delta) { C.Perform(WM_MOUSEWHEEL, MakeWParam(0, Word(Delta)), 0); }

// Tests that assert exact page sizes run only when this list is empty, because the page size then
// comes from the recorder's built-in default.
bool NoPrinterInstalled() { return PrinterDevices().PrinterNames().isEmpty(); }

// A box on a form of a known size, the way the preview window holds it.
struct BoxOnForm {
  TForm Form{nullptr};
  TPreviewBox* Box = new TPreviewBox(&Form);
  BoxOnForm(Integer W, Integer H) {
    // The form is made larger than the box so the box fits inside it at exactly W by H.
    Form.SetBounds(0, 0, W + 40, H + 60);
    Box->SetBounds(0, 0, W, H);
    Box->SetParent(&Form);
  }
};

// Records Pages pages, each carrying "第 n 页".
void Record(TVirtualPrinter* Printer, Integer Pages) {
  // BeginDoc opens page 1, so NewPage is called only from page 2 on.
  Printer->BeginDoc();
  for (Integer n = 1; n <= Pages; ++n) {
    if (n > 1) Printer->NewPage();
    TCanvas* c = Printer->GetCanvas();
    c->Font()->SetName(QStringLiteral("Noto Sans CJK SC"));
    c->Font()->SetSize(20);
    // Each page gets text that the PDF test searches for and a horizontal line from x 300 to x
    // 3000.
    c->TextOut(300, 300, QStringLiteral("第 %1 页").arg(n));
    c->MoveTo(300, 600);
    c->LineTo(3000, 600);
  }
  Printer->EndDoc();
}

struct ManualClock {
  TManualClock Clock;
  // While this object lives, the time seen through TClock moves only when the test calls Advance;
  // the destructor clears the override.
  ManualClock() { TClock::SetCurrent(&Clock); }
  ~ManualClock() { TClock::SetCurrent(nullptr); }
};

QString RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  // A timeout after 60 seconds or a nonzero exit gives an empty string, so a failed tool shows up
  // as a failed text check.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The desktop's wheel lines set to Lines while it lives, so that a test counts a turn's lines
// whatever the desktop says.
class TWheelLinesSetting {
public:
  // The current setting is saved before it is changed, so the destructor can put it back.
  explicit TWheelLinesSetting(int Lines) : FBefore(QApplication::wheelScrollLines()) {
    QApplication::setWheelScrollLines(Lines);
  }
  ~TWheelLinesSetting() { QApplication::setWheelScrollLines(FBefore); }

private:
  int FBefore;
};

}  // namespace

TEST(PrinterPreview, PageCountsFollowTheRecordingAndANewDocumentDiscardsTheOld) {
  BoxOnForm f(600, 500);
  TPrinterPreview* p = f.Box->Preview();
  std::vector<Integer> counts;
  // The handler records the page count at each notification, and the expected list below is
  // checked against those counts in order.
  f.Box->OnPrinterPreviewChanged = [&](TObject*) { counts.push_back(f.Box->PageCount()); };
  p->BeginDoc();
  EXPECT_TRUE(p->GetPrinting());
  p->NewPage();
  p->NewPage();
  // Two NewPage calls after BeginDoc make the page being drawn page 3.
  EXPECT_EQ(p->GetPageNumber(), 3);
  p->EndDoc();
  EXPECT_EQ(counts, (std::vector<Integer>{1, 1, 2, 3}));
  // After EndDoc no page is being drawn, so the page number is -1.
  EXPECT_EQ(p->GetPageNumber(), -1);
  EXPECT_FALSE(p->GetPrinting());

  // Aborting keeps what was recorded; the next document starts from nothing.
  p->BeginDoc();
  p->GetCanvas()->FillRect(TRect(0, 0, 10, 10));
  p->Abort();
  p->EndDoc();
  EXPECT_TRUE(p->GetAborted());
  EXPECT_EQ(f.Box->PageCount(), 1);
  EXPECT_FALSE(p->PageFile(1)->Empty());
  // A new document throws away the aborted one and starts again with one empty page and the
  // aborted flag cleared.
  p->BeginDoc();
  EXPECT_EQ(p->PageFileCount(), 1);
  EXPECT_TRUE(p->PageFile(1)->Empty());
  EXPECT_FALSE(p->GetAborted());
  p->EndDoc();
}

TEST(PrinterPreview, WithoutPrintersReportsA600DpiPageThatTurnsWithTheOrientation) {
  if (!NoPrinterInstalled()) GTEST_SKIP() << "printers are installed";
  TPrinterPreview p;
  // 600 dpi: 4676 px is about 198 mm wide (4676 / 600 * 25.4) and 6744 px is about 285 mm high;
  // the full-page sizes are larger.
  EXPECT_EQ((std::vector<Integer>{p.GetPageWidth(), p.GetPageHeight(), p.GetFullPageWidth(), p.GetFullPageHeight(),
                                  p.GetPixelsPerInchX(), p.GetPixelsPerInchY()}),
            (std::vector<Integer>{4676, 6744, 4936, 7044, 600, 600}));
  p.BeginDoc();
  p.GetCanvas()->Font()->SetSize(10);
  EXPECT_EQ(p.GetCanvas()->Font()->PixelsPerInch(), 600);
  // 10 points at 600 dpi is 10 * 600 / 72 = 83.3 px, given as the negative height -83.
  EXPECT_EQ(p.GetCanvas()->Font()->Height(), -83);
  p.EndDoc();
  p.SetOrientation(poLandscape);
  // In landscape the width and height swap, so the horizontal size is 6744 / 600 * 25.4 = 285.5,
  // truncated to 285 mm.
  EXPECT_EQ((std::vector<Integer>{p.GetPageWidth(), p.GetPageHeight(), p.GetFullPageWidth(), p.HorzSizeMM()}),
            (std::vector<Integer>{6744, 4676, 7044, 285}));
}

TEST(PrinterPreview, AFailureWhileDrawingStillEndsTheDocument) {
  BoxOnForm f(600, 500);
  TPrinterPreview* p = f.Box->Preview();
  // The document object is left while the exception is thrown, and the asserts below expect that
  // to end the document as aborted and keep both pages.
  EXPECT_THROW(
      {
        TVirtualPrinterDocument document(p);
        p->NewPage();
        throw EConvertError(QStringLiteral("drawing failed"));
      },
      EConvertError);
  EXPECT_FALSE(p->GetPrinting());
  EXPECT_TRUE(p->GetAborted());
  EXPECT_EQ(f.Box->PageCount(), 2);
}

TEST(PreviewBox, ZoomSettingsSizeThePage) {
  if (!NoPrinterInstalled()) GTEST_SKIP() << "the table is for the page reported without printers";
  BoxOnForm f(800, 600);
  TPreviewBox* box = f.Box;
  ASSERT_EQ(Screen->PixelsPerInch(), 96);
  struct Case { Byte mode; Integer width, percent; };
  // At 96 dpi and 100% the page is 4676 / 600 * 96 = 748 px wide; each mode scales that width, and
  // the height keeps the page's 285:198 ratio in mm.
  for (const Case& c : std::initializer_list<Case>{
         {0, 3740, 500}, {1, 1496, 200}, {2, 1122, 150}, {3, 748, 100}, {4, 561, 75}, {5, 374, 50}, {6, 187, 25}, {7, 74, 10}}) {
    box->SetScaleMode(c.mode);
    EXPECT_EQ(box->DrawPanel()->Width(), c.width) << int(c.mode);
    EXPECT_EQ(box->DrawPanel()->Height(), c.width * 285 / 198) << int(c.mode);
    EXPECT_EQ(box->ScalePercent(), c.percent);
    // The vertical range is the page height plus 16, which matches the 8-pixel margin on each
    // side.
    EXPECT_EQ(box->ScrollRange(SB_VERT), c.width * 285 / 198 + 16);
  }
  box->SetScaleMode(3);  // 748 + 16 fits the width: centred
  EXPECT_EQ(box->DrawPanel()->Left(), (box->ClientWidth() - 748) / 2);
  box->SetScaleMode(0);  // too wide: at the margin
  EXPECT_EQ(box->DrawPanel()->Left(), 8);

  box->SetScaleMode(8);
  // Fit-to-width leaves room for the 20-pixel margins and the vertical scrollbar, so nothing
  // scrolls sideways.
  const Integer w = 800 - 20 - GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(box->DrawPanel()->Width(), w);
  EXPECT_EQ(box->ScalePercent(), w * 100 / 748);
  EXPECT_EQ(box->ScrollRange(SB_HORZ), 0);

  box->SetScaleMode(9);
  // Full-page mode fits the height: 600 - 16 = 584 px high and 584 * 198 / 285 = 405 px wide.
  EXPECT_EQ(box->DrawPanel()->Height(), 600 - 16);
  EXPECT_EQ(box->DrawPanel()->Width(), 584 * 198 / 285);
  EXPECT_EQ(box->ShadowPanel()->Left(), box->DrawPanel()->Left() + 4);

  // A landscape page in a square box: the width limits it and it sits in the middle.
  BoxOnForm square(600, 600);
  square.Box->Preview()->SetOrientation(poLandscape);
  square.Box->UpdatePageLayout();
  // A 600-pixel box leaves 584 px inside the margins for the landscape width, so the height is 405
  // and the top is (600 - 405) / 2 = 97.
  EXPECT_EQ(square.Box->DrawPanel()->BoundsRect(), TRect(8, 97, 592, 97 + 405));

  // A box of no size lays out without dividing by zero.
  BoxOnForm none(0, 0);
  for (Byte mode : {3, 8, 9}) none.Box->SetScaleMode(mode);
  EXPECT_EQ(none.Box->DrawPanel()->Width(), 0);
}

TEST(PreviewBox, ClickZoomsInAndOutAndDraggingStopsAtTheLimits) {
  BoxOnForm f(600, 500);
  TPreviewBox* box = f.Box;
  Record(box->Preview(), 1);
  TDrawPanel* page = box->DrawPanel();
  // A new box starts in full-page mode, mode 9.
  ASSERT_EQ(box->ScaleMode(), 9);
  Mouse(*page, WM_LBUTTONDOWN, 50, 60, MK_LBUTTON);
  Mouse(*page, WM_LBUTTONUP, 50, 60, 0);
  // A click in full-page mode zooms to mode 2, which is 150%.
  EXPECT_EQ(box->ScaleMode(), 2);
  EXPECT_EQ(box->ScalePercent(), 150);
  box->SetScrollPosition(SB_VERT, 0);
  box->SetScrollPosition(SB_HORZ, 0);

  // Dragging down at the top moves nothing and the origin follows the mouse ...
  Mouse(*page, WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  Mouse(*page, WM_MOUSEMOVE, 90, 150, MK_LBUTTON);
  EXPECT_EQ(page->Cursor(), DragCursor());
  EXPECT_EQ(box->ScrollPosition(SB_VERT), 0);
  // Moving the mouse 10 px left scrolls 10 px right, because the page follows the mouse.
  EXPECT_EQ(box->ScrollPosition(SB_HORZ), 10);
  // The view cannot scroll above 0, so the drag origin is moved to the mouse's y of 150 instead.
  EXPECT_EQ(page->DragOrigin().Y, 150);
  // ... so dragging back up scrolls at once.
  Mouse(*page, WM_MOUSEMOVE, 90 + 10, 140, MK_LBUTTON);
  // Because the origin moved, the first 10 px upward scroll by 10 at once, with no dead distance
  // to win back.
  EXPECT_EQ(box->ScrollPosition(SB_VERT), 10);
  Mouse(*page, WM_LBUTTONUP, 100, 140, 0);
  EXPECT_EQ(page->Cursor(), ZoomCursor());
  EXPECT_EQ(box->ScaleMode(), 2);  // a drag is no click

  Mouse(*page, WM_LBUTTONDOWN, 70, 70, MK_LBUTTON);
  Mouse(*page, WM_LBUTTONUP, 70, 70, 0);
  // A plain click while zoomed goes back to full page.
  EXPECT_EQ(box->ScaleMode(), 9);
}

TEST(PreviewBox, TheWheelTurnsPagesThatFitAndScrollsOthers) {
  const TWheelLinesSetting lines(3);
  BoxOnForm f(600, 500);
  TPreviewBox* box = f.Box;
  Record(box->Preview(), 3);
  std::vector<Integer> seen;
  for (SmallInt delta : {-120, -120, -120, 120, 120, 120}) {
    Wheel(*box, delta);
    seen.push_back(box->PageIndex());
  }
  // Each notch turns one page while the page fits; the index stops at 3 going down and at 1 going
  // up.
  EXPECT_EQ(seen, (std::vector<Integer>{2, 3, 3, 2, 1, 1}));

  box->SetScaleMode(3);
  Wheel(*box, -120);
  EXPECT_EQ(box->PageIndex(), 1);
  // At 100% the page is taller than the view, so a notch scrolls three lines (the wheel setting)
  // of ScrollIncrement and stays on page 1.
  EXPECT_EQ(box->ScrollPosition(SB_VERT), box->ScrollIncrement() * 3);
  box->Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(box->ScrollPosition(SB_VERT), 24 + box->ClientHeight() - box->ScrollIncrement());
}

// Qt joins a fast spin's notches into one event and splits a fine wheel's notch into several:
// each whole turn is one step, however the events carry it.
TEST(PreviewBox, EveryWholeTurnOfTheWheelIsOneStep) {
  const TWheelLinesSetting lines(3);
  struct Case { const char* Name; Integer ScaleMode; std::vector<int> Deltas; Integer Page, Steps; };
  // Deltas add up per whole turn of 120: -240 moves two pages, two -60 move one, a lone -60 moves
  // none, and -360 then +240 goes from page 1 to 4 and back to 2. At 100% the two turns scroll
  // instead, so Steps is 2.
  for (const Case& C : std::initializer_list<Case>{{"two turns down at once", 9, {-240}, 3, 0},
                                                   {"two half turns down", 9, {-60, -60}, 2, 0},
                                                   {"half a turn", 9, {-60}, 1, 0},
                                                   {"three turns down, then two up at once", 9, {-360, 240}, 2, 0},
                                                   {"two turns down at once on a larger page", 3, {-240}, 1, 2}}) {
    BoxOnForm f(600, 500);
    TPreviewBox* box = f.Box;
    Record(box->Preview(), 5);
    box->SetScaleMode(C.ScaleMode);
    // The form is shown and events are processed so the widget is on screen before Qt wheel events
    // are sent to it.
    f.Form.Show();
    QApplication::processEvents();
    QWidget* w = box->Handle();
    for (int delta : C.Deltas) {
      const QPointF at(20, 20);
      QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(w, &e);
    }
    EXPECT_EQ(box->PageIndex(), C.Page) << C.Name;
    // The expected scroll is steps times the increment times the three wheel lines, scaled by the
    // zoom percent.
    EXPECT_EQ(box->ScrollPosition(SB_VERT), C.Steps * box->ScrollIncrement() * 3 * box->ScalePercent() / 100) << C.Name;
  }
}

// One turn scrolls by the desktop's wheel lines, scaled with the zoom.
TEST(PreviewBox, AWheelTurnScrollsTheDesktopsWheelLinesAtTheZoom) {
  struct Case { Integer ScaleMode, Lines, Percent; };
  for (const Case& C : std::initializer_list<Case>{{3, 5, 100}, {2, 2, 150}, {1, 7, 200}}) {
    const TWheelLinesSetting lines(C.Lines);
    BoxOnForm f(600, 500);
    TPreviewBox* box = f.Box;
    Record(box->Preview(), 2);
    box->SetScaleMode(C.ScaleMode);
    f.Form.Show();
    QApplication::processEvents();
    ASSERT_EQ(box->ScalePercent(), C.Percent);
    QWidget* w = box->Handle();
    const QPointF at(20, 20);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    // For example, at 150% with 2 wheel lines one notch scrolls increment * 2 * 150 / 100, which
    // is three increments.
    EXPECT_EQ(box->ScrollPosition(SB_VERT), box->ScrollIncrement() * C.Lines * C.Percent / 100) << C.ScaleMode;
  }
}

TEST(PreviewBox, PrintsTheChosenPagesToThePdfPrinterAndGivesThePrinterBack) {
  BoxOnForm f(600, 500);
  TPreviewBox* box = f.Box;
  Record(box->Preview(), 5);
  moli::testing::ScratchDir dir;
  const QString pdf = dir.File("pages.pdf");
  TPrinter* before = Printer();
  const auto previous = TPrintDialogs::SetAnswer([&](TPrintDialogRequest& R) {
    // While the dialog is open, the global printer is expected to be the preview's own printer
    // object, and the range offered covers all five pages.
    EXPECT_EQ(Printer(), box->Preview()->PrinterObject());
    EXPECT_EQ(std::tie(R.MinPage, R.MaxPage, R.FromPage, R.ToPage), std::make_tuple(1, 5, 1, 5));
    R.PrinterIndex = R.PdfPrinterIndex;
    R.FileName = pdf;
    // Choosing the PDF printer and pages 2 to 3 makes the file the only output, with two pages.
    R.PrintRange = prPageNums;
    R.FromPage = 2;
    R.ToPage = 3;
    return true;
  });
  box->PrintPages();
  // Once printing is done, the global printer must be back to the one from before.
  EXPECT_EQ(Printer(), before);
  EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
  QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // Whitespace is removed because pdftotext may split "第 2 页" at its spaces.
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(text.contains(QStringLiteral("第2页")) && text.contains(QStringLiteral("第3页"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("第1页")) || text.contains(QStringLiteral("第4页")));

  // A printer that cannot start still gives the program's printer back.
  TPrintDialogs::SetAnswer([&](TPrintDialogRequest& R) {
    R.PrinterIndex = R.PdfPrinterIndex;
    // The folder does not exist, so the printer cannot start and an EPrinter is expected.
    R.FileName = dir.File("missing/folder/out.pdf");
    return true;
  });
  EXPECT_THROW(box->PrintPages(), EPrinter);
  EXPECT_EQ(Printer(), before);
  // The earlier dialog answer is put back so later tests get the dialog behaviour they expect.
  TPrintDialogs::SetAnswer(previous);
}

TEST(PreviewFormX, ButtonsAndStatusFollowTheRecording) {
  TPreviewFormX form(nullptr);
  TPrinterPreview* p = form.PreviewEh1->Preview();
  p->SetTitle(QStringLiteral("工资表"));
  p->BeginDoc();
  // While recording, only Stop is enabled; Close, Print and Printer setup wait for EndDoc.
  EXPECT_TRUE(form.tbStop->Enabled());
  EXPECT_FALSE(form.tbClose->Enabled());
  EXPECT_FALSE(form.tbtPrint->Enabled());
  EXPECT_FALSE(form.tbtPrinterSetupDialog->Enabled());
  EXPECT_FALSE(form.Visible());
  p->NewPage();  // the first page is complete: the window opens
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(form.tbtNextPage->Enabled());  // page 2 is still being drawn
  p->NewPage();
  EXPECT_TRUE(form.tbtNextPage->Enabled());
  p->EndDoc();
  EXPECT_FALSE(form.tbStop->Enabled());
  EXPECT_TRUE(form.tbClose->Enabled());
  // Print is enabled with no printers installed because the PDF printer is always listed.
  EXPECT_TRUE(form.tbtPrint->Enabled());  // the PDF printer is always there
  EXPECT_FALSE(form.tbtPrevPage->Enabled());
  // Three pages were recorded and the view is on page 1.
  EXPECT_EQ(form.stbMain->SimpleText(), QStringLiteral("页 1 of 3"));
  EXPECT_EQ(form.Caption(), QStringLiteral("预览 - 工资表"));
  EXPECT_TRUE(form.mniFull->Checked());

  // Printer setup needs a print component and a handler.
  TComponent component(nullptr);
  p->BeginDoc();
  // The setup button is enabled only when the document has a print component and a setup handler;
  // both are set during recording.
  p->SetPendingPrintComponent(&component);
  p->SetSetupHandler([](TObject*) {});
  p->EndDoc();
  EXPECT_TRUE(form.tbtPrinterSetupDialog->Enabled());

  form.mni100->Click();
  // The 100% menu item picks scale mode 3 and moves the menu check mark from Full to it.
  EXPECT_EQ(form.PreviewEh1->ScaleMode(), 3);
  EXPECT_TRUE(form.mni100->Checked());
  EXPECT_FALSE(form.mniFull->Checked());
}

TEST(PreviewFormX, ClosingWhileRecordingAbortsAndClosesWhenTheDocumentEnds) {
  TPreviewFormX form(nullptr);
  TPrinterPreview* p = form.PreviewEh1->Preview();
  p->BeginDoc();
  p->NewPage();
  ASSERT_TRUE(form.Visible());
  // Closing while recording does not close the window; it aborts the document and marks the close
  // as requested.
  form.Close();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(p->GetAborted());
  EXPECT_TRUE(form.CloseRequested());
  // The close takes place when the document ends, and the request is then cleared.
  p->EndDoc();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.CloseRequested());

  // Escape aborts while recording and closes otherwise.
  p->BeginDoc();
  p->NewPage();
  Word key = VK_ESCAPE;
  // With a document still recording, Escape aborts it and leaves the window open.
  form.FormKeyDown(&form, key, {});
  EXPECT_TRUE(p->GetAborted());
  EXPECT_TRUE(form.Visible());
  p->EndDoc();
  key = VK_ESCAPE;
  // With no document recording, Escape closes the window.
  form.FormKeyDown(&form, key, {});
  EXPECT_FALSE(form.Visible());
}

TEST(PreviewFormX, HeldNextRepeatsAfter400ThenEvery100Milliseconds) {
  ManualClock time;
  TPreviewFormX form(nullptr);
  Record(form.PreviewEh1->Preview(), 10);
  TToolButton* next = form.tbtNextPage;
  next->Click();  // a short click steps once
  ASSERT_EQ(form.PreviewEh1->PageIndex(), 2);
  Mouse(*next, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
  ASSERT_EQ(form.RepeatButton(), next);
  struct Step { Int64 wait; Integer page; };
  // The timer handler is called directly with the clock moved in steps. The page changes at 400
  // ms, then every 100 ms, and the final 300 ms wait gives only one more page, so one call moves
  // at most one page.
  for (const Step& s : std::initializer_list<Step>{{399, 2}, {1, 3}, {99, 3}, {1, 4}, {100, 5}, {300, 6}}) {
    time.Clock.Advance(s.wait);
    form.Timer1Timer(form.Timer1);
    EXPECT_EQ(form.PreviewEh1->PageIndex(), s.page) << time.Clock.TickCount();
  }
  Mouse(*next, WM_LBUTTONUP, 5, 5, 0);
  // The button's click on release is not counted after a repeat, so the page stays at 6.
  EXPECT_EQ(form.PreviewEh1->PageIndex(), 6);  // the release's click adds nothing
  EXPECT_EQ(form.RepeatButton(), nullptr);
  EXPECT_FALSE(form.Timer1->Enabled());
}

TEST(PreviewFormX, DraggingTheSplitterSwitchesToImageButtons) {
  TPreviewFormX form(nullptr);
  bool accept = false;
  struct Case { Integer size; bool captions, images; Integer height; };
  // Each size is passed to the splitter check: 45 and 30 give images without captions, 60 gives
  // both, and 20 gives captions without images. The button height stays at 38 in every case.
  for (const Case& c : std::initializer_list<Case>{{45, false, true, 38}, {60, true, true, 38}, {30, false, true, 38}, {20, true, false, 38}}) {
    Integer size = c.size;
    form.SplitterCanResize(form.Splitter, size, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(form.tbrMain->ShowCaptions(), c.captions) << c.size;
    EXPECT_EQ(form.tbrMain->Images() != nullptr, c.images) << c.size;
    EXPECT_EQ(form.tbrMain->ButtonHeight(), c.height) << c.size;
  }
  EXPECT_EQ(form.tbrMain->ButtonWidth(), 39);
}

TEST(PreviewFormX, SharedRecorderLivesInTheOneWindow) {
  // The first call creates or finds the global preview window; later calls return the same
  // recorder, which lives in that window, and the window's owner is Application.
  TPrinterPreview* shared = SharedPrinterPreview();
  ASSERT_NE(PreviewForm, nullptr);
  EXPECT_EQ(shared, PreviewForm->PreviewEh1->Preview());
  EXPECT_EQ(SharedPrinterPreview(), shared);
  EXPECT_EQ(PreviewForm->Owner(), Application);
}
