#include "xml/binary/BinaryXml.h"

#include "xml/debug/Errors.h"
#include "xml/model/NodeContext.h"
#include "xml/symbols/StringTable.h"

namespace xml {

TBinaryXml::TBinaryXml(TComponent* AOwner) : TDebugComponent(AOwner) {}

TBinaryXml::~TBinaryXml() = default;

void TBinaryXml::SetDocument(TNodeContext& AContext, TNodeList& ARootNodes) {
  FContext = &AContext;
  FRootNodes = &ARootNodes;
}

void TBinaryXml::CheckDocument() const {
  if (!FContext || !FRootNodes) throw EXmlError("XML owner is not assigned");
}

TSymbolTable& TBinaryXml::Symbols() const {
  return *FContext->SymbolTable();
}

// Files go through memory in one piece: the form is complete before the file is created or
// emptied, and the many small reads never reach the file system one by one.
void TBinaryXml::SaveToFile(const Utf8String& AFileName) {
  TFastMemStream Form(64 * 1024);
  SaveToStream(Form);
  Form.SaveToFile(AFileName);
}

void TBinaryXml::DoDebugOut(TObject* Sender, TWarnStyle WarnStyle, const Utf8String& AMessage) {
  auto* Owner = dynamic_cast<TDebugComponent*>(this->Owner());
  if (FOnDebugOut || !Owner)
    TDebugComponent::DoDebugOut(Sender, WarnStyle, AMessage);
  else
    Owner->DoDebugOut(Sender, WarnStyle, AMessage);
}

void TBinaryXml::LoadFromFile(const Utf8String& AFileName) {
  TFastMemStream Form(0);
  Form.LoadFromFile(AFileName);
  LoadFromStream(Form);
}

}  // namespace xml
