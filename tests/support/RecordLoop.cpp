// A helper for the leaderboard's kill test: opens the store in the folder it is given and records
// one result a frame through the real frame loop until it is killed; it says "ready" on standard
// output once the first result is in the file. Each result beats the table's best by one second, so every
// record moves every entry down a rank and rewrites all 150 keys; a name and a stamp that follow from the
// score let the test tell a whole table from a mix of two.
#include "engine/host/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "scores/LeaderBoard.h"
#include "support/RecordLoopNames.h"

#include <cstdio>
#include <filesystem>

namespace {
struct Recording : Behaviour {
    void update() override {
        int next = LeaderBoard::GetEntry(scene().prefs(), 0).score + 1;
        LeaderBoard::Record(scene().prefs(), recordLoopName(next), next, recordLoopStamp(next));
    }
};
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_loop DATA_DIR\n");
        return 2;
    }
    Engine e;
    e.log().toStderr = false;
    if (!e.prefs().open(std::filesystem::path(argv[1]) / "prefs.sqlite3", &e.log())) return 1;
    e.scenes().add("Loop", [](Scene& s) { s.createObject("Recorder")->addComponent<Recording>(); });
    e.scenes().loadNow("Loop");
    e.frame(); // the first result is in the file
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        e.frame();
}
