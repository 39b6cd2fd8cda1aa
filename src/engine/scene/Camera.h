#pragma once
// A camera on a scene object: it looks along its object's forward axis (+z) with its up axis up,
// in perspective (a vertical field of view) or orthographically (half the view's height in world
// units), over the whole screen. Screen points are pixels from the bottom-left corner, y up;
// viewport points run from 0 to 1 across the screen from the same corner. Points handed back
// carry the distance in front of the camera (along its forward axis) as z; a negative z lies
// behind it. The main camera is the first enabled camera on an active object tagged
// "MainCamera" (first in scene order); the scene keeps its enabled cameras, so finding it costs
// what the scene has in cameras, not in objects. The conversions share one worked-out view (the
// camera's placement, its rotation's inverse, the extent of the view), taken again only once the
// camera's object or one above it moves, a field of the view changes or the screen does.
#include "engine/core/Math.h"
#include "engine/physics/Ray.h"
#include "engine/scene/Component.h"

class Scene;

/// A perspective or orthographic view of the world.
class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;     ///< vertical, degrees (perspective)
    float orthographicSize = 5; ///< half the view's height, world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0; ///< cameras with a higher depth draw later
    Color backgroundColor{0.1f, 0.45f, 0.55f, 1};
    int cullingMask = -1; ///< bit per layer the camera draws

    /// The main camera of a scene, or null.
    static Camera* main(const Scene& scene);

    /// The screen's size in pixels, and its width over its height.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    /// The ray from the camera through a screen point, starting on the near plane.
    Ray screenPointToRay(Vec2 screen) const;
    /// The same for a viewport point.
    Ray viewportPointToRay(Vec2 viewport) const;
    /// A world point to screen pixels (z: distance in front of the camera).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    /// A world point to viewport coordinates (z: distance in front of the camera).
    Vec3 worldToViewportPoint(const Vec3& world) const;
    /// A screen point at a distance z in front of the camera to the world.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    /// A viewport point at a distance z in front of the camera to the world.
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    Vec2 screenToViewportPoint(Vec2 screen) const;
    Vec2 viewportToScreenPoint(Vec2 viewport) const;

    /// Changes whenever the view (the camera's place, turn, lens or screen) changes: points
    /// converted while it stays the same convert the same way.
    uint64_t viewCount() const {
        view();
        return kept_.count;
    }

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Camera>& d);

private:
    Vec2 pixelSize() const;
    /// What every conversion needs.
    struct View {
        Vec3 position;
        Quat rotation, inverse;
        Vec2 pixels; // the screen's size
        Vec2 half;   // half the view's width and height at a distance of 1 (perspective) or at any
    };
    const View& view() const;
    // The view as last worked out, and what it was worked out from. A copied camera starts
    // without one: it stands on another object.
    struct Kept {
        View view;
        uint64_t stamp = 0; // the scene's count of transform changes then
        uint64_t count = 0; // views worked out
        bool orthographic = false;
        float fieldOfView = 0, orthographicSize = 0;
        bool valid = false;
        Kept() = default;
        Kept(const Kept&) {}
        Kept& operator=(const Kept&) {
            valid = false;
            return *this;
        }
    };
    mutable Kept kept_;
    /// The conversion itself, through a view worked out before.
    static Vec3 toViewport(const View& v, bool orthographic, const Vec3& world);

public:
    /// World points to screen pixels, many at a time while the camera and the screen stand still
    /// (the corners of one picture): the view is worked out once, and each point converts
    /// exactly as worldToScreenPoint converts it. Take a new one after anything moved.
    class Projection {
    public:
        Vec3 toScreen(const Vec3& world) const;
        /// A world point in the camera's own frame: x right, y up, z forward.
        Vec3 toCamera(const Vec3& world) const { return view_.inverse * (world - view_.position); }
        /// Half the view's width and height at a distance of 1 (perspective) or at any distance.
        Vec2 halfExtent() const { return view_.half; }
        bool orthographic() const { return orthographic_; }

    private:
        friend class Camera;
        View view_;
        bool orthographic_ = false;
    };
    Projection projection() const;
};
