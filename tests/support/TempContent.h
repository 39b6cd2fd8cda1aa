#pragma once
// A content folder of its own for one test: files written under a fresh temporary directory,
// removed again when the test ends.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

/// A throw-away content root.
class TempContent {
public:
    TempContent() {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("game-content-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_);
    }
    TempContent(const TempContent&) = delete;
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }

    /// Writes `text` to `<root>/<relative>`, making folders as needed.
    void write(const std::string& relative, const std::string& text) const {
        auto p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    /// A small SVG sprite named `name`.
    void sprite(const std::string& name) const {
        write("sprites/" + name + ".svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" "
                                          "height=\"32\"><rect width=\"64\" height=\"32\"/></svg>");
    }

private:
    std::filesystem::path root_;
};
