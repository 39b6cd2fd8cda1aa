#include "engine/media/AnimatorController.h"

#include "engine/core/Content.h"
#include "engine/internal/JsonReading.h"
#include "engine/media/Sprite.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {
using Json = nlohmann::ordered_json;
using Property = AnimatorController::Property;

struct PropertyName {
    const char* name;
    Property property;
    int axis;
};
const PropertyName kProperties[] = {
    {"position", Property::Position, -1},
    {"position.x", Property::Position, 0},
    {"position.y", Property::Position, 1},
    {"position.z", Property::Position, 2},
    {"rotation", Property::Rotation, -1},
    {"rotation.x", Property::Rotation, 0},
    {"rotation.y", Property::Rotation, 1},
    {"rotation.z", Property::Rotation, 2},
    {"scale", Property::Scale, -1},
    {"scale.x", Property::Scale, 0},
    {"scale.y", Property::Scale, 1},
    {"scale.z", Property::Scale, 2},
    {"color", Property::Color, -1},
    {"color.r", Property::Color, 0},
    {"color.g", Property::Color, 1},
    {"color.b", Property::Color, 2},
    {"color.a", Property::Color, 3},
    {"alpha", Property::Color, 3},
    {"sprite", Property::Sprite, -1},
    {"active", Property::Active, -1},
    {"textureOffset", Property::TextureOffset, -1},
    {"textureOffset.x", Property::TextureOffset, 0},
    {"textureOffset.y", Property::TextureOffset, 1},
};

std::string propertyNames() {
    std::string s;
    for (auto& p : kProperties)
        s += (s.empty() ? "" : ", ") + std::string(p.name);
    return s;
}

// Reads the parts of a controller file; a bad value is thrown as a JsonRefusal.
class Reader {
public:
    explicit Reader(Content& content) : content_(content) {}

    // True when `j` is a list of `n` numbers within the content bounds, which go to `out`.
    bool numbers(const Json& j, size_t n, std::array<float, 4>& out) {
        if (!j.is_array() || j.size() != n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (!isBoundedNumber(j[i])) return false;
            out[i] = j[i].get<float>();
        }
        return true;
    }

    void value(const Json& j, AnimatorController::Track& t, AnimatorController::Key& k,
               const std::string& where) {
        if (t.axis >= 0 && t.property != Property::Sprite && t.property != Property::Active) {
            if (!isBoundedNumber(j)) throw JsonRefusal{where, "needs a number from -1e9 to 1e9"};
            k.v[0] = j.get<float>();
            if (t.property == Property::Color && !(k.v[0] >= 0 && k.v[0] <= 1))
                throw JsonRefusal{where, "needs a colour component from 0 to 1"};
            return;
        }
        switch (t.property) {
        case Property::Position:
        case Property::Rotation:
        case Property::Scale:
            if (!numbers(j, 3, k.v)) throw JsonRefusal{where, "needs [x, y, z], each from -1e9 to 1e9"};
            return;
        case Property::TextureOffset:
            if (!numbers(j, 2, k.v)) throw JsonRefusal{where, "needs [x, y], each from -1e9 to 1e9"};
            return;
        case Property::Color:
            if (j.is_string())
                if (auto c = parseHexColor(j.get_ref<const std::string&>())) {
                    k.v = {c->r, c->g, c->b, c->a};
                    return;
                }
            k.v[3] = 1;
            if ((numbers(j, 3, k.v) || numbers(j, 4, k.v)) &&
                std::all_of(k.v.begin(), k.v.end(), [](float c) { return c >= 0 && c <= 1; }))
                return;
            throw JsonRefusal{where, "needs a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb\""};
        case Property::Active:
            if (!j.is_boolean()) throw JsonRefusal{where, "needs true or false"};
            k.v[0] = j.get<bool>() ? 1.0f : 0.0f;
            return;
        case Property::Sprite: {
            if (!j.is_string()) throw JsonRefusal{where, "needs the name of a sprite under content/sprites"};
            auto s = content_.get<Sprite>(j.get<std::string>());
            if (!s) throw JsonRefusal{where, s.error()};
            k.sprite = s.value();
            return;
        }
        }
        throw JsonRefusal{where, "has an unknown property"};
    }

    void track(const Json& j, AnimatorController::Track& t, const std::string& where) {
        if (!j.is_object()) throw JsonRefusal{where, "needs to be an object with \"property\" and \"keys\""};
        if (j.contains("path")) {
            if (!j["path"].is_string())
                throw JsonRefusal{where + ".path", "needs a child path like \"Body/Arm\" (or \"\")"};
            t.path = j["path"].get<std::string>();
        }
        if (!j.contains("property") || !j["property"].is_string())
            throw JsonRefusal{where + ".property", "needs one of " + propertyNames()};
        std::string prop = j["property"].get<std::string>();
        auto it = std::find_if(std::begin(kProperties), std::end(kProperties),
                               [&](const PropertyName& p) { return prop == p.name; });
        if (it == std::end(kProperties))
            throw JsonRefusal{where + ".property", "\"" + prop + "\" is not one of " + propertyNames()};
        t.property = it->property;
        t.axis = it->axis;
        t.stepped = t.property == Property::Sprite || t.property == Property::Active;
        if (j.contains("interpolation")) {
            const Json& in = j["interpolation"];
            if (!in.is_string() || (in != "linear" && in != "step"))
                throw JsonRefusal{where + ".interpolation", "needs \"linear\" or \"step\""};
            if (in == "step") t.stepped = true;
        }
        if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
            throw JsonRefusal{where + ".keys", "needs a list of [time, value] pairs"};
        if (j["keys"].size() > AnimatorController::kMaxKeysPerTrack)
            throw JsonRefusal{where + ".keys", "has more than " +
                                                   std::to_string(AnimatorController::kMaxKeysPerTrack) +
                                                   " keys"};

        float last = -1;
        for (size_t i = 0; i < j["keys"].size(); ++i) {
            const Json& kj = j["keys"][i];
            std::string kw = where + ".keys[" + std::to_string(i) + "]";
            if (!kj.is_array() || kj.size() != 2 || !isBoundedNumber(kj[0]))
                throw JsonRefusal{kw, "needs to be a [time, value] pair"};
            AnimatorController::Key k;
            k.time = kj[0].get<float>();
            if (k.time < 0 || k.time <= last)
                throw JsonRefusal{kw, "needs a time from 0, later than the key before it"};
            last = k.time;
            value(kj[1], t, k, kw);
            t.keys.push_back(std::move(k));
        }
    }

    void event(const Json& j, AnimatorController::Event& e, float duration, const std::string& where) {
        if (!j.is_object() || !j.contains("t") || !isBoundedNumber(j["t"]) || !j.contains("op") ||
            !j["op"].is_string() || j["op"].get<std::string>().empty())
            throw JsonRefusal{where,
                              "needs {\"t\": seconds, \"op\": \"operationName\"} and optionally \"arg\""};
        e.time = j["t"].get<float>();
        if (e.time < 0 || e.time > duration)
            throw JsonRefusal{where + ".t",
                              "needs a time within the clip (0 to " + std::to_string(duration) + ")"};
        e.op = j["op"].get<std::string>();
        if (j.contains("arg")) {
            const Json& a = j["arg"];
            if (a.is_string())
                e.arg = a.get<std::string>();
            else if (a.is_number_integer() && std::fabs(a.get<double>()) <= 2147483647.0)
                e.arg = a.get<int>();
            else if (isBoundedNumber(a))
                e.arg = a.get<float>();
            else
                throw JsonRefusal{where + ".arg", "needs a text or a number"};
        }
    }

    void state(const std::string& sname, const Json& j, AnimatorController::State& s) {
        std::string where = "state \"" + sname + "\"";
        if (!j.is_object()) throw JsonRefusal{where, "needs to be an object with a \"duration\""};
        s.name = sname;
        if (!j.contains("duration") || !isBoundedNumber(j["duration"]) || j["duration"].get<double>() < 0)
            throw JsonRefusal{where + ".duration", "needs a length in seconds from 0"};
        s.duration = j["duration"].get<float>();
        if (j.contains("loop")) {
            if (!j["loop"].is_boolean()) throw JsonRefusal{where + ".loop", "needs true or false"};
            s.loop = j["loop"].get<bool>();
        }
        if (s.loop && s.duration <= 0)
            throw JsonRefusal{where + ".duration", "needs to be above 0 for a looping clip"};
        if (j.contains("tags")) {
            if (!j["tags"].is_array()) throw JsonRefusal{where + ".tags", "needs a list of texts"};
            for (auto& t : j["tags"]) {
                if (!t.is_string()) throw JsonRefusal{where + ".tags", "needs a list of texts"};
                s.tags.push_back(t.get<std::string>());
            }
        }
        if (j.contains("speed")) {
            if (!isBoundedNumber(j["speed"]) || j["speed"].get<double>() < 0)
                throw JsonRefusal{where + ".speed", "needs a number from 0"};
            s.speed = j["speed"].get<float>();
        }
        if (j.contains("speedParameter")) {
            if (!j["speedParameter"].is_string())
                throw JsonRefusal{where + ".speedParameter", "needs a parameter name"};
            s.speedParameter = j["speedParameter"].get<std::string>();
        }
        if (j.contains("tracks")) {
            if (!j["tracks"].is_array()) throw JsonRefusal{where + ".tracks", "needs a list of tracks"};
            if (j["tracks"].size() > AnimatorController::kMaxTracks)
                throw JsonRefusal{where + ".tracks", "has more than " +
                                                         std::to_string(AnimatorController::kMaxTracks) +
                                                         " tracks"};
            for (size_t i = 0; i < j["tracks"].size(); ++i) {
                AnimatorController::Track t;
                track(j["tracks"][i], t, where + ".tracks[" + std::to_string(i) + "]");
                s.tracks.push_back(std::move(t));
            }
        }
        if (j.contains("events")) {
            if (!j["events"].is_array()) throw JsonRefusal{where + ".events", "needs a list of events"};
            if (j["events"].size() > AnimatorController::kMaxEvents)
                throw JsonRefusal{where + ".events", "has more than " +
                                                         std::to_string(AnimatorController::kMaxEvents) +
                                                         " events"};
            for (size_t i = 0; i < j["events"].size(); ++i) {
                AnimatorController::Event e;
                event(j["events"][i], e, s.duration, where + ".events[" + std::to_string(i) + "]");
                s.events.push_back(std::move(e));
            }
            std::stable_sort(s.events.begin(), s.events.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
        }
    }

private:
    Content& content_;
};

// Keys in the whole file, counted before any is read.
size_t keyCount(const Json& states) {
    size_t n = 0;
    for (auto& s : states)
        if (s.is_object() && s.contains("tracks") && s["tracks"].is_array())
            for (auto& t : s["tracks"])
                if (t.is_object() && t.contains("keys") && t["keys"].is_array()) n += t["keys"].size();
    return n;
}
} // namespace

bool AnimatorController::State::hasTag(std::string_view t) const {
    return std::find(tags.begin(), tags.end(), t) != tags.end();
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AnimatorController::stateList() const {
    std::string s;
    for (auto& st : states_)
        s += (s.empty() ? "" : ", ") + st.name;
    return s;
}

Result<std::shared_ptr<const AnimatorController>>
AnimatorController::parse(std::string_view text, const std::string& name, Content& content) {
    using R = Result<std::shared_ptr<const AnimatorController>>;
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return R::failure("is not valid JSON");
    if (auto twice = duplicateKey(text)) return R::failure(*twice + ": the key is given twice");
    if (!j.is_object()) return R::failure("needs to be a JSON object with \"states\"");
    auto c = std::make_shared<AnimatorController>(name);
    Reader rd(content);
    try {
        if (j.contains("parameters")) {
            const Json& p = j["parameters"];
            if (!p.is_object()) throw JsonRefusal{"parameters", "needs an object of name: default value"};
            if (p.size() > kMaxParameters)
                throw JsonRefusal{"parameters",
                                  "has more than " + std::to_string(kMaxParameters) + " parameters"};
            for (auto it = p.begin(); it != p.end(); ++it) {
                if (!isBoundedNumber(it.value()))
                    throw JsonRefusal{"parameter \"" + it.key() + "\"", "needs a number"};
                c->parameters_.push_back({it.key(), it.value().get<float>()});
            }
        }
        if (!j.contains("states") || !j["states"].is_object() || j["states"].empty())
            throw JsonRefusal{"states", "needs an object of named states"};
        if (j["states"].size() > kMaxStates)
            throw JsonRefusal{"states", "has more than " + std::to_string(kMaxStates) + " states"};
        if (keyCount(j["states"]) > kMaxKeys)
            throw JsonRefusal{"states", "have more than " + std::to_string(kMaxKeys) + " keys in all"};
        std::vector<std::string> nexts;
        for (auto it = j["states"].begin(); it != j["states"].end(); ++it) {
            State s;
            rd.state(it.key(), it.value(), s);
            const Json& sj = it.value();
            if (sj.contains("next") && !sj["next"].is_null()) {
                if (!sj["next"].is_string())
                    throw JsonRefusal{"state \"" + it.key() + "\".next", "needs the name of another state"};
                nexts.push_back(sj["next"].get<std::string>());
            } else {
                nexts.emplace_back();
            }
            c->states_.push_back(std::move(s));
        }
        for (size_t i = 0; i < c->states_.size(); ++i) {
            State& s = c->states_[i];
            if (!nexts[i].empty()) {
                s.next = c->stateIndex(nexts[i]);
                if (s.next < 0)
                    throw JsonRefusal{"state \"" + s.name + "\".next", "there is no state \"" + nexts[i] +
                                                                           "\" (states: " + c->stateList() +
                                                                           ")"};
                if (s.loop)
                    throw JsonRefusal{"state \"" + s.name + "\"",
                                      "a looping clip never ends; remove \"next\" or the loop"};
            }
            if (!s.speedParameter.empty()) {
                bool known = std::any_of(c->parameters_.begin(), c->parameters_.end(),
                                         [&](const Parameter& p) { return p.name == s.speedParameter; });
                if (!known)
                    throw JsonRefusal{"state \"" + s.name + "\".speedParameter",
                                      "\"" + s.speedParameter + "\" is not declared under \"parameters\""};
            }
        }
        if (j.contains("default")) {
            if (!j["default"].is_string()) throw JsonRefusal{"default", "needs the name of a state"};
            c->default_ = c->stateIndex(j["default"].get<std::string>());
            if (c->default_ < 0)
                throw JsonRefusal{"default", "there is no state \"" + j["default"].get<std::string>() +
                                                 "\" (states: " + c->stateList() + ")"};
        }
    } catch (const JsonRefusal& r) {
        return R::failure(r.message());
    }
    return std::shared_ptr<const AnimatorController>(std::move(c));
}

Result<std::shared_ptr<const Asset>> AnimatorController::load(const std::filesystem::path& file,
                                                              const std::string& name, Content& content) {
    using R = Result<std::shared_ptr<const Asset>>;
    auto text = Content::readFile(file, kMaxFileBytes);
    if (!text) return R::failure(text.error());
    auto c = parse(text.value(), name, content);
    if (!c) return R::failure(c.error());
    return std::shared_ptr<const Asset>(c.value());
}
