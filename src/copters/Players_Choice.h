#pragma once
// The level panel's choice of one player against the computer or two players on one screen,
// kept in the preference store as "Players" (1 or 2; absent reads as 2). A tap switches it with
// the click sound; the picture shows one copter or two, and the panel's line under the title
// says what the choice means. The duel reads it when it starts (Computer_Opponent).
#include "engine/scene/Behaviour.h"

#include <memory>
#include <string>

class Image;
class Sprite;
class Text;

class Players_Choice : public Behaviour {
public:
    Ref<Image> icon;                          ///< shows the choice
    std::shared_ptr<const Sprite> onePlayer;  ///< picture for one player
    std::shared_ptr<const Sprite> twoPlayers; ///< picture for two players
    Ref<Text> line;                           ///< the panel's line that explains the choice
    std::string onePlayerLine;                ///< its text for one player
    std::string twoPlayersLine;               ///< its text for two players

    void start() override;
    /// What a tap on the control does: one player becomes two and two become one.
    void togglePlayers();

    static void describe(Describe<Players_Choice>& d);

private:
    void show();
};
