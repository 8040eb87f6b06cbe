/*
 * Parses a one-element XML string and prints its root element's name and text.
 */
#include <xml/document/XmlDocument.h>

#include <iostream>

int main() {
  auto Doc = xml::TXmlDocument::Create();
  Doc->ReadFromString("<greeting lang=\"en\">Hello, world</greeting>");
  std::cout << Doc->Root()->Name() << ": " << Doc->Root()->Value() << '\n';
}
