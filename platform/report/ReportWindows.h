#pragma once
// The windows of the report engine: the setup dialog that asks where the report goes, the
// status window that follows the pages, and the preview from which the pages are printed.
// The setup question goes through one replaceable answerer, so tests script it; printing
// from the preview asks through the print dialog, which tests script the same way.
#include "platform/print/PageRecording.h"
#include "platform/print/Printers.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScrolledArea.h"

class TButton;
class TLabel;

enum TReportDestination { rdPreview, rdPrinter, rdFile };

struct TReportSetupRequest {
  String Title;
  TReportDestination Destination = rdPreview;
  Integer Copies = 1;
  String FileName;  // the PDF file of rdFile
  // The one who answered has already agreed to replace FileName (the file chooser asks).
  bool ReplaceAgreed = false;
};

using TReportSetupAnswer = std::function<bool(TReportSetupRequest& Request)>;

class TReportSetupDialogs {
public:
  // Installs Answer (an empty one restores the setup window) and returns the previous one.
  static TReportSetupAnswer SetAnswer(TReportSetupAnswer Answer);
  // Asks through the installed answerer; false when the user cancelled.
  static bool Ask(TReportSetupRequest& Request);
};

using TRecordedPages = std::vector<std::unique_ptr<TPageRecording>>;

// Prints pages From..To (from 1) of Pages on Target: the paper takes the pages' size in the
// given orientation, recorded dots become the printer's and the pages keep their place on
// the paper. Status is told each page number before it is printed. A failure aborts the
// document and propagates.
void PrintRecordedPages(TPrinter* Target, const TRecordedPages& Pages, Integer From, Integer To, const String& Title,
                        TPrinterOrientation Orientation, const std::function<void(Integer)>& Status);

class TRvStatusForm : public TForm {
public:
  explicit TRvStatusForm(TComponent* AOwner);
  String ClassName() const override { return QStringLiteral("TRvStatusForm"); }
  // Shows Text and draws it at once.
  void ShowStatus(const String& Text);
  TLabel* lblStatus;
};

class TRvPreviewForm;
class TComboBox;

// Zoom settings of the preview: the whole page, the page's width, or a percentage of the
// page's real size.
constexpr Integer RvZoomWholePage = 0;
constexpr Integer RvZoomPageWidth = -1;

// The preview's page: the current recorded page drawn at the chosen zoom from the recorded
// vectors (sharp at every zoom), scrolled by its scroll bars, the keys and the mouse wheel;
// Ctrl with the wheel zooms.
class TRvPreviewPage : public TCustomControl {
public:
  TRvPreviewPage(TComponent* AOwner, TRvPreviewForm* Form);
  String ClassName() const override { return QStringLiteral("TRvPreviewPage"); }
  // SB_HORZ or SB_VERT: the scrolled extent and where it stands.
  Integer ScrollRange(Integer Bar) const { return FScroll.Range(Bar); }
  Integer ScrollPosition(Integer Bar) const { return FScroll.Position(Bar); }
  void SetScrollPosition(Integer Bar, Integer Value);
  // Where the page lies in the client area.
  TRect PageRect() const;
  // Screen pixels per recorded dot.
  double Scale() const;
  // Sizes the scrolled area for the page and the zoom.
  void LayOut();
  void Dispatch(TMessage& Message) override;
protected:
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
private:
  TRvPreviewForm* FForm;
  TScrolledArea FScroll{*this};
};

// The preview: one page at a time at the chosen zoom, with print, page, zoom and close controls.
class TRvPreviewForm : public TForm {
public:
  explicit TRvPreviewForm(TComponent* AOwner);
  String ClassName() const override { return QStringLiteral("TRvPreviewForm"); }

  // Takes the pages to show from page 1; Orientation and Title are used when they are
  // printed, PdfFileName is the PDF file the print dialog offers for them.
  void SetPages(TRecordedPages Pages, TPrinterOrientation Orientation, const String& Title,
                const String& PdfFileName = String());
  const TRecordedPages& Pages() const { return FPages; }
  Integer PageCount() const { return Integer(FPages.size()); }
  Integer PageIndex() const { return FPageIndex; }
  // Clamped to 1..PageCount.
  void SetPageIndex(Integer Value);
  // Asks for the printer and the pages through the print dialog and prints them.
  void PrintClick(TObject* Sender);
  // RvZoomWholePage, RvZoomPageWidth or a percentage (10 to 500); page width at the start.
  Integer Zoom() const { return FZoom; }
  void SetZoom(Integer Value);
  // The next larger (Steps > 0) or smaller zoom of the zoom list, from the zoom shown.
  void StepZoom(Integer Steps);

  TButton* btnPrint;
  TButton* btnPrior;
  TButton* btnNext;
  TButton* btnClose;
  TLabel* lblPage;
  TComboBox* cmbZoom;
  TRvPreviewPage* pgPage;

private:
  void ShowPageNumber();
  Integer FZoom = RvZoomPageWidth;
  TRecordedPages FPages;
  TPrinterOrientation FOrientation = poPortrait;
  String FTitle;
  String FPdfFileName;
  Integer FPageIndex = 0;
};
