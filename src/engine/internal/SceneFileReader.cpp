#include "engine/internal/SceneFileReader.h"

#include "engine/core/Content.h"
#include "engine/internal/JsonReading.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using Json = nlohmann::json;

// A refusal here names the object path, and "Component.field" when it is about a field.
namespace {
// Where a field is, as text only when a message needs it.
struct Where {
    // These refer to strings of the caller, so a Where may live only as long as the loop step in
    // component() that made it. For path "Level/Door", type "Mover" and field "speed", str() gives
    // "Level/Door: Mover.speed".
    const std::string& path;
    const std::string& type;
    const std::string& field;
    std::string str() const { return path + ": " + type + "." + field; }
};

class Reader {
public:
    Reader(const Registry& registry, Content& content) : registry_(registry), content_(content) {}

    ObjectDef object(const Json& j, const std::string& parentPath, int depth) {
        if (!j.is_object()) throw JsonRefusal{parentPath, "an object is written as { \"name\": ..., ... }"};
        ObjectDef o;
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string() || nameIt->get_ref<const std::string&>().empty())
            throw JsonRefusal{parentPath.empty() ? "(root)" : parentPath + "/?",
                              "every object needs a \"name\" (text)"};
        o.name = nameIt->get<std::string>();
        if (o.name.size() > 200 || o.name.find('/') != std::string::npos)
            throw JsonRefusal{parentPath,
                              "object names are at most 200 characters, without '/': \"" + o.name + "\""};
        std::string path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
        if (depth > SceneFileReader::kMaxObjectDepth)
            throw JsonRefusal{path, "objects are nested more than " +
                                        std::to_string(SceneFileReader::kMaxObjectDepth) + " levels deep"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "name") continue;
            if (k == "tag") {
                if (!v.is_string()) throw JsonRefusal{path, "\"tag\" is text"};
                o.tag = v.get<std::string>();
                o.hasTag = true;
            } else if (k == "layer") {
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
                    throw JsonRefusal{path, "\"layer\" is a whole number from 0 to 31"};
                o.layer = v.get<int>();
                o.hasLayer = true;
            } else if (k == "active") {
                if (!v.is_boolean()) throw JsonRefusal{path, "\"active\" is true or false"};
                o.active = v.get<bool>();
                o.hasActive = true;
            } else if (k == "position") {
                o.position = vec3(v, path, "position");
                o.hasPosition = true;
            } else if (k == "rotation") {
                o.rotation = Quat::euler(vec3(v, path, "rotation"));
                o.hasRotation = true;
            } else if (k == "scale") {
                o.scale = vec3(v, path, "scale");
                o.hasScale = true;
            } else if (k == "use") {
                if (!v.is_string() || !Content::validName(v.get<std::string>()))
                    throw JsonRefusal{path, "\"use\" names a template"};
                o.use = v.get<std::string>();
            } else if (k == "components") {
                if (!v.is_array()) throw JsonRefusal{path, "\"components\" is a list"};
                o.components.reserve(v.size());
                for (const Json& c : v)
                    o.components.push_back(component(c, path));
            } else if (k == "children") {
                if (!v.is_array()) throw JsonRefusal{path, "\"children\" is a list"};
                o.children.reserve(v.size());
                for (const Json& c : v)
                    o.children.push_back(object(c, path, depth + 1));
            } else {
                throw JsonRefusal{path, "unknown key \"" + k +
                                            "\" (name, tag, layer, active, position, rotation, scale, use, "
                                            "components, children)"};
            }
        }
        return o;
    }

private:
    // W is either plain text or the lazy position that value() builds; the lazy one becomes text
    // only on a throw. The range is tested on the double, before callers narrow the result to
    // float.
    template <class W> static double number(const Json& v, const W& where, const char* what) {
        if (!v.is_number()) throw JsonRefusal{where, std::string(what) + " needs numbers"};
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > kMaxContentNumber)
            throw JsonRefusal{where, std::string(what) + ": number out of range"};
        return d;
    }
    static Vec3 vec3(const Json& v, const std::string& where, const char* what) {
        if (!v.is_array() || v.size() != 3)
            throw JsonRefusal{where, std::string("\"") + what + "\" is [x, y, z]"};
        return {static_cast<float>(number(v[0], where, what)), static_cast<float>(number(v[1], where, what)),
                static_cast<float>(number(v[2], where, what))};
    }

    ComponentDef component(const Json& j, const std::string& path) {
        auto typeIt = j.is_object() ? j.find("type") : j.end();
        if (!j.is_object() || typeIt == j.end() || !typeIt->is_string())
            throw JsonRefusal{path, "a component is written as { \"type\": \"ClassName\", fields... }"};
        ComponentDef c;
        const std::string& type = typeIt->get_ref<const std::string&>();
        c.fields.reserve(j.size() - 1);
        c.type = registry_.find(type);
        if (!c.type) throw JsonRefusal{path, "unknown component \"" + type + "\""};
        if (!c.type->make) throw JsonRefusal{path, "component \"" + type + "\" cannot be made from a file"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "type") continue;
            if (k == "enabled") {
                if (!it.value().is_boolean())
                    throw JsonRefusal{path + ": " + type, "\"enabled\" is true or false"};
                c.enabled = it.value().get<bool>();
                continue;
            }
            const FieldDesc* f = c.type->field(k);
            if (!f) throw JsonRefusal{path + ": " + type, "unknown field \"" + k + "\""};
            Where where{path, type, k};
            FieldDef& fd = c.fields.emplace_back();
            fd.desc = f;
            if (f->list) {
                if (!it.value().is_array())
                    throw JsonRefusal{where.str(),
                                      std::string("expected a list of ") + fieldKindName(f->kind)};
                fd.value.kind = ValueDef::Kind::List;
                fd.value.items.reserve(it.value().size());
                for (const Json& e : it.value())
                    fd.value.items.push_back(value(e, *f, where));
            } else {
                fd.value = value(it.value(), *f, where);
            }
        }
        return c;
    }

    ValueDef value(const Json& v, const FieldDesc& f, const Where& at) {
        ValueDef out;
        struct Lazy { // the message text, made only when something is refused
            const Where& at;
            operator std::string() const { return at.str(); }
            std::string operator+(const std::string& s) const { return at.str() + s; }
        } where{at};
        auto wrong = [&]() -> JsonRefusal {
            return JsonRefusal{where, std::string("expected ") + fieldKindName(f.kind)};
        };
        auto floats = [&](size_t n) {
            if (!v.is_array() || v.size() != n) throw wrong();
            std::vector<float> xs;
            for (const Json& e : v)
                xs.push_back(static_cast<float>(number(e, where, "this value")));
            return xs;
        };
        switch (f.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) throw wrong();
            out.plain = v.get<bool>();
            break;
        case FieldKind::Int:
            if (!v.is_number_integer()) throw wrong();
            if (v.is_number_unsigned() &&
                v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
                throw JsonRefusal{where, "number out of range"};
            if (v.get<int64_t>() < std::numeric_limits<int>::min() ||
                v.get<int64_t>() > std::numeric_limits<int>::max())
                throw JsonRefusal{where, "number out of range"};
            out.plain = v.get<int64_t>();
            break;
        case FieldKind::Float:
            if (!v.is_number()) throw wrong();
            out.plain = number(v, where, "this value");
            break;
        case FieldKind::Text:
            if (!v.is_string()) throw wrong();
            out.plain = v.get<std::string>();
            break;
        case FieldKind::Vec2: {
            auto xs = floats(2);
            out.plain = Vec2{xs[0], xs[1]};
            break;
        }
        case FieldKind::Vec3: {
            auto xs = floats(3);
            out.plain = Vec3{xs[0], xs[1], xs[2]};
            break;
        }
        case FieldKind::Quat: {
            auto xs = floats(3);
            out.plain = Quat::euler(xs[0], xs[1], xs[2]);
            break;
        }
        case FieldKind::Color:
            out.plain = color(v, where);
            break;
        case FieldKind::Object:
            if (v.is_null()) {
                out.plain = FieldValue{};
            } else if (v.is_string()) {
                out.kind = ValueDef::Kind::ObjectPath;
                out.text = v.get<std::string>();
            } else if (v.is_object() && v.size() == 1 && v.contains("path") && v["path"].is_string()) {
                out.kind = ValueDef::Kind::ObjectPath;
                out.text = v["path"].get<std::string>();
            } else if (v.is_object() && v.size() == 1 && v.contains("template") &&
                       v["template"].is_string()) {
                out.kind = ValueDef::Kind::Template;
                out.text = v["template"].get<std::string>();
                if (!Content::validName(out.text))
                    throw JsonRefusal{where, "\"" + out.text + "\" is not a template name"};
            } else {
                throw JsonRefusal{
                    where, "expected an object path (\"Parent/Child\"), {\"template\": \"Name\"} or null"};
            }
            break;
        case FieldKind::Component:
            if (v.is_null()) {
                out.plain = FieldValue{};
            } else if (v.is_string()) {
                out.kind = ValueDef::Kind::ComponentPath;
                out.text = v.get<std::string>();
            } else {
                throw JsonRefusal{where,
                                  "expected the path of the object that carries the component, or null"};
            }
            break;
        case FieldKind::Asset: {
            if (v.is_null()) {
                out.plain = FieldValue{};
                break;
            }
            if (!v.is_string()) throw JsonRefusal{where, "expected a content name"};
            auto asset = content_.get(f.assetType, v.get<std::string>());
            if (!asset) throw JsonRefusal{where, asset.error()};
            out.plain = FieldValue{std::shared_ptr<const Asset>(asset.value())};
            break;
        }
        case FieldKind::Call: {
            if (!v.is_object() || !v.contains("op") || !v["op"].is_string())
                throw JsonRefusal{
                    where, "expected {\"target\": \"Object/Path\", \"op\": \"operation\", \"arg\": ...}"};
            out.kind = ValueDef::Kind::Call;
            out.op = v["op"].get<std::string>();
            for (auto it = v.begin(); it != v.end(); ++it) {
                const std::string& k = it.key();
                const Json& x = it.value();
                if (k == "op") continue;
                if (k == "target") {
                    if (x.is_null())
                        out.nullTarget = true;
                    else if (x.is_string())
                        out.text = x.get<std::string>();
                    else
                        throw JsonRefusal{where, "\"target\" is an object path or null"};
                } else if (k == "arg") {
                    if (x.is_string())
                        out.arg = x.get<std::string>();
                    else if (x.is_number_integer() && x.get<int64_t>() >= std::numeric_limits<int>::min() &&
                             x.get<int64_t>() <= std::numeric_limits<int>::max())
                        out.arg = x.get<int>();
                    else if (x.is_number())
                        out.arg = static_cast<float>(number(x, where, "\"arg\""));
                    else
                        throw JsonRefusal{where, "\"arg\" is text, a whole number or a number"};
                } else {
                    throw JsonRefusal{where,
                                      "unknown key \"" + k + "\" in an operation call (target, op, arg)"};
                }
            }
            if (out.text.empty() && !out.nullTarget)
                throw JsonRefusal{where, "an operation call needs a \"target\""};
            break;
        }
        }
        return out;
    }

    // A text that parseHexColor does not accept falls through to the throw at the end, as does a
    // list of the wrong length. Alpha starts at 1, so [1, 0.5, 0] gives (1, 0.5, 0, 1).
    template <class W> static Color color(const Json& v, const W& where) {
        if (v.is_string()) {
            if (auto c = parseHexColor(v.get_ref<const std::string&>())) return *c;
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            float c[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < v.size(); ++i) {
                double d = number(v[i], where, "a colour");
                if (d < 0 || d > 1) throw JsonRefusal{where, "colour components go from 0 to 1"};
                c[i] = static_cast<float>(d);
            }
            return {c[0], c[1], c[2], c[3]};
        }
        throw JsonRefusal{where, "colours are \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1"};
    }

    const Registry& registry_;
    Content& content_;
};
} // namespace

Result<FileDef> SceneFileReader::read(std::string_view text, const std::string& file, const std::string& name,
                                      bool isTemplate) const {
    using R = Result<FileDef>;
    if (text.size() > kMaxBytes)
        return R::failure(file + ": the file is larger than " + std::to_string(kMaxBytes >> 20) + " MB");
    // Refuse deep nesting before anything recursive sees it: one pass over the bytes, minding
    // strings, is much cheaper than a parser callback on every value.
    {
        int depth = 0;
        bool inString = false;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                if (++depth > kMaxJsonDepth) return R::failure(file + ": nested more than 64 levels deep");
            } else if (c == ']' || c == '}') {
                --depth;
            }
        }
    }
    if (auto twice = duplicateKey(text)) return R::failure(file + ": " + *twice + ": the key is given twice");
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        size_t p = what.find("parse error");
        return R::failure(file + ": not valid JSON (" + (p == std::string::npos ? what : what.substr(p)) +
                          ")");
    } catch (const std::exception& e) {
        return R::failure(file + ": " + e.what());
    }
    FileDef def;
    def.name = name;
    def.file = file;
    def.isTemplate = isTemplate;
    Reader reader(registry_, content_);
    try {
        if (isTemplate) {
            def.roots.push_back(reader.object(j, "", 0));
        } else {
            if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
                return R::failure(file + ": a scene file is { \"objects\": [ ... ] }");
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.key() != "objects")
                    return R::failure(file + ": unknown key \"" + it.key() + "\" (objects)");
            const Json& objects = j["objects"];
            def.roots.reserve(objects.size());
            for (const Json& o : objects)
                def.roots.push_back(reader.object(o, "", 0));
        }
    } catch (const JsonRefusal& r) {
        return R::failure(file + ": " + r.message());
    } catch (const Json::exception& e) {
        return R::failure(file + ": " + e.what());
    }
    return def;
}
