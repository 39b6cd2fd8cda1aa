#pragma once
// Loads a scene behind the loading screen, at most once per instance: the loading bar (an image
// on the loading screen's third child) fills with the load's progress, and the new scene is let
// in the frame the bar is full.
#include "engine/scene/Behaviour.h"

#include <string>

class LoadSceneScript : public Behaviour {
public:
    Ref<GameObject> loadingScreen; ///< inactive until a load starts; its third child is the bar
    Ref<GameObject> filler;        ///< the bar, found when a load starts
    Ref<GameObject> ad;            ///< the object with the advertisement behaviour
    int oneTime = 0;               ///< 1 once this instance has started a load

    void awake() override;
    /// In the play menu, the advertisement pacing check.
    void start() override;
    /// Starts loading `scene` unless this instance already started a load.
    void LoadScene(std::string scene);

    static void describe(Describe<LoadSceneScript>& d);

private:
    Routine loading(std::string scene);
};
