// Cameras: the main camera, screen rays into the real 3D world, projections, and the shaking
// virtual camera, through the frame loop.
#include "engine/scene/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics3D.h"
#include "engine/scene/CameraNoise.h"
#include "engine/scene/VirtualCamera.h"
#include "engine/ui/ScreenInterface.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Checks the way between the world and the screen: which camera counts as the main one, how points
// and rays convert in both directions, and how a virtual camera's noise reaches the main camera
// during a frame. World builds an engine with a 1280 x 720 window, and its load() puts a slab of
// water under whatever a test adds, so that rays hit a surface at points that can be worked out by
// hand. Converted points are compared axis by axis within a tolerance, while a calm or paused
// camera must match its position exactly.
void expectNear(const Vec3& got, const Vec3& want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// The references are taken from the engine, so e has to stay declared above them: members are
// initialised in that order. cam stays null until a test's build function sets it.
struct World {
    std::unique_ptr<Engine> e = makeEngine();
    Physics3D& physics = e->physics3D();
    ScreenInterface& screen = e->screen();
    Camera* cam = nullptr;
    World() { screen.setWindowSize(1280, 720); }

    // Water: a 200 x 200 slab whose top is the plane y = 0.
    void load(const std::function<void(Scene&)>& build) {
        // The slab is 1 high and centred at -0.5, which puts its top at 0. build runs in the same
        // load, so the test's objects and the water start together.
        loadScene(*e, [&](Scene& s) {
            GameObject* water = s.createObject("Water");
            water->setTag("Game Zone");
            water->setPosition({0, -0.5f, 0});
            water->addComponent<BoxCollider>()->size = {200, 1, 200};
            build(s);
        });
    }
    Camera* camera(Scene& s, const char* name, Vec3 pos, Vec3 euler) {
        GameObject* g = s.createObject(name);
        g->setTag("MainCamera");
        g->setPosition(pos);
        g->setEulerAngles(euler);
        return g->addComponent<Camera>();
    }
};

TEST(Camera, ScreenRayThroughAKnownCameraHitsTheWater) {
    struct Case {
        const char* name;
        bool orthographic;
        Vec3 pos, euler;
        Vec2 screen;
        Vec3 hit;
    };
    // Perspective: 10 up and 10 back, tilted 45 degrees down, so the screen's centre looks at the
    // origin. Orthographic: straight down from 10 up; half the view is 5 high and 5 x 16/9 wide.
    for (const Case& c : {Case{"centre", false, {0, 10, -10}, {45, 0, 0}, {640, 360}, {0, 0, 0}},
                          Case{"ortho centre", true, {0, 10, 0}, {90, 0, 0}, {640, 360}, {0, 0, 0}},
                          Case{"ortho corner", true, {0, 10, 0}, {90, 0, 0}, {1280, 720}, {80.0f / 9, 0, 5}},
                          Case{"ortho turned", true, {2, 10, 3}, {90, 90, 0}, {640, 720}, {7, 0, 3}}}) {
        // Screen y grows upwards. Looking straight down, up the screen is +z, so the top right
        // corner lands at x = 5 x 16/9 = 8.89, z = 5. Turned by 90 degrees, up the screen is +x,
        // and the top middle lands at x = 2 + 5 = 7.
        World w;
        w.load([&](Scene& s) {
            w.cam = w.camera(s, "Main Camera", c.pos, c.euler);
            w.cam->orthographic = c.orthographic;
        });
        Ray ray = w.cam->screenPointToRay(c.screen);
        auto hit = w.physics.raycast(ray, 1500);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->gameObject->tag(), "Game Zone");
        expectNear(hit->point, c.hit, 1e-3f, c.name);
    }
}

TEST(Camera, WorldToScreenAndViewportRoundTrip) {
    World w;
    w.load([&](Scene& s) { w.cam = w.camera(s, "Main Camera", {0, 10, -10}, {45, 0, 0}); });
    Vec3 v = w.cam->worldToViewportPoint({0, 0, 0});
    expectNear(v, {0.5f, 0.5f, std::sqrt(200.0f)}, 1e-4f, "the origin is in the middle, 14.14 ahead");
    // A point of the water, to the screen and back through a ray onto the water.
    for (Vec3 p : {Vec3{3, 0, 2}, Vec3{-6, 0, -4}, Vec3{5, 0, 9}}) {
        // The z of a screen point is its depth. The ray below drops it and finds the water by a
        // raycast, while screenToWorldPoint uses it to get back without physics, so the two ways
        // check each other.
        Vec3 sp = w.cam->worldToScreenPoint(p);
        Vec3 vp = w.cam->worldToViewportPoint(p);
        EXPECT_NEAR(sp.x, vp.x * 1280, 1e-2f);
        EXPECT_NEAR(sp.y, vp.y * 720, 1e-2f);
        auto hit = w.physics.raycast(w.cam->screenPointToRay({sp.x, sp.y}), 1500);
        ASSERT_TRUE(hit);
        expectNear(hit->point, p, 1e-3f, "back onto the water");
        expectNear(w.cam->screenToWorldPoint(sp), p, 1e-3f, "screen point at its depth");
    }
    // The point is 10 behind the camera along -z, which the 45 degree tilt turns into a depth of
    // about -7.07.
    EXPECT_LT(w.cam->worldToViewportPoint({0, 10, -20}).z, 0) << "behind the camera";
    // Points right of the camera are right on the screen; higher points are higher.
    EXPECT_GT(w.cam->worldToViewportPoint({1, 0, 0}).x, 0.5f);
    EXPECT_GT(w.cam->worldToViewportPoint({0, 1, 0}).y, 0.5f);
    w.screen.setWindowSize(1000, 1000);
    EXPECT_NEAR(w.cam->worldToScreenPoint({0, 0, 0}).x, 500, 1e-2f) << "the window size reaches the camera";
}

TEST(Camera, AProjectionTakenOnceConvertsEveryPointExactlyAsTheCameraDoes) {
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        World w;
        w.load([&](Scene& s) {
            w.cam = w.camera(s, "Main Camera", {1, 10, -10}, {40, 5, 0});
            w.cam->orthographic = orthographic;
            w.cam->orthographicSize = 6;
        });
        Camera::Projection p = w.cam->projection();
        // On the water, far off, behind the camera, on the camera's own plane.
        for (Vec3 q :
             {Vec3{3, 0, 2}, Vec3{-60, 0, 90}, Vec3{0.25f, 0, -0.5f}, Vec3{1, 10, -30}, Vec3{4, 10, -10}}) {
            Vec3 want = w.cam->worldToScreenPoint(q), got = p.toScreen(q);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.z, want.z);
        }
        // Taken before the camera moved, it still converts as the camera stood then.
        Vec3 before = w.cam->worldToScreenPoint({3, 0, 2});
        w.cam->gameObject().setPosition({2, 10, -10});
        EXPECT_EQ(p.toScreen({3, 0, 2}).x, before.x);
        EXPECT_EQ(w.cam->projection().toScreen({3, 0, 2}).x, w.cam->worldToScreenPoint({3, 0, 2}).x);
        EXPECT_NE(w.cam->worldToScreenPoint({3, 0, 2}).x, before.x);
    }
}

TEST(Camera, MainCameraIsTheActiveOneTagged) {
    World w;
    Camera *normal = nullptr, *tablet = nullptr, *untagged = nullptr;
    w.load([&](Scene& s) {
        untagged = w.camera(s, "Other", {}, {});
        untagged->gameObject().setTag("Untagged");
        normal = w.camera(s, "Normal", {}, {});
        tablet = w.camera(s, "Tablet", {}, {});
        tablet->gameObject().setActive(false);
    });
    EXPECT_EQ(Camera::main(w.e->scene()), normal);
    normal->gameObject().setActive(false);
    tablet->gameObject().setActive(true);
    EXPECT_EQ(Camera::main(w.e->scene()), tablet);
    // Disabling the component rules a camera out even while its object is active. With no
    // candidate left the answer is null, not the untagged camera.
    tablet->setEnabled(false);
    EXPECT_EQ(Camera::main(w.e->scene()), nullptr);
}

TEST(Camera, MainCameraFollowsTagsAndSceneOrderAndRemovals) {
    World w;
    Camera *first = nullptr, *second = nullptr;
    w.load([&](Scene& s) {
        GameObject* rig = s.createObject("Rig");
        second = w.camera(s, "Second", {}, {});
        first = w.camera(s, "First", {}, {});
        first->gameObject().setParent(rig); // a child of an earlier root: first in the scene
    });
    Scene& s = w.e->scene();
    // Second was created before First, but the hierarchy runs Rig, First, Second, so place in the
    // scene decides and not age.
    EXPECT_EQ(Camera::main(s), first);
    first->gameObject().setTag("Untagged");
    EXPECT_EQ(Camera::main(s), second);
    first->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(s), first);
    s.remove(&first->gameObject());
    w.e->frame();
    EXPECT_EQ(Camera::main(s), second);
}

TEST(Camera, ConversionsFollowTheCameraItsParentItsFieldsAndTheScreen) {
    // The view is worked out once and kept: every change that moves what the camera shows must
    // reach the next conversion.
    World w;
    GameObject* rig = nullptr;
    w.load([&](Scene& s) {
        rig = s.createObject("Rig");
        w.cam = w.camera(s, "Cam", {0, 10, -10}, {45, 0, 0});
        w.cam->gameObject().setParent(rig);
    });
    Camera& cam = *w.cam;
    auto centre = [&] { return cam.worldToScreenPoint({0, 0, 0}); };
    expectNear(centre(), {640, 360, std::sqrt(200.0f)}, 1e-2f, "looking at the origin");
    rig->setPosition({5, 0, 0});
    EXPECT_LT(centre().x, 640) << "the parent moved the camera to the right";
    rig->setPosition({0, 0, 0});
    expectNear(centre(), {640, 360, std::sqrt(200.0f)}, 1e-2f, "back");
    // The origin stays in the middle at any field of view, so a point off to the side is needed to
    // show the zoom.
    Vec3 edge = cam.worldToScreenPoint({3, 0, 0});
    cam.fieldOfView = 30;
    EXPECT_GT(cam.worldToScreenPoint({3, 0, 0}).x, edge.x) << "a narrower view shows things larger";
    cam.fieldOfView = 60;
    // Half the size with the same 16:9 shape: the centre halves to 320, 180, while the depth, a
    // distance in the world, stays 14.14.
    w.screen.setWindowSize(640, 360);
    expectNear(centre(), {320, 180, std::sqrt(200.0f)}, 1e-2f, "a smaller screen");
    cam.gameObject().setLocalEulerAngles({90, 0, 0});
    cam.orthographic = true;
    // In an orthographic view the rays run parallel to the camera's forward direction, so this one
    // shows the new rotation directly.
    Ray down = cam.screenPointToRay({320, 180});
    expectNear(down.direction, {0, -1, 0}, 1e-4f, "turned to look straight down, orthographic");
}

TEST(Camera, NoiseGainsShakeTheMainCameraAndStopAtZero) {
    World w;
    VirtualCamera* vcam = nullptr;
    CameraNoise* noise = nullptr;
    w.load([&](Scene& s) {
        w.cam = w.camera(s, "Main Camera", {}, {});
        GameObject* rig = s.createObject("Rig");
        rig->setPosition({0, 40, -60});
        rig->setEulerAngles({30, 0, 0});
        noise = rig->addComponent<CameraNoise>();
        // Without amplitude the shake adds nothing, which gives a calm state to compare with. The
        // noise clock still runs, and the noiseTime check below counts on that.
        noise->amplitudeGain = 0;
        vcam = rig->addComponent<VirtualCamera>();
    });
    GameObject& cam = w.cam->gameObject();
    GameObject& rig = vcam->gameObject();
    EXPECT_EQ(vcam->noise(), noise);
    w.e->runFrames(3);
    EXPECT_EQ(cam.position(), rig.position()) << "calm: the camera sits on the rig";
    EXPECT_LT(Quat::angle(cam.rotation(), rig.rotation()), 1e-3f);

    // A shake: the gains the game uses, for a tenth of a second.
    noise->amplitudeGain = 15.2f;
    noise->frequencyGain = 16;
    float furthest = 0, turned = 0;
    // The largest offset of the six frames is kept, because noise can pass close to zero in a
    // single frame.
    for (int i = 0; i < 6; ++i) {
        w.e->frame();
        furthest = std::max(furthest, (cam.position() - rig.position()).length());
        turned = std::max(turned, Quat::angle(cam.rotation(), rig.rotation()));
    }
    EXPECT_GT(furthest, 0.01f);
    EXPECT_LE(furthest, 15.2f * (0.05f + 0.05f) + 1e-3f) << "within the scaled amplitudes";
    EXPECT_GT(turned, 0.01f);
    // Three calm frames at a gain of 1 and six at 16 make 99 sixtieths, 1.65 s: each frame adds
    // its own share, so changing the gain does not rescale the time already passed.
    EXPECT_NEAR(noise->noiseTime(), (3 + 6 * 16) / 60.0, 1e-5) << "the frequency gain speeds the noise up";

    // Paused: the noise stands still.
    Vec3 held = cam.position();
    // The amplitude is still 15.2, so the camera has to keep its offset and not fall back onto the
    // rig.
    w.e->time().setTimeScale(0);
    w.e->runFrames(3);
    EXPECT_EQ(cam.position(), held);
    w.e->time().setTimeScale(1);

    noise->amplitudeGain = 0;
    w.e->frame();
    EXPECT_EQ(cam.position(), rig.position()) << "calm again";
}

TEST(Camera, PerlinNoiseIsSmoothAndBounded) {
    float prev = CameraNoise::perlin(0);
    EXPECT_EQ(prev, 0);
    float lo = 0, hi = 0;
    for (int i = 1; i <= 4000; ++i) {
        float x = static_cast<float>(i) * 0.01f;
        float n = CameraNoise::perlin(x);
        // A change under 0.05 for each step of 0.01 keeps the slope below 5 per unit.
        EXPECT_LT(std::fabs(n - prev), 0.05f) << "no jumps at " << x;
        lo = std::min(lo, n);
        hi = std::max(hi, n);
        prev = n;
    }
    EXPECT_GE(lo, -1);
    EXPECT_LE(hi, 1);
    // Without these two a function that returned 0 throughout would pass the checks above.
    EXPECT_LT(lo, -0.2f) << "it swings both ways";
    EXPECT_GT(hi, 0.2f);
}
} // namespace
