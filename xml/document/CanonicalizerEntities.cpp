/*
 * Collects the internal general entities of a document type and reads replacement texts as element
 * content. The constructor maps each entity name to the stored text of its first literal. Find
 * looks a name up. FaultOf reads each text once, in a checker document made on first need, and
 * keeps the first warning or failure that document posts.
 */
#include "xml/document/CanonicalizerEntities.h"

#include "xml/document/Document.h"
#include "xml/io/Streams.h"
#include "xml/model/DocType.h"
#include "xml/reading/ContentParser.h"
#include "xml/reading/ReadingSupport.h"
#include "xml/reading/XmlParser.h"

namespace xml::detail {
namespace {

bool IsPredefined(std::string_view AName) {
  return AName == "lt" || AName == "gt" || AName == "amp" || AName == "apos" || AName == "quot";
}

// The text of the first literal of AEntity's body, or null when it has none.
const TQuotedText* LiteralOf(const TXmlNode& AEntity) {
  for (int32_t I = 0; I < AEntity.NodeCount(); ++I)
    if (AEntity.Nodes(I)->ElementType() == xeQuotedText)
      return static_cast<const TQuotedText*>(AEntity.Nodes(I));
  return nullptr;
}

}  // namespace

std::unique_ptr<TElement> ReadContent(TXmlDocument& ADoc, const Utf8String& AMarkup,
                                      bool& Complete) {
  // The container has no name: the end tag "</>" after the text closes it, and one inside the
  // text closes it early.
  const Utf8String Framed = AMarkup + "</>";
  auto Content = std::make_unique<TElement>(&ADoc);
  TStringStream Source(Framed);
  TXmlParser P(&ADoc, Source, TXmlParser::cMinChunkSize);
  // The text is UTF-8 and has no byte-order mark to look for.
  P.DecodeLatestChunk();
  const TXmlNode* Closed = TContentParser::ParseChildren(*Content, P, cElementContentTypes);
  // The reading is complete only when the appended "</>" closed the container and no character is
  // left after it. An end tag inside the text that closes the container early leaves text behind.
  Complete = Closed == Content.get() && P.NextChar() == 0 && P.EndOfStream();
  return Content;
}

TCanonicalEntities::TCanonicalEntities(const TXmlDocument& ADoc) {
  const TDocType* DocType = ADoc.DocType();
  if (!DocType) return;
  for (int32_t I = 0; I < DocType->NodeCount(); ++I) {
    const auto* Entity = dynamic_cast<const TDtdEntity*>(DocType->Nodes(I));
    if (!Entity || Entity->IsParameterEntity() || Entity->IsExternal()) continue;
    if (const TQuotedText* Literal = LiteralOf(*Entity))
      FByName.try_emplace(Entity->Name(), TEntity{Literal->StoredText(), false, {}});
  }
}

TCanonicalEntities::~TCanonicalEntities() = default;

TCanonicalEntities::TEntity* TCanonicalEntities::Find(std::string_view AName) {
  // The predefined names are refused before the map is searched, so a declaration of "amp" is
  // never used.
  if (FByName.empty() || IsPredefined(AName)) return nullptr;
  const auto Found = FByName.find(std::string(AName));
  return Found == FByName.end() ? nullptr : &Found->second;
}

const Utf8String& TCanonicalEntities::FaultOf(TEntity& AEntity) {
  if (AEntity.Checked) return AEntity.Fault;
  if (!FChecker) {
    FChecker = TXmlDocument::Create();
    // Only the first message at wsWarn or above is kept: the message is cleared before each read
    // and filled at most once.
    FChecker->SetOnDebugOut([this](TObject*, TWarnStyle AStyle, const Utf8String& AMessage) {
      if (AStyle >= wsWarn && FCheckerMessage.empty()) FCheckerMessage = AMessage;
    });
  }
  FCheckerMessage.clear();
  bool Complete = false;
  ReadContent(*FChecker, AEntity.Text, Complete);
  // The entity is marked as checked even when it passes, so its text is read at most once. A
  // checker message takes precedence over an incomplete reading.
  AEntity.Checked = true;
  if (!FCheckerMessage.empty())
    AEntity.Fault = FCheckerMessage;
  else if (!Complete)
    AEntity.Fault = "an end tag that closes nothing";
  return AEntity.Fault;
}

}  // namespace xml::detail
