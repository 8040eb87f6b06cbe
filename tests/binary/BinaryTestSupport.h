#pragma once
// Helpers for tests of the binary form: forms as byte strings, documents loaded from them with
// their messages recorded, and a document that holds every kind of node.
#include <string>
#include <vector>

#include "tests/support/MessageLog.h"
#include "xml/binary/BinaryXml.h"
#include "xml/document/XmlDocument.h"

namespace xml::test {

// The header of a plain form of the current version; the payload follows.
inline const std::string cPlainHeader("$BXM\x02none\n", 10);

// The binary form of ADoc, as SaveToBinaryStream writes it.
inline std::string BinaryFormOf(TXmlDocument& ADoc) {
  TStringStream S;
  ADoc.SaveToBinaryStream(S);
  return S.DataString();
}

// A document loaded from the binary form AForm, with every message kept as "level: text".
struct TBinaryLoad {
  explicit TBinaryLoad(const std::string& AForm) : Doc(TXmlDocument::Create()) {
    RecordMessages(*Doc, Logged);
    TStringStream S(AForm);
    Doc->LoadFromBinaryStream(S);
    for (const TLoggedMessage& M : Logged) Messages.push_back(M.Line());
  }
  bool Failed() const {
    for (const std::string& M : Messages)
      if (M.rfind("fail: ", 0) == 0) return true;
    return false;
  }

  std::unique_ptr<TXmlDocument> Doc;
  std::vector<TLoggedMessage> Logged;
  std::vector<std::string> Messages;
};

// Markup with every kind of node the parser makes, for a document that keeps white space (it
// reads back with CR LF line ends and a few blanks less, which the tests do not depend on): a
// declaration, a style sheet, a document type with both literals and an internal subset of
// every declaration, comments, instructions, elements in both closing forms, attributes in
// both quote styles, references, CDATA and text with line ends.
inline const char* const cEveryKindOfNode =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone='yes'?>\n"
    "<?xml-stylesheet type=\"text/xsl\" href='style.xsl'?>\n"
    "<!DOCTYPE catalogue PUBLIC \"-//Q//DTD C//EN\" 'catalogue.dtd' [\n"
    "  <!ELEMENT catalogue (item)*>\n"
    "  <!ATTLIST item id CDATA #REQUIRED>\n"
    "  <!ENTITY maker \"Morvek &amp; Sons\" 'x'>\n"
    "  <!NOTATION gif SYSTEM 'image/gif'>\n"
    "  <!-- subset comment -->\n"
    "  <?subset-pi data?>\n"
    "]>\n"
    "<!-- before the root -->\n"
    "<catalogue version=\"2\" kind='plain'>\n"
    "  <item id=\"1\" note='say \"hi\"'>caf\xC3\xA9 &amp; &lt;tea&gt; &maker;</item>\n"
    "  <item id=\"2\"><![CDATA[a < b && c]]></item>\n"
    "  <empty/>\n"
    "  <open></open>\n"
    "  <?process this now?>\n"
    "  <text>line one\nline two</text>\n"
    "  <!-- inside -->\n"
    "</catalogue>\n"
    "<!-- after the root -->\n";

// A document read from cEveryKindOfNode, keeping its white space.
inline std::unique_ptr<TXmlDocument> EveryKindOfNodeDocument() {
  auto Doc = TXmlDocument::Create();
  Doc->SetXmlFormat(xfPreserve);
  Doc->SetNodeClosingStyle(ncDefault);
  Doc->ReadFromString(cEveryKindOfNode);
  return Doc;
}

}  // namespace xml::test
