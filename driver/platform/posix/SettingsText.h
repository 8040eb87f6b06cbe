#pragma once
// The text of one key of the POSIX settings store: typed values, one a line, e.g.
//   "Autostart"=dword:00000001
// read in the forms a person or another tool writes them (a byte-order mark, blanks around the
// "=" and at the ends of a line, UTF-16 with its mark, LF or CR LF line ends). A write changes
// only the line of the value it writes, or adds one, and gives back every other line, and the
// file's own form, byte for byte.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taskhelper {

class TSettingsText {
 public:
  // Reads a key's file; false when its bytes are no text the store understands (UTF-16 that does
  // not decode, NUL bytes in a file without a UTF-16 mark), which must then not be rewritten.
  bool Parse(std::string_view ABytes);
  // The file's bytes, in the form they were read in.
  std::string Bytes() const;

  // Whether a line names the value AName (names compare without regard to ASCII case), also one
  // whose form the store does not understand.
  bool Names(std::string_view AName) const;
  // The value AName as a 32-bit integer: the first line that names it, read as "dword:" and
  // exactly eight hexadecimal digits; empty when no line names it or that line is no dword.
  std::optional<uint32_t> Dword(std::string_view AName) const;
  // Makes the first line that names AName hold the dword AValue, or adds such a line last.
  void SetDword(std::string_view AName, uint32_t AValue);

 private:
  enum TForm { fmBytes, fmUtf8Mark, fmUtf16LE, fmUtf16BE };
  struct TLine {
    std::string Text;    // without its line end, in UTF-8 (or the file's own bytes)
    std::string Ending;  // "\n", "\r\n", or empty for a last line without one
    std::string Name;    // of a line that names a value: the name, as written
    bool NamesValue = false;
    bool Understood = false;  // a line of the form "name"=data
    std::string Data;         // of an understood line: what follows the "=", blanks trimmed
  };
  static TLine ReadLine(std::string AText, std::string AEnding);
  static constexpr size_t kNotFound = static_cast<size_t>(-1);
  // The index of the first line that names AName, or kNotFound.
  size_t Find(std::string_view AName) const;

  TForm FForm = fmBytes;
  std::vector<TLine> FLines;
};

}  // namespace taskhelper
