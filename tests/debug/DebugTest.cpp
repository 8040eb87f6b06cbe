/*
 * Tests how debug messages are routed and how the error classes behave. A message climbs the owner
 * chain to the nearest debug component with a handler, and is dropped where a plain component
 * breaks the chain. A persistent object passes its messages to its owner. The tests also check the
 * display name of each level, and that error objects keep their class name, text and code.
 */
#include "xml/debug/Debug.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/MessageLog.h"
#include "xml/debug/Errors.h"

namespace xml {
namespace {

TEST(DebugChannel, MessageReachesNearestHandlerOnOwnerChainOnce) {
  TDebugComponent Top;
  TDebugComponent Middle(&Top);
  TDebugComponent Bottom(&Middle);
  std::vector<TLoggedMessage> AtTop, AtMiddle;
  Top.SetOnDebugOut(RecordInto(AtTop));
  Middle.SetOnDebugOut(RecordInto(AtMiddle));

  // Middle's handler takes the message, so Top hears nothing, and the recorded sender is still
  // Bottom.
  Bottom.DoDebugOut(&Bottom, wsWarn, "first");
  ASSERT_EQ(AtMiddle.size(), 1u);
  EXPECT_TRUE(AtTop.empty());
  EXPECT_EQ(AtMiddle[0].Sender, &Bottom);
  EXPECT_EQ(AtMiddle[0].Style, wsWarn);
  EXPECT_EQ(AtMiddle[0].Text, "first");

  // Once Middle has no handler, the climb goes past it and reaches Top.
  Middle.SetOnDebugOut(nullptr);
  Bottom.DoDebugOut(&Bottom, wsFail, "second");
  ASSERT_EQ(AtTop.size(), 1u);
  EXPECT_EQ(AtTop[0].Text, "second");
}

TEST(DebugChannel, ClimbStopsAtAPlainComponentAndDropsTheMessage) {
  TDebugComponent Top;
  std::vector<TLoggedMessage> AtTop;
  Top.SetOnDebugOut(RecordInto(AtTop));
  TComponent Plain(&Top);  // not a debug component: the chain ends here
  TDebugComponent Bottom(&Plain);
  Bottom.DoDebugOut(&Bottom, wsInfo, "lost");
  EXPECT_TRUE(AtTop.empty());
}

TEST(DebugChannel, PersistentPassesToItsOwnerOrDropsWithoutOne) {
  TDebugComponent Owner;
  std::vector<TLoggedMessage> Got;
  Owner.SetOnDebugOut(RecordInto(Got));
  TDebugPersistent Owned(&Owner);
  Owned.DoDebugOut(&Owned, wsHint, "from a node");
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(Got[0].Sender, &Owned);

  // Orphan has no owner, so its message goes nowhere and Got keeps its one entry.
  TDebugPersistent Orphan;
  Orphan.DoDebugOut(&Orphan, wsHint, "nowhere");  // must not crash
  EXPECT_EQ(Got.size(), 1u);
}

TEST(DebugChannel, LevelDisplayNames) {
  EXPECT_STREQ(cWarnStyleNames[wsInfo], "info");
  EXPECT_STREQ(cWarnStyleNames[wsHint], "hint");
  EXPECT_STREQ(cWarnStyleNames[wsWarn], "warn");
  EXPECT_STREQ(cWarnStyleNames[wsFail], "fail");
}

TEST(Errors, EachErrorNamesItsClassAndCatchesAsRuntimeError) {
  try {
    throw EFOpenError("Cannot open file");
  } catch (const Exception& E) {
    EXPECT_STREQ(E.ClassName(), "EFOpenError");
    EXPECT_STREQ(E.what(), "Cannot open file");
  }
  // EOSError is caught as std::runtime_error and keeps the code it was given, here 5.
  EXPECT_THROW(throw EOSError("denied", 5), std::runtime_error);
  EXPECT_EQ(EOSError("denied", 5).ErrorCode(), 5u);
  TDebugPersistent Plain;
  // Assigning from null raises EConvertError.
  EXPECT_THROW(Plain.Assign(nullptr), EConvertError);
}

}  // namespace
}  // namespace xml
