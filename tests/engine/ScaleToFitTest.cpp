// A panel laid out for 1920 x 1080 on screens of other shapes: it shrinks evenly until its design
// fits the span it covers, still covers that span exactly, and leaves 16:9 untouched.
#include "engine/ui/ScaleToFit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInterface.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct Screen {
    const char* name;
    int w, h;
    Rect safe;    // the span the panel covers, screen pixels; empty: the whole screen
    float factor; // what the panel shrinks by
};

// Each screen's panel: its whole span, and a box of the design size at its centre.
struct Fitted {
    std::unique_ptr<Engine> e = makeEngine();
    GameObject* panel = nullptr;
    GameObject* design = nullptr;

    explicit Fitted(const Screen& s) {
        e->screen().setWindowSize(s.w, s.h);
        loadScene(*e, [&](Scene& sc) {
            GameObject* canvas = sc.createObject("Canvas");
            canvas->addComponent<Canvas>();
            panel = sc.createObject("Panel", canvas);
            auto r = panel->addComponent<RectTransform>();
            Rect a = s.safe.width > 0 ? s.safe : Rect{0, 0, float(s.w), float(s.h)};
            r->anchorMin = {a.x / s.w, a.y / s.h};
            r->anchorMax = {(a.x + a.width) / s.w, (a.y + a.height) / s.h};
            r->sizeDelta = {0, 0};
            panel->addComponent<ScaleToFit>();
            design = sc.createObject("Design", panel);
            design->addComponent<RectTransform>()->sizeDelta = {1920, 1080};
        });
        e->frame();
    }
    ScaleToFit& fit() { return *panel->getComponent<ScaleToFit>(); }
};

void expectInside(const Rect& in, const Rect& out, const char* name) {
    constexpr float px = 0.5f;
    EXPECT_GE(in.x, out.x - px) << name;
    EXPECT_GE(in.y, out.y - px) << name;
    EXPECT_LE(in.x + in.width, out.x + out.width + px) << name;
    EXPECT_LE(in.y + in.height, out.y + out.height + px) << name;
}

TEST(ScaleToFit, TheDesignFitsTheSpanOnEveryScreenAndSixteenByNineStaysAsLaidOut) {
    const Screen screens[] = {
        {"1920x1080", 1920, 1080, {}, 1},
        {"1280x720", 1280, 720, {}, 1},
        {"4:3 1024x768", 1024, 768, {}, 0.8660f}, // the width falls short: sqrt(3/4)
        {"4:3 2048x1536", 2048, 1536, {}, 0.8660f},
        {"19.5:9 phone", 2340, 1080, {}, 0.9058f}, // the height falls short: sqrt(16/19.5)
        {"phone, notch", 2340, 1080, {100, 0, 2140, 1080}, 0.9058f},
        {"16:9, notch", 1920, 1080, {100, 0, 1720, 1080}, 0.8958f},
        {"portrait", 1080, 1920, {}, 0.5625f},
        {"16:10", 1280, 800, {}, 0.9487f},
    };
    for (const Screen& s : screens) {
        Fitted f(s);
        auto* r = f.panel->getComponent<RectTransform>();
        EXPECT_NEAR(f.fit().factor(), s.factor, 1e-3f) << s.name;
        Rect span = s.safe.width > 0 ? s.safe : Rect{0, 0, float(s.w), float(s.h)};
        Rect covered = r->screenRect();
        EXPECT_NEAR(covered.x, span.x, 0.5f) << s.name << ": it still covers its span";
        EXPECT_NEAR(covered.y, span.y, 0.5f) << s.name;
        EXPECT_NEAR(covered.width, span.width, 0.5f) << s.name;
        EXPECT_NEAR(covered.height, span.height, 0.5f) << s.name;
        Rect design = f.design->getComponent<RectTransform>()->screenRect();
        expectInside(design, span, s.name);
        EXPECT_TRUE(std::abs(design.width - span.width) < 0.5f ||
                    std::abs(design.height - span.height) < 0.5f || s.factor == 1)
            << s.name << ": shrunk no more than it must";
        if (s.factor == 1) {
            EXPECT_EQ(r->sizeDelta, (Vec2{0, 0})) << s.name << ": laid out as it was";
            EXPECT_EQ(f.panel->localScale(), Vec3::one()) << s.name;
        }
    }
}

TEST(ScaleToFit, ItFollowsTheScreenAndIsFittedFromItsFirstFrame) {
    Fitted f({"16:9", 1280, 720, {}, 1});
    f.e->screen().setWindowSize(1024, 768);
    f.e->frame();
    EXPECT_NEAR(f.fit().factor(), 0.866f, 1e-3f) << "a resized window";
    f.e->screen().setWindowSize(1920, 1080);
    f.e->frame();
    EXPECT_EQ(f.fit().factor(), 1);
    EXPECT_EQ(f.panel->getComponent<RectTransform>()->sizeDelta, (Vec2{0, 0})) << "back as laid out";
    EXPECT_EQ(f.panel->localScale(), Vec3::one());

    // A panel shown in the middle of a frame on a 4:3 screen is fitted before that frame is drawn.
    f.panel->setActive(false);
    f.e->screen().setWindowSize(1024, 768);
    f.e->frame();
    f.panel->setActive(true);
    EXPECT_NEAR(f.fit().factor(), 0.866f, 1e-3f);
    EXPECT_NEAR(f.panel->localScale().x, 0.866f, 1e-3f);
}

TEST(ScaleToFit, OffsetsAndScaleAsLaidOutAreKept) {
    // A panel that stands out 100 units past its parent and is drawn at half size: its span is
    // the parent plus the 100 units, and the half size stays on top of the fitting.
    auto e = makeEngine();
    e->screen().setWindowSize(1024, 768);
    GameObject* panel = nullptr;
    loadScene(*e, [&](Scene& sc) {
        GameObject* canvas = sc.createObject("Canvas");
        canvas->addComponent<Canvas>();
        panel = sc.createObject("Panel", canvas);
        auto r = panel->addComponent<RectTransform>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {100, 0};
        panel->setLocalScale({0.5f, 0.5f, 1});
        panel->addComponent<ScaleToFit>()->designSize = {1920, 1000};
    });
    e->frame();
    float width = e->scene().findPath("Canvas")->getComponent<Canvas>()->size().x + 100;
    float f = width / 1920;
    EXPECT_NEAR(panel->getComponent<ScaleToFit>()->factor(), f, 1e-4f);
    EXPECT_NEAR(panel->localScale().x, 0.5f * f, 1e-4f);
    EXPECT_NEAR(panel->getComponent<RectTransform>()->size().x * f, width, 0.01f);
    EXPECT_EQ(ScaleToFit::factorFor({0, 0}, {1920, 1080}), 1) << "nothing to fit into: left alone";
    EXPECT_EQ(ScaleToFit::factorFor({1920, 1080}, {0, 0}), 1);
}
} // namespace
