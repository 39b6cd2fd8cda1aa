#pragma once
// A value for a behaviour field, already resolved: numbers, texts, vectors, an object or a
// component of the scene, a loaded asset, or a list of these. Scene files and tests set fields
// through it, by name, using the field registry.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class GameObject;
class Component;
class Asset;
struct FieldValue;

/// The alternatives a resolved field value can take.
using FieldVariant =
    std::variant<std::monostate, bool, int64_t, double, std::string, Vec2, Vec3, Color, Quat, GameObject*,
                 Component*, std::shared_ptr<const Asset>, std::vector<FieldValue>>;

/// One resolved field value.
struct FieldValue {
    FieldVariant v;
    FieldValue() = default;
    template <class T, class = std::enable_if_t<std::is_constructible_v<FieldVariant, T&&>>>
    FieldValue(T&& x) : v(std::forward<T>(x)) {}
    FieldValue(int x) : v(int64_t{x}) {}
    FieldValue(float x) : v(double{x}) {}
    FieldValue(const char* s) : v(std::string(s)) {}
};
