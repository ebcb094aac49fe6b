// The printer devices on Qt's print support library, loaded by the program when it first
// prints (platform/print/PrinterDevice.h).
#include "platform/print/PrinterDevice.h"
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Only the two units the interface knows; anything not millimetres maps to device pixels.
QPrinter::Unit PrinterUnit(TDeviceUnit Unit) {
  return Unit == TDeviceUnit::Millimetre ? QPrinter::Millimeter : QPrinter::DevicePixel;
}

class TQtPrinterDevice final : public TPrinterDevice {
public:
  // HighResolution gives the device the printer's own resolution instead of the screen's.
  TQtPrinterDevice() : FPrinter(QPrinter::HighResolution) {}
  QPrinter* Handle() override { return &FPrinter; }
  QPaintDevice* PaintDevice() override { return &FPrinter; }
  // Full-page mode makes the page rect the whole sheet, which is why TPrinter::PrintableRect draws
  // its own margins for the PDF printer.
  void PrintToPdf(int Resolution) override {
    FPrinter.setOutputFormat(QPrinter::PdfFormat);
    FPrinter.setResolution(Resolution);
    FPrinter.setFullPage(true);
    FPrinter.setPageSize(QPageSize(QPageSize::A4));
  }
  void SetPrinterName(const QString& Name) override { FPrinter.setPrinterName(Name); }
  QPageLayout PageLayout() const override { return FPrinter.pageLayout(); }
  void SetPageSize(const QPageSize& Size) override { FPrinter.setPageSize(Size); }
  void SetPageOrientation(QPageLayout::Orientation Orientation) override { FPrinter.setPageOrientation(Orientation); }
  int CopyCount() const override { return FPrinter.copyCount(); }
  void SetCopyCount(int Count) override { FPrinter.setCopyCount(Count); }
  QRectF PageRect(TDeviceUnit Unit) const override { return FPrinter.pageRect(PrinterUnit(Unit)); }
  QRectF PaperRect(TDeviceUnit Unit) const override { return FPrinter.paperRect(PrinterUnit(Unit)); }
  int Resolution() const override { return FPrinter.resolution(); }
  void SetOutputFileName(const QString& FileName) override { FPrinter.setOutputFileName(FileName); }
  void SetDocName(const QString& Name) override { FPrinter.setDocName(Name); }
  bool NewPage() override { return FPrinter.newPage(); }
  void Abort() override { FPrinter.abort(); }

private:
  QPrinter FPrinter;
};

// The table returned to the program; MakeDevice hands over a new device that the caller owns and
// must delete.
const TPrinterDevices Devices{
    [] { return QPrinterInfo::availablePrinterNames(); },
    [] { return QPrinterInfo::defaultPrinterName(); },
    []() -> TPrinterDevice* { return new TQtPrinterDevice; },
};

}  // namespace

// C linkage keeps the name unmangled to match MOLI_PRINTER_DEVICES_FUNCTION, and default
// visibility exports it; the table stays valid while the module is loaded.
extern "C" __attribute__((visibility("default"))) const TPrinterDevices* MoliPrinterDevices() { return &Devices; }
