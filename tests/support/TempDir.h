#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the test: a store's folder, or a content folder of the test's own with the files it writes.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("game-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    /// Writes `text` to `<folder>/<relative>`, making folders as needed.
    void write(const std::string& relative, const std::string& text) const {
        auto p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    /// A small SVG sprite named `name`, in sprites/.
    void sprite(const std::string& name) const {
        write("sprites/" + name + ".svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" "
                                          "height=\"32\"><rect width=\"64\" height=\"32\"/></svg>");
    }

private:
    std::filesystem::path path_;
};
