#include "engine/host/InputRecorder.h"

#include "engine/host/Engine.h"
#include "engine/platform/Input.h"
#include "engine/ui/ScreenInterface.h"

#include <cerrno>
#include <cstring>
#include <memory>

Result<std::unique_ptr<InputRecorder>> InputRecorder::open(Engine& engine, const std::string& file,
                                                           const std::string& scene, uint64_t seed) {
    using R = Result<std::unique_ptr<InputRecorder>>;
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return R::failure("cannot write the recording to " + file + ": " + std::strerror(errno));
    std::setvbuf(f, nullptr, _IONBF, 0);
    std::unique_ptr<InputRecorder> r(new InputRecorder(engine, f));
    char head[256];
    std::snprintf(head, sizeof head, "seed %llu\nwindow %dx%d\nstep %.9g\n",
                  static_cast<unsigned long long>(seed), engine.screen().width(), engine.screen().height(),
                  static_cast<double>(engine.time().step()));
    r->pending_ =
        "# pirate-copters recording: replay with --input FILE --headless\nscene \"" + scene + "\"\n" + head;
    r->writePending();
    InputRecorder* self = r.get();
    engine.input().watch([self](const FedInput& e) { self->record(e); });
    return r;
}

InputRecorder::~InputRecorder() {
    writePending();
    std::fclose(out_);
}

void InputRecorder::record(const FedInput& e) {
    // The frame's run time, with digits enough that the replay feeds the event in the same frame.
    char line[512];
    double t = engine_.time().unscaledTime();
    if (e.kind == FedInput::Kind::Key) {
        std::string key(e.key);
        if (key.find_first_of(" \t\"#") != std::string::npos) key = "\"" + key + "\"";
        std::snprintf(line, sizeof line, "%.9f key %s %s\n", t, key.c_str(), e.down ? "down" : "up");
    } else if (e.kind == FedInput::Kind::Wheel) {
        float y = static_cast<float>(engine_.screen().height()) - e.pos.y;
        std::snprintf(line, sizeof line, "%.9f wheel %.9g %.9g %.9g\n", t, static_cast<double>(e.pos.x),
                      static_cast<double>(y), static_cast<double>(e.notches));
    } else {
        const char* what = e.kind == FedInput::Kind::Down   ? "down"
                           : e.kind == FedInput::Kind::Move ? "move"
                                                            : "up";
        float y = static_cast<float>(engine_.screen().height()) - e.pos.y;
        std::snprintf(line, sizeof line, "%.9f %s %.9g %.9g %d\n", t, what, static_cast<double>(e.pos.x),
                      static_cast<double>(y), e.finger);
    }
    pending_ += line;
}

void InputRecorder::writePending() {
    if (failed_ || pending_.empty()) return;
    if (std::fwrite(pending_.data(), 1, pending_.size(), out_) != pending_.size()) {
        failed_ = true;
        engine_.log().error(std::string("the recording could not be written: ") + std::strerror(errno));
    }
    pending_.clear();
}

void InputRecorder::endFrame(Scene&) {
    writePending();
}
