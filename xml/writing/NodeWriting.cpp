// The entry points of markup writing that every node shares.
#include "xml/document/XmlDocument.h"
#include "xml/model/Node.h"
#include "xml/text/Streams.h"
#include "xml/writing/MarkupWriter.h"

namespace xml {

void TXmlNode::WriteStream(TStream& S) const {
  TMarkupWriter W(S, *Document());
  WriteMarkup(W, TreeDepth());
  W.Finish();
}

Utf8String TXmlNode::WriteToString() const {
  TStringStream S;
  WriteStream(S);
  return S.DataString();
}

void TXmlNode::WriteMarkup(TMarkupWriter& /*W*/, int32_t /*Depth*/) const {}

}  // namespace xml
