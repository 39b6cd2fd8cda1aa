// The animation player: events at their times, speed and time scale, chaining, holding the pose
// while disabled, parameters, tracks on children, and controllers refused with a useful message.
#include "engine/media/Animator.h"
#include "engine/internal/Trace.h"
#include "engine/media/AnimationSystem.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
/// Writes down each animation event it receives, with the game time.
class EventLog : public Behaviour {
public:
    std::vector<std::pair<std::string, float>>* out = nullptr;
    void hit() { out->push_back({"hit", scene().time().time()}); }
    void note(const std::string& s) { out->push_back({"note:" + s, scene().time().time()}); }
    void disableMe() {
        out->push_back({"disableMe", scene().time().time()});
        gameObject().setActive(false);
    }
    void jump() {
        out->push_back({"jump", scene().time().time()});
        gameObject().getComponent<Animator>()->play("Other");
    }
    static void describe(Describe<EventLog>& d) {
        d.name("EventLog")
            .op("hit", &EventLog::hit)
            .op("note", &EventLog::note)
            .op("disableMe", &EventLog::disableMe)
            .op("jump", &EventLog::jump);
    }
};

constexpr float kStep = 1.0f / 16.0f; // exact in binary, so times compare exactly

const char* kController = R"({
  "parameters": { "speed": 1 },
  "default": "Clip",
  "states": {
    "Clip": { "duration": 1, "events": [ { "t": 0, "op": "hit" }, { "t": 0.25, "op": "note", "arg": "a" },
                                         { "t": 1, "op": "hit" } ],
              "tracks": [ { "path": "Body", "property": "position", "keys": [[0, [0, 0, 0]], [1, [16, 0, 0]]] } ] },
    "Start": { "duration": 0.5, "next": "Run", "tags": ["0"] },
    "Run": { "duration": 1, "loop": true, "tags": ["1"], "events": [ { "t": 0.5, "op": "hit" } ] },
    "Fast": { "duration": 1, "speedParameter": "speed", "events": [ { "t": 0.5, "op": "hit" } ] },
    "Hide": { "duration": 1, "events": [ { "t": 0.25, "op": "disableMe" }, { "t": 0.5, "op": "hit" } ] },
    "Jump": { "duration": 1, "events": [ { "t": 0.25, "op": "jump" }, { "t": 0.5, "op": "hit" } ] },
    "Other": { "duration": 1 },
    "Hold": { "duration": 1, "tracks": [
      { "path": "Body", "property": "position", "keys": [[0, [2, 0, 0]], [0.5, [2, 0, 0]], [1, [4, 0, 0]]] },
      { "path": "Body", "property": "color", "keys": [[0, [1, 0, 0, 1]], [1, [0, 0, 1, 1]]] } ] },
    "Looks": { "duration": 1, "tracks": [
      { "path": "Body", "property": "color", "keys": [[0, [1, 0, 0, 1]], [1, [0, 0, 1, 0]]] },
      { "path": "Body", "property": "sprite", "keys": [[0, "one"], [0.5, "two"]] },
      { "path": "Body", "property": "textureOffset.x", "keys": [[0, 0], [1, 2]] },
      { "path": "Body/Spark", "property": "active", "keys": [[0, false], [0.75, true]] },
      { "path": "Badge", "property": "alpha", "keys": [[0, 1], [1, 0]] },
      { "property": "rotation.z", "keys": [[0, 0], [1, 90]] },
      { "property": "scale.y", "interpolation": "step", "keys": [[0, 1], [0.5, 3]] } ] }
  }
})";

struct AnimatorTest : testing::Test {
    TempDir content;
    std::unique_ptr<Engine> e;
    std::vector<std::pair<std::string, float>> events;
    std::vector<std::string> played;
    GameObject* obj = nullptr;
    GameObject* body = nullptr;
    Animator* anim = nullptr;

    void SetUp() override {
        content.write("animations/Test.json", kController);
        content.sprite("one");
        content.sprite("two");
        EngineConfig cfg;
        cfg.step = kStep;
        cfg.contentRoot = content.path();
        e = makeEngine(cfg);
        e->trace().listener = [this](const Trace::Json& j) {
            if (j["ev"] == "anim") played.push_back(j["state"].get<std::string>());
        };
        auto ctrl = e->content().get<AnimatorController>("Test");
        ASSERT_TRUE(ctrl) << ctrl.error();
        loadScene(*e, [&](Scene& s) {
            obj = s.createObject("Hero");
            body = s.createObject("Body", obj);
            body->addComponent<SpriteRenderer>();
            s.createObject("Spark", body);
            s.createObject("Badge", obj)->addComponent<Image>(); // a canvas image is driven the same way
            auto log = std::make_unique<EventLog>();
            log->out = &events;
            obj->addComponent(std::move(log));
            auto a = std::make_unique<Animator>();
            a->controller = ctrl.value();
            anim = obj->addComponent(std::move(a));
        });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (auto& [name, t] : events)
            n.push_back(name);
        return n;
    }
};

TEST_F(AnimatorTest, EventsFireAtTheFirstFrameThatReachesTheirTime) {
    // 24 frames, 8 more than the clip lasts: the extra ones show that a finished clip neither
    // repeats its events nor moves the body on.
    e->runSeconds(1.5);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], (std::pair<std::string, float>{"hit", kStep})); // t = 0: the first frame that moves
    EXPECT_EQ(events[1], (std::pair<std::string, float>{"note:a", 0.25f}));
    EXPECT_EQ(events[2], (std::pair<std::string, float>{"hit", 1.0f})); // the very end of the clip
    EXPECT_TRUE(anim->stateFinished());
    EXPECT_EQ(body->localPosition(), Vec3(16, 0, 0)); // holds the last pose
    EXPECT_EQ(e->log().errorCount(), 0);
}

TEST_F(AnimatorTest, NothingMovesOrFiresAtSpeedZeroOrTimeScaleZero) {
    struct Case {
        float speed, timeScale;
    };
    for (Case c : {Case{0, 1}, Case{1, 0}}) {
        // Playing the clip again puts the state time back to 0, so both rows begin from the same
        // point.
        anim->play("Clip");
        anim->speed = c.speed;
        e->time().setTimeScale(c.timeScale);
        events.clear();
        e->runSeconds(2);
        EXPECT_TRUE(events.empty()) << "speed " << c.speed << ", time scale " << c.timeScale;
        EXPECT_EQ(anim->stateTime(), 0.0f);
        EXPECT_EQ(body->localPosition(), Vec3(0, 0, 0)); // the frozen pose is still written
    }
    anim->speed = 1;
    e->time().setTimeScale(1);
    // Four frames reach 0.25 s. The event at t = 0 is still due after all the frozen frames, so it
    // fires now, followed by the note.
    e->runFrames(4);
    EXPECT_EQ(names(), (std::vector<std::string>{"hit", "note:a"}));
}

TEST_F(AnimatorTest, AClipThatEndsGoesOnToItsNextStateAndKeepsTheOverflow) {
    anim->play("Start");
    EXPECT_TRUE(anim->stateHasTag("0"));
    EXPECT_FALSE(anim->stateHasTag("1"));
    e->runFrames(9); // 9/16 s: 1/16 into "Run"
    EXPECT_TRUE(anim->stateIs("Run"));
    EXPECT_TRUE(anim->stateHasTag("1"));
    EXPECT_FLOAT_EQ(anim->stateTime(), kStep);
    // 31 frames on top of the 1/16 s already played bring the looping state to 2.0 s, past 0.5 and
    // 1.5.
    e->runSeconds(2.0 - kStep); // the loop passes 0.5 twice
    EXPECT_EQ(names(), (std::vector<std::string>{"hit", "hit"}));
    EXPECT_TRUE(anim->stateIs("Run"));
    // "Run" is listed once although it went round its loop: only entering a state is traced, not
    // each pass.
    EXPECT_EQ(played, (std::vector<std::string>{"Clip", "Start", "Run"}));
}

TEST_F(AnimatorTest, ADisabledPlayerHoldsItsPoseAndFiresNothingThenStartsOverWhenEnabled) {
    e->runSeconds(0.5);
    ASSERT_EQ(body->localPosition(), Vec3(8, 0, 0));
    anim->setEnabled(false);
    // Removes the events of the first half second, so that anything found later was fired after
    // the player was disabled.
    events.clear();
    e->runSeconds(1);
    EXPECT_EQ(body->localPosition(), Vec3(8, 0, 0));
    EXPECT_TRUE(events.empty());

    // Deactivating the object holds the pose as well; coming back plays the default state anew.
    anim->setEnabled(true);
    // No frame runs between enabling the player and hiding the object, so the body is still at 8
    // from the first half second.
    obj->setActive(false);
    e->runSeconds(1);
    EXPECT_EQ(body->localPosition(), Vec3(8, 0, 0));
    obj->setActive(true);
    // The restart takes effect as soon as the object is active again, before any frame runs. The
    // next frame then writes x = 1 rather than 9 and fires the event at t = 0 anew.
    EXPECT_EQ(anim->stateTime(), 0.0f);
    e->runFrames(1);
    EXPECT_EQ(body->localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"hit"}));
}

TEST_F(AnimatorTest, AStateSpeedFollowsItsFloatParameter) {
    anim->play("Fast");
    anim->setFloat("speed", 2);
    EXPECT_EQ(anim->getFloat("speed"), 2.0f);
    e->runSeconds(0.25);
    EXPECT_EQ(names(), (std::vector<std::string>{"hit"})); // 0.5 of the clip after 0.25 s
    anim->setFloat("speed", 0.5f);
    // At half speed, 1 s adds 0.5 to the 0.5 already played and lands exactly on the end of the
    // clip. The new speed applies from the change onward; the time already played is not rescaled.
    e->runSeconds(1.0);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);

    // An undeclared parameter costs one logged error and nothing more.
    anim->setFloat("nope", 1);
    EXPECT_EQ(e->log().errorCount(), 1);
}

TEST_F(AnimatorTest, PlayStartsFromTheStartAndAnUnknownStateIsLoggedAndIgnored) {
    e->runSeconds(0.5);
    anim->play("Clip");
    EXPECT_EQ(anim->stateTime(), 0.0f);
    // One frame from the start gives x = 1; without the restart the body would be at 9.
    e->runFrames(1);
    EXPECT_EQ(body->localPosition(), Vec3(1, 0, 0));
    anim->play("Nowhere");
    EXPECT_EQ(e->log().errorCount(), 1);
    // The failed call leaves the current state as it was.
    EXPECT_TRUE(anim->stateIs("Clip"));
}

TEST_F(AnimatorTest, AnEventThatHidesTheObjectOrChangesTheStateEndsThatPass) {
    anim->play("Hide");
    e->runSeconds(1);
    // The "hit" at 0.5 s is missing because the object was hidden at 0.25 s.
    EXPECT_EQ(names(), (std::vector<std::string>{"disableMe"}));
    EXPECT_FALSE(obj->activeInHierarchy());

    obj->setActive(true);
    // Activating the object starts the default state again, so "Jump" has to be played after it,
    // and before any frame runs.
    anim->play("Jump");
    events.clear();
    e->runSeconds(1);
    // The "hit" at 0.5 s belongs to the state that was left at 0.25 s; "Other" has no events of
    // its own.
    EXPECT_EQ(names(), (std::vector<std::string>{"jump"}));
    EXPECT_TRUE(anim->stateIs("Other"));
}

TEST_F(AnimatorTest, TracksDriveColourSpriteTextureOffsetActiveFlagRotationAndScale) {
    anim->play("Looks");
    e->runFrames(8); // t = 0.5
    auto* r = body->getComponent<SpriteRenderer>();
    // Halfway between (1, 0, 0, 1) and (0, 0, 1, 0), alpha included.
    EXPECT_EQ(r->color, Color(0.5f, 0, 0.5f, 0.5f));
    ASSERT_TRUE(r->sprite);
    // The key at 0.5 already counts when the time equals it; sprites switch at their key and are
    // not blended.
    EXPECT_EQ(r->sprite->name(), "two");
    EXPECT_FLOAT_EQ(r->textureOffset.x, 1.0f);
    EXPECT_FALSE(body->child(0)->activeSelf());
    EXPECT_NEAR(obj->localEulerAngles().z, 45.0f, 1e-3);
    // Step interpolation jumps to 3 at the key. A linear track would give 3 here as well, so this
    // line checks the value at the key, not the path towards it.
    EXPECT_EQ(obj->localScale(), Vec3(1, 3, 1));
    // The alpha track changes only the alpha; the other components stay at 1.
    EXPECT_EQ(obj->findChild("Badge")->getComponent<Image>()->color, Color(1, 1, 1, 0.5f));
    e->runFrames(4); // t = 0.75
    // The flag turns on exactly at its 0.75 key, after being false at 0.5.
    EXPECT_TRUE(body->child(0)->activeSelf());
    EXPECT_EQ(e->log().errorCount(), 0);
}

// A track that holds its value writes nothing more, so its object does not count as moved (and
// what follows moved objects, physics among them, has nothing to do); a colour track goes on
// with the renderer that replaces a removed one.
TEST_F(AnimatorTest, AHeldPoseIsNotWrittenAgainAndATintTrackFindsANewRenderer) {
    anim->play("Hold");
    e->runFrames(1);
    EXPECT_EQ(body->localPosition(), Vec3(2, 0, 0));
    uint64_t placed = body->movedAt();
    e->scene().remove(body->getComponent<SpriteRenderer>());
    e->runFrames(6); // t = 7/16: still held
    EXPECT_EQ(body->movedAt(), placed);
    auto* fresh = body->addComponent<SpriteRenderer>();
    e->runFrames(5); // t = 0.75
    EXPECT_GT(body->movedAt(), placed);
    EXPECT_EQ(body->localPosition(), Vec3(3, 0, 0));
    EXPECT_EQ(fresh->color, Color(0.25f, 0, 0.75f, 1));
    EXPECT_EQ(body->getComponent<SpriteRenderer>(), fresh);
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsLoggedAndPlayingGoesOn) {
    // This object has neither an event log nor a "Body" child. It shares the controller with Hero
    // but keeps a play state of its own.
    GameObject* bare = e->scene().createObject("Bare");
    auto a = std::make_unique<Animator>();
    a->controller = anim->controller;
    Animator* other = bare->addComponent(std::move(a));
    e->runSeconds(1);
    // Exactly three also means that the track for the absent "Body" adds no error.
    EXPECT_EQ(e->log().errorCount(), 3); // the three events of "Clip", each logged
    EXPECT_TRUE(other->stateFinished());
}

TEST(AnimatorControllerTest, BadControllersAreRefusedWithTheFaultNamed) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"states": {}})", "states: needs"},
        {R"({"states": {"A": {"loop": true}}})", "state \"A\".duration"},
        {R"({"states": {"A": {"duration": 1, "next": "B"}}})", "there is no state \"B\""},
        {R"({"states": {"A": {"duration": 1, "loop": true, "next": "A"}}})", "never ends"},
        {R"({"states": {"A": {"duration": 1, "tracks": [{"property": "wobble", "keys": [[0, 1]]}]}}})",
         "\"wobble\" is not one of"},
        {R"({"states": {"A": {"duration": 1, "tracks": [{"property": "scale", "keys": [[0.5, [1,1,1]], [0.2, [1,1,1]]]}]}}})",
         "keys[1]"},
        {R"({"states": {"A": {"duration": 1, "tracks": [{"property": "position", "keys": [[0, 3]]}]}}})",
         "[x, y, z]"},
        {R"({"states": {"A": {"duration": 1, "tracks": [{"property": "sprite", "keys": [[0, "missing"]]}]}}})",
         "no sprites file named \"missing\""},
        {R"({"states": {"A": {"duration": 1, "events": [{"t": 2, "op": "hit"}]}}})", "events[0].t"},
        {R"({"states": {"A": {"duration": 1, "speedParameter": "speed"}}})", "not declared"},
        {R"({"default": "B", "states": {"A": {"duration": 1}}})", "default: there is no state"},
        {"{", "not valid JSON"},
        // Values a float turns into infinity (and positions into NaN), bounded as scene files are.
        {R"({"states": {"A": {"duration": 1, "tracks": [{"property": "position", "keys": [[0, [0, 1e300, 0]]]}]}}})",
         "keys[0]: needs [x, y, z], each from -1e9 to 1e9"},
        {R"({"states": {"A": {"duration": 1, "tracks": [{"property": "rotation.y", "keys": [[0, -1e300]]}]}}})",
         "keys[0]: needs a number from -1e9 to 1e9"},
        {R"({"states": {"A": {"duration": 1, "tracks": [{"property": "position.x", "keys": [[1e300, 0]]}]}}})",
         "keys[0]: needs to be a [time, value] pair"},
        {R"({"states": {"A": {"duration": 1, "tracks": [{"property": "color", "keys": [[0, [2, 0, 0]]]}]}}})",
         "keys[0]: needs a colour"},
        {R"({"states": {"A": {"duration": 1, "tracks": [{"property": "alpha", "keys": [[0, -1]]}]}}})",
         "keys[0]: needs a colour component from 0 to 1"},
        {R"({"states": {"A": {"duration": 1e300}}})", "state \"A\".duration"},
        {R"({"states": {"A": {"duration": 1, "speed": 1e300}}})", "state \"A\".speed"},
        {R"({"parameters": {"p": 1e300}, "states": {"A": {"duration": 1}}})", "parameter \"p\""},
    };
    TempDir content;
    Content c(content.path());
    c.addKind<Sprite>("sprites", {".svg"}, &Sprite::load);
    for (const Case& k : cases) {
        auto r = AnimatorController::parse(k.json, "Bad", c);
        ASSERT_FALSE(r) << k.json;
        EXPECT_NE(r.error().find(k.message), std::string::npos) << r.error();
    }
}
} // namespace
