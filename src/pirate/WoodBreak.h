#pragma once
// How a piece of floating wood breaks, whoever breaks it (a cannon ball, another hazard, the
// pirate running into it): its box collider goes at once so nothing meets it twice, the pieces
// play "wood_Xplosion" and the crack is heard, the foam trails go, and the whole wood is removed
// once the break has played out. Who breaks it decides which parts those are.
class AudioSource;
class BoxCollider;
class GameObject;
class Scene;

struct WoodBreak {
    /// Seconds of game time the break animation needs before the whole wood goes.
    static constexpr float sinkDelay = 1.2f;

    BoxCollider* box = nullptr;   ///< the collider that was touched; removed at once
    AudioSource* crack = nullptr; ///< played as the break starts, if any
    GameObject* pieces = nullptr; ///< the wood's visual: the break animation and the foam trails
    GameObject* whole = nullptr;  ///< the whole wood, removed after `sinkDelay`
    int foamChild = -1;           ///< only this child of `pieces` is foam; -1: every child named "Foam"
    float foamDelay = 0;          ///< seconds before the foam goes
};

/// Breaks the wood described by `w`; parts left null are skipped.
void breakWood(Scene& scene, const WoodBreak& w);
