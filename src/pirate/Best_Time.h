#pragma once
// The best time of the table in sight while a pirate game runs: small, beside the timer
// ("Best 0268"). The moment the timer shows more than that, the plate says so once: the
// flourish object comes up (its own animation puts it away) and this object's sound plays.
// Only the table's best is read, at the start of the scene; nothing is stored. With an empty
// table (best 0) there is nothing to beat and the label stays hidden.
#include "engine/scene/Behaviour.h"

class Text;
class Timer;

class Best_Time : public Behaviour {
public:
    Ref<Timer> timer;         ///< the survival timer
    Ref<GameObject> plate;    ///< the small plate beside the timer; hidden while there is no best
    Ref<Text> label;          ///< on the plate: "Best 0268"
    Ref<GameObject> flourish; ///< shown once when the best time is passed

    void start() override;
    void update() override;

    static void describe(Describe<Best_Time>& d);

private:
    int best_ = 0;
    bool passed_ = false;
};
