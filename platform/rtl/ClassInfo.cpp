/*
 * Reads a class's name and first base from its std::type_info through the Itanium C++ ABI: names
 * are demangled with abi::__cxa_demangle, and bases come from the ABI's single- or
 * multiple-inheritance type info.
 */
#include "platform/rtl/ClassInfo.h"
#include <cstdlib>
#include <cxxabi.h>

String ClassNameOf(const std::type_info& Class) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(Class.name(), nullptr, nullptr, &status);
  // Falls back to the raw mangled name when demangling fails; freeing a null pointer does nothing.
  String name = status == 0 && demangled ? String::fromUtf8(demangled) : String::fromUtf8(Class.name());
  std::free(demangled);
  return name;
}

const std::type_info* ClassParentOf(const std::type_info& Class) {
  if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&Class)) return single->__base_type;
  if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&Class))
    return multiple->__base_count > 0 ? multiple->__base_info[0].__base_type : nullptr;
  return nullptr;
}
