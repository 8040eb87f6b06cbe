#include "xml/unicode/Escape.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace xml {

namespace {

// For each byte, 1 + its index in cXmlEscapeChars, or 0 when it needs no escaping.
constexpr std::array<uint8_t, 256> MakeEscapeIndex() {
  std::array<uint8_t, 256> Index{};
  for (size_t I = 0; I < std::size(cXmlEscapeChars); ++I)
    Index[static_cast<uint8_t>(cXmlEscapeChars[I])] = static_cast<uint8_t>(I + 1);
  return Index;
}
constexpr std::array<uint8_t, 256> cEscapeIndex = MakeEscapeIndex();

size_t FindEscapeChar(std::string_view S, size_t From) {
  for (size_t I = From; I < S.size(); ++I)
    if (cEscapeIndex[static_cast<uint8_t>(S[I])] != 0) return I;
  return std::string_view::npos;
}

// Builds the escaped text of S, whose first character to escape is at First.
Utf8String EscapeFrom(std::string_view S, size_t First) {
  Utf8String Result;
  Result.reserve(S.size() * 2);  // room for a few references without regrowing
  size_t Done = 0;
  for (size_t I = First; I != std::string_view::npos; I = FindEscapeChar(S, Done)) {
    Result.append(S.substr(Done, I - Done));
    Result.append(cXmlEscapeReferences[cEscapeIndex[static_cast<uint8_t>(S[I])] - 1]);
    Done = I + 1;
  }
  Result.append(S.substr(Done));
  return Result;
}

size_t FindAmpersand(std::string_view S, size_t From) {
  if (From >= S.size()) return std::string_view::npos;
  const void* Found = std::memchr(S.data() + From, '&', S.size() - From);
  return Found ? static_cast<size_t>(static_cast<const char*>(Found) - S.data())
               : std::string_view::npos;
}

// The end (the ";") of the reference that begins with the "&" at Amp, or npos when another "&"
// or the end of S comes first.
size_t FindReferenceEnd(std::string_view S, size_t Amp) {
  for (size_t J = Amp + 1; J < S.size(); ++J) {
    if (S[J] == ';') return J;
    if (S[J] == '&') return std::string_view::npos;
  }
  return std::string_view::npos;
}

// Index of a predefined reference in cXmlEscapeReferences, or -1. Exact, with case.
int PredefinedIndex(std::string_view R) {
  for (size_t I = 0; I < std::size(cXmlEscapeReferences); ++I)
    if (R == cXmlEscapeReferences[I]) return static_cast<int>(I);
  return -1;
}

// Walks the references of S starting at the "&" at First. With Out, builds the replaced text
// there; without, only finds out whether a reference is not predefined and stops at the first.
void WalkReferences(std::string_view S, size_t First, bool& NonStandard,
                    const TEntityLookup& ALookup, Utf8String* Out) {
  size_t Done = 0;  // bytes before Done are settled (written to Out, or skipped)
  size_t Amp = First;
  while (Amp != std::string_view::npos) {
    const size_t End = FindReferenceEnd(S, Amp);
    if (End == std::string_view::npos) {
      // This "&" stays as it is; the next one, if any, gets its own turn.
      Amp = FindAmpersand(S, Amp + 1);
      continue;
    }
    const std::string_view R = S.substr(Amp, End - Amp + 1);
    const int Predefined = PredefinedIndex(R);
    if (Predefined < 0) {
      NonStandard = true;
      if (!Out) return;
    }
    if (Out) {
      Out->append(S.substr(Done, Amp - Done));
      if (Predefined >= 0) {
        Out->push_back(cXmlEscapeChars[Predefined]);
      } else {
        Utf8String Replacement;
        if (ALookup) Replacement = ALookup(Utf8String(R));
        if (Replacement.empty())
          Out->append(R);
        else
          Out->append(Replacement);
      }
    }
    Done = End + 1;
    Amp = FindAmpersand(S, Done);
  }
  if (Out) Out->append(S.substr(Done));
}

Utf8String ReplaceFrom(std::string_view S, size_t First, bool& NonStandard,
                       const TEntityLookup& ALookup) {
  Utf8String Result;
  Result.reserve(S.size());
  WalkReferences(S, First, NonStandard, ALookup, &Result);
  return Result;
}

bool IsBlank(char C) {
  return static_cast<uint8_t>(C) <= 0x20;
}

}  // namespace

Utf8String xmlEscapeMarkup(const Utf8String& S) {
  const size_t First = FindEscapeChar(S, 0);
  return First == std::string_view::npos ? S : EscapeFrom(S, First);
}

Utf8String xmlEscapeMarkup(Utf8String&& S) {
  const size_t First = FindEscapeChar(S, 0);
  return First == std::string_view::npos ? std::move(S) : EscapeFrom(S, First);
}

Utf8String xmlReplaceReferences(const Utf8String& S, bool& NonStandard,
                                const TEntityLookup& ALookup) {
  NonStandard = false;
  const size_t First = FindAmpersand(S, 0);
  return First == std::string_view::npos ? S : ReplaceFrom(S, First, NonStandard, ALookup);
}

Utf8String xmlReplaceReferences(Utf8String&& S, bool& NonStandard, const TEntityLookup& ALookup) {
  NonStandard = false;
  const size_t First = FindAmpersand(S, 0);
  return First == std::string_view::npos ? std::move(S)
                                         : ReplaceFrom(S, First, NonStandard, ALookup);
}

Utf8String xmlUnescapeMarkup(const Utf8String& S) {
  bool NonStandard = false;
  return xmlReplaceReferences(S, NonStandard);
}

Utf8String xmlUnescapeMarkup(Utf8String&& S) {
  bool NonStandard = false;
  return xmlReplaceReferences(std::move(S), NonStandard);
}

bool xmlHasNonStandardReferences(const Utf8String& S) {
  bool NonStandard = false;
  const size_t First = FindAmpersand(S, 0);
  if (First != std::string_view::npos) WalkReferences(S, First, NonStandard, nullptr, nullptr);
  return NonStandard;
}

Utf8String xmlTrim(const Utf8String& S) {
  bool WasTrimmed = false;
  return xmlTrim(S, WasTrimmed);
}

Utf8String xmlTrim(const Utf8String& S, bool& WasTrimmed) {
  const auto From = std::find_if_not(S.begin(), S.end(), IsBlank);
  const auto To = std::find_if_not(S.rbegin(), std::make_reverse_iterator(From), IsBlank).base();
  WasTrimmed = From != S.begin() || To != S.end();
  return Utf8String(From, To);
}

void xmlSplitBlanks(const Utf8String& S, Utf8String& Leading, Utf8String& Core,
                    Utf8String& Trailing) {
  const auto From = std::find_if_not(S.begin(), S.end(), IsBlank);
  const auto To = std::find_if_not(S.rbegin(), std::make_reverse_iterator(From), IsBlank).base();
  // Build into locals first: the caller may pass S itself as one of the outputs.
  Utf8String NewLeading(S.begin(), From);
  Utf8String NewCore(From, To);
  Utf8String NewTrailing(To, S.end());
  Leading = std::move(NewLeading);
  Core = std::move(NewCore);
  Trailing = std::move(NewTrailing);
}

Utf8String xmlCommasToPoints(Utf8String S) {
  std::replace(S.begin(), S.end(), ',', '.');
  return S;
}

}  // namespace xml
