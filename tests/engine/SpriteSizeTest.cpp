// A picture's size is read from its file before it is drawn: a PNG's header, an SVG's root
// element (its width and height, else its viewBox).
#include "engine/media/Sprite.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
TEST(SpriteSize, ComesFromTheSvgRootOrThePngHeader) {
    TempDir content;
    EngineConfig cfg;
    cfg.contentRoot = content.path();
    auto e = makeEngine(cfg);
    struct Case {
        const char* text;
        int width, height; // 0: refused
    };
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x40\0\0\0\x20", 24);
    int n = 0;
    for (const Case& c : {
             Case{"<svg width=\"64\" height=\"32\"></svg>", 64, 32},
             Case{"<svg\nwidth = ' 64.4px ' height=\"31.6 px\" >", 64, 32},
             // Another attribute that ends in the name is not the size.
             Case{"<svg stroke-width=\"3\" width=\"10\" height=\"20\">", 10, 20},
             Case{"<svg viewBox=\"0 0 120 80\">", 120, 80},
             Case{"<svg viewBox = '-5,-5, 100 ,50'>", 100, 50},
             Case{"<svg width=\"0\" height=\"9\" viewBox=\"0 0 30 40\">", 30, 40},
             // Only the root element counts, and a number must be quoted.
             Case{"<svg><rect width=\"5\" height=\"5\"/></svg>", 0, 0},
             Case{"<svg width=64 height=32>", 0, 0},
             Case{"<svg viewBox=\"0 0 -3 4\">", 0, 0},
             Case{"no picture here", 0, 0},
         }) {
        std::string name = "s" + std::to_string(n++);
        content.write("sprites/" + name + ".svg", c.text);
        auto r = e->content().get(typeid(Sprite), name);
        if (c.width == 0) {
            EXPECT_FALSE(r) << c.text;
            continue;
        }
        ASSERT_TRUE(r) << c.text << ": " << r.error();
        auto* s = dynamic_cast<const Sprite*>(r.value().get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width(), c.width) << c.text;
        EXPECT_EQ(s->height(), c.height) << c.text;
    }
    content.write("sprites/p.png", png);
    auto p = e->content().get(typeid(Sprite), "p");
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(dynamic_cast<const Sprite*>(p.value().get())->width(), 64);
    EXPECT_EQ(dynamic_cast<const Sprite*>(p.value().get())->height(), 32);
    content.write("sprites/short.png", png.substr(0, 20));
    EXPECT_FALSE(e->content().get(typeid(Sprite), "short"));
}
} // namespace
