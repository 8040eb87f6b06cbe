// Saving the binary form: the symbols are renumbered by how often the nodes use them, the plural
// ones go into the leading table, and each node becomes a record.
#include <string>

#include "xml/binary/BinaryXml.h"
#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/model/DocType.h"
#include "xml/model/NodeContext.h"
#include "xml/model/TreeWalk.h"
#include "xml/symbols/StringTable.h"

namespace xml {
namespace {

constexpr uint32_t cEndMark = xeEndTag;
constexpr size_t cMaxCardinalBytes = 5;

// The writes go to a memory stream the codec made itself: the qualified calls skip the virtual
// dispatch of these many small writes.
void Put(TFastMemStream& S, const void* ABuffer, size_t ACount) {
  if (ACount == 0) return;
  if (ACount > static_cast<size_t>(INT32_MAX) ||
      S.TFastMemStream::Write(ABuffer, static_cast<int32_t>(ACount)) !=
          static_cast<int32_t>(ACount))
    throw EWriteError("Stream write error");
}

void PutCardinal(TFastMemStream& S, uint32_t AValue) {
  uint8_t Buffer[cMaxCardinalBytes];
  size_t N = 0;
  while (AValue >= 0x80) {
    Buffer[N++] = static_cast<uint8_t>(AValue | 0x80);
    AValue >>= 7;
  }
  Buffer[N++] = static_cast<uint8_t>(AValue);
  Put(S, Buffer, N);
}

// One symbol record of the table's stream format: style, length, bytes.
void PutSymbolRecord(TFastMemStream& S, const TSymbol& ASymbol) {
  PutCardinal(S, ASymbol.SymbolStyle());
  PutCardinal(S, static_cast<uint32_t>(ASymbol.CharCount()));
  Put(S, ASymbol.First(), static_cast<size_t>(ASymbol.CharCount()));
}

TDocType* AsDocType(TXmlNode& N) {
  return N.ElementType() == xeDocType ? dynamic_cast<TDocType*>(&N) : nullptr;
}

}  // namespace

// Calls AField for every symbol identifier N holds, as a reference that may be rewritten: the
// name of an element or DTD declaration; the name and value text of an attribute; the name and
// the three identifier texts of a document type; the text of any other character data.
// Declarations and style sheets hold none.
template <class TField>
void TBinaryXml::ForEachSymbolField(TXmlNode& N, TField&& AField) {
  if (TElement* Element = N.AsElement()) {
    AField(Element->FNameID);
  } else if (TAttribute* Attribute = N.AsAttribute()) {
    AField(Attribute->FNameID);
    AField(Attribute->FCoreValue.FValueID);
  } else if (TDocType* DocType = AsDocType(N)) {
    AField(DocType->FNameID);
    AField(DocType->FExternalID.FValueID);
    AField(DocType->FSystemLiteral.FValueID);
    AField(DocType->FPubIDLiteral.FValueID);
  } else if (TCharData* Text = N.AsCharData()) {
    AField(Text->FValueID);
  }
}

void TBinaryXml::PrepareSymbols() {
  TSymbolTable& Table = Symbols();
  FNewIDs.assign(static_cast<size_t>(Table.SymbolCount()) + 1, 0);
  Table.ClearFrequency();
  TNodeWalker Walker(*FRootNodes);
  for (TXmlNode* N = Walker.First(); N; N = Walker.Next(N))
    ForEachSymbolField(*N, [&Table](int32_t& AID) {
      if (AID != 0) Table.IncrementFrequency(AID);
    });
  Table.SortByFrequency(FNewIDs);
  // A pass of its own, before anything is written: a failure while writing must not leave the
  // document half renumbered.
  for (TXmlNode* N = Walker.First(); N; N = Walker.Next(N))
    ForEachSymbolField(*N, [this](int32_t& AID) {
      if (AID > 0) AID = static_cast<int32_t>(FNewIDs[static_cast<size_t>(AID)]);
    });
}

void TBinaryXml::WriteSymbolRef(TFastMemStream& S, int32_t& AID) {
  TSymbolTable& Table = Symbols();
  if (AID <= Table.PluralSymbolCount()) {
    PutCardinal(S, static_cast<uint32_t>(AID) + 1);
    return;
  }
  PutCardinal(S, 0);
  PutSymbolRecord(S, *Table.Symbols(AID));
}

void TBinaryXml::WriteQuotedText(TFastMemStream& S, TQuotedText& AText) {
  WriteSymbolRef(S, AText.FValueID);
  PutCardinal(S, AText.QuoteStyle());
}

void TBinaryXml::WriteContainerPart(TFastMemStream& S, TXmlNode& N) {
  const TContainerNode* Container = N.AsContainer();
  if (!Container) {
    Fail("wrong element type");
    return;
  }
  PutCardinal(S, static_cast<uint32_t>(Container->NodeCount()));
  PutCardinal(S, static_cast<uint32_t>(Container->FDirectNodeCount));
  PutCardinal(S, static_cast<uint32_t>(Container->FValueIndex + 1));
}

void TBinaryXml::WriteNode(TFastMemStream& S, TXmlNode& N) {
  const TElementType Type = N.ElementType();
  ++FElementTypeCount[Type];
  PutCardinal(S, Type);
  switch (Type) {
    case xeElement:
    case xeDtdElement:
    case xeDtdAttList:
    case xeDtdEntity:
    case xeDtdNotation:
      WriteContainerPart(S, N);
      if (TElement* Element = N.AsElement()) {
        WriteSymbolRef(S, Element->FNameID);
        const auto* Entity = Type == xeDtdEntity ? dynamic_cast<TDtdEntity*>(Element) : nullptr;
        const bool Parameter = Entity && Entity->IsParameterEntity();
        PutCardinal(S, Element->FNodeClosingStyle | (Parameter ? cParameterEntityBit : 0));
      } else {
        Fail("wrong element type");
      }
      break;
    case xeAttribute:
      if (TAttribute* Attribute = N.AsAttribute()) {
        WriteSymbolRef(S, Attribute->FNameID);
        WriteQuotedText(S, Attribute->FCoreValue);
      } else {
        Fail("wrong element type");
      }
      break;
    case xeCharData:
    case xeComment:
    case xeCData:
    case xeCondSection:
    case xeInstruction:
    case xeWhiteSpace:
      if (TCharData* Text = N.AsCharData())
        WriteSymbolRef(S, Text->FValueID);
      else
        Fail("wrong element type");
      break;
    case xeDeclaration:
    case xeStylesheet:
      WriteContainerPart(S, N);
      break;
    case xeDocType:
      WriteContainerPart(S, N);
      if (TDocType* DocType = AsDocType(N)) {
        WriteSymbolRef(S, DocType->FNameID);
        WriteSymbolRef(S, DocType->FExternalID.FValueID);
        WriteQuotedText(S, DocType->FSystemLiteral);
        WriteQuotedText(S, DocType->FPubIDLiteral);
      } else {
        Fail("wrong element type");
      }
      break;
    case xeQuotedText:
      if (auto* Quoted = dynamic_cast<TQuotedText*>(&N)) {
        WriteQuotedText(S, *Quoted);
      } else {
        Fail("wrong element type");
      }
      break;
    case xeEndTag:
    case xeError:
      DoDebugOut(this, wsWarn,
                 "unknown " + std::string(N.ElementTypeName()) + " \"" + N.Name() + "\"");
      break;
  }
}

void TBinaryXml::WritePayload(TFastMemStream& S) {
  TSymbolTable& Table = Symbols();
  const int32_t Plural = Table.PluralSymbolCount();
  PutCardinal(S, static_cast<uint32_t>(Plural));
  for (int32_t ID = 1; ID <= Plural; ++ID) PutSymbolRecord(S, *Table.Symbols(ID));

  int32_t Count = 0;
  TNodeWalker Walker(*FRootNodes);
  for (TXmlNode* N = Walker.First(); N; N = Walker.Next(N)) {
    WriteNode(S, *N);
    ++Count;
  }
  PutCardinal(S, cEndMark);
  DoDebugOut(this, wsInfo, "total node count: " + std::to_string(Count));
}

bool TBinaryXml::EncodePayload(TFastMemStream& S, int32_t ACoderNamePos, int32_t APayloadStart) {
  if (!FOnEncode) return false;
  const int32_t PlainSize = S.Size() - APayloadStart;
  TFastMemStream Plain(PlainSize);
  Plain.WriteBuffer(S.Memory() + APayloadStart, PlainSize);
  Plain.SetPosition(0);
  TFastMemStream Coded(PlainSize);
  const Utf8String Name = FOnEncode(Plain, Coded, PlainSize);
  if (Name.size() != 4) {
    Fail("coder name length <> 4");
    return false;
  }
  S.SetPosition(ACoderNamePos);
  Put(S, Name.data(), Name.size());
  S.SetSize(APayloadStart);
  S.SetPosition(APayloadStart);
  PutCardinal(S, static_cast<uint32_t>(PlainSize));
  Put(S, Coded.Memory(), static_cast<size_t>(Coded.Size()));
  return true;
}

void TBinaryXml::SaveToStream(TStream& S) {
  CheckDocument();
  TFastMemStream Form(64 * 1024);
  Put(Form, "$BXM", 4);
  PutCardinal(Form, cVersion);
  const int32_t CoderNamePos = Form.Position();
  Put(Form, "none\n", 5);
  const int32_t PayloadStart = Form.Position();

  PrepareSymbols();
  WritePayload(Form);
  const bool Coded = EncodePayload(Form, CoderNamePos, PayloadStart);
  Form.SaveToStream(S);
  // A coded form ends the stream: whatever stood behind it there is cut off.
  if (Coded) S.SetSize(S.Position());
}

}  // namespace xml
