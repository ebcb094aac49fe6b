#pragma once
// A shared library that only some commands need, opened by its soname when one of its
// functions is first asked for, so that starting the program does not pay for loading
// it (and a machine without it still runs everything else).
#include "platform/rtl/Exception.h"
#include <mutex>
#include <string>

// A library or one of its functions that cannot be found; the message names both.
MOLI_DECLARE_EXCEPTION(ELibraryNotFound, Exception)

class TLazyLibrary {
public:
  // SoName is the name the dynamic loader looks for ("libcurl.so.4"), or the library
  // file's path.
  explicit TLazyLibrary(std::string SoName) : FSoName(std::move(SoName)) {}
  TLazyLibrary(const TLazyLibrary&) = delete;
  TLazyLibrary& operator=(const TLazyLibrary&) = delete;
  // The library stays loaded for the life of the process: functions taken from it may
  // still be referenced (callbacks, handles) when this object goes.

  // The address of the function Name, opening the library on first use; raises
  // ELibraryNotFound when the library or the function is missing. Safe from any thread.
  void* Symbol(const char* Name);
  // Symbol as a pointer of the function's type: Function<decltype(curl_easy_init)>(...).
  template <class TFunction>
  TFunction* Function(const char* Name) {
    return reinterpret_cast<TFunction*>(Symbol(Name));
  }
  const char* SoName() const { return FSoName.c_str(); }

private:
  void* Handle();

  const std::string FSoName;
  std::mutex FLock;
  void* FHandle = nullptr;
};
