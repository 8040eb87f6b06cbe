#pragma once
// The library's exceptions. Every one derives from std::runtime_error through Exception, which
// names its own class so that a last-chance report can say what went wrong.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace xml {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* ClassName() const noexcept { return "Exception"; }
};

#define QV_DECLARE_ERROR(Name, Base)                                         \
  class Name : public Base {                                                 \
   public:                                                                   \
    using Base::Base;                                                        \
    const char* ClassName() const noexcept override { return #Name; }        \
  }

// The library's general error, carrying one of its fixed English messages.
QV_DECLARE_ERROR(EXmlError, Exception);
// A value that cannot be converted or assigned.
QV_DECLARE_ERROR(EConvertError, Exception);
// Stream and file failures.
QV_DECLARE_ERROR(EStreamError, Exception);
QV_DECLARE_ERROR(EFOpenError, EStreamError);
QV_DECLARE_ERROR(EFCreateError, EStreamError);
QV_DECLARE_ERROR(EReadError, EStreamError);
QV_DECLARE_ERROR(EWriteError, EStreamError);
// An index outside a list.
QV_DECLARE_ERROR(EListError, Exception);
// Data that is not in the format it claims (the binary form, a symbol stream).
QV_DECLARE_ERROR(EFileFormatError, Exception);

#undef QV_DECLARE_ERROR

// An operating-system call failed; carries the system's error code.
class EOSError : public Exception {
 public:
  EOSError(const std::string& AMessage, uint32_t AErrorCode)
      : Exception(AMessage), FErrorCode(AErrorCode) {}
  const char* ClassName() const noexcept override { return "EOSError"; }
  uint32_t ErrorCode() const noexcept { return FErrorCode; }

 private:
  uint32_t FErrorCode;
};

// The message of a list index error, as every list of the library reports it.
std::string ListIndexErrorMessage(int64_t AIndex);

}  // namespace xml
