#include "engine/internal/Trace.h"

#include "engine/core/Time.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {
constexpr size_t kMostPending = 1 << 20;
} // namespace

Trace::~Trace() {
    flush();
    if (ownsFile_ && out_) std::fclose(out_);
}

Status Trace::open(const std::string& target) {
    target_ = target == "-" ? "standard output" : target;
    if (target == "-") {
        out_ = stdout;
        ownsFile_ = false;
    } else {
        std::FILE* f = std::fopen(target.c_str(), "w");
        if (!f) return Status::failure("cannot write the trace to " + target + ": " + std::strerror(errno));
        out_ = f;
        ownsFile_ = true;
    }
    // The trace keeps its own buffer of whole lines; the file's buffer would cut them anywhere.
    std::setvbuf(out_, nullptr, _IONBF, 0);
    return {};
}

void Trace::event(std::string_view ev, const Json& fields) {
    if (!enabled()) return;
    Json j = Json::object();
    double t = time_ ? time_->timeAsDouble() : 0.0;
    j["t"] = std::round(t * 1e6) / 1e6; // microseconds are plenty and keep the lines readable
    j["frame"] = time_ ? time_->frameCount() : 0;
    j["ev"] = ev;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        j[it.key()] = it.value();
    if (listener) listener(j);
    if (out_ && error_.empty()) {
        pending_ += j.dump(-1, ' ', false, Json::error_handler_t::replace);
        pending_.push_back('\n');
        if (pending_.size() >= kMostPending)
            writePending(); // a very busy frame: out early, still whole lines
    }
}

void Trace::failed() {
    // Call straight after the failing call, while `errno` still holds its reason.
    error_ = "the trace could not be written to " + target_ + ": " + std::strerror(errno);
}

void Trace::writePending() {
    if (out_ && error_.empty() && !pending_.empty() &&
        std::fwrite(pending_.data(), 1, pending_.size(), out_) != pending_.size())
        failed();
    // Emptied after a failure too: nothing is retried.
    pending_.clear();
}

Status Trace::flush() {
    writePending();
    if (out_ && error_.empty() && std::fflush(out_) != 0) failed();
    return error_.empty() ? Status{} : Status::failure(error_);
}
