#include "engine/internal/CapsuleBoxContact.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace physics3d {

SegmentBoxGap segmentBoxGap(const btVector3& a, const btVector3& b, const btVector3& half) {
    // The squared distance from a point of the segment to the box is, along the segment, a sum
    // of one quadratic per axis where the point is beyond that axis' faces (nothing where it is
    // between them): a convex function, quadratic between the places where the segment crosses
    // a face's plane. Its least value is found piece by piece.
    const btVector3 d = b - a;
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar face : {-half[i], half[i]}) {
            btScalar t = (face - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    for (int k = 1; k < n; ++k) // a handful: put in order by hand
        for (int j = k; j > 0 && cuts[j] < cuts[j - 1]; --j)
            std::swap(cuts[j], cuts[j - 1]);
    btScalar bestT = 0, best = std::numeric_limits<btScalar>::infinity();
    for (int k = 0; k + 1 < n; ++k) {
        btScalar t0 = cuts[k], t1 = cuts[k + 1];
        btScalar mid = (t0 + t1) / 2;
        btScalar qa = 0, qb = 0, qc = 0; // qa t² + qb t + qc over this piece
        for (int i = 0; i < 3; ++i) {
            btScalar x = a[i] + d[i] * mid;
            btScalar off;
            if (x > half[i])
                off = a[i] - half[i];
            else if (x < -half[i])
                off = a[i] + half[i];
            else
                continue;
            qa += d[i] * d[i];
            qb += 2 * off * d[i];
            qc += off * off;
        }
        // (A piece wholly inside the box is taken at its middle, the deepest place of the core.)
        btScalar t = qa > 0 ? std::clamp(-qb / (2 * qa), t0, t1) : qb > 0 ? t0 : qb < 0 ? t1 : mid;
        btScalar f = (qa * t + qb) * t + qc;
        bool inside = qa == 0 && qb == 0 && qc == 0; // wins over a touch at its own end
        if (f < best || (inside && f <= best)) {
            best = f;
            bestT = t;
        }
    }
    btVector3 p = a + d * bestT;
    btVector3 q(std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
                std::clamp(p.z(), -half.z(), half.z()));
    return {(p - q).length(), p, q};
}

CapsuleBox::CapsuleBox(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {
    const btCollisionObject* capsule = (swapped ? body1 : body0)->getCollisionObject();
    const btCollisionObject* box = (swapped ? body0 : body1)->getCollisionObject();
    if (m_dispatcher->needsCollision(capsule, box)) manifold_ = m_dispatcher->getNewManifold(capsule, box);
}

CapsuleBox::~CapsuleBox() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBox::processCollision(const btCollisionObjectWrapper* body0,
                                  const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                  btManifoldResult* result) {
    if (!manifold_) return;
    const btCollisionObjectWrapper* capsuleWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = swapped_ ? body0 : body1;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    result->setPersistentManifold(manifold_);

    // The capsule's core segment in the box's frame, against the box's core; the margins (the
    // capsule's radius, the box's rounding) lie around both.
    const btTransform& boxAt = boxWrap->getWorldTransform();
    btTransform toBox = boxAt.inverseTimes(capsuleWrap->getWorldTransform());
    btVector3 axis(0, 0, 0);
    axis[capsule->getUpAxis()] = capsule->getHalfHeight();
    const btVector3 half = box->getHalfExtentsWithoutMargin();
    SegmentBoxGap gap = segmentBoxGap(toBox(-axis), toBox(axis), half);
    const btScalar margins = capsule->getMargin() + box->getMargin();

    btVector3 normal; // in the box's frame, from the box towards the capsule
    btVector3 onBox = gap.onBox;
    btScalar distance;
    if (gap.distance > 0) {
        normal = (gap.onSegment - gap.onBox) / gap.distance;
        distance = gap.distance - margins;
    } else {
        // The core runs through the box: out through the nearest face.
        int face = 0;
        btScalar depth = std::numeric_limits<btScalar>::infinity();
        for (int i = 0; i < 3; ++i) {
            btScalar in = half[i] - std::fabs(gap.onSegment[i]);
            if (in < depth) {
                depth = in;
                face = i;
            }
        }
        normal.setValue(0, 0, 0);
        normal[face] = gap.onSegment[face] < 0 ? -1 : 1;
        onBox[face] = normal[face] * half[face];
        distance = -depth - margins;
    }
    if (distance <= manifold_->getContactBreakingThreshold()) {
        btVector3 n = boxAt.getBasis() * normal;
        btVector3 boxPoint = boxAt(onBox) + n * box->getMargin();
        // Given as seen from the pair's second body.
        if (swapped_)
            result->addContactPoint(-n, boxPoint + n * distance, distance);
        else
            result->addContactPoint(n, boxPoint, distance);
    }
    if (manifold_->getNumContacts()) result->refreshContactPoints();
}

btCollisionAlgorithm*
CapsuleBox::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBox));
    return new (memory) CapsuleBox(ci, body0, body1, m_swapped);
}

} // namespace physics3d
