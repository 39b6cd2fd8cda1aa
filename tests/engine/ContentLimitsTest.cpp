// Content with limits: every kind of file is refused before it is read when it is too large,
// counts inside a file are bounded, and no file is read from outside the content folder.
#include "engine/media/AnimatorController.h"
#include "engine/media/SoundClip.h"
#include "engine/media/Sprite.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
struct ContentLimits : testing::Test {
    TempDir content;
    std::unique_ptr<Engine> e;
    std::vector<std::string> errors;
    void SetUp() override {
        EngineConfig cfg;
        cfg.contentRoot = content.path();
        e = makeEngine(cfg);
        e->log().onLine = [this](Log::Level l, const std::string& t) {
            if (l == Log::Level::Error) errors.push_back(t);
        };
    }
    // A file of `bytes` that starts with `head` and takes no room on disk (a sparse file).
    void huge(const std::string& rel, const std::string& head, uintmax_t bytes) {
        content.write(rel, head);
        std::filesystem::resize_file(content.path() / rel, bytes);
    }
    // Why loading fails, whatever the kind.
    std::string refusal(const std::string& kind, const std::string& name) {
        if (kind == "scene") {
            errors.clear();
            EXPECT_FALSE(e->scenes().loadNow(name));
            return errors.empty() ? "" : errors[0];
        }
        Result<std::shared_ptr<const Asset>> r = std::shared_ptr<const Asset>();
        if (kind == "sound") r = e->content().get(typeid(SoundClip), name);
        if (kind == "animation") r = e->content().get(typeid(AnimatorController), name);
        if (kind == "sprite") r = e->content().get(typeid(Sprite), name);
        EXPECT_FALSE(r) << kind << " " << name;
        return r ? "" : r.error();
    }
};

TEST_F(ContentLimits, FilesLargerThanTheirKindAllowsAreRefusedBeforeTheyAreRead) {
    constexpr uintmax_t k200MB = 200u << 20;
    // The length is spelled out because the text contains zero bytes; without it the string would
    // end at the first one.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x40\0\0\0\x40", 24);
    struct Case {
        const char* kind;
        const char* file;
        std::string head;
        const char* message;
    };
    // The JSON heads break off unfinished, so a parser that got to see them would complain of
    // something other than the size.
    for (const Case& c :
         {Case{"sound", "sounds/big.json", R"({"parts": [)", "is larger than 1 MB"},
          Case{"animation", "animations/big.json", R"({"states": {)", "is larger than 4 MB"},
          Case{"scene", "scenes/Big.json", R"({"objects": [)", "scenes/Big.json: is larger than 8 MB"},
          Case{"sprite", "sprites/big.png", png, "is larger than 32 MB"},
          Case{"sprite", "sprites/bigger.svg", "<svg width=\"64\" height=\"64\">", "is larger than 8 MB"}}) {
        huge(c.file, c.head, k200MB);
        // Content is asked for without folder or extension: sounds/big.json goes by the name big.
        std::string name = std::filesystem::path(c.file).stem().string();
        std::string why = refusal(c.kind, name);
        EXPECT_NE(why.find(c.message), std::string::npos) << c.file << ": " << why;
    }
}

TEST_F(ContentLimits, AnAnimationWithTooManyKeysIsRefused) {
    auto track = [](int keys) {
        std::string t = R"({"property": "position.x", "keys": [)";
        for (int i = 0; i < keys; ++i)
            t += (i ? "," : "") + ("[" + std::to_string(i) + ", 0]");
        return t + "]}";
    };
    content.write("animations/long.json",
                  R"({"states": {"A": {"duration": 1, "tracks": [)" + track(10001) + "]}}}");
    EXPECT_NE(refusal("animation", "long").find("tracks[0].keys: has more than 10000 keys"),
              std::string::npos);
    // Eleven states of 10000 keys make 110000. Each track sits exactly at its own limit and
    // passes, which leaves the total as the thing to refuse.
    std::string many = R"({"states": {)";
    for (int s = 0; s < 11; ++s)
        many += (s ? "," : "") +
                ("\"S" + std::to_string(s) + R"(": {"duration": 1, "tracks": [)" + track(10000) + "]}");
    content.write("animations/many.json", many + "}}");
    EXPECT_NE(refusal("animation", "many").find("states: have more than 100000 keys in all"),
              std::string::npos);
}

TEST_F(ContentLimits, FilesThatLeadOutsideTheContentFolderAreNotRead) {
    TempDir elsewhere;
    std::ofstream(elsewhere / "picture.svg") << "<svg width=\"64\" height=\"32\"></svg>";
    std::ofstream(elsewhere / "Scene.json") << R"({ "objects": [ { "name": "A" } ] })";
    std::filesystem::create_directories(content.path() / "sprites");
    std::filesystem::create_directories(content.path() / "scenes");
    std::filesystem::create_symlink(elsewhere / "picture.svg", content.path() / "sprites" / "linked.svg");
    std::filesystem::create_symlink(elsewhere / "Scene.json", content.path() / "scenes" / "Linked.json");
    EXPECT_NE(refusal("sprite", "linked").find("leads outside the content folder"), std::string::npos);
    EXPECT_NE(refusal("scene", "Linked").find("scenes/Linked.json: "), std::string::npos);
    EXPECT_NE(errors[0].find("leads outside the content folder"), std::string::npos) << errors[0];
    // A link that stays inside is only another name.
    content.sprite("real");
    std::filesystem::create_symlink(content.path() / "sprites" / "real.svg",
                                    content.path() / "sprites" / "alias.svg");
    auto alias = e->content().get<Sprite>("alias");
    ASSERT_TRUE(alias) << alias.error();
    EXPECT_EQ(alias.value()->width(), 64);
}
} // namespace
