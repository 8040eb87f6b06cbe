#include "xml/reading/EncodingSettlement.h"

#include <string_view>

#include "xml/encoding/Encodings.h"
#include "xml/reading/ParseMessages.h"

namespace xml::detail {
namespace {

// The encoding the first bytes of the document fixed: UTF-8 with a byte-order mark, UTF-16 in
// the byte order of its mark or of its first characters. seAnsi where they left it open.
TStringEncoding FixedByTheStart(const TBomInfo& ABom) {
  if (ABom.Len == 0) return seAnsi;
  if (ABom.Encoding == seUTF8 || ABom.Encoding == seUTF16BE || ABom.Encoding == seUTF16LE)
    return ABom.Encoding;
  return seAnsi;
}

// Whether the encoding a declaration names agrees with the one the start fixed. No name leaves
// it to the start, and "utf-16" names no byte order; a name the charset table does not know
// reads as UTF-8.
bool NameFits(TStringEncoding AFixed, std::string_view ACharset) {
  if (ACharset.empty()) return true;
  if (AFixed != seUTF8 && xmlSameCharsetName(ACharset, "utf-16")) return true;
  return xmlCharsetToCodepage(ACharset, cCodepageUtf8) == cEncodings[AFixed].Codepage;
}

}  // namespace

void SettleDeclaredEncoding(TXmlParser& P, TNodeContext& AContext, const Utf8String& ACharset,
                            bool AAtStart, int64_t APosition) {
  if (!AAtStart) {
    // The text before it was read already; switching now would garble the rest.
    AContext.DoDebugOut(&AContext, wsWarn,
                        FormatMessage("declaration at pos %d is not at the start of the "
                                      "document: its encoding \"%s\" is not applied",
                                      APosition, ACharset));
    return;
  }
  const TStringEncoding Fixed = FixedByTheStart(P.BomInfo());
  if (Fixed == seAnsi) {
    P.SetEncoding(xmlCharsetToStringEncoding(ACharset));
    P.SetCodePage(xmlCharsetToCodepage(ACharset, cCodepageUtf8));
  } else {
    // The decoding stays; the document records the code page of the encoding it is read in.
    P.SetCodePage(cEncodings[Fixed].Codepage);
  }
  AContext.DoDebugOut(
      &AContext, wsInfo,
      FormatMessage("declaration with encoding \"%s\" and codepage %d", ACharset, P.CodePage()));
  // The text after the declaration stays unread, as for an encoding refused at the start.
  if (!xmlCodecFor(P.Encoding(), P.CodePage()))
    AContext.DoDebugOut(&AContext, wsFail, FormatMessage("unsupported encoding (%s)", ACharset));
  if (Fixed != seAnsi && !NameFits(Fixed, ACharset))
    AContext.DoDebugOut(&AContext, wsWarn,
                        FormatMessage("encoding \"%s\" of the declaration contradicts the "
                                      "start of the document, which is read as %s",
                                      ACharset, xmlEncodingName(Fixed)));
}

}  // namespace xml::detail
