// The entry points of markup writing that every node shares.
#include "xml/io/ByteSink.h"
#include "xml/io/Streams.h"
#include "xml/model/Node.h"
#include "xml/writing/MarkupWriter.h"

namespace xml {

void TXmlNode::WriteStream(TStream& S) const {
  TStreamSink Sink(S);
  WriteTo(Sink);
}

void TXmlNode::WriteTo(TByteSink& ASink) const {
  TMarkupWriter W(ASink, Context());
  W.WriteNode(*this, TreeDepth());
  W.Finish();
}

Utf8String TXmlNode::WriteToString() const {
  TStringStream S;
  WriteStream(S);
  return S.DataString();
}

void TXmlNode::WriteMarkup(TMarkupWriter& /*W*/, int32_t /*Depth*/) const {}

}  // namespace xml
