#pragma once
// What the program knows of a class at run time: its name and its parent class.
#include "platform/rtl/SysUtils.h"
#include <typeinfo>

// The class's name as the program spells it (with its namespaces).
String ClassNameOf(const std::type_info& Class);
// The parent class (the first base class of a class with several); nullptr for a class
// without one.
const std::type_info* ClassParentOf(const std::type_info& Class);
