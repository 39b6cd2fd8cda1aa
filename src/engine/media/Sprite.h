#pragma once
// A picture from the content folder (SVG or PNG). Loading reads its native size; the window
// backend rasterises it when it is first drawn at a size. Headless runs never decode pixels.
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <filesystem>
#include <memory>
#include <string>

/// A picture by content name ("sprites/<name>.svg" or ".png").
class Sprite : public Asset {
public:
    Sprite(std::string name, std::filesystem::path file, int width, int height)
        : Asset(std::move(name)), file_(std::move(file)), width_(width), height_(height) {}

    const std::filesystem::path& file() const { return file_; }
    bool isSvg() const { return file_.extension() == ".svg"; }
    /// Native size in pixels (the SVG's width and height, or the PNG's).
    int width() const { return width_; }
    int height() const { return height_; }
    /// Point of the picture that sits on its object's position, as fractions (0.5, 0.5: centre).
    Vec2 pivot{0.5f, 0.5f};
    /// Pixels per world unit when drawn in the world.
    float pixelsPerUnit = 100;

    /// Reads a sprite file's header (size); the pixels are decoded later, by whoever draws.
    static Result<std::shared_ptr<const Asset>> load(const std::filesystem::path& file,
                                                     const std::string& name);

    // Pictures larger than these are refused when loaded, before anything decodes them.
    static constexpr size_t kMaxPngBytes = 32u << 20;
    static constexpr size_t kMaxSvgBytes = 8u << 20;
    /// Points of an SVG's paths and polygons, at most: the rasteriser's time grows faster than
    /// their number (20,000 took a minute), and the game's pictures have a few hundred.
    static constexpr size_t kMaxSvgPoints = 4000;
    static constexpr int kMaxSide = 16384;
    static constexpr double kMaxPixels = 4096.0 * 4096.0;

private:
    std::filesystem::path file_;
    int width_, height_;
};
