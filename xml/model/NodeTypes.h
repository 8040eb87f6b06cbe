#pragma once
// The vocabulary of the document model: the kinds of node, the comparison options, the class
// references that create nodes by kind, and the plain list of node references that searches fill.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "xml/base/Types.h"

namespace xml {

class TComponent;
class TXmlNode;

enum TElementType : uint8_t {
  xeElement,
  xeAttribute,
  xeCharData,
  xeComment,
  xeCData,
  xeCondSection,
  xeDeclaration,
  xeStylesheet,
  xeDocType,
  xeDtdElement,
  xeDtdAttList,
  xeDtdEntity,
  xeDtdNotation,
  xeInstruction,
  xeWhiteSpace,
  xeQuotedText,
  xeEndTag,  // only a result of tag recognition, never the kind of a node
  xeError,   // the kind a node reports when its class names none
};
inline constexpr int cElementTypeCount = xeError + 1;

// Display names of the kinds, indexed by TElementType.
inline constexpr const char* cElementTypeNames[cElementTypeCount] = {
    "Element",     "Attribute",   "CharData",   "Comment",    "CData",      "ConditionalSection",
    "Declaration", "Stylesheet",  "DocType",    "DtdElement", "DtdAttList", "DtdEntity",
    "DtdNotation", "Instruction", "WhiteSpace", "QuotedText", "EndTag",     "Error"};

// A set of kinds, such as the markup a container accepts as content while it is parsed.
class TElementTypes {
 public:
  constexpr TElementTypes() = default;
  constexpr TElementTypes(std::initializer_list<TElementType> ATypes) {
    for (TElementType Type : ATypes) FMask |= Bit(Type);
  }
  constexpr bool Contains(TElementType AType) const { return (FMask & Bit(AType)) != 0; }

 private:
  static constexpr uint32_t Bit(TElementType AType) { return uint32_t{1} << AType; }
  uint32_t FMask = 0;
};

// Which quote character surrounds a quoted text in markup.
enum TQuoteCharStyle : uint8_t { qsQuote, qsApos };

enum TXmlCompareOption : uint8_t {
  xcNodeName,
  xcNodeType,
  xcNodeValue,
  xcAttribCount,
  xcAttribNames,
  xcAttribValues,
  xcChildCount,
  xcChildNames,
  xcChildValues,
  xcRecursive,
};

// A set of comparison options; bit n stands for the option of ordinal n.
class TXmlCompareOptions {
 public:
  constexpr TXmlCompareOptions() = default;
  constexpr TXmlCompareOptions(std::initializer_list<TXmlCompareOption> AOptions) {
    for (TXmlCompareOption Option : AOptions) FMask |= Bit(Option);
  }
  static constexpr TXmlCompareOptions FromMask(uint16_t AMask) {
    TXmlCompareOptions Result;
    Result.FMask = AMask & cAllBits;
    return Result;
  }
  static constexpr TXmlCompareOptions All() { return FromMask(cAllBits); }

  constexpr bool Contains(TXmlCompareOption AOption) const { return (FMask & Bit(AOption)) != 0; }
  constexpr uint16_t Mask() const { return FMask; }

 private:
  static constexpr uint16_t cAllBits = (1u << (xcRecursive + 1)) - 1;
  static constexpr uint16_t Bit(TXmlCompareOption AOption) {
    return static_cast<uint16_t>(1u << AOption);
  }
  uint16_t FMask = 0;
};

// The text form of binary data in a node's value.
enum TBinaryEncoding : uint8_t { xbeBase64, xbeBinHex };

// A class reference: creates a node of one class for the document AOwner.
using TNodeClass = std::unique_ptr<TXmlNode> (*)(TComponent* AOwner);

// The class that NodeNew instantiates for each kind; null for xeEndTag and xeError.
extern const TNodeClass cNodeClass[cElementTypeCount];

// The class reference of T.
template <class T>
TNodeClass NodeClassOf() {
  return
      [](TComponent* AOwner) -> std::unique_ptr<TXmlNode> { return std::make_unique<T>(AOwner); };
}

// A plain list of node references that does not own them (search results, mismatch reports).
using TNodeRefList = std::vector<TXmlNode*>;

// Orders two nodes for SortChildNodes: negative, zero or positive.
using TXmlNodeCompareFunction = std::function<int32_t(TXmlNode* Node1, TXmlNode* Node2)>;

}  // namespace xml
