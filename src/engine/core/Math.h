#pragma once
// Small value types for positions, rotations and colours. The world is left-handed like the
// editor the scenes were laid out in: x right, y up, z forward. Angles in the game's interface
// are degrees; quaternions are the storage.
#include <algorithm>
#include <cmath>

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

/// Trigonometry for what the game works out, the same on every platform: done in double and
/// rounded once. The maths libraries' float versions differ in the last bit from one platform to
/// the next (the browser build's from the native one's), and a replay must not drift.
namespace portable {
inline float sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
inline float cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
inline float tan(float x) {
    return static_cast<float>(std::tan(static_cast<double>(x)));
}
inline float asin(float x) {
    return static_cast<float>(std::asin(static_cast<double>(x)));
}
inline float acos(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}
inline float atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
} // namespace portable

/// Two-component vector (screen points, 2D world).
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

/// Three-component vector.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction, or zero for a zero vector.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static constexpr Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
    static constexpr Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    /// Moves `from` towards `to` by at most `maxStep`, never past it.
    static Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep);

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
};
constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

/// Unit quaternion rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {}; }
    /// Rotation by Euler angles in degrees, applied z first, then x, then y (about the fixed axes).
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(const Vec3& deg) { return euler(deg.x, deg.y, deg.z); }
    static Quat angleAxis(float deg, const Vec3& axis);
    /// Rotation that turns forward (+z) to `forward`, keeping `up` as near as possible.
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
    static Quat slerp(const Quat& a, const Quat& b, float t);
    /// Rotates `from` towards `to` by at most `maxDeg` degrees.
    static Quat rotateTowards(const Quat& from, const Quat& to, float maxDeg);
    static float angle(const Quat& a, const Quat& b);

    /// Euler angles in degrees, each in [0, 360), such that euler(result) is this rotation.
    Vec3 eulerAngles() const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;

    constexpr Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vec3 operator*(const Vec3& v) const;
};

/// Linear RGBA colour, components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static Color lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

/// Clamps to [0, 1].
constexpr float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
constexpr float lerpf(float a, float b, float t) {
    return a + (b - a) * t;
}
/// Brings an angle in degrees into [0, 360).
float wrapDegrees(float deg);
