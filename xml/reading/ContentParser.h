#pragma once
// The content loops of containers. An element's content may hold elements to any depth, so one
// loop keeps the open elements on an explicit stack: a document nested a million levels deep is
// read without running out of call stack. Each element reads its start tag, its content up to
// an end tag, and hands its result to the element that contains it, with its events and
// messages in that order.
#include <cstdint>

#include "xml/base/Types.h"
#include "xml/model/Containers.h"
#include "xml/model/NodeTypes.h"

namespace xml {

class TXmlParser;
class TSingleTagNames;

class TContentParser {
 public:
  // The whole of an element whose "<" has been read: start tag, content and end tag.
  static TXmlNode* ParseElement(TElement& AElement, TXmlParser& P);
  // The content of AContainer, whose start tag has been read, up to its end.
  static TXmlNode* ParseChildren(TContainerNode& AContainer, TXmlParser& P,
                                 TElementTypes AllowedTypes);

 private:
  enum class TStep : uint8_t {
    Next,         // the child is done; the loop goes on
    OpenElement,  // a child element was created; its start tag is next
    End,          // the loop is over with a result
  };

  struct TNesting;
  struct TTurn;

  static TXmlNode* Run(TXmlParser& P, TContainerNode& AFirst, TElementTypes AFirstTypes,
                       bool AFirstNeedsStartTag);
  // The turns of Run: the start tag of the element created last, the next child of the
  // innermost open container, and the hand-back of an ended element's result down the stack.
  static TTurn EnterStartingElement(TNesting& ANesting, TXmlParser& P);
  static TTurn ReadNextChild(TNesting& ANesting, TXmlParser& P);
  static TTurn HandBack(TNesting& ANesting, TXmlParser& P, TXmlNode* AFinished,
                        TXmlNode* AReturned);
  // The start tag up to ">" or "/>". True when content follows.
  static bool ReadStartTag(TElement& AElement, TXmlParser& P);
  // One turn of the content loop of AContainer.
  static TStep ReadChild(TContainerNode& AContainer, TElementTypes AllowedTypes, TXmlParser& P,
                         TXmlNode*& AOut);
  static TXmlNode* ReadEndTag(TContainerNode& AContainer, TXmlParser& P);
  // Takes an end tag that names an ancestor as closing that ancestor: the element moves up
  // one level at a time until its parent carries the name, recording the elements it leaves
  // (and at last itself) as left open in SingleTags (which a repairing document parse keeps; a
  // fragment parsed on its own has no closing pass that would use it, and null). Returns the
  // element's parent after the moves.
  static TXmlNode* RepairMismatchedEndTag(TContainerNode& AElement, const Utf8String& EndName,
                                          TSingleTagNames* SingleTags);
  static void ReportLevelMismatch(TContainerNode& AContainer, TXmlParser& P, TXmlNode& AChild,
                                  TXmlNode* AReturned);
};

}  // namespace xml
