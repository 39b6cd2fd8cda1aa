#pragma once
// Scene and template files once read and checked, before any object exists: plain data that a
// worker thread can build, and that the game thread turns into objects in one go.
#include "engine/core/Math.h"
#include "engine/internal/FieldValue.h"
#include "engine/scene/TypeDesc.h"

#include <memory>
#include <string>
#include <vector>

/// A field value as written in a file: ready, or a reference still to be resolved.
struct ValueDef {
    enum class Kind { Plain, ObjectPath, Template, ComponentPath, Call, List };
    Kind kind = Kind::Plain;
    FieldValue plain;            ///< Plain: the value itself (assets already loaded)
    std::string text;            ///< ObjectPath / ComponentPath / Call: the path; Template: its name
    std::string op;              ///< Call: the operation
    OpArg arg;                   ///< Call: the argument
    bool nullTarget = false;     ///< Call without a target
    std::vector<ValueDef> items; ///< List
};

/// One field set in a file.
struct FieldDef {
    const FieldDesc* desc = nullptr;
    ValueDef value;
};

/// One component of an object in a file.
struct ComponentDef {
    const TypeDesc* type = nullptr;
    bool enabled = true;
    std::vector<FieldDef> fields;
};

/// One object of a file, with its children.
struct ObjectDef {
    std::string name;
    std::string tag = "Untagged";
    bool hasTag = false;
    int layer = 0;
    bool hasLayer = false;
    bool active = true;
    bool hasActive = false;
    Vec3 position;
    bool hasPosition = false;
    Quat rotation;
    bool hasRotation = false;
    Vec3 scale = Vec3::one();
    bool hasScale = false;
    std::string use; ///< a template this object is a copy of (its own components and children add to it)
    std::vector<ComponentDef> components;
    std::vector<ObjectDef> children;
};

/// A whole file: a scene's root objects, or a template's one root.
struct FileDef {
    std::string name; ///< scene or template name
    std::string file; ///< for messages, relative to the content folder
    bool isTemplate = false;
    std::vector<ObjectDef> roots;
};
