// Screen canvases, layout, images, buttons, scroll views and the pointer, through the frame loop.
#include "engine/ui/ScreenInterface.h"
#include "engine/host/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include "engine/internal/BoundCall.h"
#include "engine/internal/FieldValue.h"
#include "engine/internal/Trace.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
using Calls = std::vector<std::string>;

// Receives the operations the buttons are bound to.
struct Panel : Behaviour {
    // Holds the arguments in the order the calls arrive. Tests compare the whole list, so an
    // extra, missing or misplaced call fails them.
    Calls calls;
    void hit(const std::string& what) { calls.push_back(what); }
    // The described name is what a BoundCall looks up, so it must match the "hit" used when the
    // buttons are bound.
    static void describe(Describe<Panel>& d) { d.name("Panel").op("hit", &Panel::hit); }
};

struct Ui {
    std::unique_ptr<Engine> e = makeEngine();
    ScreenInterface* screen;
    Panel* panel = nullptr;
    GameObject* canvas = nullptr;
    explicit Ui(int w = 1280, int h = 720) : screen(&e->screen()) { screen->setWindowSize(w, h); }

    // Loads a scene with a canvas and the panel, then whatever `build` adds.
    void load(const std::function<void(Scene&)>& build = {}) {
        // The panel and the canvas are made before `build` runs, because the builders pass both on
        // as parent and as target of the calls. An empty `build` is skipped, since calling an
        // empty std::function throws.
        loadScene(*e, [&](Scene& s) {
            panel = s.createObject("Panel")->addComponent<Panel>();
            canvas = s.createObject("Canvas");
            canvas->addComponent<Canvas>();
            canvas->addComponent<RectTransform>();
            if (build) build(s);
        });
    }
    // Input sent by a test takes effect in the next frame, so tests send events, run a frame and
    // then look at the result.
    void frame() { e->frame(); }
    Input& in() { return e->input(); }
};

// An element at `pos` (canvas units from its anchor) with an image.
GameObject* element(Scene& s, GameObject* parent, const char* name, Vec2 pos, Vec2 size = {200, 200}) {
    GameObject* g = s.createObject(name, parent);
    auto r = g->addComponent<RectTransform>();
    r->sizeDelta = size;
    r->setAnchoredPosition(pos);
    // The image is what the pointer hits. It takes the pointer unless a test clears its
    // raycastTarget.
    g->addComponent<Image>();
    return g;
}

// A button whose three notifications call `Panel.hit("<what> <name>")`.
Button* button(Scene& s, GameObject* parent, Panel* panel, const char* name, Vec2 pos) {
    Button* b = element(s, parent, name, pos)->addComponent<Button>();
    std::string n = name;
    // Each list gets one call, made of the target object, the operation and its argument. A button
    // named "Left" thus reports "press Left", "release Left" and "click Left".
    b->onPress = {BoundCall{&panel->gameObject(), "hit", "press " + n}};
    b->onRelease = {BoundCall{&panel->gameObject(), "hit", "release " + n}};
    b->onClick = {BoundCall{&panel->gameObject(), "hit", "click " + n}};
    return b;
}

// At 1280 x 720 the 1920 x 1080 canvas scales by 2/3: canvas x -600 is screen x 240.
constexpr Vec2 kLeft{240, 360}, kRight{1040, 360};

TEST(ScreenInterface, TwoFingersHoldTwoButtonsAtOnce) {
    Ui ui;
    Button *left = nullptr, *right = nullptr;
    ui.load([&](Scene& s) {
        left = button(s, ui.canvas, ui.panel, "Left", {-600, 0});
        right = button(s, ui.canvas, ui.panel, "Right", {600, 0});
    });
    // Both fingers go down before the frame runs, so one frame has to handle two presses and keep
    // them apart by finger number.
    ui.in().pointerDown(kLeft, 1);
    ui.in().pointerDown(kRight, 2);
    ui.frame();
    EXPECT_EQ(ui.panel->calls, (Calls{"press Left", "press Right"}));
    EXPECT_TRUE(left->isPressed());
    EXPECT_TRUE(right->isPressed());

    // The first finger slides onto the other button: its press stays with the first.
    ui.in().pointerMove(kRight, 1);
    ui.frame();
    EXPECT_EQ(ui.screen->pressedBy(1), &left->gameObject());
    EXPECT_EQ(right->pressCount(), 1);
    // The first finger lifts over Right but had pressed Left. Left is therefore released without a
    // click, and Right stays held by the second finger.
    ui.in().pointerUp(kRight, 1);
    ui.frame();
    EXPECT_FALSE(left->isPressed());
    EXPECT_TRUE(right->isPressed());
    ui.in().pointerUp(kRight, 2);
    ui.frame();
    EXPECT_EQ(ui.panel->calls,
              (Calls{"press Left", "press Right", "release Left", "release Right", "click Right"}));
    // The click is missing because the finger came up outside the button it had pressed.
    EXPECT_EQ(left->clickCount(), 0);
    EXPECT_EQ(ui.screen->pressedBy(2), nullptr);
}

TEST(ScreenInterface, TapReachesTheBoundOperation) {
    struct Case {
        const char* name;
        std::function<void(Button&)> setUp;
        Vec2 down, up;
        Calls expected;
    };
    // The label is 50 units wide, so it reaches about 16.7 pixels from the button's centre to each
    // side. The point `onLabel` is 10 pixels off the centre both ways and falls on the label,
    // while `elsewhere` is over empty canvas.
    const Vec2 inside{240, 360}, elsewhere{640, 600}, onLabel{250, 350};
    for (const Case& c : {
             Case{"tap", [](Button&) {}, inside, inside, {"press B", "release B", "click B"}},
             Case{"tap on a label inside it",
                  [](Button&) {},
                  onLabel,
                  onLabel,
                  {"press B", "release B", "click B"}},
             Case{"lifted elsewhere", [](Button&) {}, inside, elsewhere, {"press B", "release B"}},
             Case{"not interactable", [](Button& b) { b.interactable = false; }, inside, inside, {}},
             Case{"disabled", [](Button& b) { b.setEnabled(false); }, inside, inside, {}},
             Case{"switched off while held",
                  [](Button& b) { b.gameObject().setActive(false); },
                  inside,
                  inside,
                  {}},
         }) {
        // Each case gets its own engine, so a button switched off or still held in one cannot
        // affect the next.
        Ui ui;
        Button* b = nullptr;
        ui.load([&](Scene& s) {
            b = button(s, ui.canvas, ui.panel, "B", {-600, 0});
            // The label is a child of the button and has no Button of its own, so a press on it
            // must find its way to the parent.
            GameObject* label = s.createObject("Label", &b->gameObject());
            label->addComponent<RectTransform>()->sizeDelta = {50, 50};
            label->addComponent<Text>()->text = "Fire";
        });
        std::vector<std::string> traced;
        // Collects the argument of each traced call, so that the trace can be compared with what
        // the panel really received.
        ui.e->trace().listener = [&](const Trace::Json& j) {
            if (j["ev"] == "call") traced.push_back(j["arg"].get<std::string>());
        };
        // This case needs the button to be held already, so its change is applied after the press
        // frame; the others are applied before the finger goes down.
        bool late = std::string(c.name) == "switched off while held";
        if (!late) c.setUp(*b);
        ui.in().pointerDown(c.down, 0);
        ui.frame();
        if (late) {
            // Forgets the press that has just been reported. The empty expectation then means that
            // a button switched off while held sends neither a release nor a click.
            ui.panel->calls.clear();
            traced.clear();
            c.setUp(*b);
        }
        ui.in().pointerUp(c.up, 0);
        ui.frame();
        EXPECT_EQ(ui.panel->calls, c.expected) << c.name;
        EXPECT_EQ(traced, c.expected) << c.name << ": every bound call shows in the trace";
    }
}

TEST(ScreenInterface, BoundCallToAMissingOperationIsLogged) {
    Ui ui;
    ui.load([&](Scene& s) {
        // Replaces only the click call, with an operation the panel does not describe. Press and
        // release still reach "hit", so the tap as a whole must log exactly one error.
        button(s, ui.canvas, ui.panel, "B", {-600, 0})->onClick = {
            BoundCall{&ui.panel->gameObject(), "hitt", {}}};
    });
    int errors = 0;
    std::string text;
    ui.e->log().onLine = [&](Log::Level l, const std::string& t) {
        if (l == Log::Level::Error) ++errors, text = t;
    };
    ui.in().pointerDown(kLeft, 0);
    ui.frame();
    ui.in().pointerUp(kLeft, 0);
    ui.frame();
    EXPECT_EQ(errors, 1);
    EXPECT_NE(text.find("\"hitt\""), std::string::npos) << text;
}

TEST(ScreenInterface, FieldsFromDataAndTemplateCopiesBindToTheCopy) {
    Ui ui;
    ui.load();
    // A menu template whose button calls the menu's own panel.
    auto menu = std::make_unique<GameObject>("Menu");
    menu->addComponent<Panel>();
    menu->addComponent<RectTransform>();
    // The button is built on its own and joins the menu only after its fields are set. The plain
    // pointers to its components stay good, because moving a unique_ptr does not move the object.
    auto btn = std::make_unique<GameObject>("Btn");
    btn->addComponent<RectTransform>();
    Image* image = btn->addComponent<Image>();
    Button* b = btn->addComponent<Button>();
    const TypeDesc& bt = TypeDesc::of<Button>();
    using List = std::vector<FieldValue>;
    // In data a call is a list of target, operation and argument. The target is the template's own
    // root, which is the reference that has to be redirected in each copy.
    FieldValue call = List{FieldValue(&*menu), FieldValue("hit"), FieldValue("tapped")};
    // onClick is itself a list of calls, so the call is wrapped in a second list.
    ASSERT_TRUE(bt.field("onClick")->set(*b, List{call}));
    // A list with only a target is refused, and the call set before it stays in place: the tap
    // further down still reports "tapped" once.
    EXPECT_FALSE(bt.field("onClick")->set(*b, List{FieldValue(List{FieldValue(&*menu)})}))
        << "a call needs an operation";
    const TypeDesc& it = TypeDesc::of<Image>();
    // Enumerations are set by name, and a name that is not known is refused instead of falling
    // back to some value.
    EXPECT_TRUE(it.field("fillMethod")->set(*image, FieldValue("vertical")));
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Vertical);
    EXPECT_FALSE(it.field("fillMethod")->set(*image, FieldValue("sideways")));
    EXPECT_TRUE(
        TypeDesc::of<Text>().field("alignment")->set(*btn->addComponent<Text>(), FieldValue("upper left")));
    menu->addChild(std::move(btn));

    Scene& s = ui.e->scene();
    GameObject* tmpl = s.storeTemplate(std::move(menu));
    // The copy is placed under the canvas, because only there can its button be reached by the
    // pointer. The point 640, 360 used below is the middle of the window, where the copy sits.
    GameObject* copy = s.instantiate(*tmpl, ui.canvas);
    ui.in().pointerDown({640, 360}, 0);
    ui.frame();
    ui.in().pointerUp({640, 360}, 0);
    ui.frame();
    // The call must reach the panel of the copy. If the binding still pointed at the template, the
    // template's list would be the one that filled.
    EXPECT_EQ(copy->getComponent<Panel>()->calls, (Calls{"tapped"}));
    EXPECT_TRUE(tmpl->getComponent<Panel>()->calls.empty());
}

TEST(ScreenInterface, OverElementForMouseAndFinger) {
    Ui ui;
    ui.load([&](Scene& s) {
        element(s, ui.canvas, "Block", {-600, 0}); // screen x 173..307
        element(s, ui.canvas, "Label", {600, 0})->getComponent<Image>()->raycastTarget = false;
        GameObject* view = element(s, ui.canvas, "View", {0, -300}, {300, 150}); // screen y 110..210
        view->addComponent<Mask>();
        // The row is 400 pixels tall around y 160, so it reaches up to y 360, while the mask ends
        // at 210. The point 640, 250 is thus on the row but cut off by the view, and must count as
        // over nothing.
        element(s, view, "Row", {0, 0}, {300, 600}); // sticks out of the view
    });
    struct Case {
        Vec2 point;
        bool over;
    };
    for (const Case& c : {Case{{240, 360}, true}, Case{{1040, 360}, false}, Case{{640, 160}, true},
                          Case{{640, 250}, false}, Case{{640, 600}, false}}) {
        // The mouse hovers and finger 3 touches at the same point, so both forms of the question
        // are asked in one frame and must agree.
        ui.in().pointerMove(c.point, 0);
        ui.in().pointerDown(c.point, 3);
        ui.frame();
        EXPECT_EQ(ui.screen->isPointerOverElement(), c.over) << "mouse at " << c.point.x << "," << c.point.y;
        EXPECT_EQ(ui.screen->isPointerOverElement(3), c.over)
            << "finger at " << c.point.x << "," << c.point.y;
        // The blockers are taken anew for each point here; the next test takes them once for a
        // whole grid.
        EXPECT_EQ(ui.screen->pointerBlockers().blocks(c.point), c.over)
            << "blockers at " << c.point.x << "," << c.point.y;
        ui.in().pointerUp(c.point, 3);
        // The lift is handled in the first of these frames, and the check is made after a further
        // one, when the finger is no longer part of the input.
        ui.frame();
        ui.frame();
        EXPECT_FALSE(ui.screen->isPointerOverElement(3)) << "a lifted finger is over nothing";
    }
}

TEST(ScreenInterface, PointerBlockersAndTheRaycastAnswerAsEachElementsOwnAreaDoes) {
    // The hit test walks down the canvases once; at every point it must name what each element's
    // own area and the masks above it name, topmost first: turned, scaled and masked elements
    // (one mask inside another), elements under a turned and scaled parent and under a plain
    // object, elements pinned to a corner of their parent or stretched over it, one that lets
    // the pointer through, one scaled to nothing, a switched-off branch, and a second canvas
    // drawn below the first.
    Ui ui;
    ui.load([&](Scene& s) {
        element(s, ui.canvas, "Turned", {-400, 200})->setLocalEulerAngles({0, 0, 30});
        element(s, ui.canvas, "Scaled", {400, 200})->setLocalScale({1.5f, 0.5f, 1});
        element(s, ui.canvas, "Through", {0, 0})->getComponent<Image>()->raycastTarget = false;
        element(s, ui.canvas, "Flat", {0, 300})->setLocalScale({0, 1, 1});
        GameObject* view = element(s, ui.canvas, "View", {0, -300}, {300, 150});
        view->addComponent<Mask>();
        element(s, view, "Row", {100, 0}, {300, 600})->setLocalEulerAngles({0, 0, 10});
        GameObject* inner = element(s, view, "Inner", {-100, 0}, {120, 300});
        inner->addComponent<Mask>();
        element(s, inner, "Deep", {0, 40}, {400, 80})->setLocalEulerAngles({0, 0, -20});
        GameObject* group = element(s, ui.canvas, "Group", {-350, -150}, {260, 160});
        group->setLocalEulerAngles({0, 0, 15});
        group->setLocalScale({0.8f, 1.2f, 1});
        GameObject* plain = s.createObject("Plain", group);
        plain->setLocalPosition({30, -20, 0});
        element(s, plain, "Child", {20, 10}, {150, 90})->setLocalEulerAngles({0, 0, 40});
        // Pinned to its parent's corner, and stretched over a band of it.
        auto* corner = element(s, group, "Corner", {-30, -20}, {80, 60})->getComponent<RectTransform>();
        corner->anchorMin = corner->anchorMax = {1, 1};
        corner->pivot = {0.2f, 0.7f};
        auto* band = element(s, inner, "Band", {5, 0}, {-20, 0})->getComponent<RectTransform>();
        band->anchorMin = {0, 0.2f};
        band->anchorMax = {1, 0.45f};
        GameObject* off = element(s, ui.canvas, "Off", {350, -150});
        element(s, off, "Under", {0, 0});
        off->setActive(false);
        GameObject* below = s.createObject("Below");
        below->addComponent<Canvas>()->sortingOrder = -1;
        below->addComponent<RectTransform>();
        element(s, below, "Back", {-380, 180}, {400, 300});
    });
    ui.frame();
    auto insideMasks = [](const GameObject& g, Vec2 p) {
        for (const GameObject* o = &g; o; o = o->parent())
            if (auto m = o->getComponent<Mask>(); m && m->isActiveAndEnabled())
                if (auto r = o->getComponent<RectTransform>(); r && !r->containsScreenPoint(p)) return false;
        return true;
    };
    ScreenInterface::PointerBlockers blockers = ui.screen->pointerBlockers();
    const std::vector<Graphic*> drawn = ui.screen->drawList();
    int over = 0, stacked = 0;
    for (float x = 0; x <= 1280; x += 4)
        for (float y = 0; y <= 720; y += 4) {
            std::vector<Graphic*> own; // topmost first, each element asked on its own
            for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
                if (RectTransform* r = (*it)->rectTransform(); (*it)->raycastTarget && r &&
                                                               r->containsScreenPoint({x, y}) &&
                                                               insideMasks((*it)->gameObject(), {x, y}))
                    own.push_back(*it);
            std::vector<Graphic*> hits = ui.screen->raycastAll({x, y});
            ASSERT_EQ(hits, own) << "at " << x << "," << y;
            ASSERT_EQ(blockers.blocks({x, y}), !own.empty()) << "at " << x << "," << y;
            over += !own.empty();
            stacked += own.size() > 1;
        }
    EXPECT_GT(over, 2000);
    EXPECT_GT(stacked, 100);
}

TEST(ScreenInterface, TopmostElementTakesThePress) {
    Ui ui;
    Button* b = nullptr;
    GameObject* cover = nullptr;
    ui.load([&](Scene& s) {
        b = button(s, ui.canvas, ui.panel, "B", {-600, 0});
        cover = element(s, ui.canvas, "Cover", {-600, 0}, {400, 400}); // a later sibling draws on top
    });
    EXPECT_EQ(&ui.screen->raycast(kLeft)->gameObject(), cover);
    // The cover lies over the whole button and has no Button itself. The press must end there and
    // not fall through to the button below.
    ui.in().pointerDown(kLeft, 1);
    ui.frame();
    EXPECT_FALSE(b->isPressed());
    ui.in().pointerUp(kLeft, 1);
    // The change is made while no finger is down on the button, and it takes a new press to reach
    // the button, as the next lines show.
    cover->getComponent<Image>()->raycastTarget = false; // now it lets the pointer through
    ui.frame();
    ui.in().pointerDown(kLeft, 1);
    ui.frame();
    EXPECT_TRUE(b->isPressed());
}

// One window size with the rectangles it must give. `match` is the canvas's matchWidthOrHeight,
// where 1 follows the height and 0.5 lies half way.
struct LayoutCase {
    const char* name;
    int width, height;
    float match;
    Vec2 canvasSize;
    Rect corner, stretched, topRight, safe; // expected screen rectangles
};

class Layout : public testing::TestWithParam<LayoutCase> {};

// The tolerance of 0.01 pixel leaves room for the expected values, which are written with three
// decimals at most.
void expectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

TEST_P(Layout, RectanglesFollowAnchorsAndTheReferenceResolution) {
    const LayoutCase& c = GetParam();
    Ui ui(640, 360); // laid out at one size, checked at another: the layout follows the window
    RectTransform *corner = nullptr, *stretched = nullptr, *topRight = nullptr, *child = nullptr;
    ui.load([&](Scene& s) {
        ui.canvas->getComponent<Canvas>()->matchWidthOrHeight = c.match;
        corner = element(s, ui.canvas, "Corner", {}, {200, 100})->getComponent<RectTransform>();
        // Anchors and pivot in the lower left corner make the position count from the corner of
        // the canvas. At a scale of 2/3 the position 100, 50 becomes 66.667, 33.333 and the size
        // 200 x 100 becomes 133.333 x 66.667.
        corner->anchorMin = corner->anchorMax = corner->pivot = {0, 0};
        // Set again after the anchors have moved, since element() placed it relative to the
        // default anchors.
        corner->setAnchoredPosition({100, 50});
        stretched = element(s, ui.canvas, "Stretched", {})->getComponent<RectTransform>();
        stretched->anchorMin = {0, 0};
        stretched->anchorMax = {1, 1};
        // With anchors on opposite corners the offsets are margins: 10 and 20 inwards from the
        // lower left, 30 and 40 from the upper right. On a 1920 x 1080 canvas that leaves 1880 x
        // 1020 units, or 1253.333 x 680 pixels at 2/3.
        stretched->setOffsetMin({10, 20});
        stretched->setOffsetMax({-30, -40});
        child =
            element(s, &stretched->gameObject(), "Child", {0, 0}, {100, 100})->getComponent<RectTransform>();
        topRight = element(s, ui.canvas, "TopRight", {-20, -20}, {100, 50})->getComponent<RectTransform>();
        // The position of -20, -20 given above now counts from the upper right corner, with the
        // element's own upper right corner placed there. It ends at 1900, 1060 in canvas units and
        // so starts at 1800, 1010, which is 1200, 673.333 on the wide screen.
        topRight->anchorMin = topRight->anchorMax = topRight->pivot = {1, 1};
    });
    // No frame runs between the resize and the checks, so reading a rectangle must already give
    // the layout for the new window.
    ui.screen->setWindowSize(c.width, c.height);
    // The size is in canvas units, which is the window size divided by the scale: 1440 /
    // sqrt(0.75) is about 1662.769.
    Vec2 size = ui.canvas->getComponent<RectTransform>()->size();
    EXPECT_NEAR(size.x, c.canvasSize.x, 0.01f);
    EXPECT_NEAR(size.y, c.canvasSize.y, 0.01f);
    expectRect(corner->screenRect(), c.corner, "corner");
    expectRect(stretched->screenRect(), c.stretched, "stretched");
    expectRect(topRight->screenRect(), c.topRight, "top right");
    Rect s = stretched->screenRect(), k = child->screenRect();
    EXPECT_NEAR(k.center().x, s.center().x, 0.01f) << "a centred child stays in the middle of its parent";
    EXPECT_NEAR(k.center().y, s.center().y, 0.01f);

    // New anchors keep the offsets, as the safe-area panel relies on.
    Vec2 offMin = stretched->offsetMin(), offMax = stretched->offsetMax();
    // Moves the left and right edges in by a tenth of the canvas. On the wide screen the left edge
    // is 192 + 10 = 202 units and the right one 1728 - 30 = 1698, so the rectangle starts at
    // 134.667 pixels and is 997.333 wide.
    stretched->anchorMin = {0.1f, 0};
    stretched->anchorMax = {0.9f, 1};
    EXPECT_EQ(stretched->offsetMin(), offMin);
    EXPECT_EQ(stretched->offsetMax(), offMax);
    expectRect(stretched->screenRect(), c.safe, "inside the safe area");

    // Placing by screen point and reading it back.
    topRight->setScreenPosition({300, 200});
    EXPECT_NEAR(topRight->screenPosition().x, 300, 0.01f);
    EXPECT_NEAR(topRight->screenPosition().y, 200, 0.01f);
}

// 1280 x 720 scales the 1920 x 1080 layout by 2/3 whatever the match; at 1440 x 1080 matching
// the height keeps it at 1, and matching half way scales by sqrt(0.75).
INSTANTIATE_TEST_SUITE_P(WindowSizes, Layout,
                         testing::Values(LayoutCase{"wide",
                                                    1280,
                                                    720,
                                                    0.5f,
                                                    {1920, 1080},
                                                    {66.667f, 33.333f, 133.333f, 66.667f},
                                                    {6.667f, 13.333f, 1253.333f, 680},
                                                    {1200, 673.333f, 66.667f, 33.333f},
                                                    {134.667f, 13.333f, 997.333f, 680}},
                                         LayoutCase{"tablet",
                                                    1440,
                                                    1080,
                                                    1,
                                                    {1440, 1080},
                                                    {100, 50, 200, 100},
                                                    {10, 20, 1400, 1020},
                                                    {1320, 1010, 100, 50},
                                                    {154, 20, 1112, 1020}},
                                         LayoutCase{"tabletBlend",
                                                    1440,
                                                    1080,
                                                    0.5f,
                                                    {1662.769f, 1247.077f},
                                                    {86.603f, 43.301f, 173.205f, 86.603f},
                                                    {8.660f, 17.321f, 1405.359f, 1028.038f},
                                                    {1336.077f, 1019.378f, 86.603f, 43.301f},
                                                    {152.660f, 17.321f, 1117.359f, 1028.038f}}),
                         [](const testing::TestParamInfo<LayoutCase>& i) { return i.param.name; });

TEST(ScreenInterface, FillAmountStaysInRangeAndFillsFromItsOrigin) {
    Ui ui;
    Image* bar = nullptr;
    ui.load([&](Scene& s) { bar = element(s, ui.canvas, "Bar", {0, 0}, {600, 60})->getComponent<Image>(); });
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    Rect whole = bar->rectTransform()->screenRect(); // 400 x 40 pixels from (440, 340)
    struct Case {
        float set, read;
        int origin;
        float x, width;
    };
    // A quarter of 400 pixels is 100. From origin 0 it starts at the left edge, 440; from origin 1
    // it ends at the right edge, 840, and so starts at 740. Amounts of 1.7 and -0.3 are held to 1
    // and 0, which give the whole bar and a width of zero.
    for (const Case& c : {Case{0.25f, 0.25f, 0, 440, 100}, Case{0.25f, 0.25f, 1, 740, 100},
                          Case{1.7f, 1, 0, 440, 400}, Case{-0.3f, 0, 0, 440, 0}}) {
        bar->fillOrigin = c.origin;
        bar->setFillAmount(c.set);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.read);
        Rect f = bar->filledScreenRect();
        EXPECT_NEAR(f.x, c.x, 0.01f) << c.set;
        EXPECT_NEAR(f.width, c.width, 0.01f) << c.set;
        EXPECT_NEAR(f.height, whole.height, 0.01f);
    }
    bar->fillMethod = Image::FillMethod::Vertical;
    bar->fillOrigin = 1;
    bar->setFillAmount(0.5f);
    // Screen y grows upwards and the bar is 40 pixels high, so the upper half starts 20 pixels
    // above its lower edge.
    EXPECT_NEAR(bar->filledScreenRect().y, whole.y + 20, 0.01f) << "a fill from the top keeps the upper half";

    // Native size: the sprite's own pixels.
    auto sprite = std::make_shared<Sprite>("headWin", "headWin.png", 96, 64);
    bar->showSprite(sprite);
    // The size is taken in canvas units, not screen pixels: a sprite of 96 x 64 gives exactly that
    // size although the canvas is scaled by 2/3.
    bar->setNativeSize();
    EXPECT_EQ(bar->rectTransform()->size(), (Vec2{96, 64}));
}

TEST(ScreenInterface, ScrollViewMovesItsContentAndReportsChanges) {
    Ui ui;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* row = nullptr;
    ui.load([&](Scene& s) {
        GameObject* view = element(s, ui.canvas, "Scroll", {0, 0}, {600, 600}); // screen y 160..560
        view->addComponent<Mask>();
        // The width of 0 is a difference from the anchors. Once they span the view from left to
        // right, below, the content is as wide as the view and 6025 units high.
        content = element(s, view, "Content", {0, 0}, {0, 6025})->getComponent<RectTransform>();
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        // The pivot on the top edge keeps the top of the content in place when its height changes,
        // so extra height is added below.
        content->pivot = {0.5f, 1};
        content->gameObject().getComponent<Image>()->color = Color::clear();
        row = button(s, &content->gameObject(), ui.panel, "Row", {0, -100});
        // Hangs the row from the top of the content. Its centre is 100 units down and it is 200
        // high, so it fills the first 200 units and is in view at the start.
        row->gameObject().getComponent<RectTransform>()->anchorMin =
            row->gameObject().getComponent<RectTransform>()->anchorMax = {0.5f, 1};
        scroll = view->addComponent<ScrollRect>();
        scroll->content = content;
    });
    std::vector<float> seen;
    scroll->valueChangedListeners.add([&](Vec2 v) { seen.push_back(v.y); });
    ui.frame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f) << "the top of the content shows first";
    EXPECT_TRUE(seen.empty()) << "the first position is not a change";

    // The listener is called during this call: the count is checked without running a frame. 0
    // stands for the bottom of the content and 1 for the top.
    scroll->setVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->screenRect().y, 160, 0.01f) << "the bottom of the content sits on the view's bottom";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], 0, 1e-4f);
    // Back to the top, so that the drag starts from position 1 with the row in view.
    scroll->setVerticalNormalizedPosition(1);

    // A finger on the row drags the content up past the threshold: the row lets go, no tap.
    Vec2 onRow = row->gameObject().getComponent<RectTransform>()->screenRect().center();
    ui.in().pointerDown(onRow, 1);
    ui.frame();
    EXPECT_TRUE(row->isPressed());
    // This first move only turns the press into a drag. Its 20 pixels are not scrolled, which is
    // why a finger that travels 120 pixels moves the content by 100.
    ui.in().pointerMove(onRow + Vec2{0, 20}, 1);
    ui.frame();
    ui.in().pointerMove(onRow + Vec2{0, 120}, 1);
    ui.frame();
    ui.in().pointerUp(onRow + Vec2{0, 120}, 1);
    ui.frame();
    // The release is reported when the drag takes over or ends, but no click follows, so scrolling
    // over a button does not set it off.
    EXPECT_EQ(ui.panel->calls, (Calls{"press Row", "release Row"}));
    // The content is about 4016.667 pixels high and 400 of them show, so 3616.667 are hidden. A
    // scroll of 100 pixels from the top then gives 1 - 0.0276, or about 0.972.
    float range = 6025 * 2.0f / 3 - 400; // hidden height in pixels
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 100 / range, 1e-4f);
    EXPECT_NEAR(seen.back(), 1 - 100 / range, 1e-4f);

    // Content that grows is a change too, reported at the end of the frame.
    size_t before = seen.size();
    // The hidden height grows to 9000 * 2/3 - 400 = 5600 pixels, so the same distance from the top
    // is now a different fraction, and one report is due.
    content->sizeDelta.y = 9000;
    ui.frame();
    EXPECT_EQ(seen.size(), before + 1);

    // The row, scrolled out of the view, no longer takes the pointer.
    scroll->setVerticalNormalizedPosition(0);
    EXPECT_FALSE(ui.screen->isPointerOverElement(1));
    // The row still has a screen rectangle, far above the view, but the mask cuts it off, so a
    // raycast at its centre finds nothing.
    EXPECT_EQ(ui.screen->raycast(row->gameObject().getComponent<RectTransform>()->screenRect().center()),
              nullptr);
}

TEST(ScreenInterface, ActionsFromKeysPressButtons) {
    Ui ui;
    Button* fire = nullptr;
    ui.load([&](Scene& s) {
        fire = button(s, ui.canvas, ui.panel, "Fire", {-600, 0});
        // Ties the button to an action by name. Whatever holds the action then holds the button as
        // a finger would.
        fire->action = "fire_left";
    });
    ui.in().bindAction("fire_left", "left shift");
    ui.in().bindAction("fire_left", "a");
    ui.in().key("left shift", true);
    ui.frame();
    EXPECT_TRUE(ui.in().getActionDown("fire_left"));
    EXPECT_TRUE(fire->isPressed());
    // The second key goes down before the first comes up, so the action is held without a gap. The
    // button stays pressed and reports nothing new until the last key is released.
    ui.in().key("a", true); // a second key for the same action changes nothing
    ui.in().key("left shift", false);
    ui.frame();
    EXPECT_TRUE(ui.in().getAction("fire_left"));
    EXPECT_FALSE(ui.in().getActionDown("fire_left"));
    ui.in().key("a", false);
    ui.frame();
    EXPECT_TRUE(ui.in().getActionUp("fire_left"));
    EXPECT_FALSE(fire->isPressed());
    // A device can hold the action itself; down and up in one frame still shows for a frame.
    ui.in().action("fire_left", true);
    ui.in().action("fire_left", false);
    ui.frame();
    EXPECT_TRUE(ui.in().getActionDown("fire_left"));
    ui.frame();
    EXPECT_TRUE(ui.in().getActionUp("fire_left"));
    // Two full rounds, one from the keys and one from the action itself. A release through an
    // action counts as a click, with no pointer position needed.
    EXPECT_EQ(ui.panel->calls, (Calls{"press Fire", "release Fire", "click Fire", "press Fire",
                                      "release Fire", "click Fire"}));
    EXPECT_FALSE(ui.in().getAction("pause")) << "an unknown action is never held";
}

TEST(ScreenInterface, InputScriptClicksAndHoldsButtons) {
    // Left and Right overlap between 0.1 and 0.2, so the script has to hold two buttons at once.
    // The key lines at the end name no button and work only through the action bound below.
    auto events = InputScript::parse("0.05 click Canvas/Pause\n"
                                     "0.1 press Canvas/Left\n0.1 press Canvas/Right\n"
                                     "0.2 release Canvas/Left\n0.3 release Canvas/Right\n"
                                     "0.4 key \"left shift\" down\n0.45 key \"left shift\" up\n");
    // Parsing can fail, and the events are moved out of the result a few lines on, so the test
    // stops here with the parser's message.
    ASSERT_TRUE(events) << events.error();
    Ui ui(1280, 720);
    auto& script = ui.e->addSystem(std::make_unique<InputScript>(std::move(events.value()), 1280, 720));
    // The script names objects by path and needs a screen point for them. The centre is asked for
    // when it is needed, so it follows the layout of that moment.
    script.locate = [&](GameObject& g) { return ui.screen->centreOf(g); };
    ui.e->input().bindAction("fire_left", "left shift");
    ui.load([&](Scene& s) {
        button(s, ui.canvas, ui.panel, "Pause", {0, 400});
        // The left button has both a place in the script and an action, so it is pressed once by
        // the pointer and once by the left shift key.
        button(s, ui.canvas, ui.panel, "Left", {-600, 0})->action = "fire_left";
        button(s, ui.canvas, ui.panel, "Right", {600, 0});
    });
    ui.e->runFrames(40);
    // A click line alone gives press, release and click. The last three entries come from the key,
    // and the two held buttons are released in the order of the script's times.
    EXPECT_EQ(ui.panel->calls, (Calls{"press Pause", "release Pause", "click Pause", "press Left",
                                      "press Right", "release Left", "click Left", "release Right",
                                      "click Right", "press Left", "release Left", "click Left"}));
    // Shows that 40 frames were enough to play the whole script, so the list above is complete and
    // was not cut short.
    EXPECT_TRUE(script.finished());
}
} // namespace
