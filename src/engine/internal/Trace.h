#pragma once
// The run's event trace: one JSON object per line for every engine event, each with "t" (game
// seconds), "frame" and "ev". Tests and tools read it, so event names and fields stay stable:
//   scene {name}            create {id,name,tag,path,pos}   remove {id,name,tag,path,pos}
//   active {path,value}     call {path,op,arg}              anim {path,state}
//   sound {path,clip}       vibrate {}                      ad {what}
//   pref {key,value}        log {level,text}                timescale {value}
//   url {address}           input {what,x,y,finger} (down, move, up; screen pixels from the top-left)
//   input {what:"key",key,down}
// Lines are written whole: they gather during a frame and go out together at its end, so a
// reader following the file (`tail -f`) never sees half a line.
#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class Time;

/// Writes trace events as JSON lines.
class Trace {
public:
    using Json = nlohmann::ordered_json;
    Trace() = default;
    Trace(const Trace&) = delete;
    ~Trace();

    /// Writes to a file, or to standard output for "-".
    Status open(const std::string& target);
    /// True when anyone reads the trace (a file, or a listener).
    bool enabled() const { return out_ != nullptr || static_cast<bool>(listener); }
    void setClock(const Time* time) { time_ = time; }

    /// Records one event; `fields` go after "t", "frame" and "ev".
    void event(std::string_view ev, const Json& fields = Json::object());
    /// Pushes what is written to the file; fails if any line could not be written.
    Status flush();
    /// The end of a frame: the frame's lines go out.
    void endFrame() { (void)flush(); }
    /// False once a line could not be written (a full disk); the trace stops there.
    bool ok() const { return error_.empty(); }

    /// Receives every event (tests use it to watch a run).
    std::function<void(const Json&)> listener;

private:
    void failed();

    void writePending();

    std::FILE* out_ = nullptr;
    std::string pending_; ///< whole lines not written yet
    bool ownsFile_ = false;
    std::string target_;
    std::string error_; ///< why writing stopped
    const Time* time_ = nullptr;
};
