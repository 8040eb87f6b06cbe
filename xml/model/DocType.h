#pragma once
// The document type and the declarations of its internal subset. The DTD is stored, not
// interpreted: the nodes keep what the markup said so that it survives a load and save, and so
// that the general entities it declares can be expanded.
#include <cstdint>

#include "xml/model/CharData.h"
#include "xml/model/Containers.h"

namespace xml {

// <!DOCTYPE name keyword literals [internal subset]>. The children are the internal subset.
class TDocType : public TContainerNode {
 public:
  explicit TDocType(TComponent* AOwner);
  const char* ClassName() const override { return "TDocType"; }
  TNodeClass ClassType() const override { return NodeClassOf<TDocType>(); }
  TElementType ElementType() const override { return xeDocType; }

  std::string_view NameView() const override { return GetStringView(FNameID); }
  void SetName(const Utf8String& AValue) override { FNameID = AddString(AValue); }

  // The keyword of the external identifier: "SYSTEM", "PUBLIC" or empty.
  TCharData* ExternalID() { return &FExternalID; }
  const TCharData* ExternalID() const { return &FExternalID; }
  TQuotedText* SystemLiteral() { return &FSystemLiteral; }
  const TQuotedText* SystemLiteral() const { return &FSystemLiteral; }
  TQuotedText* PubIDLiteral() { return &FPubIDLiteral; }
  const TQuotedText* PubIDLiteral() const { return &FPubIDLiteral; }

  // Reads the name, the external identifier and the internal subset up to the closing ">".
  TXmlNode* ParseStream(TXmlParser& P) override;

 protected:
  void CopyFields(const TXmlNode& ASource) override;
  void WriteMarkup(TMarkupWriter& W, int32_t Depth) const override;
  // Skips the blanks between the declarations of the internal subset.
  void ParseIntermediateData(TXmlParser& P) override;

  int32_t FNameID = 0;
  // Parts of the identifier, held in place; they have no parent and are not children.
  TCharData FExternalID;
  TQuotedText FSystemLiteral;
  TQuotedText FPubIDLiteral;
};

// <!ELEMENT name body>; the body after the name is held as children.
class TDtdElement : public TElement {
 public:
  explicit TDtdElement(TComponent* AOwner) : TElement(AOwner) {}
  const char* ClassName() const override { return "TDtdElement"; }
  TNodeClass ClassType() const override { return NodeClassOf<TDtdElement>(); }
  TElementType ElementType() const override { return xeDtdElement; }

  // The markup of the body: what the children write, in order.
  std::string_view ValueView(Utf8String& AScratch) const override {
    AScratch = Content();
    return AScratch;
  }
  void WriteContent(TStream& S) const override;
  // Reads the declared name and then the body.
  TXmlNode* ParseStream(TXmlParser& P) override;

 protected:
  // "<!", the keyword of the kind, the name, the body (WriteContent) and ">".
  void WriteMarkup(TMarkupWriter& W, int32_t Depth) const override;
  // Reads the body: here one character data child with the raw text up to ">".
  virtual void ParseContent(TXmlParser& P);
};

class TDtdAttList : public TDtdElement {
 public:
  explicit TDtdAttList(TComponent* AOwner) : TDtdElement(AOwner) {}
  const char* ClassName() const override { return "TDtdAttList"; }
  TNodeClass ClassType() const override { return NodeClassOf<TDtdAttList>(); }
  TElementType ElementType() const override { return xeDtdAttList; }
};

// <!ENTITY name "value">, <!ENTITY % name "value"> for a parameter entity. Each item of the body
// is a child, in order: a quoted literal as quoted text, a word (the keywords SYSTEM, PUBLIC and
// NDATA, a notation name) as character data. Written back with one space between the items.
class TDtdEntity : public TDtdElement {
 public:
  explicit TDtdEntity(TComponent* AOwner) : TDtdElement(AOwner) {}
  const char* ClassName() const override { return "TDtdEntity"; }
  TNodeClass ClassType() const override { return NodeClassOf<TDtdEntity>(); }
  TElementType ElementType() const override { return xeDtdEntity; }

  // Declared with "%": referred to as %name; inside the DTD, never as &name; in the document.
  bool IsParameterEntity() const { return FParameterEntity; }
  void SetParameterEntity(bool AValue) { FParameterEntity = AValue; }
  // Its body names a resource (SYSTEM or PUBLIC) instead of giving the replacement text.
  bool IsExternal() const;
  // The items of the body as markup, one space between them.
  void WriteContent(TStream& S) const override;
  // Reads the marker of a parameter entity, the declared name and the body.
  TXmlNode* ParseStream(TXmlParser& P) override;

 protected:
  void CopyFields(const TXmlNode& ASource) override;
  // Reads the body: its literals and words up to ">".
  void ParseContent(TXmlParser& P) override;

 private:
  bool FParameterEntity = false;
};

class TDtdNotation : public TDtdElement {
 public:
  explicit TDtdNotation(TComponent* AOwner) : TDtdElement(AOwner) {}
  const char* ClassName() const override { return "TDtdNotation"; }
  TNodeClass ClassType() const override { return NodeClassOf<TDtdNotation>(); }
  TElementType ElementType() const override { return xeDtdNotation; }
};

}  // namespace xml
