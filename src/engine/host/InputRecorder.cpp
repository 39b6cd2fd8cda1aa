#include "engine/host/InputRecorder.h"

#include "engine/host/Engine.h"
#include "engine/internal/FileBytes.h"
#include "engine/platform/Input.h"
#include "engine/ui/ScreenInterface.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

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
    r->pending_ = "# pirate-copters recording: replay with --input FILE --headless\nscene " + quoted(scene) +
                  "\ncontent " + contentFingerprint(engine.content().root()) + "\n" + head;
    r->writePending();
    InputRecorder* self = r.get();
    engine.input().watch([self](const FedInput& e) { self->record(e); });
    return r;
}

InputRecorder::~InputRecorder() {
    (void)finish();
}

Status InputRecorder::finish() {
    if (!finished_) {
        finished_ = true;
        // The frame the run ended with: a replay stops after it.
        pending_ += "end " + std::to_string(engine_.time().frameCount()) + "\n";
        writePending();
        if (std::fclose(out_) != 0 && !failed_) {
            failed_ = true;
            error_ = std::strerror(errno);
            engine_.log().error("the recording could not be written: " + error_);
        }
    }
    return failed_ ? Status::failure("the recording could not be written: " + error_) : Status{};
}

std::string InputRecorder::quoted(const std::string& field) {
    if (!field.empty() && field.find_first_of(" \t\r\n\"#\\") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

std::string InputRecorder::contentFingerprint(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    // Every regular file under the folder, in the order of their paths: names and bytes.
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (it->is_regular_file(e)) files.push_back(fs::relative(it->path(), root, e));
    }
    std::sort(files.begin(), files.end());
    uint64_t h = 0xcbf29ce484222325ull; // FNV-1a, 64 bits
    auto feed = [&h](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(p[i])) * 0x100000001b3ull;
    };
    for (const fs::path& f : files) {
        std::string name = f.generic_string();
        feed(name.c_str(), name.size() + 1);
        if (auto bytes = fileBytes::read(root / f)) feed(bytes->data(), bytes->size());
        feed("", 1);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

void InputRecorder::record(const FedInput& e) {
    // The frame's run time, with digits enough that the replay feeds the event in the same frame.
    char line[512];
    double t = engine_.time().unscaledTime();
    if (e.kind == FedInput::Kind::Key) {
        // (A key's name may be of any length: the line is put together whole.)
        std::snprintf(line, sizeof line, "%.9f key ", t);
        pending_ += line + quoted(std::string(e.key)) + (e.down ? " down\n" : " up\n");
        return;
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
        error_ = std::strerror(errno);
        engine_.log().error("the recording could not be written: " + error_);
    }
    pending_.clear();
}

void InputRecorder::endFrame(Scene&) {
    writePending();
}
