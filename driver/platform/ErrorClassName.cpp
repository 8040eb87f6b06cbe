/*
 * Gives the last-chance report an error's class name: the library's own name when it has one, else
 * the demangled C++ type name.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "driver/platform/Platform.h"

namespace taskhelper {

std::string FatalErrorClassName(const std::exception& AError) {
  if (auto* Known = dynamic_cast<const xml::Exception*>(&AError)) return Known->ClassName();
  int Status = 0;
  char* Demangled = abi::__cxa_demangle(typeid(AError).name(), nullptr, nullptr, &Status);
  // When demangling fails the raw mangled name stands; freeing a null result does nothing.
  std::string Name = Status == 0 && Demangled ? Demangled : typeid(AError).name();
  std::free(Demangled);
  return Name;
}

}  // namespace taskhelper
