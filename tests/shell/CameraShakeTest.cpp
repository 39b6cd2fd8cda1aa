// The shake request on the overlay, the noise burst it becomes on the virtual camera at several
// frame rates and when paused, and a sign that keeps facing the camera.
#include "shell/CameraShake.h"
#include "engine/scene/CameraNoise.h"
#include "shell/CanvasCamera.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
const char* kRig = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 50, -40], "rotation": [50, 0, 0],
    "components": [ { "type": "Camera" } ],
    "children": [ { "name": "First" }, { "name": "Overlay", "components": [ { "type": "CanvasCamera" } ] } ] },
  { "name": "Rig", "position": [0, 50, -40], "rotation": [50, 0, 0],
    "components": [ { "type": "VirtualCamera" }, { "type": "CameraNoise", "amplitudeGain": 0 },
                    { "type": "CameraShake", "canvas": "Main Camera/Overlay", "VirtualCamera": "Rig" } ] },
  { "name": "Sign", "position": [20, 0, 30], "components": [ { "type": "Face_Camera" } ] }
] })";

// The same without a virtual camera: requests are still taken up.
const char* kNoRig = R"({ "objects": [
  { "name": "Overlay", "components": [ { "type": "CanvasCamera" } ] },
  { "name": "Shaker", "components": [ { "type": "CameraShake", "canvas": "Overlay" } ] },
  { "name": "Sign", "rotation": [0, 30, 0], "components": [ { "type": "Face_Camera" } ] }
] })";

struct Shake : GameScene {
    void load(const char* scene, float step = 1.0f / 60) {
        writeScene("Rig", scene);
        EngineConfig cfg;
        cfg.step = step;
        startEngine(cfg);
        openScene("Rig");
    }
    void TearDown() override { EXPECT_TRUE(problems.empty()) << problems[0]; }
    CanvasCamera& request(const char* path = "Main Camera/Overlay") {
        return *e->scene().findPath(path)->getComponent<CanvasCamera>();
    }
    CameraNoise& noise() { return *e->scene().findPath("Rig")->getComponent<CameraNoise>(); }
    // Frames in a row that end with the noise at full gain.
    int shakingFrames() {
        int n = 0;
        for (e->runFrames(1); noise().amplitudeGain > 0 && n < 1000; e->runFrames(1))
            ++n;
        return n;
    }
};

struct RateCase {
    float fps;
    int minFrames, maxFrames;
};

class ShakeRates : public Shake, public testing::WithParamInterface<RateCase> {};

TEST_P(ShakeRates, ATenthOfASecondOfFullNoiseThenCalm) {
    load(kRig, 1.0f / GetParam().fps);
    EXPECT_EQ(noise().amplitudeGain, 0);
    request().ShakeCamera();
    request().ShakeCamera(); // two requests before the next frame make one shake
    e->runFrames(1);
    EXPECT_FALSE(request().shake);
    EXPECT_FLOAT_EQ(noise().amplitudeGain, 15.2f);
    EXPECT_FLOAT_EQ(noise().frequencyGain, 16.0f);
    int frames = 1 + shakingFrames();
    EXPECT_GE(frames, GetParam().minFrames);
    EXPECT_LE(frames, GetParam().maxFrames);
    auto* shaker = e->scene().findPath("Rig")->getComponent<CameraShake>();
    EXPECT_EQ(shaker->ShakeElapsedTime, 0);
    EXPECT_FLOAT_EQ(noise().frequencyGain, 16.0f); // left where it was
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ShakeRates, testing::Values(RateCase{60, 6, 7}, RateCase{10, 1, 2}),
                         [](const testing::TestParamInfo<RateCase>& i) {
                             return std::to_string(int(i.param.fps)) + "fps";
                         });

TEST_F(Shake, APausedGameHoldsItsShakeAndARequestRestartsIt) {
    load(kRig);
    request().ShakeCamera();
    e->runFrames(3);
    e->time().setTimeScale(0);
    e->runFrames(100);
    auto* shaker = e->scene().findPath("Rig")->getComponent<CameraShake>();
    EXPECT_FLOAT_EQ(noise().amplitudeGain, 15.2f);
    EXPECT_NEAR(shaker->ShakeElapsedTime, 0.05f, 1e-5);
    e->time().setTimeScale(1);
    request().ShakeCamera(); // a request while shaking starts the full tenth again
    int frames = shakingFrames();
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 7);
}

TEST_F(Shake, WithoutAVirtualCameraRequestsAreStillTakenUpAndNothingFaces) {
    load(kNoRig);
    request("Overlay").ShakeCamera();
    e->runFrames(1);
    EXPECT_FALSE(request("Overlay").shake);
    // No main camera: the sign keeps its own turn.
    Quat before = e->scene().findPath("Sign")->rotation();
    e->runFrames(2);
    Quat after = e->scene().findPath("Sign")->rotation();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.w, before.w);
}

TEST_F(Shake, ASignKeepsItsVisibleSideTurnedToTheCamera) {
    load(kRig);
    GameObject* sign = e->scene().findPath("Sign");
    for (Vec3 place : {Vec3{20, 0, 30}, Vec3{-60, 10, 100}, Vec3{0, -5, 5}}) {
        sign->setPosition(place);
        e->runFrames(1);
        Vec3 away = (sign->position() - e->scene().findPath("Main Camera")->position()).normalized();
        EXPECT_NEAR(Vec3::dot(sign->forward(), away), 1, 1e-4) << place.x;
        EXPECT_NEAR(sign->right().y, 0, 1e-4); // no roll: its up stays as near world up as it can
        EXPECT_GT(sign->up().y, 0);
    }
}
} // namespace
