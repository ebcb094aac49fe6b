/*
 * Opens the library under one mutex on first use and keeps the handle, then looks up each function
 * in it, raising ELibraryNotFound with the loader's reason.
 */
#include "platform/rtl/LazyLibrary.h"
#include <dlfcn.h>

namespace {

String LoaderError() {
  const char* reason = ::dlerror();
  return reason ? String::fromLocal8Bit(reason) : String();
}

}  // namespace

void* TLazyLibrary::Handle() {
  const std::lock_guard<std::mutex> held(FLock);
  if (FHandle) return FHandle;
  FHandle = ::dlopen(SoName(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle)
    throw ELibraryNotFound(QStringLiteral("缺少程序库 %1，此功能无法使用。\n%2").arg(String::fromStdString(FSoName), LoaderError()));
  return FHandle;
}

void* TLazyLibrary::Symbol(const char* Name) {
  void* library = Handle();
  const std::lock_guard<std::mutex> held(FLock);
  ::dlerror();
  void* address = ::dlsym(library, Name);
  if (!address)
    throw ELibraryNotFound(QStringLiteral("程序库 %1 中缺少函数 %2，此功能无法使用。\n%3")
                               .arg(String::fromStdString(FSoName), QLatin1String(Name), LoaderError()));
  return address;
}
