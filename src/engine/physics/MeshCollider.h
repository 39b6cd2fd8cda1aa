#pragma once
// A 3D collider made of triangles (the water surface, uneven ground). It meets spheres,
// capsules and boxes, rays and box queries; two meshes never touch each other. The triangles are
// read when the collider joins the world; after changing them on a live collider call
// `setMesh` (or `meshChanged`) so physics rebuilds it.
#include "engine/physics/Collider.h"

#include <vector>

/// A triangle mesh collider.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices; ///< in local units
    std::vector<int> indices;   ///< three vertex numbers per triangle

    /// Replaces the triangles.
    void setMesh(std::vector<Vec3> verts, std::vector<int> tris);
    /// Says the triangles were edited in place.
    void meshChanged() { ++version_; }
    /// A flat grid in the local x-z plane at y = 0, centred on the origin, `width` along x and
    /// `depth` along z, cut into `cellsX` by `cellsZ` squares of two triangles each.
    void setFlatGrid(float width, float depth, int cellsX = 1, int cellsZ = 1);

    ColliderShape shape() const override;
    static void describe(Describe<MeshCollider>& d);

private:
    uint64_t version_ = 0;
};
