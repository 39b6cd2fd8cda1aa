#include "engine/media/Animator.h"

#include "engine/core/Log.h"
#include "engine/internal/SceneAccess.h"
#include "engine/internal/Trace.h"
#include "engine/media/AnimationSystem.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Tintable.h"

#include <algorithm>
#include <cmath>

namespace {
using Ctrl = AnimatorController;

std::string argText(const OpArg& a) {
    if (auto s = std::get_if<std::string>(&a)) return "\"" + *s + "\"";
    if (auto i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto f = std::get_if<float>(&a)) return std::to_string(*f);
    return "";
}

// Sample of a track at time t: the key to hold (stepped) or the two keys and the blend.
struct Sample {
    const Ctrl::Key* a;
    const Ctrl::Key* b;
    float f;
};
Sample sample(const Ctrl::Track& tr, double t) {
    const auto& k = tr.keys;
    auto it =
        std::upper_bound(k.begin(), k.end(), t, [](double v, const Ctrl::Key& key) { return v < key.time; });
    if (it == k.begin()) return {&k.front(), &k.front(), 0};
    if (it == k.end()) return {&k.back(), &k.back(), 0};
    const Ctrl::Key* b = &*it;
    const Ctrl::Key* a = b - 1;
    if (tr.stepped) return {a, a, 0};
    float f = static_cast<float>((t - a->time) / (b->time - a->time));
    return {a, b, f};
}
float mix(const Sample& s, int i) {
    return lerpf(s.a->v[static_cast<size_t>(i)], s.b->v[static_cast<size_t>(i)], s.f);
}

float& axisOf(Vec3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
float& axisOf(Color& c, int i) {
    return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a;
}
float& axisOf(Vec2& v, int i) {
    return i == 0 ? v.x : v.y;
}

// The first component of `g` that animations can tint, and that component as a Tintable.
Component* tintableOf(const GameObject& g, Tintable*& as) {
    for (auto& c : g.components())
        if (auto* t = dynamic_cast<Tintable*>(c.get())) {
            as = t;
            return c.get();
        }
    as = nullptr;
    return nullptr;
}

Vec3 vec3Of(const Sample& s, Vec3 current, int axis) {
    if (axis >= 0) {
        axisOf(current, axis) = mix(s, 0);
        return current;
    }
    return {mix(s, 0), mix(s, 1), mix(s, 2)};
}
} // namespace

const AnimatorController::State* Animator::current() const {
    if (!rt_.bound || rt_.state < 0) return nullptr;
    return &rt_.bound->states()[static_cast<size_t>(rt_.state)];
}

const std::string& Animator::stateName() const {
    static const std::string none;
    const auto* s = current();
    return s ? s->name : none;
}

bool Animator::stateHasTag(std::string_view tag) const {
    const auto* s = current();
    return s && s->hasTag(tag);
}

float Animator::normalizedTime() const {
    const auto* s = current();
    if (!s) return 0;
    if (s->duration <= 0) return 1;
    return static_cast<float>((rt_.loops * s->duration + rt_.time) / s->duration);
}

bool Animator::bind() {
    if (rt_.bound == controller) return false;
    rt_.bound = controller;
    rt_.params.clear();
    if (controller)
        for (auto& p : controller->parameters())
            rt_.params.push_back(p.value);
    rt_.state = -1;
    rt_.time = 0;
    rt_.finished = false;
    rt_.targets.clear();
    rt_.parts.clear();
    rt_.tints.clear();
    return true;
}

void Animator::onEnable() {
    bind();
    if (controller) enter(controller->defaultState());
    scene().animation().add(*this);
}

void Animator::enter(int state) {
    rt_.state = state;
    rt_.time = 0;
    rt_.loops = 0;
    rt_.nextEvent = 0;
    rt_.finished = false;
    rt_.dirty = true;
    ++rt_.generation;
    const auto& st = rt_.bound->states()[static_cast<size_t>(state)];
    rt_.targets.assign(st.tracks.size(), Ref<GameObject>());
    rt_.parts.assign(st.tracks.size(), Ref<Component>());
    rt_.tints.assign(st.tracks.size(), nullptr);
    if (!inScene()) return;
    GameObject& self = gameObject();
    for (size_t i = 0; i < st.tracks.size(); ++i) {
        const auto& tr = st.tracks[i];
        GameObject* g = tr.path.empty() ? &self : self.findChild(tr.path);
        if (!g) {
            scene().log().warning("animation \"" + rt_.bound->name() + "\" state \"" + st.name +
                                  "\": " + self.path() + " has no child \"" + tr.path +
                                  "\"; that track is skipped (fix the track's path)");
            continue;
        }
        bool needsTint = tr.property == Ctrl::Property::Color || tr.property == Ctrl::Property::Sprite;
        if (needsTint) rt_.parts[i].reset(tintableOf(*g, rt_.tints[i]));
        if (needsTint && !rt_.parts[i]) {
            scene().log().warning("animation \"" + rt_.bound->name() + "\" state \"" + st.name +
                                  "\": " + g->path() +
                                  " has no sprite renderer or image for its colour or sprite track");
            continue;
        }
        if (tr.property == Ctrl::Property::TextureOffset)
            rt_.parts[i].reset(g->getComponent<SpriteRenderer>());
        if (tr.property == Ctrl::Property::TextureOffset && !rt_.parts[i]) {
            scene().log().warning("animation \"" + rt_.bound->name() + "\" state \"" + st.name +
                                  "\": " + g->path() + " has no SpriteRenderer for its texture offset track");
            continue;
        }
        rt_.targets[i].reset(g);
    }
    if (SceneAccess::trace(scene()).enabled())
        SceneAccess::trace(scene()).event("anim", {{"path", self.path()}, {"state", st.name}});
}

void Animator::play(const std::string& state) {
    if (!inScene()) return;
    bind();
    if (!controller) {
        scene().log().error(
            "the Animator on " + gameObject().path() + " cannot play \"" + state +
            "\": it has no controller (set its controller to a file under content/animations)");
        return;
    }
    int i = controller->stateIndex(state);
    if (i < 0) {
        scene().log().error("the Animator on " + gameObject().path() + " has no state \"" + state +
                            "\" in \"" + controller->name() + "\" (states: " + controller->stateList() + ")");
        return;
    }
    if (!gameObject().activeInHierarchy())
        scene().log().warning("the Animator on " + gameObject().path() + " was asked to play \"" + state +
                              "\" while its object is inactive; activate the object first");
    enter(i);
}

void Animator::setFloat(std::string_view name, float value) {
    bind();
    if (controller)
        for (size_t i = 0; i < controller->parameters().size(); ++i)
            if (controller->parameters()[i].name == name) {
                rt_.params[i] = value;
                return;
            }
    if (inScene())
        scene().log().error("the Animator on " + gameObject().path() + " has no float parameter \"" +
                            std::string(name) + "\" (declare it under \"parameters\" in its controller)");
}

float Animator::getFloat(std::string_view name) const {
    if (rt_.bound)
        for (size_t i = 0; i < rt_.bound->parameters().size(); ++i)
            if (rt_.bound->parameters()[i].name == name) return rt_.params[i];
    return 0;
}

void Animator::fire(const AnimatorController::Event& e) {
    if (gameObject().call(e.op, e.arg)) return;
    const auto* st = current();
    scene().log().error("animation \"" + rt_.bound->name() + "\" state \"" + (st ? st->name : "") +
                        "\": no behaviour on " + gameObject().path() + " takes the event " + e.op + "(" +
                        argText(e.arg) + ") (add the behaviour or fix the event's operation)");
}

void Animator::advance(float dt) {
    if (bind() && controller) enter(controller->defaultState()); // the controller was swapped while playing
    const auto* st = current();
    if (!st) return;
    float rate = speed * st->speed;
    if (!st->speedParameter.empty()) rate *= getFloat(st->speedParameter);
    if (!(rate > 0) || !std::isfinite(rate)) rate = 0;
    double step = static_cast<double>(dt) * rate;

    if (step > 0 && !rt_.finished) {
        Ref<Animator> self(this);
        rt_.time += step;
        rt_.dirty = true;
        // A few passes cover wrapping loops and chains of short clips; the rest is left for later frames.
        for (int pass = 0; pass < 64; ++pass) {
            st = current();
            uint64_t gen = rt_.generation;
            double end = st->duration;
            double upto = std::min(rt_.time, end);
            while (rt_.nextEvent < st->events.size() && st->events[rt_.nextEvent].time <= upto) {
                fire(st->events[rt_.nextEvent++]);
                if (!self || !isActiveAndEnabled() || rt_.generation != gen || rt_.bound != controller)
                    return;
            }
            if (rt_.time < end) break;
            if (st->loop) {
                rt_.time -= end;
                rt_.loops += 1;
                rt_.nextEvent = 0;
                continue;
            }
            if (st->next >= 0) {
                double over = rt_.time - end;
                enter(st->next);
                rt_.time = over;
                continue;
            }
            rt_.time = end;
            rt_.finished = true;
            break;
        }
        st = current();
        if (st->loop && rt_.time >= st->duration) { // more passes than one frame may hold: skip ahead
            rt_.time = std::fmod(rt_.time, static_cast<double>(st->duration));
            rt_.nextEvent = 0;
            while (rt_.nextEvent < st->events.size() && st->events[rt_.nextEvent].time <= rt_.time)
                ++rt_.nextEvent;
        }
    }
    if (rt_.dirty) writePose();
}

Tintable* Animator::tintOf(size_t track, const GameObject& g) {
    if (!rt_.parts[track]) rt_.parts[track].reset(tintableOf(g, rt_.tints[track]));
    return rt_.parts[track] ? rt_.tints[track] : nullptr;
}

void Animator::writePose() {
    rt_.dirty = false;
    const auto* st = current();
    if (!st) return;
    for (size_t i = 0; i < st->tracks.size() && i < rt_.targets.size(); ++i) {
        GameObject* g = rt_.targets[i].get();
        if (!g) continue;
        const auto& tr = st->tracks[i];
        Sample s = sample(tr, rt_.time);
        // A pose that is already there is not written again: the object is not counted as moved.
        switch (tr.property) {
        case Ctrl::Property::Position: {
            Vec3 now = g->localPosition(), to = vec3Of(s, now, tr.axis);
            if (!(to == now)) g->setLocalPosition(to);
            break;
        }
        case Ctrl::Property::Rotation: {
            Vec3 to = vec3Of(s, tr.axis >= 0 ? g->localEulerAngles() : Vec3{}, tr.axis);
            if (!(Quat::euler(to) == g->localRotation())) g->setLocalEulerAngles(to);
            break;
        }
        case Ctrl::Property::Scale: {
            Vec3 now = g->localScale(), to = vec3Of(s, now, tr.axis);
            if (!(to == now)) g->setLocalScale(to);
            break;
        }
        case Ctrl::Property::Color:
            if (auto t = tintOf(i, *g)) {
                Color c = t->tint();
                if (tr.axis >= 0)
                    axisOf(c, tr.axis) = mix(s, 0);
                else
                    c = {mix(s, 0), mix(s, 1), mix(s, 2), mix(s, 3)};
                t->setTint(c);
            }
            break;
        case Ctrl::Property::Sprite:
            if (auto t = tintOf(i, *g); t && t->shownSprite() != s.a->sprite) t->showSprite(s.a->sprite);
            break;
        case Ctrl::Property::Active:
            g->setActive(s.a->v[0] > 0.5f);
            break;
        case Ctrl::Property::TextureOffset:
            if (!rt_.parts[i]) rt_.parts[i].reset(g->getComponent<SpriteRenderer>());
            if (auto r = static_cast<SpriteRenderer*>(rt_.parts[i].get())) {
                if (tr.axis >= 0)
                    axisOf(r->textureOffset, tr.axis) = mix(s, 0);
                else
                    r->textureOffset = {mix(s, 0), mix(s, 1)};
            }
            break;
        }
    }
}

float Animator::growthAhead(const GameObject& target) const {
    const auto* st = current();
    if (!st) return 1;
    float most = 1;
    for (size_t i = 0; i < st->tracks.size() && i < rt_.targets.size(); ++i) {
        const auto& tr = st->tracks[i];
        if (tr.property != Ctrl::Property::Scale) continue;
        const GameObject* g = rt_.targets[i].get();
        if (!g) continue;
        bool holds = false;
        for (const GameObject* o = &target; o && !holds; o = o->parent())
            holds = o == g;
        if (!holds) continue;
        Vec3 now = g->localScale();
        for (const auto& key : tr.keys)
            for (int a = tr.axis >= 0 ? tr.axis : 0; a <= (tr.axis >= 0 ? tr.axis : 2); ++a) {
                float was = std::fabs(axisOf(now, a)),
                      will = std::fabs(key.v[static_cast<size_t>(tr.axis >= 0 ? 0 : a)]);
                if (was > 1e-6f) most = std::max(most, will / was);
            }
    }
    return std::min(most, 1e4f);
}

void Animator::describe(Describe<Animator>& d) {
    d.name("Animator")
        .field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .op("play", &Animator::play);
}
