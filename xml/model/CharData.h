#pragma once
// The nodes that hold text: character data and its kinds (white space, quoted literals,
// comments, CDATA sections, processing instructions) and attributes.
//
// Text is stored in its markup form: the five special characters as references, LF as the only
// line end, interned in the document's symbol table. Value escapes what it is given and reads
// the text back unescaped, with the document's line ends.
#include <cstdint>
#include <memory>

#include "xml/model/Node.h"
#include "xml/model/NodeList.h"

namespace xml {

class TCharData : public TXmlNode {
 public:
  explicit TCharData(TComponent* AOwner) : TXmlNode(AOwner) {}
  const char* ClassName() const override { return "TCharData"; }
  TNodeClass ClassType() const override { return NodeClassOf<TCharData>(); }
  TCharData* AsCharData() override { return this; }
  TElementType ElementType() const override { return xeCharData; }

  // The display name of the kind ("CharData", "WhiteSpace", "Comment", ...).
  std::string_view NameView() const override { return ElementTypeName(); }
  // Character data has no name of its own: a non-empty name is refused with the debug message
  // "cannot set name on this type of element" (level wsHint), and nothing changes.
  void SetName(const Utf8String& AValue) override;
  std::string_view ValueView(Utf8String& AScratch) const override;
  void SetValue(const Utf8String& AValue) override;

  // The stored text with every LF turned into the document's line end.
  virtual Utf8String GetCoreValue() const;
  // Stores S as it is, without escaping.
  virtual void SetCoreValue(const Utf8String& S) { FValueID = AddString(S); }
  // Whether the stored text begins or ends with a byte of 32 or below (so also: is non-empty
  // and blank only).
  virtual bool IsWhiteSpace() const;

  // The stored text with references resolved, including the general entities declared by the
  // DTD entity nodes among References.
  Utf8String GetValueUsingReferences(const TNodeList& References) const;
  Utf8String GetValueUsingReferences(const TNodeRefList& References) const;
  // Whether the stored text holds a reference other than the five predefined ones.
  bool HasNonStandardReferences() const;

  // The stored text exactly as interned.
  Utf8String StoredText() const { return GetString(FValueID); }
  // Stores S as it is, like SetCoreValue; the parser hands over text it has not copied yet.
  void SetStoredText(std::string_view S) { FValueID = AddString(S); }
  // The symbol identifier of the stored text.
  int32_t ValueID() const { return FValueID; }

 protected:
  friend class TBinaryXml;  // renumbers and restores the text identifier
  void CopyFields(const TXmlNode& ASource) override;
  // The stored text with the document's line ends; it is kept escaped, so it is written as is.
  void WriteMarkup(TMarkupWriter& W, int32_t Depth) const override;

  int32_t FValueID = 0;
};

// A run of white space kept as a node of its own when the document preserves white space.
class TWhiteSpace : public TCharData {
 public:
  explicit TWhiteSpace(TComponent* AOwner) : TCharData(AOwner) {}
  const char* ClassName() const override { return "TWhiteSpace"; }
  TNodeClass ClassType() const override { return NodeClassOf<TWhiteSpace>(); }
  TElementType ElementType() const override { return xeWhiteSpace; }
};

// A quoted literal: an attribute value, a DOCTYPE literal, an item of an entity declaration.
class TQuotedText : public TCharData {
 public:
  explicit TQuotedText(TComponent* AOwner) : TCharData(AOwner) {}
  const char* ClassName() const override { return "TQuotedText"; }
  TNodeClass ClassType() const override { return NodeClassOf<TQuotedText>(); }
  TElementType ElementType() const override { return xeQuotedText; }

  TQuoteCharStyle QuoteStyle() const { return FQuoteStyle; }
  void SetQuoteStyle(TQuoteCharStyle AValue) { FQuoteStyle = AValue; }

  // Reads a quoted literal, after any blanks.
  TXmlNode* ParseStream(TXmlParser& P) override;

 protected:
  void CopyFields(const TXmlNode& ASource) override;
  // The stored text between its quote characters.
  void WriteMarkup(TMarkupWriter& W, int32_t Depth) const override;

  TQuoteCharStyle FQuoteStyle = qsQuote;
};

// A name with a quoted value. The value node belongs to the attribute (it is its parent) and is
// not one of its children.
class TAttribute : public TXmlNode {
 public:
  explicit TAttribute(TComponent* AOwner);
  const char* ClassName() const override { return "TAttribute"; }
  TNodeClass ClassType() const override { return NodeClassOf<TAttribute>(); }
  TAttribute* AsAttribute() override { return this; }
  TElementType ElementType() const override { return xeAttribute; }

  std::string_view NameView() const override { return GetStringView(FNameID); }
  void SetName(const Utf8String& AValue) override { SetNameText(AValue); }
  // SetName without a string: the text is interned straight from the view.
  void SetNameText(std::string_view AValue);
  std::string_view ValueView(Utf8String& AScratch) const override {
    return FCoreValue.ValueView(AScratch);
  }
  void SetValue(const Utf8String& AValue) override;

  TQuotedText* CoreValue() { return &FCoreValue; }
  const TQuotedText* CoreValue() const { return &FCoreValue; }
  // The symbol identifier of the name.
  int32_t NameID() const { return FNameID; }

  // Reads the name up to "=" and then the quoted value.
  TXmlNode* ParseStream(TXmlParser& P) override;

 protected:
  friend class TBinaryXml;  // renumbers and restores the name identifier
  void CopyFields(const TXmlNode& ASource) override;
  // The name, "=" and the quoted value.
  void WriteMarkup(TMarkupWriter& W, int32_t Depth) const override;

  int32_t FNameID = 0;
  // Held in place rather than in a block of its own: every attribute has exactly one.
  TQuotedText FCoreValue;
};

// A comment; its text is stored escaped like character data.
class TComment : public TCharData {
 public:
  explicit TComment(TComponent* AOwner) : TCharData(AOwner) {}
  const char* ClassName() const override { return "TComment"; }
  TNodeClass ClassType() const override { return NodeClassOf<TComment>(); }
  TElementType ElementType() const override { return xeComment; }

  // Reads the text up to "-->".
  TXmlNode* ParseStream(TXmlParser& P) override;

 protected:
  void WriteMarkup(TMarkupWriter& W, int32_t Depth) const override;
};

// A CDATA section: its text is stored and read exactly as given, without escaping or line-end
// conversion.
class TCData : public TComment {
 public:
  explicit TCData(TComponent* AOwner) : TComment(AOwner) {}
  const char* ClassName() const override { return "TCData"; }
  TNodeClass ClassType() const override { return NodeClassOf<TCData>(); }
  TElementType ElementType() const override { return xeCData; }

  std::string_view ValueView(Utf8String& /*AScratch*/) const override {
    return GetStringView(FValueID);
  }
  void SetValue(const Utf8String& AValue) override { FValueID = AddString(AValue); }

  // Reads the text up to "]]>".
  TXmlNode* ParseStream(TXmlParser& P) override;

 protected:
  void WriteMarkup(TMarkupWriter& W, int32_t Depth) const override;
};

// A conditional section; it is a comment in every respect, and exists as its own class only so
// that the kind xeCondSection names a class.
class TConditionalSection : public TComment {
 public:
  explicit TConditionalSection(TComponent* AOwner) : TComment(AOwner) {}
  const char* ClassName() const override { return "TConditionalSection"; }
  TNodeClass ClassType() const override { return NodeClassOf<TConditionalSection>(); }
};

// A processing instruction other than the style sheet; its text holds the target and the data.
class TInstruction : public TCharData {
 public:
  explicit TInstruction(TComponent* AOwner) : TCharData(AOwner) {}
  const char* ClassName() const override { return "TInstruction"; }
  TNodeClass ClassType() const override { return NodeClassOf<TInstruction>(); }
  TElementType ElementType() const override { return xeInstruction; }
  std::string_view NameView() const override { return "PI"; }

  // Reads the target and the data up to "?>".
  TXmlNode* ParseStream(TXmlParser& P) override;

 protected:
  // Unlike other character data it writes its Value (references resolved), and it takes a line
  // of its own in readable layout.
  void WriteMarkup(TMarkupWriter& W, int32_t Depth) const override;
};

}  // namespace xml
