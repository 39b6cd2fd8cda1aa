#include "pirate/PirateBehaviours.h"

#include "engine/scene/TypeDesc.h"
#include "pirate/Best_Time.h"
#include "pirate/BigWaveScript.h"
#include "pirate/CannonBallScript.h"
#include "pirate/Click_Position_Manager.h"
#include "pirate/DeathSounds.h"
#include "pirate/MineBubbles.h"
#include "pirate/ObjCollision.h"
#include "pirate/PanelPoints.h"
#include "pirate/Pause_Pirate.h"
#include "pirate/Pirate.h"
#include "pirate/Pirate_Sound_Delay.h"
#include "pirate/RandomWaves.h"
#include "pirate/SharkDoor.h"
#include "pirate/SharkInstatiation.h"
#include "pirate/Ship_Foam_Offset.h"
#include "pirate/Show_EndGame.h"
#include "pirate/SignLookShark.h"
#include "pirate/SpawnObjects.h"
#include "pirate/Start_Game.h"
#include "pirate/Survival_Hints.h"
#include "pirate/Timer.h"
#include "pirate/TokenScipt.h"
#include "pirate/Wall.h"

// Every behaviour of the pirate mode, and only here: a class missing from this list cannot be
// named in a scene file.
void registerPirateBehaviours(Registry& r) {
    // the start, the timer and the steering
    r.add<Click_Position_Manager>().add<Start_Game>().add<Timer>().add<Wall>().add<Survival_Hints>();
    r.add<Best_Time>();
    // the hazards
    r.add<SpawnObjects>().add<CannonBallScript>().add<ObjCollision>().add<MineBubbles>();
    // the sharks and their gates and signs; tokens and the big wave
    r.add<SharkInstatiation>().add<SharkDoor>().add<SignLookShark>().add<TokenScipt>().add<BigWaveScript>();
    // the pirate's hits and the end of a game
    r.add<Pirate>().add<DeathSounds>().add<Show_EndGame>().add<PanelPoints>().add<Pirate_Sound_Delay>();
    // the sea around it
    r.add<Ship_Foam_Offset>().add<RandomWaves>();
    // Its pause, with the score table in its paused form.
    r.add<Pause_Pirate>();
}
