#include "copters/CoptersBehaviours.h"

#include "copters/Bullet_Action.h"
#include "copters/Bullet_Instance.h"
#include "copters/Computer_Opponent.h"
#include "copters/Delete_Copters_Score.h"
#include "copters/DestroyShieldAudio.h"
#include "copters/Health.h"
#include "copters/Instance_Mobs.h"
#include "copters/Load_Slow_Things.h"
#include "copters/Mirror_Flight.h"
#include "copters/Pause.h"
#include "copters/Pirate_Hit.h"
#include "copters/Player.h"
#include "copters/Players_Choice.h"
#include "copters/Points_Panel_Anim.h"
#include "copters/PowerUp.h"
#include "copters/PowerUp_Spawner.h"
#include "copters/RuvoTasiRandomAnim.h"
#include "copters/Score.h"
#include "copters/SetDifficult.h"
#include "copters/Shield.h"
#include "copters/Shot_Action.h"
#include "copters/ShowCoptersDifficult.h"
#include "copters/Win_Screen_Script.h"
#include "copters/Win_Script.h"
#include "copters/finish_Reloading.h"
#include "engine/scene/TypeDesc.h"

void registerCoptersBehaviours(Registry& r) {
    // The sky: projectiles, mobs, the heroes' figure in the menus.
    r.add<Bullet_Action>().add<Instance_Mobs>().add<Pirate_Hit>().add<RuvoTasiRandomAnim>();
    r.add<Mirror_Flight>();
    // Match setup and the win tally.
    r.add<ShowCoptersDifficult>().add<SetDifficult>().add<Delete_Copters_Score>().add<Score>();
    r.add<Win_Screen_Script>().add<Win_Script>().add<Points_Panel_Anim>();
    // Aiming, firing and reloading.
    r.add<Shot_Action>().add<Bullet_Instance>().add<finish_Reloading>();
    // Health and the end of a match.
    r.add<Player>().add<Health>();
    // Its pause, with the win screen as backdrop.
    r.add<Pause>().add<Load_Slow_Things>();
    // Power-ups and shields.
    r.add<PowerUp_Spawner>().add<PowerUp>().add<Shield>().add<DestroyShieldAudio>();
    // One player: the computer flies Tasi.
    r.add<Computer_Opponent>().add<Players_Choice>();
}
