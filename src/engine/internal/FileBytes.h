#pragma once
// A file's bytes read through the C library, without the C++ streams (which bring all of the
// standard library's locales along: a good part of the browser build's download).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace fileBytes {

// An open file that closes itself.
struct Open {
    std::FILE* f = nullptr;
    explicit Open(const std::filesystem::path& file) : f(std::fopen(file.c_str(), "rb")) {}
    ~Open() {
        if (f) std::fclose(f);
    }
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;
    explicit operator bool() const { return f != nullptr; }
    // Up to `most` bytes from where the file stands; fewer at its end. Nothing when it could not be
    // read.
    std::optional<std::string> read(size_t most) {
        std::string out;
        char buf[16384];
        while (out.size() < most) {
            size_t want = std::min(sizeof buf, most - out.size());
            size_t got = std::fread(buf, 1, want, f);
            out.append(buf, got);
            if (got < want) break;
        }
        if (std::ferror(f)) return std::nullopt;
        return out;
    }
};

// The whole file (or its first `most` bytes), or nothing when it cannot be opened or read.
inline std::optional<std::string> read(const std::filesystem::path& file,
                                       size_t most = static_cast<size_t>(-1)) {
    Open in(file);
    if (!in) return std::nullopt;
    return in.read(most);
}

} // namespace fileBytes
