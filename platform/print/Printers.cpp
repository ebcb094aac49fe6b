/*
 * Implements the printer object over a TPrinterDevice taken from the printer module. The
 * constructor lists the system's printers with the PDF printer appended and selects the default.
 * Choosing a printer rebuilds the device and carries page size, orientation and copies over. A
 * document runs BeginDoc, NewPage as needed, then EndDoc or Abort, with a QPainter lent to the
 * shared canvas in between; settings refuse changes while printing. After a PDF document ends, its
 * file is read back through RepairPdfTextMaps and rewritten only when that changed it.
 */
#include "platform/print/Printers.h"
#include "platform/print/PdfTextMap.h"
#include "platform/print/PrinterDevice.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include <QFile>
#include <QFontDatabase>

const String PdfPrinterName = QStringLiteral("打印到 PDF 文件");

namespace {

// PDF pages are laid out at a printer-like resolution so that pixel metrics match paper.
constexpr int PdfResolution = 600;

// std::lround rounds halves away from zero, so a width of 2480.5 pixels gives 2481.
Integer Rounded(double Value) { return Integer(std::lround(Value)); }

}  // namespace

// The printer's canvas: it reaches the page only between BeginDoc and EndDoc.
class TPrinterCanvas : public TCanvas {
public:
  // Owner is not owned; DeviceSize asks it each time, so the canvas follows printer and
  // orientation changes.
  explicit TPrinterCanvas(const TPrinter* Owner) : FOwner(Owner) {}
  void Attach(QPainter* Painter) { SetPainter(Painter, false); }
  void Detach() { ReleasePainter(); }
  TSize DeviceSize() const override { return {FOwner->PageWidth(), FOwner->PageHeight()}; }
private:
  const TPrinter* FOwner;
};

TPrinter::TPrinter() : FPrinters(std::make_unique<TStringList>()), FCanvas(std::make_unique<TPrinterCanvas>(this)) {
  for (const QString& name : PrinterDevices().PrinterNames()) FPrinters->Add(name);
  FPrinters->Add(PdfPrinterName);
  // FDevice is still null here, so the default printer's device is always built.
  SetPrinterIndex(-1);
}

TPrinter::~TPrinter() {
  // A printer destroyed mid-document is aborted, which ends the painter and removes a partial PDF
  // file.
  if (FPrinting) Abort();
}

// Value is the printing state the caller needs; a mismatch raises EPrinter, with one message for
// each direction.
void TPrinter::CheckPrinting(bool Value) const {
  if (FPrinting == Value) return;
  throw EPrinter(Value ? QStringLiteral("打印机当前没有在打印") : QStringLiteral("正在打印中"));
}

void TPrinter::SetPrinterIndex(Integer Value) {
  CheckPrinting(false);
  // -1 resolves to the system default when it is in the list, otherwise to the PDF printer; after
  // this Value is never negative.
  if (Value < 0) {
    const QString def = PrinterDevices().DefaultPrinterName();
    Value = def.isEmpty() ? -1 : FPrinters->IndexOf(def);
    if (Value < 0) Value = PdfPrinterIndex();
  }
  if (Value >= FPrinters->Count()) throw EPrinter(QStringLiteral("打印机序号无效"));
  // Reselecting the current printer keeps its device and settings; only a real change rebuilds.
  if (Value == FPrinterIndex && FDevice) return;
  FPrinterIndex = Value;
  MakeDevice();
}

void TPrinter::MakeDevice() {
  // The old device stays alive until its page size, orientation and copy count have been copied to
  // the new one.
  std::unique_ptr<TPrinterDevice> previous = std::move(FDevice);
  FDevice.reset(PrinterDevices().MakeDevice());
  // PrintToPdf sets A4, but when a previous device exists its page size is then copied over the
  // A4.
  if (IsPdfPrinter()) FDevice->PrintToPdf(PdfResolution);
  else FDevice->SetPrinterName(FPrinters->Strings(FPrinterIndex));
  // The user's choices survive a change of printer.
  if (previous) {
    FDevice->SetPageSize(previous->PageLayout().pageSize());
    FDevice->SetPageOrientation(previous->PageLayout().orientation());
    FDevice->SetCopyCount(previous->CopyCount());
  }
  // Resolutions differ between printers, so the canvas font is refitted to the new device.
  FitCanvasFont();
}

// Reads the size in points, changes the pixels per inch to the device's, then writes the same
// points back so the font keeps its point size at the new resolution.
void TPrinter::FitCanvasFont() {
  TFont* font = FCanvas->Font();
  const Integer points = font->Size();
  font->SetPixelsPerInch(std::min(PixelsPerInchX(), PixelsPerInchY()));
  font->SetSize(points);
}

void TPrinter::GetPrinter(String& Device, String& Driver, String& Port) const {
  Device = FPrinters->Strings(FPrinterIndex);
  // Only the PDF printer reports a driver and a port; the port is its output file.
  Driver = IsPdfPrinter() ? QStringLiteral("PDF") : QString();
  Port = IsPdfPrinter() ? FFileName : QString();
}

void TPrinter::SetPrinter(const String& Device, const String& Driver, const String& Port) {
  (void)Driver;
  const Integer index = FPrinters->IndexOf(Device);
  if (index < 0) throw EPrinter(QStringLiteral("找不到打印机：%1").arg(Device));
  SetPrinterIndex(index);
  // An empty Port keeps the PDF file name already set.
  if (IsPdfPrinter() && !Port.isEmpty()) FFileName = Port;
}

TPrinterOrientation TPrinter::Orientation() const {
  return FDevice->PageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  CheckPrinting(false);
  FDevice->SetPageOrientation(Value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

Integer TPrinter::Copies() const { return FDevice->CopyCount(); }

void TPrinter::SetCopies(Integer Value) {
  CheckPrinting(false);
  // Counts below one are raised to one, so 0 or -3 gives a single copy.
  FDevice->SetCopyCount(std::max<Integer>(1, Value));
}

double TPrinter::PaperWidthMM() const { return FDevice->PageLayout().pageSize().size(QPageSize::Millimeter).width(); }

double TPrinter::PaperHeightMM() const { return FDevice->PageLayout().pageSize().size(QPageSize::Millimeter).height(); }

void TPrinter::SetPaperSize(double WidthMM, double HeightMM) {
  CheckPrinting(false);
  if (WidthMM <= 0 || HeightMM <= 0) throw EPrinter(QStringLiteral("纸张尺寸无效"));
  // A size that is a standard paper keeps its name ("A4"), which printers and viewers show.
  FDevice->SetPageSize(QPageSize(QSizeF(WidthMM, HeightMM), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
}

TStrings* TPrinter::Fonts() const {
  // Built on the first call and reused; mutable lets the const getter fill it.
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    for (const QString& family : QFontDatabase::families()) FFonts->Add(family);
  }
  return FFonts.get();
}

Integer TPrinter::PageWidth() const { return Rounded(FDevice->PageRect(TDeviceUnit::Pixel).width()); }
Integer TPrinter::PageHeight() const { return Rounded(FDevice->PageRect(TDeviceUnit::Pixel).height()); }
Integer TPrinter::PixelsPerInchX() const { return FDevice->Resolution(); }
Integer TPrinter::PixelsPerInchY() const { return FDevice->Resolution(); }

// With full-page output, as the PDF device uses, page and paper rects coincide and this offset is
// 0.
Integer TPrinter::PhysicalOffsetX() const {
  return Rounded(FDevice->PageRect(TDeviceUnit::Pixel).left() - FDevice->PaperRect(TDeviceUnit::Pixel).left());
}

Integer TPrinter::PhysicalOffsetY() const {
  return Rounded(FDevice->PageRect(TDeviceUnit::Pixel).top() - FDevice->PaperRect(TDeviceUnit::Pixel).top());
}

Integer TPrinter::PhysicalWidth() const { return Rounded(FDevice->PaperRect(TDeviceUnit::Pixel).width()); }
Integer TPrinter::PhysicalHeight() const { return Rounded(FDevice->PaperRect(TDeviceUnit::Pixel).height()); }
Integer TPrinter::HorzSizeMM() const { return Rounded(FDevice->PageRect(TDeviceUnit::Millimetre).width()); }
Integer TPrinter::VertSizeMM() const { return Rounded(FDevice->PageRect(TDeviceUnit::Millimetre).height()); }

TRect TPrinter::PrintableRect() const {
  if (!IsPdfPrinter()) return TRect(0, 0, PageWidth(), PageHeight());
  // A quarter inch each side: at the PDF's 600 dpi that is 150 pixels, giving
  // 150..PageWidth()-150.
  const Integer marginX = PixelsPerInchX() / 4, marginY = PixelsPerInchY() / 4;
  return TRect(marginX, marginY, PageWidth() - marginX, PageHeight() - marginY);
}

QPrinter* TPrinter::Handle() const { return FDevice->Handle(); }

TCanvas* TPrinter::Canvas() const { return FCanvas.get(); }

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  if (IsPdfPrinter()) {
    // The output file must be set before the painter begins on the device.
    if (FFileName.isEmpty()) throw EPrinter(QStringLiteral("没有指定 PDF 文件名"));
    FDevice->SetOutputFileName(FFileName);
  }
  FDevice->SetDocName(FTitle);
  FPainter = std::make_unique<QPainter>();
  // On failure the painter is dropped and FPrinting stays false, so BeginDoc can be tried again.
  if (!FPainter->begin(FDevice->PaintDevice())) {
    FPainter.reset();
    throw EPrinter(QStringLiteral("打印机“%1”无法开始打印").arg(FPrinters->Strings(FPrinterIndex)));
  }
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  FitCanvasFont();
  FCanvas->Attach(FPainter.get());
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  if (!FDevice->NewPage()) throw EPrinter(QStringLiteral("无法开始新的一页"));
  // The page number advances only once the device has accepted the new page.
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  // State is cleared before ending the painter, so a failed end still leaves the printer out of a
  // document.
  FCanvas->Detach();
  FPrinting = false;
  FPageNumber = 0;
  const bool finished = FPainter->end();
  FPainter.reset();
  if (!finished) throw EPrinter(QStringLiteral("打印文档没有完成"));
  if (IsPdfPrinter()) {
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly)) throw EPrinter(QStringLiteral("无法读取打印的 PDF 文件"));
    const QByteArray written = file.readAll();
    file.close();
    const QByteArray repaired = RepairPdfTextMaps(written);
    // Rewriting only when the repair changed bytes leaves an untouched file as the device wrote
    // it.
    if (repaired != written) AtomicWriteFile(FFileName, repaired);
  }
}

void TPrinter::Abort() {
  CheckPrinting(true);
  FCanvas->Detach();
  // The device is aborted before the painter ends, so ending does not finish the job.
  FDevice->Abort();
  FPainter->end();
  FPainter.reset();
  if (IsPdfPrinter()) QFile::remove(FFileName);
  FPrinting = false;
  FAborted = true;
  FPageNumber = 0;
}

namespace {

// Non-owning; null means Printer() falls back to the default printer.
TPrinter*& CurrentPrinter() {
  static TPrinter* current = nullptr;
  return current;
}

// Made on the first Printer() call with nothing installed, and kept until the program ends.
TPrinter* DefaultPrinter() {
  static std::unique_ptr<TPrinter> printer;
  if (!printer) printer = std::make_unique<TPrinter>();
  return printer.get();
}

}  // namespace

TPrinter* Printer() { return CurrentPrinter() ? CurrentPrinter() : DefaultPrinter(); }

TPrinter* SetPrinter(TPrinter* NewPrinter) {
  // Goes through Printer(), so with nothing installed the default printer is made here and
  // returned as the previous one.
  TPrinter* previous = Printer();
  CurrentPrinter() = NewPrinter;
  return previous;
}
