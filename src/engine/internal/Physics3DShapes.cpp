// The Bullet shapes of the 3D world's colliders, and the quick answers of a box query for them.
#include "engine/internal/Physics3DWorld.h"

#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

using physics3d::bt;
using physics3d::maxAbs;
using physics3d::vec;

bool Physics3D::Impl::build(Entry& e, const ColliderShape& s, const Vec3& scale) {
    e.shape.reset();
    e.meshArrays.reset();
    switch (s.kind) {
    case ColliderShape::Kind::Sphere: {
        float r = std::fabs(s.radius) * std::max(maxAbs(scale.x, scale.y), std::fabs(scale.z));
        e.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
        break;
    }
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(s.axis, 0, 2);
        float len = axis == 0 ? std::fabs(scale.x) : axis == 1 ? std::fabs(scale.y) : std::fabs(scale.z);
        float across = axis == 0   ? maxAbs(scale.y, scale.z)
                       : axis == 1 ? maxAbs(scale.x, scale.z)
                                   : maxAbs(scale.x, scale.y);
        float r = std::max(std::fabs(s.radius) * across, 1e-4f);
        float h = std::max(std::fabs(s.height) * len - 2 * r, 0.0f);
        if (axis == 0)
            e.shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 1)
            e.shape = std::make_unique<btCapsuleShape>(r, h);
        else
            e.shape = std::make_unique<btCapsuleShapeZ>(r, h);
        break;
    }
    case ColliderShape::Kind::Box: {
        Vec3 half{std::fabs(s.size.x * scale.x) * 0.5f, std::fabs(s.size.y * scale.y) * 0.5f,
                  std::fabs(s.size.z * scale.z) * 0.5f};
        half = {std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
        auto box = std::make_unique<btBoxShape>(bt(half));
        // The margin rounds the edges; keep it well inside small boxes.
        float smallest = std::min({half.x, half.y, half.z});
        box->setMargin(std::min(box->getMargin(), smallest * 0.2f));
        e.shape = std::move(box);
        break;
    }
    case ColliderShape::Kind::Mesh: {
        const auto& verts = *s.vertices;
        const auto& tris = *s.indices;
        e.meshVerts.clear();
        e.meshTris.clear();
        for (const Vec3& v : verts)
            e.meshVerts.insert(e.meshVerts.end(), {v.x, v.y, v.z});
        int n = static_cast<int>(verts.size());
        size_t bad = 0;
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            int a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
                ++bad;
                continue;
            }
            e.meshTris.insert(e.meshTris.end(), {a, b, c});
        }
        if (bad || tris.size() % 3)
            error("MeshCollider on " + e.object->path() + ": " + std::to_string(bad) +
                  " triangles name vertices that do not exist and were left out; give three "
                  "vertex numbers below " +
                  std::to_string(n) + " per triangle");
        if (e.meshTris.empty()) {
            error("MeshCollider on " + e.object->path() +
                  " has no triangles; set its vertices and indices "
                  "(or use setFlatGrid)");
            return false;
        }
        e.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(e.meshTris.size() / 3), e.meshTris.data(), static_cast<int>(3 * sizeof(int)), n,
            e.meshVerts.data(), static_cast<int>(3 * sizeof(float)));
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(e.meshArrays.get(), true, true);
        mesh->setLocalScaling(bt(scale));
        e.shape = std::move(mesh);
        break;
    }
    }
    return true;
}

btTransform Physics3D::Impl::placement(const Pose& p, const ColliderShape& s) {
    Vec3 origin = p.pos + p.rot * Vec3::scale(p.scale, s.center);
    return btTransform(bt(p.rot), bt(origin));
}

BoxVerdict Physics3D::Impl::boxVerdict(const Entry& e, const QueryBox& q) {
    const btTransform& t = e.body.getWorldTransform();
    const btMatrix3x3& m = t.getBasis();
    Vec3 origin = vec(t.getOrigin());
    switch (e.shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return boxVersusSphere(q, origin, static_cast<const btSphereShape&>(*e.shape).getRadius());
    case BOX_SHAPE_PROXYTYPE: {
        const Vec3 axes[3] = {vec(m.getColumn(0)), vec(m.getColumn(1)), vec(m.getColumn(2))};
        return boxVersusBox(q, origin, axes,
                            vec(static_cast<const btBoxShape&>(*e.shape).getHalfExtentsWithMargin()));
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& c = static_cast<const btCapsuleShape&>(*e.shape);
        Vec3 along = vec(m.getColumn(c.getUpAxis())) * c.getHalfHeight();
        return boxVersusCapsule(q, origin + along, origin - along, c.getRadius());
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        // A few triangles (the water's two) are quicker to test one by one than to ask.
        constexpr size_t kFewTriangles = 64;
        if (e.meshTris.size() > 3 * kFewTriangles) return BoxVerdict::Unsure;
        Vec3 scale = vec(e.shape->getLocalScaling());
        corners.clear();
        for (int i : e.meshTris) {
            const float* v = &e.meshVerts[static_cast<size_t>(3 * i)];
            corners.push_back(vec(t * bt(Vec3::scale(scale, {v[0], v[1], v[2]}))));
        }
        return boxVersusTriangles(q, corners);
    }
    default:
        return BoxVerdict::Unsure;
    }
}
