// Loading the binary form. The bytes are read from memory through a cursor that never passes
// their end; every count and reference is checked against what has been read, or what can still
// follow, before it is used, so a cut or hostile stream ends the load with a message and leaves a
// sound tree of the nodes read so far.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "xml/binary/BinaryXml.h"
#include "xml/binary/RecordChecks.h"
#include "xml/debug/Errors.h"
#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/model/DocType.h"
#include "xml/model/NodeContext.h"
#include "xml/model/NodeList.h"
#include "xml/symbols/StringTable.h"

namespace xml {
namespace {

constexpr uint32_t cEndMark = xeEndTag;
// Progress is reported after every so many nodes.
constexpr int32_t cProgressStep = 100;
// The smallest node record (a kind and a symbol reference): a child count that the rest of the
// stream cannot hold at this size is refused before any child is read.
constexpr size_t cSmallestRecord = 2;

std::string Number(int64_t AValue) {
  return std::to_string(AValue);
}

}  // namespace

// A container whose children are being read, with the indices its record gives; they are set
// once its children are read, so that a load that stops early never leaves indices beyond them.
struct TBinaryXml::TOpenContainer {
  TContainerNode* Container = nullptr;
  uint32_t Remaining = 0;  // children still to come
  int32_t DirectNodeCount = 0;
  int32_t ValueIndex = -1;
};

// A cursor over the bytes of the form. A failure stops the load once, with its message at
// wsFail; every read after that fails quietly.
class TBinaryXml::TReader {
 public:
  TReader(TBinaryXml& ACodec, const uint8_t* AData, size_t ASize, int64_t AStreamPosition)
      : FCodec(ACodec), FStart(AData), FNext(AData), FEnd(AData + ASize), FBase(AStreamPosition) {}

  // Where the cursor stands in the stream the bytes came from.
  int64_t Position() const { return FBase + (FNext - FStart); }
  size_t Remaining() const { return static_cast<size_t>(FEnd - FNext); }
  bool Stopped() const { return FStopped; }
  // Ends the load after a message someone else has given.
  bool StopQuietly() {
    FStopped = true;
    return false;
  }

  // Ends the load with AMessage; returns false for the caller to pass on.
  bool Stop(const Utf8String& AMessage) {
    if (!FStopped) {
      FStopped = true;
      FCodec.Fail(AMessage);
    }
    return false;
  }

  // A number of the codec's own: four groups at most. A fifth byte other than 0 ends the load
  // with "invalid cardinal reader".
  bool ReadCardinal(uint32_t& AValue) {
    if (FNext < FEnd && *FNext < 0x80) {
      AValue = *FNext++;
      return true;
    }
    return ReadGroups(AValue, TFifthGroup::Report);
  }
  // A number of the symbol table's format: up to five groups, 32 bits.
  bool ReadTableCardinal(uint32_t& AValue) { return ReadGroups(AValue, TFifthGroup::Allow); }
  // The plain size of a coded payload: four groups; a fifth raises "invalid cardinal reader".
  bool ReadPlainSize(uint32_t& AValue) { return ReadGroups(AValue, TFifthGroup::Raise); }

  bool ReadBytes(size_t ACount, std::string_view& AText) {
    if (FStopped) return false;
    if (ACount > Remaining()) return Stop("binary xml stream ends early");
    AText = {reinterpret_cast<const char*>(FNext), ACount};
    FNext += ACount;
    return true;
  }

 private:
  enum class TFifthGroup { Report, Allow, Raise };

  bool ReadGroups(uint32_t& AValue, TFifthGroup AFifth) {
    if (FStopped) return false;
    uint32_t Result = 0;
    for (int Shift = 0;; Shift += 7) {
      if (FNext >= FEnd) return Stop("binary xml stream ends early");
      const uint8_t Byte = *FNext++;
      if (Shift == 28) {
        if (AFifth == TFifthGroup::Allow) {
          if (Byte & 0x80) return Stop("invalid cardinal: more than five bytes");
          if (Byte > 0x0F) return Stop("invalid cardinal: value beyond 32 bits");
        } else if (Byte != 0) {
          if (AFifth == TFifthGroup::Raise) throw Exception("invalid cardinal reader");
          return Stop("invalid cardinal reader");
        }
      }
      Result |= static_cast<uint32_t>(Byte & 0x7F) << Shift;
      if ((Byte & 0x80) == 0) {
        AValue = Result;
        return true;
      }
    }
  }

  TBinaryXml& FCodec;
  const uint8_t* FStart;
  const uint8_t* FNext;
  const uint8_t* FEnd;
  int64_t FBase;
  bool FStopped = false;
};

void TBinaryXml::LoadFromStream(TStream& S) {
  CheckDocument();
  const int32_t Start = S.Position();
  const int32_t Size = std::max(S.Size() - Start, 0);
  // A memory stream is read where it lies; any other stream is read into memory first.
  auto* Memory = dynamic_cast<TFastMemStream*>(&S);
  if (Memory && Start >= 0 && Size > 0) {
    ReadForm(S, Start, Memory->Memory() + Start, static_cast<size_t>(Size));
    return;
  }
  TFastMemStream Copy(Size);
  Copy.SetSize(Size);
  S.ReadBuffer(Copy.Memory(), Size);
  ReadForm(S, Start, Copy.Memory(), static_cast<size_t>(Size));
}

void TBinaryXml::ReadForm(TStream& S, int32_t AStart, const uint8_t* AData, size_t ASize) {
  if (ASize < 4 || std::memcmp(AData, "$BXM", 4) != 0) {
    Fail("invalid binary xml stream");
    return;
  }
  TReader R(*this, AData + 4, ASize - 4, AStart + 4);
  uint32_t Version = 0;
  if (!R.ReadCardinal(Version)) return;
  if (Version > cVersion) {
    Fail("incompatible binary version");
    return;
  }
  if (Version < cVersion)
    DoDebugOut(
        this, wsWarn,
        "loading binary version=" + Number(Version) + ", current version=" + Number(cVersion));
  std::string_view CoderName, Separator;
  if (!R.ReadBytes(4, CoderName) || !R.ReadBytes(1, Separator)) return;

  if (CoderName == "none") {
    ReadPayload(R);
    S.SetPosition(static_cast<int32_t>(R.Position()));
    return;
  }
  if (!FOnDecode) {
    Fail("OnDecode event unassigned");
    return;
  }
  const auto PayloadPos = static_cast<int32_t>(R.Position());
  uint32_t PlainSize = 0;
  if (!R.ReadPlainSize(PlainSize)) return;
  std::string_view CodedBytes;
  R.ReadBytes(R.Remaining(), CodedBytes);
  TFastMemStream Coded(static_cast<int32_t>(CodedBytes.size()));
  Coded.WriteBuffer(CodedBytes.data(), static_cast<int32_t>(CodedBytes.size()));
  Coded.SetPosition(0);
  TFastMemStream Plain(static_cast<int32_t>(std::min<uint32_t>(PlainSize, 1u << 20)));
  const Utf8String Result = FOnDecode(Coded, Plain, PlainSize);
  DoDebugOut(this, wsInfo,
             "coder name: " + Result + ", compressed size: " + Number(Coded.Size()) +
                 ", plain size: " + Number(Plain.Size()));
  if (static_cast<uint32_t>(Plain.Size()) != PlainSize) {
    Fail("decoded size " + Number(Plain.Size()) + " <> plain size " + Number(PlainSize));
    return;
  }
  // The decoded payload takes the place of the coded one in S, which the form is read from.
  S.SetPosition(PayloadPos);
  Plain.SaveToStream(S);
  S.SetPosition(PayloadPos);
  TReader Payload(*this, Plain.Memory(), static_cast<size_t>(Plain.Size()), PayloadPos);
  ReadPayload(Payload);
  S.SetPosition(static_cast<int32_t>(Payload.Position()));
}

void TBinaryXml::ReadPayload(TReader& R) {
  FRootNodes->Clear();
  TSymbolTable& Table = Symbols();
  Table.Clear();
  uint32_t Count = 0;
  if (!R.ReadTableCardinal(Count)) return;
  // No room is reserved for the announced count: a hostile one stops at the end of the stream.
  for (uint32_t K = 0; K < Count; ++K) {
    int32_t ID = 0;
    if (!ReadSymbolRecord(R, ID)) {
      // Identifiers from a half-read table would name texts of nothing in particular.
      Table.Clear();
      return;
    }
  }
  FContext->ReportProgress(R.Position());
  ReadNodes(R);
}

bool TBinaryXml::ReadSymbolRecord(TReader& R, int32_t& AID) {
  uint32_t Style = 0;
  uint32_t Length = 0;
  std::string_view Text;
  if (!R.ReadTableCardinal(Style) || !R.ReadTableCardinal(Length) || !R.ReadBytes(Length, Text))
    return false;
  TSymbolTable& Table = Symbols();
  AID = static_cast<int32_t>(Table.AppendSymbol(Style, Text));
  // A text stored twice has been reported by the table ("duplicate symbol!"): the load ends.
  if (!Text.empty() && Table.AddString(Text) != AID) return R.StopQuietly();
  return true;
}

bool TBinaryXml::ReadSymbolRef(TReader& R, int32_t& AID) {
  uint32_t Ref = 0;
  if (!R.ReadCardinal(Ref)) return false;
  if (Ref == 0) return ReadSymbolRecord(R, AID);
  const int32_t Known = Symbols().SymbolCount();
  if (Ref - 1 > static_cast<uint32_t>(Known))
    return R.Stop("symbol reference " + Number(Ref - 1) + " beyond the " + Number(Known) +
                  " symbols read");
  AID = static_cast<int32_t>(Ref - 1);
  return true;
}

bool TBinaryXml::ReadQuotedText(TReader& R, TQuotedText& AText) {
  uint32_t Style = 0;
  if (!ReadSymbolRef(R, AText.FValueID) || !R.ReadCardinal(Style)) return false;
  if (Style > qsApos) return R.Stop("invalid quote style " + Number(Style));
  AText.SetQuoteStyle(static_cast<TQuoteCharStyle>(Style));
  return true;
}

bool TBinaryXml::ReadContainerPart(TReader& R, TContainerNode& AContainer, TOpenContainer& AOpen) {
  uint32_t Count = 0;
  uint32_t Direct = 0;
  uint32_t Value = 0;
  if (!R.ReadCardinal(Count) || !R.ReadCardinal(Direct) || !R.ReadCardinal(Value)) return false;
  if (Count > R.Remaining() / cSmallestRecord)
    return R.Stop("child count " + Number(Count) + " larger than the stream can hold");
  if (Direct > Count)
    return R.Stop("direct node count " + Number(Direct) + " larger than the child count " +
                  Number(Count));
  if (Value > Count)
    return R.Stop("value index " + Number(int64_t{Value} - 1) + " beyond the child count " +
                  Number(Count));
  AOpen = {&AContainer, Count, static_cast<int32_t>(Direct), static_cast<int32_t>(Value) - 1};
  return true;
}

bool TBinaryXml::ReadFields(TReader& R, TXmlNode& N, TOpenContainer& AOpen) {
  switch (N.ElementType()) {
    case xeElement:
    case xeDtdElement:
    case xeDtdAttList:
    case xeDtdEntity:
    case xeDtdNotation: {
      auto& Element = static_cast<TElement&>(N);
      uint32_t Closing = 0;
      if (!ReadContainerPart(R, Element, AOpen) || !ReadSymbolRef(R, Element.FNameID) ||
          !R.ReadCardinal(Closing))
        return false;
      if (N.ElementType() == xeDtdEntity && (Closing & cParameterEntityBit) != 0) {
        static_cast<TDtdEntity&>(N).SetParameterEntity(true);
        Closing &= ~cParameterEntityBit;
      }
      if (Closing > ncClose) return R.Stop("invalid closing style " + Number(Closing));
      Element.FNodeClosingStyle = static_cast<TNodeClosingStyle>(Closing);
      return true;
    }
    case xeAttribute: {
      auto& Attribute = static_cast<TAttribute&>(N);
      return ReadSymbolRef(R, Attribute.FNameID) && ReadQuotedText(R, Attribute.FCoreValue);
    }
    case xeDeclaration:
    case xeStylesheet:
      return ReadContainerPart(R, static_cast<TContainerNode&>(N), AOpen);
    case xeDocType: {
      auto& DocType = static_cast<TDocType&>(N);
      return ReadContainerPart(R, DocType, AOpen) && ReadSymbolRef(R, DocType.FNameID) &&
             ReadSymbolRef(R, DocType.FExternalID.FValueID) &&
             ReadQuotedText(R, DocType.FSystemLiteral) && ReadQuotedText(R, DocType.FPubIDLiteral);
    }
    case xeQuotedText:
      return ReadQuotedText(R, static_cast<TQuotedText&>(N));
    default:  // the kinds of character data; a conditional section reads as a comment
      return ReadSymbolRef(R, static_cast<TCharData&>(N).FValueID);
  }
}

TXmlNode* TBinaryXml::ReadNode(TReader& R, const TOpenContainer* AParent, TOpenContainer& AOpen) {
  uint32_t Type = 0;
  if (!R.ReadCardinal(Type)) return nullptr;
  if (Type > cEndMark) {
    R.Stop("unknown element type " + Number(Type));
    return nullptr;
  }
  if (Type == cEndMark) return nullptr;
  const auto Kind = static_cast<TElementType>(Type);
  TContainerNode* Container = AParent ? AParent->Container : nullptr;
  const detail::TRecordPlace Place = !Container ? detail::TRecordPlace::Root
                                     : Container->FNodes.Count() < AParent->DirectNodeCount
                                         ? detail::TRecordPlace::Tag
                                         : detail::TRecordPlace::Content;
  const TElementType ParentKind = Container ? Container->ElementType() : xeError;
  if (std::string Reason = detail::MisplacedReason(Kind, Place, ParentKind); !Reason.empty()) {
    R.Stop(Reason);
    return nullptr;
  }
  std::unique_ptr<TXmlNode> Created = cNodeClass[Type](FContext);
  TXmlNode* N = Created.get();
  const bool Read = ReadFields(R, *N, AOpen);
  // A node whose names or texts would write other markup does not join the tree; one cut short
  // by the end of the stream does, with what it has.
  if (std::string Reason = detail::UnwritableReason(*N, Place, ParentKind, Symbols());
      !Reason.empty()) {
    R.Stop(Reason);
    return nullptr;
  }
  if (Container) {
    TXmlNode::SetParentOf(N, Container);
    Container->FNodes.Add(std::move(Created));
  } else {
    FRootNodes->Add(std::move(Created));
  }
  return Read ? N : nullptr;
}

bool TBinaryXml::CloseContainer(TReader& R, const TOpenContainer& AOpen) {
  TContainerNode& Container = *AOpen.Container;
  const int32_t Count = Container.FNodes.Count();
  Container.FDirectNodeCount = std::min(AOpen.DirectNodeCount, Count);
  Container.FValueIndex = -1;
  if (AOpen.ValueIndex < 0 || AOpen.ValueIndex >= Count) return true;
  // The value is read from a text child, as the parser and the value setter leave it.
  const TElementType Kind = Container.FNodes.Items(AOpen.ValueIndex)->ElementType();
  if (Kind != xeCharData && Kind != xeCData)
    return R.Stop("value index " + Number(AOpen.ValueIndex) + " names no text");
  Container.FValueIndex = AOpen.ValueIndex;
  return true;
}

void TBinaryXml::ReadNodes(TReader& R) {
  std::vector<TOpenContainer> Open;  // from the root level down to the current parent
  int32_t Count = 0;
  for (;;) {
    TOpenContainer Next;
    TXmlNode* N = ReadNode(R, Open.empty() ? nullptr : &Open.back(), Next);
    if (!N) break;
    ++Count;
    if (Next.Remaining > 0) {
      Open.push_back(Next);
    } else if (!Open.empty()) {
      // The node is one more child of the current parent; a parent that has all its children
      // is one more child of its own.
      --Open.back().Remaining;
      while (!Open.empty() && Open.back().Remaining == 0) {
        const bool Closed = CloseContainer(R, Open.back());
        Open.pop_back();
        if (!Closed) break;
        if (!Open.empty()) --Open.back().Remaining;
      }
    }
    if (R.Stopped()) break;
    if (Count % cProgressStep == 0) FContext->ReportProgress(R.Position());
  }
  if (!Open.empty()) R.Stop("end mark inside an open node");
  for (; !Open.empty(); Open.pop_back()) CloseContainer(R, Open.back());
  DoDebugOut(this, wsInfo, "total node count: " + Number(Count));
}

}  // namespace xml
