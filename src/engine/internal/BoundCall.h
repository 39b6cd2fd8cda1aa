#pragma once
// An operation bound in scene data to a notification of a screen element (a button's tap, press
// or release, a scroll view's change): the target object, the operation's name and an optional
// argument. Invoking it calls the operation on every behaviour of the target that has it, through
// `GameObject::call`, so the trace shows it like any other call. A scene file writes one as
//
//     { "target": "Canvas/PausePanel", "op": "pauseGame" }
//     { "target": "Loader", "op": "LoadScene", "arg": "Play_Menu" }
//
// and hands it to the field as a list value: the target object, the name, the argument if any.
#include "engine/core/Handle.h"
#include "engine/internal/FieldValue.h"
#include "engine/scene/TypeDesc.h"

#include <string>
#include <vector>

class GameObject;

/// A target object, an operation name and an optional argument.
struct BoundCall {
    Ref<GameObject> target;
    std::string op;
    OpArg arg;

    /// Calls the operation on the target. A target that is gone or has no such operation is
    /// logged (naming `source`, the element that notified) and skipped.
    void invoke(const GameObject& source) const;
};

/// Calls each bound call in order; the list may change meanwhile (a copy is walked).
void invokeAll(const std::vector<BoundCall>& calls, const GameObject& source);

template <> struct FieldTraits<BoundCall> {
    static constexpr FieldKind kind = FieldKind::Call;
    static bool assign(BoundCall& m, const FieldValue& v);
    static void remap(BoundCall& m, const Remapper& r);
};
