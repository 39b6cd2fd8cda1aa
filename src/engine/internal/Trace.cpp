#include "engine/internal/Trace.h"

#include "engine/Time.h"

#include <cerrno>
#include <cmath>
#include <cstring>

Trace::~Trace() {
    flush();
    if (ownsFile_ && out_) std::fclose(out_);
}

Status Trace::open(const std::string& target) {
    target_ = target == "-" ? "standard output" : target;
    if (target == "-") {
        out_ = stdout;
        ownsFile_ = false;
        return {};
    }
    std::FILE* f = std::fopen(target.c_str(), "w");
    if (!f) return Status::failure("cannot write the trace to " + target + ": " + std::strerror(errno));
    out_ = f;
    ownsFile_ = true;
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
        std::string line = j.dump(-1, ' ', false, Json::error_handler_t::replace);
        line.push_back('\n');
        if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) failed();
    }
}

void Trace::failed() {
    error_ = "the trace could not be written to " + target_ + ": " + std::strerror(errno);
}

Status Trace::flush() {
    if (out_ && error_.empty() && std::fflush(out_) != 0) failed();
    return error_.empty() ? Status{} : Status::failure(error_);
}
