#pragma once
// What a node record of the binary form may hold, beyond fitting the stream: where a node of
// each kind may stand, and which names and texts it may carry. The form stores names and texts as
// they are written in markup, so a record could otherwise put markup of its own into the text a
// save writes (an element named "</r><evil/>", a comment holding "-->") or a node where no
// markup can express it (an element among the attributes of a tag). The rules admit everything
// the parser builds from markup, and a new document's root without a name.
#include <string>
#include <string_view>

#include "xml/model/NodeTypes.h"

namespace xml {

class TSymbolTable;
class TXmlNode;

namespace detail {

// Where a record puts a node: at the root level, in the tag of its container (among its first
// DirectNodeCount children) or in its content.
enum class TRecordPlace { Root, Tag, Content };

// Why a node of kind AKind cannot stand at APlace of a container of kind AParent (ignored at
// the root level); empty when it can.
std::string MisplacedReason(TElementType AKind, TRecordPlace APlace, TElementType AParent);

// Why the names and texts of ANode (texts of ATable, its document's), read from a record and
// placed at APlace of AParent, could not be written back as the same markup; empty when they can.
std::string UnwritableReason(const TXmlNode& ANode, TRecordPlace APlace, TElementType AParent,
                             TSymbolTable& ATable);

}  // namespace detail
}  // namespace xml
