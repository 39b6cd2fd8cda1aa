#pragma once
// The Perlin-noise stage of a virtual camera: smooth random offsets of the camera's position
// (world units, along the camera's own axes) and rotation (degrees about its own axes). The
// profile (an amplitude and a frequency per axis) says how the noise looks; the two gains scale
// it at run time: the amplitude gain multiplies every amplitude (0 holds the camera still) and the
// frequency gain multiplies how fast the noise runs. The noise advances in scaled game time, so
// a paused game does not shake. The same seed gives the same shake.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

/// Perlin-noise offsets for a virtual camera, scaled by two gains.
class CameraNoise : public Component {
public:
    float amplitudeGain = 1;
    float frequencyGain = 1;
    Vec3 positionAmplitude{0.05f, 0.05f, 0};  ///< world units per axis at gain 1
    Vec3 positionFrequency{1, 1, 1};          ///< noise cycles per second per axis at gain 1
    Vec3 rotationAmplitude{0.3f, 0.3f, 0.2f}; ///< degrees about x, y, z at gain 1
    Vec3 rotationFrequency{1, 1, 1};
    int seed = 0;

    /// Moves the noise on by `dt` game seconds (times the frequency gain) and works out the
    /// offsets at the new amplitude gain.
    void advance(float dt);
    /// The latest offsets: position along the camera's axes, rotation as Euler degrees.
    Vec3 positionOffset() const { return position_; }
    Vec3 rotationOffset() const { return rotation_; }
    /// Noise time: game seconds run, each times the frequency gain of its frame.
    double noiseTime() const { return time_; }

    /// Smooth gradient noise in [-1, 1]; 0 at every whole number.
    static float perlin(float x);

    static void describe(Describe<CameraNoise>& d);

private:
    double time_ = 0;
    Vec3 position_, rotation_;
};
