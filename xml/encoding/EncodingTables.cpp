// The charset-name table, the encoding table's lookups, and the lookups over both.
#include <algorithm>
#include <string>

#include "xml/encoding/CodepageTable.h"
#include "xml/encoding/Encodings.h"

namespace xml {
namespace {

constexpr auto kCodepageRows = std::to_array<TCodepageInfo>({
    {"IBM037", 37},
    {"IBM437", 437},
    {"IBM500", 500},
    {"ASMO-708", 708},
    {"ASMO-449+", 709},
    {"BCON V4", 709},
    {"Arabic", 710},
    {"DOS-720", 720},
    {"ibm737", 737},
    {"ibm775", 775},
    {"ibm850", 850},
    {"ibm852", 852},
    {"IBM855", 855},
    {"ibm857", 857},
    {"IBM00858", 858},
    {"IBM860", 860},
    {"ibm861", 861},
    {"DOS-862", 862},
    {"IBM863", 863},
    {"IBM864", 864},
    {"IBM865", 865},
    {"cp866", 866},
    {"ibm869", 869},
    {"IBM870", 870},
    {"windows-874", 874},
    {"cp875", 875},
    {"shift_jis", 932},
    {"gb2312", 936},
    {"ks_c_5601-1987", 949},
    {"big5", 950},
    {"IBM1026", 1026},
    {"IBM01047", 1047},
    {"IBM01140", 1140},
    {"IBM01141", 1141},
    {"IBM01142", 1142},
    {"IBM01143", 1143},
    {"IBM01144", 1144},
    {"IBM01145", 1145},
    {"IBM01146", 1146},
    {"IBM01147", 1147},
    {"IBM01148", 1148},
    {"IBM01149", 1149},
    {"utf-16", 1200},
    {"unicodeFFFE", 1201},
    {"windows-1250", 1250},
    {"windows-1251", 1251},
    {"windows-1252", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"windows-1257", 1257},
    {"windows-1258", 1258},
    {"Johab", 1361},
    {"macintosh", 10000},
    {"x-mac-japanese", 10001},
    {"x-mac-chinesetrad", 10002},
    {"x-mac-korean", 10003},
    {"x-mac-arabic", 10004},
    {"x-mac-hebrew", 10005},
    {"x-mac-greek", 10006},
    {"x-mac-cyrillic", 10007},
    {"x-mac-chinesesimp", 10008},
    {"x-mac-romanian", 10010},
    {"x-mac-ukrainian", 10017},
    {"x-mac-thai", 10021},
    {"x-mac-ce", 10029},
    {"x-mac-icelandic", 10079},
    {"x-mac-turkish", 10081},
    {"x-mac-croatian", 10082},
    {"utf-32", 12000},
    {"utf-32BE", 12001},
    {"x-Chinese_CNS", 20000},
    {"x-cp20001", 20001},
    {"x_Chinese-Eten", 20002},
    {"x-cp20003", 20003},
    {"x-cp20004", 20004},
    {"x-cp20005", 20005},
    {"x-IA5", 20105},
    {"x-IA5-German", 20106},
    {"x-IA5-Swedish", 20107},
    {"x-IA5-Norwegian", 20108},
    {"us-ascii", 20127},
    {"x-cp20261", 20261},
    {"x-cp20269", 20269},
    {"IBM273", 20273},
    {"IBM277", 20277},
    {"IBM278", 20278},
    {"IBM280", 20280},
    {"IBM284", 20284},
    {"IBM285", 20285},
    {"IBM290", 20290},
    {"IBM297", 20297},
    {"IBM420", 20420},
    {"IBM423", 20423},
    {"IBM424", 20424},
    {"x-EBCDIC-KoreanExtended", 20833},
    {"IBM-Thai", 20838},
    {"koi8-r", 20866},
    {"IBM871", 20871},
    {"IBM880", 20880},
    {"IBM905", 20905},
    {"IBM00924", 20924},
    {"EUC-JP", 20932},
    {"x-cp20936", 20936},
    {"x-cp20949", 20949},
    {"cp1025", 21025},
    {"koi8-u", 21866},
    {"iso-8859-1", 28591},
    {"iso-8859-2", 28592},
    {"iso-8859-3", 28593},
    {"iso-8859-4", 28594},
    {"iso-8859-5", 28595},
    {"iso-8859-6", 28596},
    {"iso-8859-7", 28597},
    {"iso-8859-8", 28598},
    {"iso-8859-9", 28599},
    {"iso-8859-13", 28603},
    {"iso-8859-15", 28605},
    {"x-Europa", 29001},
    {"iso-8859-8-i", 38598},
    {"iso-2022-jp", 50220},
    {"csISO2022JP", 50221},
    {"iso-2022-jp", 50222},
    {"iso-2022-kr", 50225},
    {"x-cp50227", 50227},
    {"euc-jp", 51932},
    {"EUC-CN", 51936},
    {"euc-kr", 51949},
    {"hz-gb-2312", 52936},
    {"GB18030", 54936},
    {"x-iscii-de", 57002},
    {"x-iscii-be", 57003},
    {"x-iscii-ta", 57004},
    {"x-iscii-te", 57005},
    {"x-iscii-as", 57006},
    {"x-iscii-or", 57007},
    {"x-iscii-ka", 57008},
    {"x-iscii-ma", 57009},
    {"x-iscii-gu", 57010},
    {"x-iscii-pa", 57011},
    {"utf-7", 65000},
    {"utf-8", 65001},
});

constexpr bool AscendingByCodepage() {
  for (size_t I = 1; I < kCodepageRows.size(); ++I)
    if (kCodepageRows[I - 1].Codepage > kCodepageRows[I].Codepage) return false;
  return true;
}
// Searches by code page take the upper of two rows that share one, so the order must hold.
static_assert(AscendingByCodepage());

// Names in common use that the table does not carry, tried after it: declarations written by
// other programs name the byte order of UTF-16 this way.
constexpr TCodepageInfo kMoreCharsetNames[] = {
    {"UTF-16LE", 1200},
    {"UTF-16BE", 1201},
};

// The pages of the charset table with more than one byte per character. Read byte by byte, they
// would turn into garbage; where the platform does not convert them they are refused.
bool IsMultiByteCodepage(int32_t ACodepage) {
  static constexpr int32_t kPages[] = {932,   936,   949,   950,   1361,  10001, 10002, 10003,
                                       10008, 20000, 20001, 20002, 20003, 20004, 20005, 20932,
                                       20936, 20949, 51932, 51936, 51949, 54936};
  return std::find(std::begin(kPages), std::end(kPages), ACodepage) != std::end(kPages);
}

// Pages whose bytes mean different characters after a switching sequence.
bool HasShiftStates(int32_t ACodepage) {
  return (ACodepage >= 50220 && ACodepage <= 50229) || ACodepage == 52936 || ACodepage == 65000 ||
         (ACodepage >= 57002 && ACodepage <= 57011);
}

constexpr char AsciiUpper(char C) {
  return (C >= 'a' && C <= 'z') ? char(C - ('a' - 'A')) : C;
}

}  // namespace

const std::span<const TCodepageInfo> cCodepageInfo = kCodepageRows;

bool xmlSameCharsetName(std::string_view A, std::string_view B) {
  // Charset names are ASCII; folding only ASCII letters keeps names such as "ſhift_jis" (long s)
  // from matching "shift_jis" the way a full Unicode folding would.
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return AsciiUpper(X) == AsciiUpper(Y);
         });
}

const TCodepageInfo* xmlFindCodepage(int32_t ACodepage) {
  for (const TCodepageInfo& Row : cCodepageInfo)
    if (Row.Codepage == ACodepage) return &Row;
  return nullptr;
}

int32_t xmlCharsetToCodepage(std::string_view AName, int32_t ADefault) {
  if (AName.empty()) return ADefault;
  for (const TCodepageInfo& Row : cCodepageInfo)
    if (xmlSameCharsetName(Row.Name, AName)) return Row.Codepage;
  for (const TCodepageInfo& Row : kMoreCharsetNames)
    if (xmlSameCharsetName(Row.Name, AName)) return Row.Codepage;
  return ADefault;
}

TStringEncoding xmlCodepageToStringEncoding(int32_t ACodepage) {
  for (const TEncodingInfo& Row : cEncodings)
    if (Row.Codepage != 0 && Row.Codepage == ACodepage) return Row.Encoding;
  return seAnsi;
}

TStringEncoding xmlCharsetToStringEncoding(std::string_view AName) {
  const TStringEncoding Encoding = xmlCodepageToStringEncoding(xmlCharsetToCodepage(AName, cCodepageUtf8));
  // A page of an encoding that cannot be read (UTF-32) is read byte by byte, like any code page.
  return cEncodings[Encoding].CanRead() ? Encoding : seAnsi;
}

Utf8String xmlEncodingName(TStringEncoding AEncoding) {
  const TEncodingInfo* Row = xmlFindEncoding(AEncoding);
  return Row ? Utf8String(Row->Charset) : "encoding " + std::to_string(AEncoding);
}

Utf8String xmlEncodingName(TStringEncoding AEncoding, int32_t ACodepage) {
  if (AEncoding != seAnsi) return xmlEncodingName(AEncoding);
  if (ACodepage == 0) ACodepage = cCodepageUtf8;
  const TCodepageInfo* Row = xmlFindCodepage(ACodepage);
  return Row ? Utf8String(Row->Name) : "CP" + std::to_string(ACodepage);
}

const TCodec* xmlCodecFor(TStringEncoding AEncoding, int32_t ACodepage) {
  if (AEncoding == seAnsi && (ACodepage == 0 || ACodepage == cCodepageUtf8)) return &cUtf8Codec;
  if (AEncoding == seAnsi) {
    if (HasShiftStates(ACodepage)) return nullptr;
    if (detail::CodepageTable(ACodepage).MultiByte) return &cMultiByteCodec;
    if (IsMultiByteCodepage(ACodepage)) return nullptr;  // the platform does not convert it
  }
  const TEncodingInfo* Row = xmlFindEncoding(AEncoding);
  return Row ? Row->Codec : nullptr;
}

}  // namespace xml
