#include "xml/reading/ContentParser.h"

#include <memory>
#include <utility>
#include <vector>

#include "xml/model/CharData.h"
#include "xml/reading/ParseMessages.h"
#include "xml/reading/ReadingSupport.h"
#include "xml/reading/SingleTagNames.h"
#include "xml/reading/XmlParser.h"

namespace xml {

using detail::FormatMessage;

TXmlNode* TContentParser::ParseElement(TElement& AElement, TXmlParser& P) {
  return Run(P, AElement, detail::cElementContentTypes, true);
}

TXmlNode* TContentParser::ParseChildren(TContainerNode& AContainer, TXmlParser& P,
                                        TElementTypes AllowedTypes) {
  return Run(P, AContainer, AllowedTypes, false);
}

// The loop plays the nested reading step by step. Open holds the containers whose content is
// being read, innermost last. When a container's content loop ends with a result, that
// container (an element, unless it is the first one, entered through ParseChildren) is
// finished: it reports its progress and hands the result to the container below it on the
// stack, which either goes on with its next child or, when the result is not the child it
// created, ends its own loop with that result.
struct TContentParser::TNesting {
  struct TOpen {
    TContainerNode* Node;
    TElementTypes Allowed;
  };
  std::vector<TOpen> Open;
  const TNodeContext& Context;
  // Whether the first container is an element whose start tag is read here; one entered
  // through ParseChildren ends the run when its own loop ends, reporting nothing.
  bool FirstIsElement;
  TElement* Starting = nullptr;  // an element whose start tag is to be read next

  // Whether the loop that just ended was the run's own.
  bool RunEnds() const { return Open.empty() && !FirstIsElement; }
};

// What a turn of the loop leaves: the reading goes on, or the reading of Finished ended and it
// hands Returned to its caller, or the run is over with Returned.
struct TContentParser::TTurn {
  enum TKind : uint8_t { ReadOn, Ended, Done } Kind;
  TXmlNode* Finished = nullptr;
  TXmlNode* Returned = nullptr;
};

TXmlNode* TContentParser::Run(TXmlParser& P, TContainerNode& AFirst, TElementTypes AFirstTypes,
                              bool AFirstNeedsStartTag) {
  TNesting Nesting{{}, AFirst.Context(), AFirstNeedsStartTag};
  if (AFirstNeedsStartTag)
    Nesting.Starting = static_cast<TElement*>(&AFirst);
  else
    Nesting.Open.push_back({&AFirst, AFirstTypes});
  for (;;) {
    TTurn Turn = Nesting.Starting ? EnterStartingElement(Nesting, P) : ReadNextChild(Nesting, P);
    if (Turn.Kind == TTurn::Ended) Turn = HandBack(Nesting, P, Turn.Finished, Turn.Returned);
    if (Turn.Kind == TTurn::Done) return Turn.Returned;
  }
}

TContentParser::TTurn TContentParser::EnterStartingElement(TNesting& ANesting, TXmlParser& P) {
  TElement* Element = std::exchange(ANesting.Starting, nullptr);
  if (ReadStartTag(*Element, P)) {
    ANesting.Open.push_back({Element, detail::cElementContentTypes});
    return {TTurn::ReadOn};
  }
  return {TTurn::Ended, Element, Element};
}

TContentParser::TTurn TContentParser::ReadNextChild(TNesting& ANesting, TXmlParser& P) {
  const TNesting::TOpen& Top = ANesting.Open.back();
  TXmlNode* Out = nullptr;
  const TStep Step = ReadChild(*Top.Node, Top.Allowed, P, Out);
  if (Step == TStep::Next) return {TTurn::ReadOn};
  if (Step == TStep::OpenElement) {
    ANesting.Starting = static_cast<TElement*>(Out);
    return {TTurn::ReadOn};
  }
  // The content loop of the top container ended with Out.
  TContainerNode* Ended = Top.Node;
  ANesting.Open.pop_back();
  if (ANesting.RunEnds()) return {TTurn::Done, nullptr, Out};
  Ended->DoProgress(P.Position());
  return {TTurn::Ended, Ended, Out};
}

TContentParser::TTurn TContentParser::HandBack(TNesting& ANesting, TXmlParser& P,
                                               TXmlNode* AFinished, TXmlNode* AReturned) {
  // Down the stack until a container goes on reading.
  for (;;) {
    if (ANesting.Open.empty()) return {TTurn::Done, nullptr, AReturned};
    TContainerNode& Parent = *ANesting.Open.back().Node;
    TXmlNode* LoopResult = nullptr;
    if (AReturned != AFinished) {
      ReportLevelMismatch(Parent, P, *AFinished, AReturned);
      LoopResult = AReturned;
    } else {
      Parent.DoNodeLoaded(AFinished);
      if (!ANesting.Context.AbortParsing()) return {TTurn::ReadOn};
    }
    ANesting.Open.pop_back();
    if (ANesting.RunEnds()) return {TTurn::Done, nullptr, LoopResult};
    Parent.DoProgress(P.Position());
    AFinished = &Parent;
    AReturned = LoopResult;
  }
}

bool TContentParser::ReadStartTag(TElement& AElement, TXmlParser& P) {
  // Everything read before this element is done with: the input keeps only what follows.
  P.Flush();
  AElement.FValueIndex = -1;
  const std::string_view Name = detail::TrimBlanks(P.ReadStringUntilBlankOrEndTagView());
  // A name that is empty or starts with a byte no name starts with ("<?/>", "<1>") is kept, but
  // it cannot be written back as the same markup.
  const auto StartsName = [](unsigned char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_' || C == ':' || C >= 0x80;
  };
  if (Name.empty() || !StartsName(static_cast<unsigned char>(Name.front())))
    AElement.DoDebugOut(&AElement, wsWarn,
                        FormatMessage("invalid element name \"%s\" at pos %d", Name, P.Position()));
  AElement.FNameID = AElement.AddString(Name);
  AElement.DoNodeNew(&AElement);

  // The attribute list keeps the direct node count: the handler of OnNodeNew may have given the
  // element content already.
  char C = AElement.ParseAttributeList(P);
  if (C == '>') return true;
  if (C == '/') {
    C = P.NextChar();
    if (C == '>') {
      AElement.FNodeClosingStyle = ncClose;
      AElement.DoProgress(P.Position());
      return false;
    }
  }
  AElement.DoDebugOut(&AElement, wsWarn,
                      FormatMessage("illegal end tag (\"%s\") at line %d (streampos %d)", C,
                                    P.LineNumber(), P.Position()));
  return false;
}

TContentParser::TStep TContentParser::ReadChild(TContainerNode& AContainer,
                                                TElementTypes AllowedTypes, TXmlParser& P,
                                                TXmlNode*& AOut) {
  AOut = nullptr;
  AContainer.ParseIntermediateData(P);
  if (P.EndOfStream()) {
    AContainer.DoDebugOut(&AContainer, wsFail,
                          FormatMessage("stream terminated prematurely at pos %d", P.Position()));
    return TStep::End;
  }
  // The text reader stopped after the byte that ends the text; look at it again.
  P.MoveBack();
  const char C = P.NextChar();
  if (C == ']' && AContainer.ElementType() == xeDocType) return TStep::End;
  // The text readers of elements and of the internal subset stop only after "<" (or "]"); a
  // container whose text reader reads nothing would see the same byte again and again.
  if (C != '<') return TStep::End;

  const TElementType Kind = P.ReadOpenTag();
  if (!AllowedTypes.Contains(Kind)) {
    AContainer.DoDebugOut(
        &AContainer, wsWarn,
        FormatMessage("illegal tag (\"%s\") at pos %d", cElementTypeNames[Kind], P.Position()));
    return TStep::End;
  }
  if (Kind == xeEndTag) {
    AOut = ReadEndTag(AContainer, P);
    return TStep::End;
  }
  std::unique_ptr<TXmlNode> Created = cNodeClass[Kind](&AContainer.Context());
  TXmlNode* Child = Created.get();
  const int32_t Index = AContainer.NodeAdd(std::move(Created));
  // An element announces itself once its name is known, in its start tag.
  if (Kind == xeElement) {
    AOut = Child;
    return TStep::OpenElement;
  }
  AContainer.DoNodeNew(Child);
  TXmlNode* Returned = Child->ParseStream(P);
  if (Returned != Child) {
    ReportLevelMismatch(AContainer, P, *Child, Returned);
    AOut = Returned;
    return TStep::End;
  }
  // The handler of OnNodeNew may have added or removed children before it.
  if (Kind == xeCData && AContainer.FValueIndex < 0)
    AContainer.FValueIndex =
        AContainer.Nodes(Index) == Child ? Index : AContainer.NodeIndexOf(Child);
  AContainer.DoNodeLoaded(Child);
  // The end of the stream is not a reason to stop here: the next turn reports it. Content that
  // ends right after a child is as unfinished as content that ends in a text.
  if (AContainer.Context().AbortParsing()) return TStep::End;
  return TStep::Next;
}

TXmlNode* TContentParser::ReadEndTag(TContainerNode& AContainer, TXmlParser& P) {
  TXmlNode* Result = &AContainer;
  const int64_t Start = P.Position();
  const std::string_view Text = P.ReadStringUntilCharView('>');
  if (P.Position() - Start == static_cast<int64_t>(Text.size())) {
    // No ">" came: the end tag still closes the element, but the document was cut.
    AContainer.DoDebugOut(&AContainer, wsWarn,
                          FormatMessage("stream terminated prematurely at pos %d", P.Position()));
  }
  const std::string_view EndName = detail::TrimBlanks(Text);
  AContainer.FNodeClosingStyle = ncFull;
  const TElement* Element = AContainer.AsElement();
  if (Element ? EndName != Element->GetStringView(Element->FNameID)
              : EndName != AContainer.Name()) {
    AContainer.DoDebugOut(
        &AContainer, wsWarn,
        FormatMessage("begin and end tag mismatch: \"%s\" and \"%s\" at line %d (pos %d)",
                      AContainer.Name(), EndName, P.LineNumber(), P.Position()));
    if (AContainer.Settings().FixStructuralErrors)
      Result = RepairMismatchedEndTag(AContainer, Utf8String(EndName), P.SingleTagNames());
  }
  // The list is complete: a large document should not keep the spare room of its lists.
  AContainer.FNodes.Pack();
  return Result;
}

TXmlNode* TContentParser::RepairMismatchedEndTag(TContainerNode& AElement,
                                                 const Utf8String& EndName,
                                                 TSingleTagNames* SingleTags) {
  const Utf8String ElementName = AElement.Name();
  for (int32_t Level = 0;; ++Level) {
    TXmlNode* Parent = AElement.Parent();
    const Utf8String ParentName = Parent ? Parent->Name() : Utf8String();
    if (ParentName == EndName) {
      AElement.DoDebugOut(
          &AElement, wsHint,
          FormatMessage("parent%d = \"%s\", this endtag = \"%s\": maybe \"%s\" should be closed",
                        Level, ParentName, EndName, ElementName));
      if (SingleTags) SingleTags->Add(&AElement);
      break;
    }
    TXmlNode* GrandParent = Parent ? Parent->Parent() : nullptr;
    if (!GrandParent) break;  // nowhere higher to go: the end tag names no ancestor
    AElement.DoDebugOut(&AElement, wsInfo,
                        FormatMessage("moving node \"%s\" from parent \"%s\" to grandparent \"%s\"",
                                      ElementName, ParentName, GrandParent->Name()));
    if (SingleTags) SingleTags->Add(Parent->AsContainer());
    GrandParent->NodeAdd(Parent->NodeExtract(&AElement));
    if (ParentName.empty()) break;
  }
  return AElement.Parent();
}

void TContentParser::ReportLevelMismatch(TContainerNode& AContainer, TXmlParser& P,
                                         TXmlNode& AChild, TXmlNode* AReturned) {
  AContainer.DoDebugOut(
      &AContainer, wsWarn,
      FormatMessage("level mismatch between subnode \"%s\" and endnode \"%s\" at line %d (pos %d)",
                    AChild.Name(), AReturned ? AReturned->Name() : Utf8String("nil"),
                    P.LineNumber(), P.Position()));
}

}  // namespace xml
