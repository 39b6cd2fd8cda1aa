// The window's finger ids: touches and the held mouse each take the lowest free id, so the mouse
// and a finger held together (two duel players) stay apart.
#include "engine/internal/sdl/FingerIds.h"

#include <gtest/gtest.h>

namespace {
TEST(FingerIds, TheMouseAndTouchesNeverShareAnId) {
    FingerIds ids;
    EXPECT_EQ(ids.press(FingerIds::kMouse), 0) << "alone, the mouse is the primary pointer";
    EXPECT_EQ(ids.press(7), 1) << "a finger while the mouse is held";
    EXPECT_EQ(ids.press(FingerIds::kMouse), 0) << "pressing again keeps its id";
    EXPECT_EQ(ids.lift(FingerIds::kMouse), 0);
    EXPECT_FALSE(ids.lift(FingerIds::kMouse)) << "it was not down any more";
    EXPECT_EQ(ids.press(9), 0) << "the freed id goes to the next one down";
    EXPECT_EQ(ids.press(FingerIds::kMouse), 2);
    EXPECT_TRUE(ids.taken(1));
    EXPECT_EQ(ids.of(7), 1);
    EXPECT_EQ(ids.lift(7), 1);
    EXPECT_FALSE(ids.taken(1));
    EXPECT_FALSE(ids.of(7));
}
} // namespace
