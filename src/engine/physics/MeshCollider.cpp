#include "engine/physics/MeshCollider.h"

#include <algorithm>

void MeshCollider::setMesh(std::vector<Vec3> verts, std::vector<int> tris) {
    vertices = std::move(verts);
    indices = std::move(tris);
    ++version_;
}

void MeshCollider::setFlatGrid(float width, float depth, int cellsX, int cellsZ) {
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    std::vector<Vec3> v;
    std::vector<int> t;
    v.reserve(static_cast<size_t>((cellsX + 1) * (cellsZ + 1)));
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i)
            v.push_back({width * (static_cast<float>(i) / static_cast<float>(cellsX) - 0.5f), 0,
                         depth * (static_cast<float>(j) / static_cast<float>(cellsZ) - 0.5f)});
    auto at = [cellsX](int i, int j) { return j * (cellsX + 1) + i; };
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i) {
            int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            t.insert(t.end(), {a, d, c, a, c, b});
        }
    setMesh(std::move(v), std::move(t));
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.center = center;
    s.vertices = &vertices;
    s.indices = &indices;
    // Counts are part of the version so a file that sets the lists before the collider joins,
    // or an edit that changes their length, is seen without a call.
    s.meshVersion = version_ * 1000003u + vertices.size() * 131u + indices.size();
    return s;
}

void MeshCollider::describe(Describe<MeshCollider>& d) {
    d.name("MeshCollider");
    describeCommon<MeshCollider>(d);
    d.field("vertices", &MeshCollider::vertices).field("indices", &MeshCollider::indices);
}
