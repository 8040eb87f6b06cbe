// Code-page conversion through the C library's iconv. Windows code pages are numbers; iconv
// knows them by name, so each code page the library lists gets the iconv name of the same
// character set. A page not listed here is asked for as "CP" and its number, which is how iconv
// names most IBM and Windows pages; pages without an equivalent (Mac Arabic, ISCII, the UTF
// encodings, the stateful ISO-2022 forms) are not known by that name either and count as
// unknown.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "xml/encoding/EncodingPlatform.h"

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
  TIconv(const char* ATo, const char* AFrom) : FHandle(iconv_open(ATo, AFrom)) {}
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

// Converts In (from the initial shift state) into Out, flushing what the converter holds back:
// the bytes written, or kIconvFailed with errno telling why.
size_t Convert(iconv_t Handle, const char* In, size_t InCount, char* Out, size_t OutRoom) {
  iconv(Handle, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  char* InPtr = const_cast<char*>(In);
  size_t InLeft = InCount;
  char* OutPtr = Out;
  size_t OutLeft = OutRoom;
  if (iconv(Handle, &InPtr, &InLeft, &OutPtr, &OutLeft) == kIconvFailed) return kIconvFailed;
  // Some converters (Hebrew and Vietnamese pages) hold a base letter back to combine it with a
  // following accent; flushing hands it out.
  if (iconv(Handle, nullptr, nullptr, &OutPtr, &OutLeft) == kIconvFailed) return kIconvFailed;
  return OutRoom - OutLeft;
}

char16_t Unit(const char* P) {
  return char16_t(uint8_t(P[0]) | (uint8_t(P[1]) << 8));
}

char16_t DecodeOneByte(iconv_t Handle, uint8_t Byte) {
  const char In = static_cast<char>(Byte);
  char Out[16];
  // Nothing, or more than one unit, is no single character.
  if (Convert(Handle, &In, 1, Out, sizeof Out) != 2) return 0xFFFD;
  return Unit(Out);
}

// The converters of the multi-byte page the thread used last, kept open: opening one costs far
// more than converting a character.
struct TMultiByteConverters {
  int32_t Codepage = -1;
  std::unique_ptr<TIconv> Decoder;  // the page to UTF-16LE
  std::unique_ptr<TIconv> Encoder;  // UTF-16LE to the page
  bool Usable() const { return Decoder->Valid() && Encoder->Valid(); }
};

TMultiByteConverters& ConvertersFor(int32_t Codepage) {
  thread_local TMultiByteConverters Converters;
  if (Converters.Codepage != Codepage) {
    const std::string Name = IconvName(Codepage);
    Converters.Decoder = std::make_unique<TIconv>("UTF-16LE", Name.c_str());
    Converters.Encoder = std::make_unique<TIconv>(Name.c_str(), "UTF-16LE");
    Converters.Codepage = Codepage;
  }
  return Converters;
}

}  // namespace

bool PlatformDecodeCodepage(int32_t Codepage, char16_t (&Units)[256]) {
  TIconv Converter("UTF-16LE", IconvName(Codepage).c_str());
  if (!Converter.Valid()) return false;
  for (int B = 0; B < 256; ++B) Units[B] = DecodeOneByte(Converter.Handle(), uint8_t(B));
  return true;
}

bool PlatformHasMultiByteCodepage(int32_t Codepage) {
  TMultiByteConverters& Converters = ConvertersFor(Codepage);
  if (!Converters.Usable()) return false;
  // A page whose bytes may start a longer character leaves some byte incomplete on its own.
  for (int B = 0x80; B < 256; ++B) {
    const char In = static_cast<char>(B);
    char Out[16];
    if (Convert(Converters.Decoder->Handle(), &In, 1, Out, sizeof Out) == kIconvFailed &&
        errno == EINVAL)
      return true;
  }
  return false;
}

TMultiByteChar PlatformDecodeMultiByteChar(int32_t Codepage, const char* Raw, size_t Available) {
  TMultiByteConverters& Converters = ConvertersFor(Codepage);
  if (!Converters.Usable()) return {TMultiByteChar::mcInvalid, 1, 0, {}};
  // The shortest start that converts to something is the character: the pages are prefix-free.
  const size_t Longest = std::min<size_t>(Available, 4);
  for (size_t Length = 1; Length <= Longest; ++Length) {
    char Out[16];
    const size_t Written = Convert(Converters.Decoder->Handle(), Raw, Length, Out, sizeof Out);
    if (Written == kIconvFailed) {
      if (errno == EINVAL) continue;  // a start only: try one byte more
      return {TMultiByteChar::mcInvalid, 1, 0, {}};
    }
    if (Written == 2) return {TMultiByteChar::mcChar, uint8_t(Length), 1, {Unit(Out), 0}};
    if (Written == 4)
      return {TMultiByteChar::mcChar, uint8_t(Length), 2, {Unit(Out), Unit(Out + 2)}};
    return {TMultiByteChar::mcInvalid, 1, 0, {}};
  }
  return Available < 4 ? TMultiByteChar{TMultiByteChar::mcCut, uint8_t(Available), 0, {}}
                       : TMultiByteChar{TMultiByteChar::mcInvalid, 1, 0, {}};
}

size_t PlatformEncodeMultiByteChar(int32_t Codepage, const char16_t* Units, size_t Count,
                                   char* Out) {
  TMultiByteConverters& Converters = ConvertersFor(Codepage);
  if (!Converters.Usable() || Count == 0 || Count > 2) return 0;
  char In[4];
  for (size_t I = 0; I < Count; ++I) {
    In[2 * I] = char(Units[I] & 0xFF);
    In[2 * I + 1] = char(Units[I] >> 8);
  }
  char Bytes[16];
  const size_t Written = Convert(Converters.Encoder->Handle(), In, 2 * Count, Bytes, sizeof Bytes);
  if (Written == kIconvFailed || Written == 0 || Written > 4) return 0;
  std::memcpy(Out, Bytes, Written);
  return Written;
}

}  // namespace xml::detail
