// Code-page decoding through the C library's iconv. Windows code pages are numbers; iconv
// knows them by name, so each code page the library lists gets the iconv name of the same
// character set. A page not listed here is asked for as "CP" and its number, which is how iconv
// names most IBM and Windows pages; pages without an equivalent (Mac Arabic, ISCII, the UTF
// encodings, the stateful ISO-2022 forms) are not known by that name either and count as
// unknown.
#include <iconv.h>

#include <algorithm>
#include <string>

#include "xml/text/EncodingPlatform.h"

namespace xml::detail {
namespace {

struct TIconvName {
  int32_t Codepage;
  const char* Name;
};

// Ascending by code page for the binary search below.
constexpr TIconvName kIconvNames[] = {
    {37, "IBM037"},          {437, "IBM437"},
    {500, "IBM500"},         {708, "ASMO-708"},
    {737, "CP737"},          {775, "IBM775"},
    {850, "IBM850"},         {852, "IBM852"},
    {855, "IBM855"},         {857, "IBM857"},
    {858, "IBM858"},         {860, "IBM860"},
    {861, "IBM861"},         {862, "IBM862"},
    {863, "IBM863"},         {864, "IBM864"},
    {865, "IBM865"},         {866, "IBM866"},
    {869, "IBM869"},         {870, "IBM870"},
    {874, "WINDOWS-874"},    {875, "IBM875"},
    {932, "CP932"},          {936, "CP936"},
    {949, "CP949"},          {950, "CP950"},
    {1026, "IBM1026"},       {1047, "IBM1047"},
    {1140, "IBM1140"},       {1141, "IBM1141"},
    {1142, "IBM1142"},       {1143, "IBM1143"},
    {1144, "IBM1144"},       {1145, "IBM1145"},
    {1146, "IBM1146"},       {1147, "IBM1147"},
    {1148, "IBM1148"},       {1149, "IBM1149"},
    {1250, "WINDOWS-1250"},  {1251, "WINDOWS-1251"},
    {1252, "WINDOWS-1252"},  {1253, "WINDOWS-1253"},
    {1254, "WINDOWS-1254"},  {1255, "WINDOWS-1255"},
    {1256, "WINDOWS-1256"},  {1257, "WINDOWS-1257"},
    {1258, "WINDOWS-1258"},  {1361, "JOHAB"},
    {10000, "MACINTOSH"},    {10007, "CP10007"},
    {10017, "MACUKRAINIAN"}, {10029, "MAC-CENTRALEUROPE"},
    {10079, "MAC-IS"},       {20106, "ISO646-DE"},
    {20107, "ISO646-SE"},    {20108, "ISO646-NO"},
    {20127, "US-ASCII"},     {20261, "T.61-8BIT"},
    {20269, "ISO_6937"},     {20273, "IBM273"},
    {20277, "IBM277"},       {20278, "IBM278"},
    {20280, "IBM280"},       {20284, "IBM284"},
    {20285, "IBM285"},       {20290, "IBM290"},
    {20297, "IBM297"},       {20420, "IBM420"},
    {20423, "IBM423"},       {20424, "IBM424"},
    {20866, "KOI8-R"},       {20871, "IBM871"},
    {20880, "IBM880"},       {20905, "IBM905"},
    {20932, "EUC-JP"},       {20936, "GB2312"},
    {20949, "EUC-KR"},       {21025, "IBM1025"},
    {21866, "KOI8-U"},       {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},   {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},   {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},   {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},   {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"},  {28605, "ISO-8859-15"},
    {38598, "ISO-8859-8"},   {51932, "EUC-JP"},
    {51936, "EUC-CN"},       {51949, "EUC-KR"},
    {54936, "GB18030"},
};

constexpr bool AscendingByCodepage() {
  for (size_t I = 1; I < std::size(kIconvNames); ++I)
    if (kIconvNames[I - 1].Codepage >= kIconvNames[I].Codepage) return false;
  return true;
}
static_assert(AscendingByCodepage());

std::string IconvName(int32_t Codepage) {
  const auto* End = std::end(kIconvNames);
  const auto* Found =
      std::lower_bound(std::begin(kIconvNames), End, Codepage,
                       [](const TIconvName& Row, int32_t Value) { return Row.Codepage < Value; });
  return (Found != End && Found->Codepage == Codepage) ? Found->Name
                                                       : "CP" + std::to_string(Codepage);
}

// Closes the descriptor on every way out.
class TIconv {
 public:
  explicit TIconv(const char* AFrom) : FHandle(iconv_open("UTF-16LE", AFrom)) {}
  ~TIconv() {
    if (Valid()) iconv_close(FHandle);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() const { return FHandle; }

 private:
  iconv_t FHandle;
};

constexpr size_t kIconvFailed = static_cast<size_t>(-1);

char16_t DecodeOneByte(iconv_t Handle, uint8_t Byte) {
  iconv(Handle, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  char In = static_cast<char>(Byte);
  char* InPtr = &In;
  size_t InLeft = 1;
  char Out[16];
  char* OutPtr = Out;
  size_t OutLeft = sizeof Out;
  if (iconv(Handle, &InPtr, &InLeft, &OutPtr, &OutLeft) == kIconvFailed) return 0xFFFD;
  // Some converters (Hebrew and Vietnamese pages) hold a base letter back to combine it with a
  // following accent; flushing hands it out.
  if (iconv(Handle, nullptr, nullptr, &OutPtr, &OutLeft) == kIconvFailed) return 0xFFFD;
  if (sizeof Out - OutLeft != 2) return 0xFFFD;  // nothing, or more than one unit
  return char16_t(uint8_t(Out[0]) | (uint8_t(Out[1]) << 8));
}

}  // namespace

bool PlatformDecodeCodepage(int32_t Codepage, char16_t (&Units)[256]) {
  TIconv Converter(IconvName(Codepage).c_str());
  if (!Converter.Valid()) return false;
  for (int B = 0; B < 256; ++B) Units[B] = DecodeOneByte(Converter.Handle(), uint8_t(B));
  return true;
}

}  // namespace xml::detail
