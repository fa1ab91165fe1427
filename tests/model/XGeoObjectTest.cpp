// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoObject.h"

#include <gtest/gtest.h>

#include "ModelTestSupport.h"

#include <sstream>

namespace {

// The default state 22 is 0x16, that is the bits 0x02, 0x04 and 0x10. The last one is the visible
// bit, so a new object can be seen.
TEST(XGeoObjectTest, NewObjectHasEmptyFrameAndDefaultState) {
  XGeoObject o;
  EXPECT_TRUE(o.frame.IsEmpty());
  EXPECT_EQ(o.state, 22u);
  EXPECT_EQ(o.ObjectKind(), 0);
  EXPECT_TRUE(o.IsVisible());
}

TEST(XGeoObjectTest, RootDefaults) {
  // The root class accepts a name and a comment but keeps neither; a class that needs them has to
  // override both the setter and the getter.
  XGeoObject o;
  o.SetName("ignored");
  o.SetComment("ignored");
  EXPECT_EQ(o.Name(), "");
  EXPECT_EQ(o.Comment(), "");
  EXPECT_EQ(o.Zmin(), NULL_VALUE);
  EXPECT_EQ(o.Zmax(), NULL_VALUE);
  EXPECT_EQ(o.Repres(), nullptr);
  EXPECT_FALSE(o.IsNear(XPt2D(0, 0), 100.0));
  std::ostringstream out;
  // At the root, reading and writing XML succeed without doing anything, even with null arguments,
  // while WriteHtml answers false. None of them may write to the stream, which is checked last.
  EXPECT_TRUE(o.XmlWrite(&out));
  EXPECT_TRUE(o.XmlRead(nullptr, 0, nullptr));
  EXPECT_FALSE(o.WriteHtml(&out));
  EXPECT_EQ(out.str(), "");
}

// Each case pairs a setter, held as a pointer to member, with the one bit it may change.
struct StateBitCase {
  const char* name;
  void (XGeoObject::*set)(bool);
  uint32_t bit;
};

class XGeoObjectStateTest : public ::testing::TestWithParam<StateBitCase> {};

TEST_P(XGeoObjectStateTest, SetsAndClearsOnlyItsBit) {
  const StateBitCase& c = GetParam();
  XGeoObject o;
  (o.*c.set)(true);
  // Three of the five bits are already set in 22, so the first call changes nothing for them. For
  // 0x08 the state goes from 22 to 30, back to 22, then to 30 again.
  EXPECT_EQ(o.state, 22u | c.bit);
  (o.*c.set)(false);
  // For 0x02 the state drops to 20: the other default bits have to survive.
  EXPECT_EQ(o.state, 22u & ~c.bit);
  (o.*c.set)(true);
  EXPECT_EQ(o.state, 22u | c.bit);
}

INSTANTIATE_TEST_SUITE_P(Bits, XGeoObjectStateTest,
                         ::testing::Values(StateBitCase{"State02", &XGeoObject::SetState02, 0x02},
                                           StateBitCase{"State04", &XGeoObject::SetState04, 0x04},
                                           StateBitCase{"State08", &XGeoObject::SetState08, 0x08},
                                           StateBitCase{"Visible", &XGeoObject::SetVisible, 0x10},
                                           StateBitCase{"State20", &XGeoObject::SetState20, 0x20}),
                         model_test::ParamName());

TEST(XGeoObjectTest, VisibilityReadsBit10) {
  XGeoObject o;
  o.SetVisible(false);
  EXPECT_FALSE(o.IsVisible());
  // Assigning the state drops all the other bits, so this shows that visibility depends on this
  // one alone.
  o.state = STATE_VISIBLE;
  EXPECT_TRUE(o.IsVisible());
}

struct FrameCase {
  const char* name;
  XFrame other;
  bool meets;
};

class XGeoObjectFrameTest : public ::testing::TestWithParam<FrameCase> {};

// The frame is closed on all sides: sharing an edge or a single corner counts as meeting.
TEST_P(XGeoObjectFrameTest, FrameIntersectsIncludesEdges) {
  XGeoObject o;
  o.frame = XFrame(0, 0, 10, 10);
  EXPECT_EQ(o.FrameIntersects(GetParam().other), GetParam().meets);
}

// LeftOf and Above miss by 0.001, which shows that the root class adds no tolerance of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, XGeoObjectFrameTest,
    ::testing::Values(FrameCase{"Inside", XFrame(2, 2, 3, 3), true},
                      FrameCase{"Covering", XFrame(-5, -5, 20, 20), true},
                      FrameCase{"TouchingRightEdge", XFrame(10, 2, 12, 3), true},
                      FrameCase{"TouchingCorner", XFrame(10, 10, 12, 12), true},
                      FrameCase{"LeftOf", XFrame(-3, 2, -0.001, 3), false},
                      FrameCase{"Above", XFrame(2, 10.001, 3, 12), false},
                      FrameCase{"Below", XFrame(2, -5, 3, -1), false},
                      FrameCase{"RightOf", XFrame(11, 2, 13, 3), false}),
    model_test::ParamName());

}  // namespace
