#pragma once
// The system's printers and the device a document is printed on. They come from Qt's print
// support library, which is large while most starts of the program never print: they live in
// a module of their own (device/, built as libmoli-printer.so beside the program) that is
// loaded the first time a printer is asked for.
#include <QPageLayout>
#include <QRectF>
#include <QStringList>

class QPaintDevice;
class QPrinter;

enum class TDeviceUnit { Pixel, Millimetre };

// A printer of the system, or a PDF file, that pages are painted on.
class TPrinterDevice {
public:
  virtual ~TPrinterDevice() = default;
  virtual QPrinter* Handle() = 0;
  virtual QPaintDevice* PaintDevice() = 0;
  // Makes the device write a PDF file: whole A4 pages at Resolution dots per inch.
  virtual void PrintToPdf(int Resolution) = 0;
  virtual void SetPrinterName(const QString& Name) = 0;
  virtual QPageLayout PageLayout() const = 0;
  virtual void SetPageSize(const QPageSize& Size) = 0;
  virtual void SetPageOrientation(QPageLayout::Orientation Orientation) = 0;
  virtual int CopyCount() const = 0;
  virtual void SetCopyCount(int Count) = 0;
  // The printable area and the whole sheet, following the orientation.
  virtual QRectF PageRect(TDeviceUnit Unit) const = 0;
  virtual QRectF PaperRect(TDeviceUnit Unit) const = 0;
  virtual int Resolution() const = 0;
  virtual void SetOutputFileName(const QString& FileName) = 0;
  virtual void SetDocName(const QString& Name) = 0;
  virtual bool NewPage() = 0;
  virtual void Abort() = 0;
};

// What the module offers.
struct TPrinterDevices {
  QStringList (*PrinterNames)();
  // Empty when the system has no default printer.
  QString (*DefaultPrinterName)();
  // A device on the system's default printer at high resolution.
  TPrinterDevice* (*MakeDevice)();
};

// The module's functions, loading it on first use; raises ELibraryNotFound when it is
// missing from the program's folder.
const TPrinterDevices& PrinterDevices();
// Installs Devices in place of the module's (nullptr gives them back) and returns the ones
// installed before; tests list printers of their own through it, whatever the machine has.
const TPrinterDevices* SetPrinterDevices(const TPrinterDevices* Devices);

// The name the module's one function is exported under.
#define MOLI_PRINTER_DEVICES_FUNCTION "MoliPrinterDevices"
