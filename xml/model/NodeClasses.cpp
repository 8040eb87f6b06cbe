/*
 * Maps each element type to the class descriptor of the node that represents it, in a table of
 * cElementTypeCount entries; end tags and parse errors have no node class, so their entries are
 * null.
 */
#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/model/DocType.h"
#include "xml/model/NodeTypes.h"

namespace xml {

// Each entry's position is the element type its trailing comment names, so a new type needs its
// entry at that same position.
const TNodeClass cNodeClass[cElementTypeCount] = {
    NodeClassOf<TElement>(),             // xeElement
    NodeClassOf<TAttribute>(),           // xeAttribute
    NodeClassOf<TCharData>(),            // xeCharData
    NodeClassOf<TComment>(),             // xeComment
    NodeClassOf<TCData>(),               // xeCData
    NodeClassOf<TConditionalSection>(),  // xeCondSection
    NodeClassOf<TDeclaration>(),         // xeDeclaration
    NodeClassOf<TStyleSheet>(),          // xeStylesheet
    NodeClassOf<TDocType>(),             // xeDocType
    NodeClassOf<TDtdElement>(),          // xeDtdElement
    NodeClassOf<TDtdAttList>(),          // xeDtdAttList
    NodeClassOf<TDtdEntity>(),           // xeDtdEntity
    NodeClassOf<TDtdNotation>(),         // xeDtdNotation
    NodeClassOf<TInstruction>(),         // xeInstruction
    NodeClassOf<TWhiteSpace>(),          // xeWhiteSpace
    NodeClassOf<TQuotedText>(),          // xeQuotedText
    nullptr,                             // xeEndTag
    nullptr,                             // xeError
};

}  // namespace xml
