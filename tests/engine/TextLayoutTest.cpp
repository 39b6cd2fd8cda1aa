// Labels fit their boxes: long lines break between words, and what still does not fit shrinks.
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

namespace {
// A font whose every character is half its size wide and whose lines are as tall as its size.
int width(const std::string& line, int px) {
    return static_cast<int>(line.size()) * px / 2;
}
int height(int px) {
    return px;
}

TEST(TextLayout, FitsByBreakingBetweenWordsThenByShrinking) {
    struct Case {
        const char* text;
        int px;
        float w, h;
        const char* shown;
        int size;
    };
    for (const Case& c : {
             Case{"Again", 20, 200, 40, "Again", 20},                                // fits as it is
             Case{"You survived the sea", 20, 120, 80, "You survived\nthe sea", 20}, // two lines fit
             Case{"You survived the sea", 20, 120, 20, "You survived the sea", 12},  // one line, smaller
             Case{"Scoreboard", 20, 60, 40, "Scoreboard", 12},                       // one long word shrinks
             Case{"a\nb", 20, 100, 40, "a\nb", 20},                                  // its own breaks stay
             Case{"Far too much text here", 40, 10, 10, "Far\ntoo\nmuch\ntext\nhere",
                  8}, // not below the smallest
         }) {
        FittedText f = fitText(c.text, c.px, c.w, c.h, width, height);
        EXPECT_EQ(f.text, c.shown) << c.text;
        EXPECT_EQ(f.pixelSize, c.size) << c.text;
    }
}
} // namespace
