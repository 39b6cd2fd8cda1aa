#pragma once
// An animation state machine as data: one JSON file per controller under content/animations/.
// It has float parameters with defaults and named states (all on layer 0). Each state is a clip:
// a duration, looping or not, an optional next state entered when a non-looping clip ends, tags,
// a playback speed (optionally times a float parameter), keyframed tracks and timed events.
//
//     {
//       "parameters": { "speed": 1 },
//       "default": "Idle",
//       "states": {
//         "Idle": { "duration": 1, "loop": true, "tags": ["0"] },
//         "Hit":  { "duration": 0.5, "next": "Idle", "speedParameter": "speed",
//                   "tracks": [ { "path": "Body", "property": "color",
//                                 "keys": [[0, [1, 0, 0, 1]], [0.5, [1, 1, 1, 1]]] } ],
//                   "events": [ { "t": 0.5, "op": "bulletOff" } ] }
//       }
//     }
//
// Track properties: position, rotation (Euler degrees), scale (each also .x/.y/.z), color
// (.r/.g/.b/.a), alpha, sprite (content names, stepped), active (true/false, stepped) and
// textureOffset (.x/.y). Track paths name a child of the animated object ("" is the object).
// Loading checks everything and names the state, track and key of any fault. Numbers are finite
// and at most 1e9 either way, colour components from 0 to 1, and the counts below are bounded.
#include "engine/core/Asset.h"
#include "engine/core/Result.h"
#include "engine/scene/TypeDesc.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Content;
class Sprite;

/// A loaded animation state machine.
class AnimatorController : public Asset {
public:
    /// What a track drives.
    enum class Property { Position, Rotation, Scale, Color, Sprite, Active, TextureOffset };

    /// One keyframe: a time in the clip and a value (numbers, a sprite, or an on/off flag in v[0]).
    struct Key {
        float time = 0;
        std::array<float, 4> v{};
        std::shared_ptr<const Sprite> sprite;
    };
    /// Keyframes for one property of one object.
    struct Track {
        std::string path; ///< child of the animated object; empty: the object itself
        Property property = Property::Position;
        int axis = -1;        ///< -1: every component; else only that one (x/r = 0, ...)
        bool stepped = false; ///< holds each key until the next instead of blending
        std::vector<Key> keys;
    };
    /// An operation called on the animated object when the clip passes `time`.
    struct Event {
        float time = 0;
        std::string op;
        OpArg arg;
    };
    /// One named state and its clip.
    struct State {
        std::string name;
        float duration = 1;
        bool loop = false;
        int next = -1; ///< state entered when a non-looping clip ends, or -1 to hold the last pose
        std::vector<std::string> tags;
        float speed = 1;
        std::string speedParameter; ///< float parameter the speed is multiplied by, if any
        std::vector<Track> tracks;
        std::vector<Event> events; ///< in time order
        bool hasTag(std::string_view t) const;
    };
    struct Parameter {
        std::string name;
        float value = 0;
    };

    explicit AnimatorController(std::string name) : Asset(std::move(name)) {}

    // What one controller file may hold; more is refused.
    static constexpr size_t kMaxFileBytes = 4u << 20; ///< checked before the file is read
    static constexpr size_t kMaxStates = 1000;
    static constexpr size_t kMaxParameters = 256;
    static constexpr size_t kMaxTracks = 256;  ///< per state
    static constexpr size_t kMaxEvents = 1000; ///< per state
    static constexpr size_t kMaxKeysPerTrack = 10000;
    static constexpr size_t kMaxKeys = 100000; ///< in the whole controller

    const std::vector<State>& states() const { return states_; }
    /// The state of that name, or -1.
    int stateIndex(std::string_view name) const;
    /// The state entered when the player is enabled.
    int defaultState() const { return default_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    /// Names of all states joined by ", " (for messages).
    std::string stateList() const;

    /// Reads a controller from JSON text; sprites named by tracks come from `content`.
    static Result<std::shared_ptr<const AnimatorController>> parse(std::string_view json,
                                                                   const std::string& name, Content& content);
    /// Content loader for content/animations/<name>.json.
    static Result<std::shared_ptr<const Asset>> load(const std::filesystem::path& file,
                                                     const std::string& name, Content& content);

private:
    std::vector<State> states_;
    std::vector<Parameter> parameters_;
    int default_ = 0;
};
