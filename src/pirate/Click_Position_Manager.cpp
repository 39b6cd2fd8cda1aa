#include "pirate/Click_Position_Manager.h"

#include "common/Tags.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics3D.h"
#include "engine/platform/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenInterface.h"
#include "pirate/Wall.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kRayLength = 1500; // beyond anything the camera shows
} // namespace

Animator* Click_Position_Manager::outer() const {
    GameObject* o = pirate ? pirate->child(0) : nullptr;
    return o ? o->getComponent<Animator>() : nullptr;
}

Animator* Click_Position_Manager::body() const {
    GameObject* o = pirate && pirate->child(0) ? pirate->child(0)->child(0) : nullptr;
    return o ? o->getComponent<Animator>() : nullptr;
}

bool Click_Position_Manager::isPlaying(const Animator* player) {
    return player && player->stateHasTag("1");
}

void Click_Position_Manager::update() {
    const Input& in = scene().input();
    if (in.getMouseButtonDown(0) && !pointerOverInterface()) getPosition();
    if (!movePirate || !pirate) return;
    // The limit is a squared length: 1e-10 means 0.00001 units. The test comes before move, so an
    // arrival is noticed on the following update.
    if ((pirate->position() - clickPosition).sqrLength() < 1e-10f) {
        stopPirate();
        return;
    }
    move();
    if (!movePirate) return; // held by the wall or a rock
    // At 50 units a second the last 8 units take 0.16 seconds. Clearing reachingPoint lets the
    // slow-down start once per tap; otherwise it would be played again on each frame of that
    // stretch.
    if (Vec3::distance(pirate->position(), clickPosition) < slowDown && reachingPoint) {
        if (Animator* o = outer()) o->play("Vuzivirir_Run_To_Idle");
        reachingPoint = false;
    }
}

bool Click_Position_Manager::pointerOverInterface() const {
    const ScreenInterface& ui = scene().screen();
    if (ui.isPointerOverElement()) return true;
    const Input& in = scene().input();
    if (in.touchCount() > 0 && in.getTouch(0).phase == TouchPhase::Began) {
        // A finger where the pointer is meets what the pointer met: nothing.
        Vec2 at = in.getTouch(0).position, pointer = in.mousePosition();
        if (at.x == pointer.x && at.y == pointer.y) return false;
        return ui.isPointerOverElement(in.getTouch(0).fingerId);
    }
    return false;
}

void Click_Position_Manager::getPosition() {
    if (!cam || !pirate) return;
    Ray ray = cam->screenPointToRay(scene().input().mousePosition());
    auto hit = scene().physics3D().raycast(ray, kRayLength);
    // A miss, like a surface refused below, leaves the current course running.
    if (!hit) {
        scene().log().info("OUT");
        return;
    }
    const std::string& tag = hit->gameObject->tag();
    // Wood is looked for as a word within the tag, while the other three must match the whole tag.
    if (tag != tags::GameZone && tag != tags::Warning && tag != tags::Token && !has(tag, tags::Wood)) return;

    Vec3 root = pirate->position();
    // Keeping the root's own height makes the course level, whatever height the ray hit at.
    clickPosition = {hit->point.x, root.y, hit->point.z};
    reachingPoint = true;
    instantiateClickShape(clickPosition);
    // The direction runs from the target back to the pirate, so the root's forward axis points
    // away from the target. Swapping the operands would turn it by 180 degrees.
    rotateDirectionPirate = Quat::lookRotation(root - clickPosition, Vec3::up());
    movePirate = true;
    // A tap during a state tagged "1" only changes the course; the start-up animation is not begun
    // again.
    if (Animator* o = outer(); o && !isPlaying(o)) o->play("Vuzivirir_Idle_To_Run");
    if (Animator* b = body()) b->play("ESP-WALK");
    setWake(true);
}

void Click_Position_Manager::instantiateClickShape(const Vec3& at) {
    if (!click) return;
    scene().instantiate(*click, at, click->rotation(), &gameObject());
}

void Click_Position_Manager::move() {
    float dt = scene().time().deltaTime();
    // Turning and sailing go on together: a half turn takes 0.6 seconds at 300 degrees a second,
    // and the pirate already moves straight at the target meanwhile.
    pirate->setRotation(Quat::rotateTowards(pirate->rotation(), rotateDirectionPirate, turnSpeed * dt));
    Vec3 to = Vec3::moveTowards(pirate->position(), clickPosition, sailSpeed * dt);
    // The play area's edge and the rocks hold the pirate on every move into them, not only when
    // it first touches them: a contact begins once, the next tap outward would sail on through.
    if (blocked(pirate->position(), to)) {
        stopPirate();
        return;
    }
    pirate->setPosition(to);
}

bool Click_Position_Manager::blocked(const Vec3& from, const Vec3& to) const {
    GameObject* body = pirate->child(0) ? pirate->child(0)->child(0) : nullptr;
    const auto* capsule = body ? body->getComponent<CapsuleCollider>() : nullptr;
    if (!capsule) return false;
    Vec3 step{to.x - from.x, 0, to.z - from.z};
    float length = step.length();
    if (length < 1e-6f) return false;
    Vec3 ahead = step / length;
    Vec3 side{ahead.z, 0, -ahead.x};
    Vec3 scale = body->lossyScale();
    float radius = capsule->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    Vec3 centre = body->transformPoint(capsule->center);
    // Looking ahead from the middle of the boat and from both its flanks, triggers aside; the
    // boat's own shape does not stop a look that starts inside it. Far from the walls and the
    // rocks (most of the way) a quick look at what is near the three lines says that none of
    // them can meet one, and they are not followed.
    constexpr float kAcross[] = {0.0f, 0.7f, -0.7f};
    Vec3 lo = centre, hi = centre;
    for (float across : kAcross) {
        Vec3 origin = centre + side * (across * radius);
        Vec3 end = origin + ahead * (radius * std::sqrt(1 - across * across) + length);
        for (const Vec3& p : {origin, end}) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    const Vec3 margin{0.05f, 0.05f, 0.05f};
    scene().physics3D().collidersAround(lo - margin, hi + margin, near_, Physics3D::kAllLayers, false);
    if (std::none_of(near_.begin(), near_.end(), [](const Collider* c) { return holds(c->gameObject()); }))
        return false;
    for (float across : kAcross) {
        Vec3 origin = centre + side * (across * radius);
        float reach = radius * std::sqrt(1 - across * across) + length;
        auto hit = scene().physics3D().raycast(origin, ahead, reach, Physics3D::kAllLayers, false);
        if (hit && holds(*hit->gameObject)) return true;
    }
    return false;
}

bool Click_Position_Manager::holds(const GameObject& g) {
    return g.getComponent<Wall>() || has(g.tag(), tags::Rock);
}

void Click_Position_Manager::stopPirate() {
    movePirate = false;
    if (Animator* b = body()) b->play("ESP-IDLE");
    // Near the target update has already started this animation; the test lets it run on instead
    // of beginning again.
    if (Animator* o = outer(); o && !o->stateIs("Vuzivirir_Run_To_Idle")) o->play("Vuzivirir_Run_To_Idle");
    setWake(false);
}

void Click_Position_Manager::setWake(bool on) {
    for (auto& w : waterBreakers)
        if (w) w->setActive(on);
}

void Click_Position_Manager::describe(Describe<Click_Position_Manager>& d) {
    d.GAME_FIELD(pirate)
        .GAME_FIELD(click)
        .GAME_FIELD(waterBreakers)
        .GAME_FIELD(clickPosition)
        .GAME_FIELD(movePirate);
    d.GAME_FIELD(reachingPoint)
        .GAME_FIELD(cam)
        .GAME_FIELD(turnSpeed)
        .GAME_FIELD(sailSpeed)
        .GAME_FIELD(slowDown)
        .GAME_OP(stopPirate);
}
