#pragma once
// Base of loaded content the scene refers to by name (sprites, sound clips, animation
// controllers). Assets are shared and immutable once loaded.
#include <string>

/// A named piece of loaded content.
class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    /// The content name it was loaded under.
    const std::string& name() const { return name_; }

private:
    std::string name_;
};
