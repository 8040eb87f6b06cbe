// The local time-zone offset in the typed accessors, under fixed zones: written date-times carry
// it when the document's UseLocalBias asks, and only the attribute reader applies it.
#include <gtest/gtest.h>

#include <string>

#include "tests/model/ModelTestSupport.h"
#include "tests/support/ScopedZone.h"
#include "xml/values/ValueText.h"

namespace xml {
namespace {

using test::AddElement;
using test::TScopedZone;

// At composes an encoded date with an encoded time. Hour, minute, second and millisecond default
// to zero, so At(2010, 1, 2) is midnight at the start of that day.
TDateTime At(int32_t Y, int32_t M, int32_t D, int32_t H = 0, int32_t N = 0, int32_t S = 0,
             int32_t MS = 0) {
  return xmlComposeDateTime(xmlEncodeDate(Y, M, D), xmlEncodeTime(H, N, S, MS));
}

// Each row pairs a POSIX TZ string with the offset text expected after a written time. The last
// zone runs daylight saving from day 0 to past day 365, so even a January moment gets -04:00
// rather than the -05:00 of plain EST5.
const struct {
  const char* Zone;
  const char* Offset;
} cZones[] = {
    {"UTC0", "+00:00"},         {"CET-1", "+01:00"},                // bias -60
    {"EST5", "-05:00"},                                             // bias 300
    {"<+0530>-5:30", "+05:30"}, {"EST5EDT,0/0,J365/25", "-04:00"},  // daylight saving all year
};

TEST(TypedValuesZone, WrittenDateTimesCarryTheLocalOffsetWhenAsked) {
  // The 678 milliseconds never appear in the expected texts, so these writers drop the fraction of
  // a second.
  const TDateTime Moment = At(2010, 1, 2, 3, 4, 5, 678);
  for (const auto& Z : cZones) {
    SCOPED_TRACE(Z.Zone);
    // Each pass makes a fresh document under its own zone, so nothing written in an earlier pass
    // carries over.
    TScopedZone Zone(Z.Zone);
    auto Doc = TXmlDocument::Create();
    TElement* Root = Doc->Root();
    Doc->SetUseLocalBias(true);
    Root->SetValueAsDateTime(Moment);
    EXPECT_EQ(Root->Value(), std::string("2010-01-02T03:04:05") + Z.Offset);
    Root->SetValueAsTime(Moment);
    EXPECT_EQ(Root->Value(), std::string("03:04:05") + Z.Offset);
    // A date alone never gets an offset, even with UseLocalBias on.
    Root->SetValueAsDate(Moment);
    EXPECT_EQ(Root->Value(), "2010-01-02");
    Root->WriteAttributeDateTime("a", Moment, 0);
    EXPECT_EQ(Root->AttributeValueByName("a"), std::string("2010-01-02T03:04:05") + Z.Offset);
    Root->WriteDateTime("c", Moment, 0);
    EXPECT_EQ(Root->ReadString("c", ""), std::string("2010-01-02T03:04:05") + Z.Offset);
    // The attribute family of the document never writes the offset.
    EXPECT_EQ(Doc->AttrDateTime("d", Moment)->Value(), "2010-01-02T03:04:05Z");
    // With the flag off, the same writer ends the text in Z instead of the local offset.
    Doc->SetUseLocalBias(false);
    Root->SetValueAsDateTime(Moment);
    EXPECT_EQ(Root->Value(), "2010-01-02T03:04:05Z");
  }
}

TEST(TypedValuesZone, OnlyTheAttributeReaderMovesReadTimesToLocalTime) {
  TScopedZone Zone("EST5");  // local time is UTC - 5 h
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  const char* Text = "2010-01-02T03:04:05.678+01:00";
  Root->AttributeAdd("a", Text);
  Root->SetValue(Text);
  AddElement(Root, "c")->SetValue(Text);
  const TDateTime AsWritten = At(2010, 1, 2, 3, 4, 5, 678);
  // Worked example: 03:04:05 at +01:00 is 02:04:05 UTC, and EST5 is five hours behind, which gives
  // 21:04:05 on the previous day.
  const TDateTime Local = At(2010, 1, 1, 21, 4, 5, 678);  // 02:04 UTC

  // Under both settings only ReadAttributeDateTime moves to local time. The element getters and
  // ReadDateTime return the written clock time and ignore its +01:00.
  for (const bool UseLocalBias : {false, true}) {
    Doc->SetUseLocalBias(UseLocalBias);
    EXPECT_EQ(Root->ReadAttributeDateTime("a", 0), UseLocalBias ? Local : AsWritten);
    EXPECT_EQ(Root->GetValueAsDateTime(), AsWritten);
    EXPECT_EQ(Root->GetValueAsDateTimeDef(0), AsWritten);
    EXPECT_EQ(Root->ReadDateTime("c", 0), AsWritten);
  }
}

}  // namespace
}  // namespace xml
