#include "engine/internal/JsonReading.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

namespace {
bool hexDigit(char c, int& out) {
    if (c >= '0' && c <= '9')
        out = c - '0';
    else if (c >= 'a' && c <= 'f')
        out = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        out = c - 'A' + 10;
    else
        return false;
    return true;
}
} // namespace

std::optional<Color> parseHexColor(std::string_view s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    // For "#ff8000" this runs three times, so alpha keeps its 1.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = 0, lo = 0;
        if (!hexDigit(s[1 + i * 2], hi) || !hexDigit(s[2 + i * 2], lo)) return std::nullopt;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

namespace {
// Walks the text as it is read, with the keys seen in each object open around the reader.
struct DuplicateFinder : nlohmann::json_sax<nlohmann::json> {
    struct Open {
        bool object;
        std::string path;
        std::set<std::string> keys;
        std::string key;  // the last key (objects)
        size_t index = 0; // values so far (arrays)
    };
    std::vector<Open> open;
    std::optional<std::string> found;

    // The path of the value about to be read.
    std::string here() {
        if (open.empty()) return "";
        Open& o = open.back();
        if (o.object) return o.path.empty() ? o.key : o.path + "." + o.key;
        return o.path + "[" + std::to_string(o.index) + "]";
    }
    bool value() {
        if (!open.empty() && !open.back().object) ++open.back().index;
        return true;
    }
    bool start(bool object) {
        std::string path = here();
        open.push_back({object, std::move(path), {}, {}, 0});
        return true;
    }
    bool end() {
        open.pop_back();
        return value();
    }
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return start(true); }
    bool end_object() override { return end(); }
    bool start_array(std::size_t) override { return start(false); }
    bool end_array() override { return end(); }
    bool key(string_t& k) override {
        Open& o = open.back();
        o.key = k;
        if (o.keys.insert(k).second) return true;
        found = here();
        return false; // one is enough
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};
} // namespace

std::optional<std::string> duplicateKey(std::string_view text) {
    DuplicateFinder finder;
    nlohmann::json::sax_parse(text.begin(), text.end(), &finder, nlohmann::json::input_format_t::json, false);
    return finder.found;
}
