#pragma once
// Contacts between a capsule and a box when one of them is a trigger: the pirate's boat sailing
// over a cannon ball's mark, rocks in the big wave. Bullet's general convex pair (GJK, and EPA
// once the capsule's core is inside the box) costs a couple of microseconds a moving pair; a
// trigger only needs to know whether the two touch, which the distance between the capsule's
// core segment and the box's core answers exactly, at a fraction of that. Both shapes are taken
// as Bullet takes them (core plus margin), so the answer is the one GJK converges on. Solid
// pairs keep Bullet's own algorithm: their contact points are handed to the game.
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

/// Capsule against box where either is a trigger; any other capsule-box pair is made by
/// `solid` (Bullet's default).
class TriggerCapsuleBox : public btActivatingCollisionAlgorithm {
public:
    TriggerCapsuleBox(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool swapped);
    ~TriggerCapsuleBox() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_) out.push_back(manifold_);
    }

    /// Makes the trigger algorithm for trigger pairs and hands solid pairs to `solid`.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* solid = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;
    bool swapped_; // body0 is the box
};

} // namespace physics3d
