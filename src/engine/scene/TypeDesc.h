#pragma once
// What the engine knows about a component class: its name, how to make and copy one, its
// fields (for scene files) and its public operations (for buttons, animation events, the input
// script). A class describes itself once, in `static void describe(Describe<T>&)`, defined
// with the class's other members; names come from the members and the class name is the default:
//
//     void Timer::describe(Describe<Timer>& d) { d.GAME_FIELD(timer).GAME_OP(stopTimer); }
//
// Fields and operations inherited from a base class are described the same way.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

class Asset;
class Component;
class GameObject;

struct FieldValue; // a value read from a scene file, ready to set (the engine's own)
struct TypeDesc;

/// Kinds of field a scene file can set. A `Call` (a button's or a scroll view's notification) is
/// set from a list value: the target object (or nothing), the operation's
/// name as text, and optionally the argument (text, integer or number).
enum class FieldKind { Bool, Int, Float, Text, Vec2, Vec3, Color, Quat, Object, Component, Asset, Call };

/// The text a scene file's author sees for a kind.
const char* fieldKindName(FieldKind k);

/// Maps objects and components of a copied template to their copies.
struct Remapper {
    std::function<GameObject*(GameObject*)> object;
    std::function<Component*(Component*)> component;
};

/// A pointer to a member of a component class, kept as its bytes beside a plain function that
/// knows the member's type and reads them back. (Each field and operation in a std::function of
/// its own was some hundreds of bytes of code and names apiece, in a browser's download too.)
struct MemberBytes {
    alignas(void*) unsigned char bytes[3 * sizeof(void*)] = {};

    template <class P> static MemberBytes of(P p) {
        static_assert(sizeof(P) <= sizeof(bytes) && std::is_trivially_copyable_v<P>);
        MemberBytes b;
        std::memcpy(b.bytes, &p, sizeof p);
        return b;
    }
    template <class P> P as() const {
        P p;
        std::memcpy(&p, bytes, sizeof p);
        return p;
    }
};

/// One settable field of a component class.
struct FieldDesc {
    std::string name;
    FieldKind kind = FieldKind::Int;
    bool list = false;
    std::type_index assetType = typeid(void);     ///< for Asset fields: the asset class
    const TypeDesc& (*componentType)() = nullptr; ///< for Component fields: the class wanted
    void* (*access)(Component& c, const MemberBytes& m) = nullptr;
    MemberBytes where; ///< the field, for `access`
    bool (*assign)(void* member, const FieldValue& v) = nullptr;
    void (*remap)(void* member, const Remapper& r) = nullptr;
    void (*copyValue)(void* dst, const void* src) = nullptr;
    Component* (*pick)(GameObject& g) = nullptr; ///< for Component fields: the component on `g`

    /// The address of the field in an instance.
    void* member(Component& c) const { return access(c, where); }
    /// Sets the field on `c`; false if the value is of the wrong kind.
    bool set(Component& c, const FieldValue& v) const { return assign(member(c), v); }
};

/// The argument an operation takes.
enum class ArgKind { None, Text, Int, Float };
const char* argKindName(ArgKind k);

/// An argument for an operation call.
using OpArg = std::variant<std::monostate, std::string, int, float>;

/// One public operation of a component class.
struct OpDesc {
    std::string name;
    ArgKind arg = ArgKind::None;
    void (*call)(Component& c, const OpArg& a, const MemberBytes& f) = nullptr;
    MemberBytes where;         ///< the member function, for `call`
    bool namesScene = false;   ///< its text argument is a scene's name (content checks look it up)
    bool namesAddress = false; ///< its text argument is a web address (content checks look at it)

    /// Calls the operation on `c` (the argument of the kind it takes).
    void invoke(Component& c, const OpArg& a) const { call(c, a, where); }
};

/// Converts a text (from a script or a file) to the argument an operation wants.
bool parseOpArg(ArgKind kind, std::string_view text, OpArg& out);

/// Everything the engine knows about one component class.
struct TypeDesc {
    std::string name;
    std::type_index type = typeid(void);
    std::unique_ptr<Component> (*make)() = nullptr; ///< null for classes that cannot be made from data
    std::unique_ptr<Component> (*copy)(const Component&) = nullptr;
    std::vector<FieldDesc> fields;
    std::vector<OpDesc> ops;

    const FieldDesc* field(std::string_view n) const;
    const OpDesc* op(std::string_view n) const;

    /// The description of `T`, built on first use from `T::describe`.
    template <class T> static const TypeDesc& of();
};

// ---- field traits: how each C++ field type maps to a kind -------------------------------------

template <class M, class = void> struct FieldTraits;

// What the traits below read from a value. The values are the engine's own, so everything that
// looks inside one is defined with it, out of line.
namespace fielddetail {
/// A component, or nothing (null); false when the value is neither.
bool componentIn(const FieldValue& v, Component*& out);
/// An asset, or nothing (null); false when the value is neither.
bool assetIn(const FieldValue& v, std::shared_ptr<const Asset>& out);
/// The length of a list value; false when the value is not a list.
bool listSize(const FieldValue& v, size_t& out);
/// Item `i` of a list value.
const FieldValue& listItem(const FieldValue& v, size_t i);
} // namespace fielddetail

#define GAME_PLAIN_FIELD(Type, Kind)                                                                         \
    template <> struct FieldTraits<Type> {                                                                   \
        static constexpr FieldKind kind = FieldKind::Kind;                                                   \
        static bool assign(Type& m, const FieldValue& v);                                                    \
    };
GAME_PLAIN_FIELD(bool, Bool)
GAME_PLAIN_FIELD(int, Int)
GAME_PLAIN_FIELD(float, Float)
GAME_PLAIN_FIELD(std::string, Text)
GAME_PLAIN_FIELD(Vec2, Vec2)
GAME_PLAIN_FIELD(Vec3, Vec3)
GAME_PLAIN_FIELD(Color, Color)
GAME_PLAIN_FIELD(Quat, Quat)
#undef GAME_PLAIN_FIELD

template <> struct FieldTraits<Ref<GameObject>> {
    static constexpr FieldKind kind = FieldKind::Object;
    static bool assign(Ref<GameObject>& m, const FieldValue& v);
    static void remap(Ref<GameObject>& m, const Remapper& r);
};

/// The first component of `g` that passes `test` (defined with GameObject, used by the traits
/// below so that a field's class needs nothing more than this header).
Component* firstComponentWhere(GameObject& g, bool (*test)(Component*));

template <class C> struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr FieldKind kind = FieldKind::Component;
    static bool assign(Ref<C>& m, const FieldValue& v) {
        Component* p = nullptr;
        if (!fielddetail::componentIn(v, p)) return false;
        auto c = dynamic_cast<C*>(p);
        if (p && !c) return false;
        m.reset(c);
        return true;
    }
    static void remap(Ref<C>& m, const Remapper& r) {
        if (C* c = m.get()) m.reset(static_cast<C*>(r.component(c)));
    }
    static Component* pick(GameObject& g) {
        return firstComponentWhere(g, [](Component* c) { return dynamic_cast<C*>(c) != nullptr; });
    }
};

template <class A>
struct FieldTraits<std::shared_ptr<const A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static bool assign(std::shared_ptr<const A>& m, const FieldValue& v) {
        std::shared_ptr<const Asset> p;
        if (!fielddetail::assetIn(v, p)) return false;
        auto a = std::dynamic_pointer_cast<const A>(p);
        if (p && !a) return false;
        m = std::move(a);
        return true;
    }
};

template <class E> struct FieldTraits<std::vector<E>, std::void_t<decltype(FieldTraits<E>::kind)>> {
    static constexpr FieldKind kind = FieldTraits<E>::kind;
    static bool assign(std::vector<E>& m, const FieldValue& v) {
        size_t n = 0;
        if (!fielddetail::listSize(v, n)) return false;
        std::vector<E> out(n);
        for (size_t i = 0; i < n; ++i)
            if (!FieldTraits<E>::assign(out[i], fielddetail::listItem(v, i))) return false;
        m = std::move(out);
        return true;
    }
};

// ---- the describing builder -------------------------------------------------------------------

/// Builder handed to `T::describe`. The name scene files use is the class name unless `name`
/// says otherwise; `FIELD` and `OP` below take a field's or an operation's name from the member.
template <class T> class Describe {
public:
    using Class = T;
    explicit Describe(TypeDesc& d) : d_(d) {}

    /// The class name scene files and messages use.
    Describe& name(std::string n) {
        d_.name = std::move(n);
        return *this;
    }

    /// A field that scene files can set (a member of `T` or of one of its bases).
    template <class M, class B>
    requires std::is_base_of_v<B, T> Describe& field(std::string n, M B::*m) {
        using Tr = FieldTraits<M>;
        FieldDesc f;
        f.name = std::move(n);
        f.kind = Tr::kind;
        f.where = MemberBytes::of(m);
        f.access = [](Component& c, const MemberBytes& b) -> void* {
            return &(static_cast<T&>(c).*b.as<M B::*>());
        };
        f.assign = [](void* p, const FieldValue& v) { return Tr::assign(*static_cast<M*>(p), v); };
        f.copyValue = [](void* dst, const void* src) { *static_cast<M*>(dst) = *static_cast<const M*>(src); };
        describeElement<M>(f);
        d_.fields.push_back(std::move(f));
        return *this;
    }

    /// A public operation with no argument, or one text, integer or float argument.
    Describe& op(std::string n, void (T::*f)()) {
        return addOp(std::move(n), ArgKind::None, f, [](Component& c, const OpArg&, const MemberBytes& b) {
            (static_cast<T&>(c).*b.as<void (T::*)()>())();
        });
    }
    template <class A>
    requires(std::is_same_v<A, std::string> || std::is_same_v<A, const std::string&> ||
             std::is_same_v<A, int> ||
             std::is_same_v<A, float>) Describe& op(std::string n, void (T::*f)(A)) {
        using V = std::remove_cvref_t<A>;
        constexpr ArgKind kind = std::is_same_v<V, std::string> ? ArgKind::Text
                                 : std::is_same_v<V, int>       ? ArgKind::Int
                                                                : ArgKind::Float;
        return addOp(std::move(n), kind, f, [](Component& c, const OpArg& a, const MemberBytes& b) {
            (static_cast<T&>(c).*b.as<void (T::*)(A)>())(std::get<V>(a));
        });
    }

    /// Marks the operation described last as taking a scene's name, which content checks look up.
    Describe& takesSceneName() {
        d_.ops.back().namesScene = true;
        return *this;
    }
    /// Marks the operation described last as taking a web address, which content checks look at.
    Describe& takesWebAddress() {
        d_.ops.back().namesAddress = true;
        return *this;
    }

private:
    template <class M> static void describeElement(FieldDesc& f) {
        if constexpr (requires { typename M::value_type; } && !std::is_same_v<M, std::string>) {
            f.list = true;
            describeScalar<typename M::value_type>(f);
            if constexpr (requires(typename M::value_type & e, const Remapper& r) {
                              FieldTraits<typename M::value_type>::remap(e, r);
                          })
                f.remap = [](void* p, const Remapper& r) {
                    for (auto& e : *static_cast<M*>(p))
                        FieldTraits<typename M::value_type>::remap(e, r);
                };
        } else {
            describeScalar<M>(f);
            if constexpr (requires(M & e, const Remapper& r) { FieldTraits<M>::remap(e, r); })
                f.remap = [](void* p, const Remapper& r) { FieldTraits<M>::remap(*static_cast<M*>(p), r); };
        }
    }
    template <class E> static void describeScalar(FieldDesc& f) {
        if constexpr (FieldTraits<E>::kind == FieldKind::Component) {
            f.pick = &FieldTraits<E>::pick;
            using C = std::remove_pointer_t<decltype(std::declval<E>().get())>;
            f.componentType = &TypeDesc::of<C>; // not called here: a class may refer to itself
        } else if constexpr (FieldTraits<E>::kind == FieldKind::Asset) {
            f.assetType = typeid(typename E::element_type);
        }
    }
    template <class F>
    Describe& addOp(std::string n, ArgKind k, F f,
                    void (*call)(Component&, const OpArg&, const MemberBytes&)) {
        d_.ops.push_back(OpDesc{std::move(n), k, call, MemberBytes::of(f)});
        return *this;
    }
    TypeDesc& d_;
};

/// `d.GAME_FIELD(timer)` is `d.field("timer", &Timer::timer)` inside `describe(Describe<Timer>& d)`.
#define GAME_FIELD(member) field(#member, &std::remove_reference_t<decltype(d)>::Class::member)
/// `d.GAME_OP(stopTimer)` is `d.op("stopTimer", &Timer::stopTimer)`.
#define GAME_OP(member) op(#member, &std::remove_reference_t<decltype(d)>::Class::member)

std::string demangledTypeName(const std::type_info& t);

template <class T> const TypeDesc& TypeDesc::of() {
    static const TypeDesc desc = [] {
        TypeDesc d;
        d.type = typeid(T);
        if constexpr (requires(Describe<T> & b) { T::describe(b); }) {
            Describe<T> b(d);
            T::describe(b);
        }
        if (d.name.empty()) d.name = demangledTypeName(typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            d.make = [] {
                std::unique_ptr<T> c(new T());
                c->type_ = &of<T>();
                return std::unique_ptr<Component>(std::move(c));
            };
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
            d.copy = [](const Component& c) {
                return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
            };
        return d;
    }();
    return desc;
}

/// Component classes by name, for scene files and scripts.
class Registry {
public:
    template <class T> Registry& add() { return add(TypeDesc::of<T>()); }
    Registry& add(const TypeDesc& d);
    /// The class of that name, or null.
    const TypeDesc* find(std::string_view name) const;
    std::vector<const TypeDesc*> all() const;

private:
    std::unordered_map<std::string, const TypeDesc*> byName_;
    std::vector<const TypeDesc*> order_;
};
