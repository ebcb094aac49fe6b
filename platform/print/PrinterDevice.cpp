/*
 * Supplies the printer-device functions: those a test installed, or else those of the printer
 * module, loaded from the running executable's folder on the first call that finds nothing
 * installed.
 */
#include "platform/print/PrinterDevice.h"
#include "platform/rtl/LazyLibrary.h"
#include <QFileInfo>

namespace {

const TPrinterDevices*& InstalledDevices() {
  static const TPrinterDevices* installed = nullptr;
  return installed;
}

}  // namespace

const TPrinterDevices* SetPrinterDevices(const TPrinterDevices* Devices) {
  const TPrinterDevices* previous = InstalledDevices();
  InstalledDevices() = Devices;
  return previous;
}

const TPrinterDevices& PrinterDevices() {
  // An installed table wins on every call, even after the module has been loaded.
  if (InstalledDevices()) return *InstalledDevices();
  // Beside the executable, which may not be the program folder the data is kept in.
  static TLazyLibrary module(
      (QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/libmoli-printer.so")).toStdString());
  // Both statics are set once, so the library load and the function lookup happen only on the
  // first call.
  static const TPrinterDevices* devices = module.Function<const TPrinterDevices*()>(MOLI_PRINTER_DEVICES_FUNCTION)();
  return *devices;
}
