// Typed access to the values of the tree: each reader family over one table of texts (a node's
// own value, strict and with default, a child's and an attribute's), the writers with the
// document's settings and its WriteOnDefault, and binary data.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/model/ModelTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/FloatCases.h"
#include "xml/encoding/Encodings.h"
#include "xml/values/ValueText.h"

namespace xml {
namespace {

using test::AddElement;
using test::ChildNames;
using test::RaisesError;

// Builds a date-time from its date and time parts; the time parts default to zero, so At(2010, 1,
// 2) is midnight at the start of that day, as the date-only texts below expect.
TDateTime At(int32_t Y, int32_t M, int32_t D, int32_t H = 0, int32_t N = 0, int32_t S = 0,
             int32_t MS = 0) {
  return xmlComposeDateTime(xmlEncodeDate(Y, M, D), xmlEncodeTime(H, N, S, MS));
}

// 2 January 2010, 03:04:05.678: the moment the date-time examples write.
const TDateTime cMoment = At(2010, 1, 2, 3, 4, 5, 678);

// A document whose root element "r" holds one text in three places: as its own value, as the
// value of its child "c" and as the value of its attribute "a".
struct TValueHolder {
  // Doc is declared before Root because members are initialized in declaration order and Root's
  // initializer reads Doc; swapping them would call Root() through an empty pointer.
  std::unique_ptr<TXmlDocument> Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();

  // The attribute is added before the value, so the root's children run attribute "a", the text,
  // then element "c"; a child reader can therefore meet "a" as well, as the missing-value test
  // shows.
  explicit TValueHolder(const Utf8String& AText) {
    Root->SetName("r");
    Root->AttributeAdd("a", AText);
    Root->SetValue(AText);
    AddElement(Root, "c")->SetValue(AText);
  }
};

// What a strict getter raises for a text that does not convert.
::testing::AssertionResult RaisesConvertError(const std::function<void()>& AAction,
                                              const Utf8String& AText, const char* AKind) {
  // The expected message wraps the text in single quotes, so "yes" read as a boolean value must
  // raise EConvertError saying 'yes' is not a valid boolean value.
  return RaisesError(AAction, "EConvertError", "'" + AText + "' is not a valid " + AKind);
}

TEST(TypedValues, BooleanReaders) {
  // Texts that read as numbers convert as well, zero to false and anything else to true, so -3
  // gives true while 0.0 and $0 give false; the words match in any case but nothing else does, so
  // yes, on, the empty text and a trailing mark fail.
  const struct {
    const char* Text;
    std::optional<bool> Value;  // none: does not convert
  } Cases[] = {
      {"TRUE", true},        {"true", true},
      {"True", true},        {"false", false},
      {"FaLsE", false},      {"0", false},
      {"1", true},           {"-3", true},
      {"0.0", false},        {"$0", false},
      {"yes", std::nullopt}, {"", std::nullopt},
      {"on", std::nullopt},  {"true!", std::nullopt},
  };
  for (const auto& C : Cases) {
    const TValueHolder H(C.Text);
    // Each text is read under both defaults, so a text that converts to false is told apart from
    // one that only falls back to a false default.
    for (const bool Default : {false, true}) {
      const bool Expected = C.Value.value_or(Default);
      EXPECT_EQ(H.Root->GetValueAsBoolDef(Default), Expected) << C.Text;
      EXPECT_EQ(H.Root->ReadBool("C", Default), Expected) << C.Text;  // names match in any case
      EXPECT_EQ(H.Root->ReadAttributeBool("A", Default), Expected) << C.Text;
    }
    // A converting text is checked through the value property; a failing one through the getter,
    // which must raise rather than return anything.
    if (C.Value)
      EXPECT_EQ(H.Root->ValueAsBool(), *C.Value) << C.Text;
    else
      EXPECT_TRUE(RaisesConvertError([&] { H.Root->GetValueAsBool(); }, C.Text, "boolean value"));
  }
}

TEST(TypedValues, IntegerReaders) {
  // "$1F" and "0x10" both read as hexadecimal, and "$FFFFFFFF" fills all 32 bits, so it is -1 as a
  // 32-bit integer and 4294967295 as a 64-bit one; 2147483648 is one past the 32-bit maximum and
  // converts only to 64 bits. Leading blanks are skipped, but a trailing one fails the whole text.
  const struct {
    const char* Text;
    std::optional<int32_t> Int32;  // none: does not convert
    std::optional<int64_t> Int64;
  } Cases[] = {
      {"$1F", 31, 31},
      {"-5", -5, -5},
      {"  12", 12, 12},
      {"0x10", 16, 16},
      {"$FFFFFFFF", -1, 4294967295},
      {"2147483648", std::nullopt, 2147483648},
      {"-9223372036854775808", std::nullopt, INT64_MIN},
      {"12 ", std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"twelve", std::nullopt, std::nullopt},
  };
  for (const auto& C : Cases) {
    const TValueHolder H(C.Text);
    // The defaults 77 and -77 match no expected result in the table, so a reader that wrongly fell
    // back to its default cannot pass by chance.
    const int32_t Default32 = 77;
    const int64_t Default64 = -77;
    EXPECT_EQ(H.Root->GetValueAsIntegerDef(Default32), C.Int32.value_or(Default32)) << C.Text;
    EXPECT_EQ(H.Root->ReadInteger("c", Default32), C.Int32.value_or(Default32)) << C.Text;
    EXPECT_EQ(H.Root->ReadAttributeInteger("a", Default32), C.Int32.value_or(Default32)) << C.Text;
    EXPECT_EQ(H.Root->GetValueAsInt64Def(Default64), C.Int64.value_or(Default64)) << C.Text;
    EXPECT_EQ(H.Root->ReadInt64("c", Default64), C.Int64.value_or(Default64)) << C.Text;
    EXPECT_EQ(H.Root->ReadAttributeInt64("a", Default64), C.Int64.value_or(Default64)) << C.Text;
    if (C.Int32)
      EXPECT_EQ(H.Root->ValueAsInteger(), *C.Int32) << C.Text;
    else
      EXPECT_TRUE(
          RaisesConvertError([&] { H.Root->GetValueAsInteger(); }, C.Text, "integer value"));
    if (C.Int64)
      EXPECT_EQ(H.Root->ValueAsInt64(), *C.Int64) << C.Text;
    else
      EXPECT_TRUE(RaisesConvertError([&] { H.Root->GetValueAsInt64(); }, C.Text, "integer value"));
  }
}

TEST(TypedValues, FloatReadersTakeACommaOnlyWithDefault) {
  // The readers split in two: the Def getter and the child reader turn commas into points before
  // converting, while the strict getter and the attribute reader do not, so "3,5" gives 3.5 to the
  // first pair and the default or an error to the second.
  const struct {
    const char* Text;
    std::optional<double> Point;  // strict getter and attribute reader; none: does not convert
    std::optional<double> Comma;  // the Def getter and the child reader, commas read as points
  } Cases[] = {
      {"3,5", std::nullopt, 3.5},
      {"3.5", 3.5, 3.5},
      {"-1.23457E8", -1.23457e8, -1.23457e8},
      {".5", 0.5, 0.5},
      {" 2 ", 2, 2},
      {"1,000.5", std::nullopt, std::nullopt},  // two separators once commas are points
      {"1.5x", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& C : Cases) {
    const TValueHolder H(C.Text);
    // -0.25 is exact in binary, so a returned default compares equal under EXPECT_EQ with no
    // rounding involved.
    const double Default = -0.25;
    EXPECT_EQ(H.Root->GetValueAsFloatDef(Default), C.Comma.value_or(Default)) << C.Text;
    EXPECT_EQ(H.Root->ReadFloat("c", Default), C.Comma.value_or(Default)) << C.Text;
    EXPECT_EQ(H.Root->ReadAttributeFloat("a", Default), C.Point.value_or(Default)) << C.Text;
    if (C.Point)
      EXPECT_EQ(H.Root->ValueAsFloat(), *C.Point) << C.Text;
    else
      EXPECT_TRUE(
          RaisesConvertError([&] { H.Root->GetValueAsFloat(); }, C.Text, "floating point value"));
  }
}

TEST(TypedValues, DateTimeReadersTakeTheTextAsItStands) {
  // Months, days and hours are checked against the calendar and the clock, so month 13, 30
  // February and hour 25 fail just as a two-digit year or an empty text does.
  const struct {
    const char* Text;
    std::optional<TDateTime> Value;  // none: malformed or impossible
  } Cases[] = {
      {"2010-01-02", At(2010, 1, 2)},
      {"2010-01-02T03:04", At(2010, 1, 2)},  // 16 characters: no time read
      {"2010-01-02T03:04:05Z", At(2010, 1, 2, 3, 4, 5)},
      {"2010-01-02T03:04:05.678Z", cMoment},
      // Without the local offset a stated zone changes nothing.
      {"2010-01-02T03:04:05.678+01:00", cMoment},
      {"2010-13-02", std::nullopt},
      {"2010-02-30T03:04:05Z", std::nullopt},
      {"2010-01-02T25:04:05Z", std::nullopt},
      {"10-01-02", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& C : Cases) {
    const TValueHolder H(C.Text);
    // 1.5 matches none of the table's moments, so a fallback to it is never mistaken for a parsed
    // value.
    const TDateTime Default = 1.5;
    EXPECT_EQ(H.Root->GetValueAsDateTimeDef(Default), C.Value.value_or(Default)) << C.Text;
    EXPECT_EQ(H.Root->ReadDateTime("c", Default), C.Value.value_or(Default)) << C.Text;
    EXPECT_EQ(H.Root->ReadAttributeDateTime("a", Default), C.Value.value_or(Default)) << C.Text;
    if (C.Value)
      EXPECT_EQ(H.Root->ValueAsDateTime(), *C.Value) << C.Text;
    else
      EXPECT_TRUE(RaisesConvertError([&] { H.Root->GetValueAsDateTime(); }, C.Text, "date-time"));
  }
}

TEST(TypedValues, StringReaders) {
  // The same UTF-8 text comes back unchanged from the UTF-8 readers, as UTF-16 from the Unicode
  // readers and through xmlUtf8ToAnsi from the Ansi readers, whether it is read from the attribute
  // or from the child.
  const TValueHolder H("J\xC3\xBCrgen");  // Jürgen
  EXPECT_EQ(H.Root->ReadAttributeString("a", "def"), "J\xC3\xBCrgen");
  EXPECT_EQ(H.Root->ReadString("c", "def"), "J\xC3\xBCrgen");
  EXPECT_EQ(H.Root->ReadAttributeUnicodeString("a", u"def"), u"J\u00FCrgen");
  EXPECT_EQ(H.Root->ReadUnicodeString("c", u"def"), u"J\u00FCrgen");
  EXPECT_EQ(H.Root->ReadAttributeAnsiString("a", "def"), xmlUtf8ToAnsi("J\xC3\xBCrgen"));
  EXPECT_EQ(H.Root->ReadAnsiString("c", "def"), xmlUtf8ToAnsi("J\xC3\xBCrgen"));

  // Present but empty: an attribute gives the default, a child its empty value.
  const TValueHolder Empty("");
  EXPECT_EQ(Empty.Root->ReadAttributeString("a", "def"), "def");
  EXPECT_EQ(Empty.Root->ReadAttributeUnicodeString("a", u"def"), u"def");
  EXPECT_EQ(Empty.Root->ReadAttributeAnsiString("a", "def"), "def");
  EXPECT_EQ(Empty.Root->ReadString("c", "def"), "");
  EXPECT_EQ(Empty.Root->ReadUnicodeString("c", u"def"), u"");
  EXPECT_EQ(Empty.Root->ReadAnsiString("c", "def"), "");
  // The child's value comes with the document's line ends.
  const TValueHolder Lines("one\ntwo");
  // With a new document's settings, the single LF the value was set with comes back from the child
  // reader as CR LF.
  EXPECT_EQ(Lines.Root->ReadString("c", ""), "one\r\ntwo");
}

TEST(TypedValues, MissingAttributesAndChildrenGiveTheDefault) {
  const TValueHolder H("1");
  // Taking the root as a const node shows that every reader below works on a const node.
  const TXmlNode* R = H.Root;
  EXPECT_EQ(R->ReadAttributeBool("x", true), true);
  EXPECT_EQ(R->ReadAttributeInteger("x", 5), 5);
  EXPECT_EQ(R->ReadAttributeInt64("x", -5), -5);
  EXPECT_EQ(R->ReadAttributeFloat("x", 2.5), 2.5);
  EXPECT_EQ(R->ReadAttributeString("x", "d"), "d");
  EXPECT_EQ(R->ReadAttributeUnicodeString("x", u"d"), u"d");
  EXPECT_EQ(R->ReadAttributeAnsiString("x", "d"), "d");
  EXPECT_EQ(R->ReadAttributeDateTime("x", 4.5), 4.5);
  EXPECT_EQ(R->ReadBool("x", true), true);
  EXPECT_EQ(R->ReadInteger("x", 5), 5);
  EXPECT_EQ(R->ReadInt64("x", -5), -5);
  EXPECT_EQ(R->ReadFloat("x", 2.5), 2.5);
  EXPECT_EQ(R->ReadDateTime("x", 4.5), 4.5);
  EXPECT_EQ(R->ReadString("x", "d"), "d");
  EXPECT_EQ(R->ReadUnicodeString("x", u"d"), u"d");
  EXPECT_EQ(R->ReadAnsiString("x", "d"), "d");
  // A child reader finds a child of any kind, an attribute too.
  EXPECT_EQ(R->ReadInteger("a", 5), 1);
}

// The float table through the writers, with the document's digits and exponent permission.
TEST(TypedValues, FloatWritersUseTheDocumentsDigits) {
  // Each case of the shared float table sets the significant digits and whether scientific form
  // may be used; then all three writers, to the value, to an attribute and to a child, must give
  // the same text.
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  for (const auto& C : test::cFloatCases) {
    Doc->SetFloatSignificantDigits(C.Digits);
    Doc->SetFloatAllowScientific(C.Scientific);
    Root->SetValueAsFloat(C.Value);
    EXPECT_EQ(Root->Value(), C.Text) << C.Value;
    Root->WriteAttributeFloat("f", C.Value, 0.75);
    EXPECT_EQ(Root->AttributeValueByName("f"), C.Text) << C.Value;
    Root->WriteFloat("g", C.Value, 0.75);
    EXPECT_EQ(Root->ReadString("g", ""), C.Text) << C.Value;
    // The text reads back as the number it stands for.
    Root->SetValueAsFloat(Root->GetValueAsFloat());
    EXPECT_EQ(Root->Value(), C.Text) << C.Value;
  }
}

TEST(TypedValues, FloatWritersRefuseDigitsOutsideOneToNine) {
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  // 0 and 10 lie just outside the range of 1 to 9 digits, so each writer must raise the same plain
  // Exception.
  for (const int32_t Digits : {0, 10}) {
    Doc->SetFloatSignificantDigits(Digits);
    const auto Refused = [](const std::function<void()>& AWrite) {
      return RaisesError(AWrite, "Exception", "significant digits out of range");
    };
    EXPECT_TRUE(Refused([&] { Root->SetValueAsFloat(1.5); }));
    EXPECT_TRUE(Refused([&] { Root->WriteAttributeFloat("f", 1.5, 0); }));
    EXPECT_TRUE(Refused([&] { Root->WriteFloat("f", 1.5, 0); }));
    // Nothing to write, nothing refused.
    Doc->SetWriteOnDefault(false);
    // With WriteOnDefault off and a value equal to its default, the writer writes nothing and so
    // never checks the digit setting; the node count afterwards shows that none of the refused
    // writes left a node behind.
    EXPECT_NO_THROW(Root->WriteAttributeFloat("f", 1.5, 1.5));
    Doc->SetWriteOnDefault(true);
    EXPECT_EQ(Root->NodeCount(), 0);
  }
}

TEST(TypedValues, DateTimeWritersUseTheDocumentsSplitSeconds) {
  enum TPart { Date, Time, Both };
  // The fraction is the moment's 678 milliseconds cut to the set number of digits: 2 gives .67, 7
  // gives no more than the three digits there are, and 0 or -1 give none; the date alone has
  // neither fraction nor zone, while the time alone keeps both.
  const struct {
    int32_t SplitSecondDigits;
    TPart Part;
    const char* Text;
  } Cases[] = {
      {0, Both, "2010-01-02T03:04:05Z"},
      {2, Both, "2010-01-02T03:04:05.67Z"},  // cut, not rounded
      {3, Both, "2010-01-02T03:04:05.678Z"},
      {7, Both, "2010-01-02T03:04:05.678Z"},
      {-1, Both, "2010-01-02T03:04:05Z"},
      {3, Date, "2010-01-02"},  // no fraction, no zone
      {0, Time, "03:04:05Z"},
      {1, Time, "03:04:05.6Z"},
  };
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  // Date and Time cases use only the value setters; Both also runs the attribute and child writers
  // with default 0, so the moment always differs from its default and is written.
  for (const auto& C : Cases) {
    Doc->SetSplitSecondDigits(C.SplitSecondDigits);
    if (C.Part == Date) Root->SetValueAsDate(cMoment);
    if (C.Part == Time) Root->SetValueAsTime(cMoment);
    if (C.Part == Both) {
      Root->SetValueAsDateTime(cMoment);
      Root->WriteAttributeDateTime("d", cMoment, 0);
      EXPECT_EQ(Root->AttributeValueByName("d"), C.Text);
      Root->WriteDateTime("e", cMoment, 0);
      EXPECT_EQ(Root->ReadString("e", ""), C.Text);
    }
    EXPECT_EQ(Root->Value(), C.Text) << C.SplitSecondDigits;
  }
  // A date outside the years 1 to 9999 has no text.
  EXPECT_THROW(Root->SetValueAsDateTime(At(1, 1, 1) - 1), EConvertError);
}

// One writer of each kind, each writing value 7 (or what stands for it) against a default that
// is equal or not.
struct TWriterCase {
  // Write takes the node and whether the default passed equals the value; Text is the stored text
  // that the value must produce.
  const char* Name;
  std::function<void(TXmlNode& ANode, bool AEqual)> Write;
  const char* Text;  // what is stored
};

// The UTF-8 text that both the Unicode and the Ansi writers must store, whatever form they were
// given it in.
const Utf8String cJurgen = "J\xC3\xBCrgen";

std::vector<TWriterCase> AttributeWriters() {
  // Bool passes !E as its default, so E true makes the default false, equal to the value; Float
  // stores 0.5 as ".5" with no leading zero, and DateTime stores whole seconds, as a new document
  // writes no fraction.
  return {
      {"Integer", [](TXmlNode& N, bool E) { N.WriteAttributeInteger("a", -7, E ? -7 : 0); }, "-7"},
      {"Int64",
       [](TXmlNode& N, bool E) { N.WriteAttributeInt64("a", -7000000000, E ? -7000000000 : 0); },
       "-7000000000"},
      {"Float", [](TXmlNode& N, bool E) { N.WriteAttributeFloat("a", 0.5, E ? 0.5 : 0); }, ".5"},
      {"String", [](TXmlNode& N, bool E) { N.WriteAttributeString("a", "x<y", E ? "x<y" : ""); },
       "x<y"},
      {"UnicodeString",
       [](TXmlNode& N, bool E) {
         // The unequal default differs only in the case of its first letter, so the writer's
         // comparison with the default is case-sensitive.
         N.WriteAttributeUnicodeString("a", u"J\u00FCrgen", E ? u"J\u00FCrgen" : u"j\u00FCrgen");
       },
       cJurgen.c_str()},
      {"AnsiString",
       [](TXmlNode& N, bool E) {
         // The Ansi value comes from the same conversion the string readers use, so the writer
         // must turn it back into the UTF-8 text.
         const AnsiString Value = xmlUtf8ToAnsi(cJurgen);
         N.WriteAttributeAnsiString("a", Value, E ? Value : "");
       },
       cJurgen.c_str()},
      {"DateTime",
       [](TXmlNode& N, bool E) { N.WriteAttributeDateTime("a", cMoment, E ? cMoment : 0); },
       "2010-01-02T03:04:05Z"},
      {"Bool", [](TXmlNode& N, bool E) { N.WriteAttributeBool("a", false, !E); }, "false"},
  };
}

std::vector<TWriterCase> ChildWriters() {
  return {
      {"Bool", [](TXmlNode& N, bool E) { N.WriteBool("c", true, E); }, "true"},
      {"DateTime", [](TXmlNode& N, bool E) { N.WriteDateTime("c", cMoment, E ? cMoment : 0); },
       "2010-01-02T03:04:05Z"},
      {"Float", [](TXmlNode& N, bool E) { N.WriteFloat("c", 1234567, E ? 1234567 : 0); },
       "1234570"},
      {"Hex", [](TXmlNode& N, bool E) { N.WriteHex("c", 31, 4, E ? 31 : 0); }, "$001F"},
      {"Integer", [](TXmlNode& N, bool E) { N.WriteInteger("c", 7, E ? 7 : 0); }, "7"},
      {"Int64", [](TXmlNode& N, bool E) { N.WriteInt64("c", INT64_MAX, E ? INT64_MAX : 0); },
       "9223372036854775807"},
      {"String", [](TXmlNode& N, bool E) { N.WriteString("c", "a&b", E ? "a&b" : "A&B"); }, "a&b"},
      {"UnicodeString",
       [](TXmlNode& N, bool E) {
         // The unequal default is the empty text, so an empty default still counts as different
         // from a non-empty value.
         N.WriteUnicodeString("c", u"J\u00FCrgen", E ? u"J\u00FCrgen" : u"");
       },
       cJurgen.c_str()},
      {"AnsiString",
       [](TXmlNode& N, bool E) {
         const AnsiString Value = xmlUtf8ToAnsi(cJurgen);
         N.WriteAnsiString("c", Value, E ? Value : "x");
       },
       cJurgen.c_str()},
  };
}

TEST(TypedValues, AttributeWritersWriteOnlyWhatDiffersFromTheDefault) {
  for (const TWriterCase& W : AttributeWriters()) {
    SCOPED_TRACE(W.Name);
    auto Doc = TXmlDocument::Create();
    TElement* Root = Doc->Root();
    // With WriteOnDefault off, a value equal to its default is not written at all.
    Doc->SetWriteOnDefault(false);
    W.Write(*Root, true);
    EXPECT_EQ(Root->AttributeCount(), 0);
    // An existing attribute keeps its value; it is found whatever the case of its name.
    Root->AttributeAdd("A", "old");
    // An equal value is not written even over an existing attribute, so the old text stays rather
    // than being removed or replaced.
    W.Write(*Root, true);
    EXPECT_EQ(Root->AttributeValueByName("a"), "old");
    // An unequal value replaces the existing attribute's text instead of adding a second
    // attribute, the lowercase name finding the uppercase one.
    W.Write(*Root, false);
    EXPECT_EQ(Root->AttributeCount(), 1);
    EXPECT_EQ(Root->AttributeValueByName("a"), W.Text);

    Root->AttributesClear();
    // With WriteOnDefault on, even a value equal to its default is written.
    Doc->SetWriteOnDefault(true);
    W.Write(*Root, true);
    EXPECT_EQ(Root->AttributeValueByName("a"), W.Text);
  }
}

TEST(TypedValues, ChildWritersWriteOnlyWhatDiffersFromTheDefault) {
  for (const TWriterCase& W : ChildWriters()) {
    SCOPED_TRACE(W.Name);
    auto Doc = TXmlDocument::Create();
    TElement* Root = Doc->Root();
    Doc->SetWriteOnDefault(false);
    W.Write(*Root, true);
    EXPECT_EQ(Root->NodeCount(), 0);
    // The child is named "C", so the writers' lowercase "c" must find it in any case; overwriting
    // keeps its name as it was, as the later ChildNames check shows.
    AddElement(Root, "C")->SetValue("old");
    W.Write(*Root, true);
    EXPECT_EQ(Root->ReadString("c", ""), "old");
    W.Write(*Root, false);
    EXPECT_EQ(ChildNames(Root), "C");
    EXPECT_EQ(Root->ReadString("c", ""), W.Text);

    // Clearing the children before switching WriteOnDefault on makes the final write create a
    // fresh child, which takes the writer's own lowercase name.
    Root->NodesClear();
    Doc->SetWriteOnDefault(true);
    W.Write(*Root, true);
    EXPECT_EQ(ChildNames(Root), "c");
    EXPECT_EQ(Root->Elements(0)->Value(), W.Text);
  }
}

TEST(TypedValues, WrittenHexReadsBackAsTheNumber) {
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  // The width 4 pads 31 to $001F, and the dollar form reads back as the integer.
  Root->WriteHex("c", 31, 4, 0);
  EXPECT_EQ(Root->ReadString("c", ""), "$001F");
  EXPECT_EQ(Root->ReadInteger("c", 0), 31);
  // -2 needs all 32 bits, FFFFFFFE, which is more than the width of 4, so the width is only a
  // minimum; the 32-bit reader turns it back into -2, just as $FFFFFFFF reads as -1.
  Root->WriteHex("c", -2, 4, 0);
  EXPECT_EQ(Root->ReadString("c", ""), "$FFFFFFFE");
  EXPECT_EQ(Root->ReadInteger("c", 0), -2);
}

TEST(TypedValues, NewAttributesGoIntoTheTagAndChildWritersMayFindAnAttribute) {
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  Root->AttributeAdd("x", "1");
  Root->SetValue("text");
  AddElement(Root, "child");
  // The new attribute joins the existing one ahead of the text and the child element, since
  // attributes sit in the tag.
  Root->WriteAttributeInteger("n", 2, 0);
  EXPECT_EQ(ChildNames(Root), "x n CharData child");
  // DirectNodeCount leaves the two attributes out and counts only the text and the child element.
  EXPECT_EQ(Root->DirectNodeCount(), 2);
  EXPECT_EQ(Root->Value(), "text");
  // The first child named "n" is that attribute: it gets the value, no element is added.
  Root->WriteInteger("N", 3, 0);
  EXPECT_EQ(ChildNames(Root), "x n CharData child");
  EXPECT_EQ(Root->AttributeValueByName("n"), "3");
}

TEST(TypedValues, WritersOnNodesWithoutChildrenRaise) {
  auto Doc = TXmlDocument::Create();
  // The text node lives on the stack with the document as its owner; declared after Doc, it is
  // destroyed first, while its owner still exists.
  TCharData Text(Doc.get());
  // Every writer here is called with an unequal default, so each one must try to write and raise.
  for (const TWriterCase& W : AttributeWriters())
    EXPECT_TRUE(RaisesError([&] { W.Write(Text, false); }, "EXmlError", "cannot add attribute"))
        << W.Name;
  for (const TWriterCase& W : ChildWriters())
    EXPECT_TRUE(RaisesError([&] { W.Write(Text, false); }, "EXmlError",
                            "cannot add node to this type of element"))
        << W.Name;
  // Nothing to write, nothing refused.
  Doc->SetWriteOnDefault(false);
  EXPECT_NO_THROW(Text.WriteAttributeInteger("a", 1, 1));
  EXPECT_NO_THROW(Text.WriteInteger("a", 1, 1));
}

TEST(TypedValues, ValueSettersWriteTheTextForms) {
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  const struct {
    // Each setter runs on the same root in turn, so every case overwrites the text of the one
    // before.
    std::function<void()> Set;
    const char* Text;
  } Cases[] = {
      {[&] { Root->SetValueAsBool(true); }, "true"},
      {[&] { Root->SetValueAsBool(false); }, "false"},
      {[&] { Root->SetValueAsInteger(-5); }, "-5"},
      {[&] { Root->SetValueAsInteger(INT32_MIN); }, "-2147483648"},
      {[&] { Root->SetValueAsInt64(INT64_MIN); }, "-9223372036854775808"},
      {[&] { Root->SetValueAsFloat(0.001); }, "1E-3"},
  };
  for (const auto& C : Cases) {
    C.Set();
    EXPECT_EQ(Root->Value(), C.Text);
  }
}

// --- binary data ---

std::string Bytes(int32_t ACount) {
  // Gives ACount bytes of I * 37 + 11 cut to a char, so the values run 11, 48, 85 and wrap past
  // 255, giving data that is neither plain text nor all zeros.
  std::string Result;
  for (int32_t I = 0; I < ACount; ++I) Result += static_cast<char>(I * 37 + 11);
  return Result;
}

TEST(TypedValues, BufferWriteBreaksLinesOnlyInReadableLayout) {
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  // The leaf sits two levels below the root, which gives the two tabs of indent in each separator
  // below.
  TElement* Leaf = AddElement(AddElement(Root, "a"), "b");  // depth 2
  const std::string Data = Bytes(100);
  const Utf8String Line = xmlEncodeBase64(Data);
  // 100 bytes are 33 full groups of three plus one byte, so the encoding has 34 groups of four
  // characters, 136 in all, with the last group ending in two pad characters.
  ASSERT_EQ(Line.size(), 136u);
  ASSERT_EQ(Line.substr(134), "==");

  // In compact layout the base64 text is one line with no breaks.
  Doc->SetXmlFormat(xfCompact);
  Leaf->BufferWrite(Data.data(), 100);
  EXPECT_EQ(Leaf->Value(), Line);

  const struct {
    TEolStyle Eol;
    const char* Separator;
  } Styles[] = {{esCRLF, "\r\n\t\t"}, {esLF, "\n\t\t"}, {esCR, "\r\t\t"}};
  Doc->SetXmlFormat(xfReadable);
  for (const auto& S : Styles) {
    Doc->SetEolStyle(S.Eol);
    Leaf->BufferWrite(Data.data(), 100);
    const std::string Sep = S.Separator;
    // In readable layout the text is cut into lines of at most 76 characters, here 76 and 60, each
    // preceded by the line end and the leaf's indent, with one more separator after the last line;
    // the decoded bytes still come back whole.
    EXPECT_EQ(Leaf->Value(), Sep + Line.substr(0, 76) + Sep + Line.substr(76) + Sep);
    EXPECT_EQ(Leaf->BinaryString(), Data);
    // Saved, each line ends once: no CR before a CR LF.
    const Utf8String Saved = Doc->WriteToLocalString();
    EXPECT_NE(Saved.find("<b>" + Sep + Line.substr(0, 76) + Sep), Utf8String::npos) << Saved;
  }

  // No bytes: an empty value, in any layout.
  Leaf->BufferWrite(Data.data(), 0);
  // This last write runs in readable layout with CR line ends, yet zero bytes give an empty value
  // with no separators.
  EXPECT_EQ(Leaf->Value(), "");
  EXPECT_EQ(Leaf->BufferLength(), 0);
}

TEST(TypedValues, BufferLengthCountsTheBase64Bytes) {
  // Blanks, tabs and line ends are skipped before counting, and the remaining characters must come
  // in full groups of four, each pad taking one byte off its group's three; five characters,
  // three, or three spread over blanks raise EFileFormatError.
  const struct {
    const char* Text;
    int32_t Length;  // -1: "error while calculating streamlength"
  } Cases[] = {
      {"TWFu", 3},     {"TWE=", 2},   {"TQ==", 1}, {"", 0},       {" TW\tFu\r\n", 3},
      {"TWFuTWFu", 6}, {"TWFuT", -1}, {"TQ=", -1}, {"T W F", -1},
  };
  for (const auto& C : Cases) {
    const TValueHolder H(C.Text);
    if (C.Length >= 0)
      EXPECT_EQ(H.Root->BufferLength(), C.Length) << C.Text;
    else
      EXPECT_TRUE(RaisesError([&] { H.Root->BufferLength(); }, "EFileFormatError",
                              "error while calculating streamlength"))
          << C.Text;
  }
}

TEST(TypedValues, BufferReadDecodesBase64OrHex) {
  // A read writes exactly Count bytes: 2 from "TWFu" gives two bytes and leaves the rest of the
  // buffer alone, 4 from three bytes of data fails, and 0 writes nothing; hex digits match in any
  // case, and blanks and line ends between them are skipped.
  const struct {
    const char* Text;
    int32_t Count;
    TBinaryEncoding Encoding;
    std::string Bytes;  // expected, when Error is empty
    const char* Error;
  } Cases[] = {
      {"TWFu", 3, xbeBase64, "Man", ""},
      {"TWFu", 2, xbeBase64, "Ma", ""},
      {"TW\nFu ", 3, xbeBase64, "Man", ""},
      {"TWE=", 3, xbeBase64, std::string("Ma\0", 3), ""},  // the pad counts as zero bits
      {"TWFu", 4, xbeBase64, "", "missing data in binary stream"},
      {"TW*u", 3, xbeBase64, "", "invalid character in binary stream"},
      {"TWFu", 0, xbeBase64, "", ""},
      {"4D616E00", 4, xbeBinHex, std::string("Man\0", 4), ""},
      {"4d 61\n", 2, xbeBinHex, "Ma", ""},
      {"4D616E", 3, xbeBinHex, "", "error while calculating streamlength"},  // odd count
      {"4D6", 2, xbeBinHex, "", "missing data in binary stream"},
      {"4G61", 2, xbeBinHex, "", "invalid character in binary stream"},
  };
  for (const auto& C : Cases) {
    const TValueHolder H(C.Text);
    // The buffer holds six '#' marks, so both how many bytes a read writes and the fact that it
    // writes nothing further are visible.
    std::string Buffer(6, '#');
    const auto Read = [&] { H.Root->BufferRead(Buffer.data(), C.Count, C.Encoding); };
    // An empty Error marks a case that must succeed.
    if (*C.Error == '\0') {
      Read();
      // The expected buffer is the decoded bytes followed by as many '#' as remain of the six.
      EXPECT_EQ(Buffer, C.Bytes + std::string(6 - C.Bytes.size(), '#')) << C.Text;
    } else {
      EXPECT_TRUE(RaisesError(Read, "EFileFormatError", C.Error)) << C.Text;
      EXPECT_EQ(Buffer, "######") << C.Text;  // a failed read leaves the buffer alone
    }
  }
}

TEST(TypedValues, BinaryStringsComeBackWhole) {
  std::string Every;
  // Every holds each of the 256 byte values once, NUL included.
  for (int32_t B = 0; B < 256; ++B) Every += static_cast<char>(B);
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  TElement* Child = AddElement(Root, "bin");
  for (const TXmlFormatType Format : {xfCompact, xfReadable, xfPreserve}) {
    Doc->SetXmlFormat(Format);
    // The sizes cover the empty text, a single NUL, 2 and 3 bytes, which end with one pad and with
    // none, 57 bytes, which encode to exactly one 76-character line, and 1000 bytes, which need
    // many lines; each must come back whole in every layout.
    for (const std::string& Data : {Every, std::string(), std::string(1, '\0'), Bytes(2), Bytes(3),
                                    Bytes(76 * 3 / 4), Bytes(57), Bytes(1000)}) {
      Child->SetBinaryString(Data);
      EXPECT_EQ(Child->BinaryString(), Data) << Data.size();
    }
  }
  Child->SetBinaryString("");
  EXPECT_EQ(Child->NodeCount(), 0);  // the empty value leaves no text node behind
}

}  // namespace
}  // namespace xml
