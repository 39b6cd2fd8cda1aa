#include "engine/internal/BoundCall.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void BoundCall::invoke(const GameObject& source) const {
    Scene* scene = source.scene();
    GameObject* t = target.get();
    if (!t) {
        if (scene)
            scene->log().warning(source.path() + ": the object its call \"" + op +
                                 "\" was bound to is gone; bind the call to an object that stays");
        return;
    }
    // The call runs even when the source has no scene; only the message is dropped then.
    if (!t->call(op, arg) && scene)
        scene->log().error(source.path() + ": no behaviour on \"" + t->path() + "\" has an operation \"" +
                           op + "\"; fix the operation name or add the behaviour to that object");
}

void invokeAll(const std::vector<BoundCall>& calls, const GameObject& source) {
    if (calls.empty()) return;
    std::vector<BoundCall> copy = calls;
    Ref<GameObject> self(const_cast<GameObject*>(&source));
    for (auto& c : copy) {
        if (!self) return; // a call removed the notifying element itself
        c.invoke(*self);
    }
}

bool FieldTraits<BoundCall>::assign(BoundCall& m, const FieldValue& v) {
    auto list = std::get_if<std::vector<FieldValue>>(&v.v);
    if (!list || list->size() < 2 || list->size() > 3) return false;
    // Filled separately and moved into `m` at the end, so a refused value leaves `m` unchanged.
    BoundCall out;
    const FieldVariant& target = (*list)[0].v;
    if (auto g = std::get_if<GameObject*>(&target))
        out.target.reset(*g);
    else if (!std::holds_alternative<std::monostate>(target))
        return false;
    auto op = std::get_if<std::string>(&(*list)[1].v);
    if (!op || op->empty()) return false;
    out.op = *op;
    if (list->size() == 3) {
        const FieldVariant& a = (*list)[2].v;
        if (auto s = std::get_if<std::string>(&a))
            out.arg = *s;
        else if (auto i = std::get_if<int64_t>(&a); i && *i >= INT32_MIN && *i <= INT32_MAX)
            out.arg = static_cast<int>(*i);
        else if (auto d = std::get_if<double>(&a))
            out.arg = static_cast<float>(*d);
        else if (!std::holds_alternative<std::monostate>(a))
            return false;
    }
    m = std::move(out);
    return true;
}

void FieldTraits<BoundCall>::remap(BoundCall& m, const Remapper& r) {
    if (GameObject* g = m.target.get()) m.target.reset(r.object(g));
}
