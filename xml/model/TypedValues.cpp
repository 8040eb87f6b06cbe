// Typed access to the text of the tree: a node's own value, a named attribute's and a named
// child's, as Booleans, integers, floating point, date-times, strings and binary data. The text
// forms are those of ValueText.h; what this file adds is which document settings each accessor
// passes, what counts as missing, when a writer writes at all, and which errors reach the caller.
#include <cstring>
#include <string>

#include "xml/debug/Errors.h"
#include "xml/encoding/Encodings.h"
#include "xml/model/CharData.h"
#include "xml/model/Node.h"
#include "xml/unicode/Escape.h"
#include "xml/values/ValueText.h"

namespace xml {

namespace {

// Result starts as ADefault and is returned only when the parse succeeds, so anything a failed
// parse left in it is dropped; for example, text "abc" read as an integer gives ADefault.
template <class T>
T Parsed(bool (*ATryParse)(std::string_view, T&), std::string_view AText, T ADefault) {
  T Result = ADefault;
  return ATryParse(AText, Result) ? Result : ADefault;
}

// This is a plain function of exactly the shape Parsed takes, so T is deduced as double when it is
// passed.
bool TryStrToFloat(std::string_view S, double& AValue) {
  return xmlTryStrToFloat(S, AValue);
}

}  // namespace

// --- this node's value ---

bool TXmlNode::GetValueAsBoolDef(bool ADefault) const {
  // The Def getters never raise on unreadable text: they return ADefault instead.
  return Parsed(xmlTryStrToBool, Value(), ADefault);
}

double TXmlNode::GetValueAsFloatDef(double ADefault) const {
  // The value passes through xmlCommasToPoints first; ReadAttributeFloat and GetValueAsFloat parse
  // the text as it is stored.
  return Parsed(TryStrToFloat, xmlCommasToPoints(Value()), ADefault);
}

TDateTime TXmlNode::GetValueAsDateTimeDef(TDateTime ADefault) const {
  // This passes false where ReadAttributeDateTime passes the document's UseLocalBias setting.
  return xmlDateTimeFromStringDefault(Value(), false, ADefault);
}

int32_t TXmlNode::GetValueAsIntegerDef(int32_t ADefault) const {
  return Parsed(xmlTryStrToInt, Value(), ADefault);
}

int64_t TXmlNode::GetValueAsInt64Def(int64_t ADefault) const {
  return Parsed(xmlTryStrToInt64, Value(), ADefault);
}

bool TXmlNode::GetValueAsBool() const {
  // The getters without a default return xmlStrToBool's own result, so whatever those functions do
  // with text they cannot read reaches the caller.
  return xmlStrToBool(Value());
}

double TXmlNode::GetValueAsFloat() const {
  return xmlStrToFloat(Value());
}

TDateTime TXmlNode::GetValueAsDateTime() const {
  return xmlDateTimeFromString(Value(), false);
}

int32_t TXmlNode::GetValueAsInteger() const {
  return xmlStrToInt(Value());
}

int64_t TXmlNode::GetValueAsInt64() const {
  return xmlStrToInt64(Value());
}

void TXmlNode::SetValueAsBool(bool AValue) {
  SetValue(xmlBoolToString(AValue));
}

void TXmlNode::SetValueAsFloat(double AValue) {
  // The result follows the document's settings; with the defaults it has 6 significant digits and
  // may use exponent form.
  SetValue(
      xmlFloatToString(AValue, Settings().FloatSignificantDigits, Settings().FloatAllowScientific));
}

void TXmlNode::SetValueAsDate(TDateTime AValue) {
  // Only the date part is written, with no fractional-second digits and no local bias, whatever
  // the settings say.
  SetValue(xmlDateTimeToString(true, false, 0, false, AValue));
}

void TXmlNode::SetValueAsTime(TDateTime AValue) {
  // Only the time part is written, with the document's fractional-second digits and its local-bias
  // choice.
  SetValue(xmlDateTimeToString(false, true, Settings().SplitSecondDigits, Settings().UseLocalBias,
                               AValue));
}

void TXmlNode::SetValueAsDateTime(TDateTime AValue) {
  // Both the date and time parts are written, with the same settings as SetValueAsTime.
  SetValue(xmlDateTimeToString(true, true, Settings().SplitSecondDigits, Settings().UseLocalBias,
                               AValue));
}

void TXmlNode::SetValueAsInteger(int32_t AValue) {
  SetValue(xmlIntToString(AValue));
}

void TXmlNode::SetValueAsInt64(int64_t AValue) {
  SetValue(xmlInt64ToString(AValue));
}

// --- attribute readers ---

bool TXmlNode::ReadAttributeBool(const Utf8String& AName, bool ADefault) const {
  // Any text that the try-parser rejects gives ADefault.
  return Parsed(xmlTryStrToBool, AttributeValueByName(AName), ADefault);
}

int32_t TXmlNode::ReadAttributeInteger(const Utf8String& AName, int32_t ADefault) const {
  return Parsed(xmlTryStrToInt, AttributeValueByName(AName), ADefault);
}

int64_t TXmlNode::ReadAttributeInt64(const Utf8String& AName, int64_t ADefault) const {
  return Parsed(xmlTryStrToInt64, AttributeValueByName(AName), ADefault);
}

double TXmlNode::ReadAttributeFloat(const Utf8String& AName, double ADefault) const {
  // No comma conversion happens here, unlike GetValueAsFloatDef.
  return Parsed(TryStrToFloat, AttributeValueByName(AName), ADefault);
}

Utf8String TXmlNode::ReadAttributeString(const Utf8String& AName,
                                         const Utf8String& ADefault) const {
  // An attribute that is present but empty also gives ADefault, so an empty value cannot be told
  // apart from ADefault.
  Utf8String Text = AttributeValueByName(AName);
  return Text.empty() ? ADefault : Text;
}

UnicodeString TXmlNode::ReadAttributeUnicodeString(const Utf8String& AName,
                                                   const UnicodeString& ADefault) const {
  // The emptiness test applies to the converted text.
  UnicodeString Text = xmlUtf8ToUtf16(AttributeValueByName(AName));
  return Text.empty() ? ADefault : Text;
}

AnsiString TXmlNode::ReadAttributeAnsiString(const Utf8String& AName,
                                             const AnsiString& ADefault) const {
  AnsiString Text = xmlUtf8ToAnsi(AttributeValueByName(AName));
  return Text.empty() ? ADefault : Text;
}

TDateTime TXmlNode::ReadAttributeDateTime(const Utf8String& AName, TDateTime ADefault) const {
  // This passes the document's UseLocalBias setting, where GetValueAsDateTimeDef passes false.
  return xmlDateTimeFromStringDefault(AttributeValueByName(AName), Settings().UseLocalBias,
                                      ADefault);
}

// --- child readers ---

namespace {

// The value of ANode's first child named AName through its Def getter AGet; ADefault when there
// is no such child.
template <class T>
T ReadChild(const TXmlNode& ANode, const Utf8String& AName, T ADefault,
            T (TXmlNode::*AGet)(T) const) {
  // The child's Def getter also receives ADefault, so a child whose text cannot be read gives
  // ADefault, just as a missing child does.
  const TXmlNode* Child = ANode.NodeByName(AName);
  return Child ? (Child->*AGet)(ADefault) : ADefault;
}

}  // namespace

bool TXmlNode::ReadBool(const Utf8String& AName, bool ADefault) const {
  return ReadChild(*this, AName, ADefault, &TXmlNode::GetValueAsBoolDef);
}

TDateTime TXmlNode::ReadDateTime(const Utf8String& AName, TDateTime ADefault) const {
  return ReadChild(*this, AName, ADefault, &TXmlNode::GetValueAsDateTimeDef);
}

double TXmlNode::ReadFloat(const Utf8String& AName, double ADefault) const {
  return ReadChild(*this, AName, ADefault, &TXmlNode::GetValueAsFloatDef);
}

int32_t TXmlNode::ReadInteger(const Utf8String& AName, int32_t ADefault) const {
  return ReadChild(*this, AName, ADefault, &TXmlNode::GetValueAsIntegerDef);
}

int64_t TXmlNode::ReadInt64(const Utf8String& AName, int64_t ADefault) const {
  return ReadChild(*this, AName, ADefault, &TXmlNode::GetValueAsInt64Def);
}

Utf8String TXmlNode::ReadString(const Utf8String& AName, const Utf8String& ADefault) const {
  // Unlike ReadAttributeString, a child that is present returns its value even when that value is
  // empty.
  const TXmlNode* Child = NodeByName(AName);
  return Child ? Child->Value() : ADefault;
}

UnicodeString TXmlNode::ReadUnicodeString(const Utf8String& AName,
                                          const UnicodeString& ADefault) const {
  // ADefault is converted to UTF-8 and back, so even a missing child gives the default after one
  // round of conversion.
  return xmlUtf8ToUtf16(ReadString(AName, xmlUtf16ToUtf8(ADefault)));
}

AnsiString TXmlNode::ReadAnsiString(const Utf8String& AName, const AnsiString& ADefault) const {
  // As in ReadUnicodeString, the default goes through xmlAnsiToUtf8 and then xmlUtf8ToAnsi.
  return xmlUtf8ToAnsi(ReadString(AName, xmlAnsiToUtf8(ADefault)));
}

// --- attribute writers ---
// Each builds its text only when it writes, so a float writer whose value equals its default
// does not refuse the document's digits when nothing is written.

namespace {

// Stores AText in the first attribute of ANode named AName, or adds a new attribute (which a
// node that holds none refuses with "cannot add attribute").
void StoreAttribute(TXmlNode& ANode, const Utf8String& AName, const Utf8String& AText) {
  // Only the first attribute named AName is updated, and no second attribute with that name is
  // added.
  if (TAttribute* Attribute = ANode.AttributeByName(AName))
    Attribute->SetValue(AText);
  else
    ANode.AttributeAdd(AName, AText);
}

}  // namespace

void TXmlNode::WriteAttributeInteger(const Utf8String& AName, int32_t AValue, int32_t ADefault) {
  // When GetWriteOnDefault is false and AValue equals ADefault, nothing is stored, and an
  // attribute that already exists keeps its old text.
  if (GetWriteOnDefault() || AValue != ADefault)
    StoreAttribute(*this, AName, xmlIntToString(AValue));
}

void TXmlNode::WriteAttributeInt64(const Utf8String& AName, int64_t AValue, int64_t ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault)
    StoreAttribute(*this, AName, xmlInt64ToString(AValue));
}

void TXmlNode::WriteAttributeFloat(const Utf8String& AName, double AValue, double ADefault) {
  // The comparison is exact: 0.1 + 0.2 is not equal to 0.3 and is written, and a NaN value is
  // always written because NaN != NaN.
  if (GetWriteOnDefault() || AValue != ADefault)
    StoreAttribute(*this, AName,
                   xmlFloatToString(AValue, Settings().FloatSignificantDigits,
                                    Settings().FloatAllowScientific));
}

void TXmlNode::WriteAttributeString(const Utf8String& AName, const Utf8String& AValue,
                                    const Utf8String& ADefault) {
  // The strings are compared byte by byte, so values that differ only in case or whitespace count
  // as different.
  if (GetWriteOnDefault() || AValue != ADefault) StoreAttribute(*this, AName, AValue);
}

void TXmlNode::WriteAttributeUnicodeString(const Utf8String& AName, const UnicodeString& AValue,
                                           const UnicodeString& ADefault) {
  // The comparison is made on the UTF-16 strings, before any conversion.
  if (GetWriteOnDefault() || AValue != ADefault)
    StoreAttribute(*this, AName, xmlUtf16ToUtf8(AValue));
}

void TXmlNode::WriteAttributeAnsiString(const Utf8String& AName, const AnsiString& AValue,
                                        const AnsiString& ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault)
    StoreAttribute(*this, AName, xmlAnsiToUtf8(AValue));
}

void TXmlNode::WriteAttributeDateTime(const Utf8String& AName, TDateTime AValue,
                                      TDateTime ADefault) {
  // The DateTime values are compared as they are; the text carries the date, the time, and the
  // document's fractional-second and local-bias settings.
  if (GetWriteOnDefault() || AValue != ADefault)
    StoreAttribute(*this, AName,
                   xmlDateTimeToString(true, true, Settings().SplitSecondDigits,
                                       Settings().UseLocalBias, AValue));
}

void TXmlNode::WriteAttributeBool(const Utf8String& AName, bool AValue, bool ADefault) {
  // This keeps the same skip rule as every attribute writer above.
  if (GetWriteOnDefault() || AValue != ADefault)
    StoreAttribute(*this, AName, xmlBoolToString(AValue));
}

// --- child writers ---

void TXmlNode::WriteBool(const Utf8String& AName, bool AValue, bool ADefault) {
  // The child writers follow the attribute writers' rule, but set the child's text through
  // WriteNodeValue.
  if (GetWriteOnDefault() || AValue != ADefault) WriteNodeValue(AName, xmlBoolToString(AValue));
}

void TXmlNode::WriteDateTime(const Utf8String& AName, TDateTime AValue, TDateTime ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault)
    WriteNodeValue(AName, xmlDateTimeToString(true, true, Settings().SplitSecondDigits,
                                              Settings().UseLocalBias, AValue));
}

void TXmlNode::WriteFloat(const Utf8String& AName, double AValue, double ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault)
    WriteNodeValue(AName, xmlFloatToString(AValue, Settings().FloatSignificantDigits,
                                           Settings().FloatAllowScientific));
}

void TXmlNode::WriteHex(const Utf8String& AName, int32_t AValue, int32_t Digits, int32_t ADefault) {
  // The skip test compares the integers, so Digits has no effect on whether anything is written.
  if (GetWriteOnDefault() || AValue != ADefault) WriteNodeValue(AName, xmlIntToHex(AValue, Digits));
}

void TXmlNode::WriteInteger(const Utf8String& AName, int32_t AValue, int32_t ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault) WriteNodeValue(AName, xmlIntToString(AValue));
}

void TXmlNode::WriteInt64(const Utf8String& AName, int64_t AValue, int64_t ADefault) {
  if (GetWriteOnDefault() || AValue != ADefault) WriteNodeValue(AName, xmlInt64ToString(AValue));
}

void TXmlNode::WriteString(const Utf8String& AName, const Utf8String& AValue,
                           const Utf8String& ADefault) {
  // WriteUnicodeString and WriteAnsiString also end here.
  if (GetWriteOnDefault() || AValue != ADefault) WriteNodeValue(AName, AValue);
}

void TXmlNode::WriteUnicodeString(const Utf8String& AName, const UnicodeString& AValue,
                                  const UnicodeString& ADefault) {
  // Both the value and the default are converted first, so the comparison is made on the UTF-8
  // text, and both conversions run even when nothing is written.
  WriteString(AName, xmlUtf16ToUtf8(AValue), xmlUtf16ToUtf8(ADefault));
}

void TXmlNode::WriteAnsiString(const Utf8String& AName, const AnsiString& AValue,
                               const AnsiString& ADefault) {
  // As in WriteUnicodeString, the comparison is made after conversion to UTF-8.
  WriteString(AName, xmlAnsiToUtf8(AValue), xmlAnsiToUtf8(ADefault));
}

// --- binary data ---

int32_t TXmlNode::BufferLength() const {
  // Control characters are stripped first, so the line breaks that BufferWrite inserts do not
  // count toward the length, and the text is always measured as Base64.
  return xmlBase64DecodedLength(xmlRemoveControlChars(Value()));
}

void TXmlNode::BufferRead(void* Buffer, int32_t Count, TBinaryEncoding BinaryEncoding) const {
  // This strips the same control characters that BufferLength strips, so both work on the same
  // text.
  const Utf8String Text = xmlRemoveControlChars(Value());
  // Decoded aside first, so that a failure leaves the caller's buffer as it was.
  std::string Bytes(static_cast<size_t>(Count > 0 ? Count : 0), '\0');
  // When Count is zero or less, Bytes is empty, and the copy at the end is skipped.
  if (BinaryEncoding == xbeBinHex)
    xmlDecodeBinHexBuffer(Text, Bytes.data(), Count);
  else
    xmlDecodeBase64Buffer(Text, Bytes.data(), Count);
  // Exactly Count bytes reach the caller, and only after the decoder has returned.
  if (!Bytes.empty()) std::memcpy(Buffer, Bytes.data(), Bytes.size());
}

void TXmlNode::BufferWrite(const void* Buffer, int32_t Count) {
  // Count bytes become a single unbroken Base64 string.
  const Utf8String Text = xmlEncodeBase64Buffer(Buffer, Count);
  // Stored text keeps LF as its only line end; reading the value and saving the document turn
  // it into the document's line end, as for any other text.
  if (Text.empty() || GetEndOfLine().empty()) {
    // Empty data, or a document without a line end, is stored on one line.
    SetValue(Text);
    return;
  }
  // Each break is a line feed followed by the text of GetIndent.
  Utf8String LineBreak(1, '\n');
  LineBreak += GetIndent();
  // A break is inserted after every cBase64LineLength characters of the Base64 text.
  SetValue(xmlAddControlChars(Text, LineBreak, cBase64LineLength));
}

std::string TXmlNode::BinaryString() const {
  // The size comes from BufferLength, so the string holds exactly the decoded bytes, zero bytes
  // included.
  std::string Result(static_cast<size_t>(BufferLength()), '\0');
  // The text is always read as Base64, to match what SetBinaryString writes.
  BufferRead(Result.data(), static_cast<int32_t>(Result.size()), xbeBase64);
  return Result;
}

void TXmlNode::SetBinaryString(const std::string& AValue) {
  // The string's size is passed as an int32_t Count, so it is read back in full by BinaryString.
  BufferWrite(AValue.data(), static_cast<int32_t>(AValue.size()));
}

}  // namespace xml
