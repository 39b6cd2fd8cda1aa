#pragma once
// The device the game runs on: one-shot vibration, opening an address with the system's
// handler, the device model text, the screen size and the safe area (the part of the screen not
// covered by notches or rounded corners). Desktop and headless runs take the model and the safe
// area from the settings (command line: --device-model, --safe-area X,Y,W,H); by default the
// model is "Desktop" and the safe area is the whole screen. The window build plugs in the real
// vibrator and address handler; without them a vibration is only counted and an address only
// logged. The screen size is the screen interface's (the window's). Traces: "vibrate" {} and
// "url" {address}.
#include "engine/core/Result.h"
#include "engine/scene/EngineSystem.h"
#include "engine/ui/Rect.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Engine;
class Scene;

/// Units of 100 nanoseconds: fine enough for a clock, and years 1 to 9999 fit in 64 bits.
using ClockTicks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
/// A local date and time (no time zone attached), to 100 nanoseconds.
using LocalTime = std::chrono::local_time<ClockTicks>;

/// What the device reports when nothing real is there to ask.
struct DeviceSettings {
    std::string model = "Desktop";
    std::optional<Rect> safeArea;        ///< pixels, origin at the bottom-left; empty: the whole screen
    std::optional<LocalTime> clockStart; ///< the local time at the run's start; empty: the system's clock
};

/// Device services.
class Device : public EngineSystem {
public:
    explicit Device(Engine& engine) : engine_(engine) {}

    /// Vibrates once.
    void vibrate();
    /// Vibrations so far in this run.
    int vibrationCount() const { return vibrations_; }

    /// Asks the system to open an address with its handler (a web page in the browser, ...).
    /// Only a web address is handed on; any other is refused with a log line.
    void openUrl(const std::string& address);
    /// An https address (or http, for pages served while testing): what the game hands to the
    /// system's handler.
    static bool isWebAddress(std::string_view address);
    /// Addresses opened so far in this run.
    const std::vector<std::string>& openedUrls() const { return urls_; }

    /// The device model text (contains "iPad" on those tablets).
    const std::string& model() const { return settings_.model; }
    /// The safe area in screen pixels.
    Rect safeArea() const;
    /// The screen size in pixels.
    Vec2 screenSize() const;
    float screenWidth() const { return screenSize().x; }
    float screenHeight() const { return screenSize().y; }

    const DeviceSettings& settings() const { return settings_; }
    void configure(DeviceSettings s) { settings_ = std::move(s); }
    void setSafeArea(std::optional<Rect> area) { settings_.safeArea = area; }

    /// The local date and time now.
    LocalTime localNow() const;

    /// Reads "X,Y,W,H" (pixels) as given to --safe-area.
    static Result<Rect> parseSafeArea(std::string_view text);
    /// Reads "YYYY-MM-DDTHH:MM:SS" (a local date and time) as given to --clock.
    static Result<LocalTime> parseClock(std::string_view text);

    /// Set by the window build: makes the device vibrate.
    std::function<void()> vibrator;
    /// Set by the window build: hands an address to the system's handler.
    std::function<Status(const std::string&)> urlOpener;

private:
    Engine& engine_;
    DeviceSettings settings_;
    int vibrations_ = 0;
    std::vector<std::string> urls_;
};
