#include "platform/print/PrinterDevice.h"
#include "platform/rtl/LazyLibrary.h"
#include <QFileInfo>

const TPrinterDevices& PrinterDevices() {
  // Beside the executable, which may not be the program folder the data is kept in.
  static TLazyLibrary module(
      (QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/libmoli-printer.so")).toStdString());
  static const TPrinterDevices* devices = module.Function<const TPrinterDevices*()>(MOLI_PRINTER_DEVICES_FUNCTION)();
  return *devices;
}
