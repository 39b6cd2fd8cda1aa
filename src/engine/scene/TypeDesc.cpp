#include "engine/scene/TypeDesc.h"

#include "engine/internal/FieldValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

// ---- reading field values --------------------------------------------------------------------------

namespace {
template <class T> bool plain(const FieldValue& v, T& out) {
    if (auto p = std::get_if<T>(&v.v)) {
        out = *p;
        return true;
    }
    return false;
}
} // namespace

bool FieldTraits<bool>::assign(bool& m, const FieldValue& v) {
    return plain(v, m);
}
bool FieldTraits<std::string>::assign(std::string& m, const FieldValue& v) {
    return plain(v, m);
}
bool FieldTraits<Vec2>::assign(Vec2& m, const FieldValue& v) {
    return plain(v, m);
}
bool FieldTraits<Vec3>::assign(Vec3& m, const FieldValue& v) {
    return plain(v, m);
}
bool FieldTraits<Color>::assign(Color& m, const FieldValue& v) {
    return plain(v, m);
}
bool FieldTraits<Quat>::assign(Quat& m, const FieldValue& v) {
    return plain(v, m);
}

bool FieldTraits<int>::assign(int& m, const FieldValue& v) {
    if (auto p = std::get_if<int64_t>(&v.v); p && *p >= INT32_MIN && *p <= INT32_MAX) {
        m = static_cast<int>(*p);
        return true;
    }
    return false;
}

bool FieldTraits<float>::assign(float& m, const FieldValue& v) {
    if (auto p = std::get_if<double>(&v.v)) {
        m = static_cast<float>(*p);
        return true;
    }
    if (auto p = std::get_if<int64_t>(&v.v)) {
        m = static_cast<float>(*p);
        return true;
    }
    return false;
}

bool fielddetail::componentIn(const FieldValue& v, Component*& out) {
    if (std::holds_alternative<std::monostate>(v.v)) {
        out = nullptr;
        return true;
    }
    return plain(v, out);
}

bool fielddetail::assetIn(const FieldValue& v, std::shared_ptr<const Asset>& out) {
    if (std::holds_alternative<std::monostate>(v.v)) {
        out.reset();
        return true;
    }
    return plain(v, out);
}

bool fielddetail::listSize(const FieldValue& v, size_t& out) {
    auto list = std::get_if<std::vector<FieldValue>>(&v.v);
    if (!list) return false;
    out = list->size();
    return true;
}

const FieldValue& fielddetail::listItem(const FieldValue& v, size_t i) {
    return std::get<std::vector<FieldValue>>(v.v)[i];
}

// ---- names -----------------------------------------------------------------------------------------

const char* fieldKindName(FieldKind k) {
    switch (k) {
    case FieldKind::Bool:
        return "true or false";
    case FieldKind::Int:
        return "integer";
    case FieldKind::Float:
        return "number";
    case FieldKind::Text:
        return "text";
    case FieldKind::Vec2:
        return "[x, y]";
    case FieldKind::Vec3:
        return "[x, y, z]";
    case FieldKind::Color:
        return "colour";
    case FieldKind::Quat:
        return "rotation";
    case FieldKind::Object:
        return "object reference";
    case FieldKind::Component:
        return "component reference";
    case FieldKind::Asset:
        return "content name";
    case FieldKind::Call:
        return "operation call {target, op, arg}";
    }
    return "?";
}

const char* argKindName(ArgKind k) {
    switch (k) {
    case ArgKind::None:
        return "no";
    case ArgKind::Text:
        return "text";
    case ArgKind::Int:
        return "integer";
    case ArgKind::Float:
        return "float";
    }
    return "?";
}

bool parseOpArg(ArgKind kind, std::string_view text, OpArg& out) {
    switch (kind) {
    case ArgKind::None:
        out = std::monostate{};
        return true;
    case ArgKind::Text:
        out = std::string(text);
        return true;
    case ArgKind::Int: {
        int v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc{} || p != text.data() + text.size()) return false;
        out = v;
        return true;
    }
    case ArgKind::Float: {
        float v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc{} || p != text.data() + text.size() || !std::isfinite(v)) return false;
        out = v;
        return true;
    }
    }
    return false;
}

const FieldDesc* TypeDesc::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpDesc* TypeDesc::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

// A class's name as the compiler keeps it (the Itanium C++ ABI's mangling, as GCC and clang
// write it) read back for the kinds of class a component is: a plain class ("5Timer"), or one
// inside namespaces ("N4game5TimerE" is "game::Timer"; an unnamed namespace reads as
// "(anonymous namespace)"). Anything else (a template, a nested class of a template) keeps the
// compiler's text. Read here rather than by the C++ library's general demangler, which the
// browser's download would otherwise carry for this alone.
std::string demangledTypeName(const std::type_info& t) {
    const std::string_view raw = t.name();
    std::string_view rest = raw;
    const bool nested = !rest.empty() && rest.front() == 'N';
    if (nested) rest.remove_prefix(1);
    std::string out;
    int parts = 0;
    while (!rest.empty() && rest.front() >= '1' && rest.front() <= '9') {
        size_t length = 0;
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), length);
        if (ec != std::errc{}) return std::string(raw);
        rest.remove_prefix(static_cast<size_t>(end - rest.data()));
        if (length > rest.size()) return std::string(raw);
        std::string_view part = rest.substr(0, length);
        rest.remove_prefix(length);
        if (parts++) out += "::";
        out += part.substr(0, 11) == "_GLOBAL__N_" ? std::string_view("(anonymous namespace)") : part;
    }
    if (nested) {
        if (rest != "E" || parts == 0) return std::string(raw);
    } else if (!rest.empty() || parts != 1) {
        return std::string(raw);
    }
    return out;
}

Registry& Registry::add(const TypeDesc& d) {
    if (byName_.emplace(d.name, &d).second) order_.push_back(&d);
    return *this;
}

const TypeDesc* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<const TypeDesc*> Registry::all() const {
    return order_;
}
