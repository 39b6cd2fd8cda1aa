#include "engine/core/Math.h"

float wrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f; // fmod of a tiny negative can round up to 360
    return r;
}

Vec3 Vec3::moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    Vec3 d = to - from;
    float len = d.length();
    if (len <= maxStep || len < 1e-9f) return to;
    return from + d / len * maxStep;
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    Quat qx = angleAxis(xDeg, Vec3::right());
    Quat qy = angleAxis(yDeg, Vec3::up());
    Quat qz = angleAxis(zDeg, Vec3::forward());
    return qy * qx * qz;
}

Quat Quat::angleAxis(float deg, const Vec3& axis) {
    Vec3 a = axis.normalized();
    float h = deg * kDeg2Rad * 0.5f;
    float s = portable::sin(h);
    return {a.x * s, a.y * s, a.z * s, portable::cos(h)};
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return identity();
    return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::operator*(const Vec3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vec3 q{x, y, z};
    Vec3 t = Vec3::cross(q, v) * 2.0f;
    return v + t * w + Vec3::cross(q, t);
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix entries needed for R = Ry * Rx * Rz.
    float r02 = 2 * (q.x * q.z + q.w * q.y);
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float r10 = 2 * (q.x * q.y + q.w * q.z);
    float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float r20 = 2 * (q.x * q.z - q.w * q.y);
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float ex = portable::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ey = portable::atan2(r02, r22);
        ez = portable::atan2(r10, r11);
    } else { // looking straight up or down: put all the turn into y
        ez = 0;
        ey = portable::atan2(-r20, r00);
    }
    return {wrapDegrees(ex * kRad2Deg), wrapDegrees(ey * kRad2Deg), wrapDegrees(ez * kRad2Deg)};
}

Quat Quat::lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    Vec3 f = forwardIn.normalized();
    if (f.sqrLength() < 1e-12f) return identity();
    Vec3 r = Vec3::cross(upIn, f);
    if (r.sqrLength() < 1e-12f) r = Vec3::cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::right(), f);
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    // Columns are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::slerp(const Quat& a, const Quat& bIn, float t) {
    t = clamp01(t);
    Quat b = bIn;
    float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosom < 0) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    if (cosom > 0.9995f) {
        k0 = 1 - t;
        k1 = t;
    } else {
        float om = portable::acos(cosom);
        float so = portable::sin(om);
        k0 = portable::sin((1 - t) * om) / so;
        k1 = portable::sin(t * om) / so;
    }
    return Quat{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1}
        .normalized();
}

float Quat::angle(const Quat& a, const Quat& b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * portable::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Quat::rotateTowards(const Quat& from, const Quat& to, float maxDeg) {
    float ang = angle(from, to);
    if (ang < 1e-4f) return to;
    return slerp(from, to, std::min(1.0f, maxDeg / ang));
}
