/*
 * Formats list index errors: index 5 reads "List index out of bounds (5)".
 */
#include "xml/debug/Errors.h"

namespace xml {

std::string ListIndexErrorMessage(int64_t AIndex) {
  return "List index out of bounds (" + std::to_string(AIndex) + ")";
}

}  // namespace xml
