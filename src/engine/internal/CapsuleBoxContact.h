#pragma once
// Contacts between a capsule and a box: the pirate's boat over a cannon ball's mark, rocks in the
// big wave. Bullet's general convex pair (GJK, and EPA once the capsule's core is inside the box)
// costs a couple of microseconds for each such pair that moves; the distance between the
// capsule's core segment and the box's core answers it exactly at a fraction of that. Both
// shapes are taken as Bullet takes them (core plus margin), so the pair touches where GJK finds
// it touching; the contact point is the middle of the two closest points of the surfaces (of the
// deepest place of the core, when it runs through the box).
#include <btBulletCollisionCommon.h>

namespace physics3d {

/// The least distance between the segment `a`–`b` and the axis-aligned box of half extents
/// `half` about the origin (0 where they meet), with the closest points of each.
struct SegmentBoxGap {
    btScalar distance;
    btVector3 onSegment;
    btVector3 onBox;
};
SegmentBoxGap segmentBoxGap(const btVector3& a, const btVector3& b, const btVector3& half);

/// Capsule against box.
class CapsuleBox : public btActivatingCollisionAlgorithm {
public:
    CapsuleBox(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
               const btCollisionObjectWrapper* body1, bool swapped);
    ~CapsuleBox() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_) out.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;
    bool swapped_; // body0 is the box
};

} // namespace physics3d
