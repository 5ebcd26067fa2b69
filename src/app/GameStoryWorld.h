#pragma once
#include "story/StoryWorld.h"

// The factories, the universe, the stations and the camera, as the story's
// rules see them.
class GameStoryWorld : public StoryWorld
{
public:
    // Makes the game's story world the current one, once.
    static void Install();

    Wormhole* MakeWormhole(const std::string& templateName) override;
    Person* MakePerson(const std::string& templateName, const std::string& name, int variant) override;
    Mobile* MakeDevice(const std::string& templateName, const std::string& name) override;
    std::string GetNearestPlanetName(Stellar* stellar, const Ogre::Vector3& position) const override;
    void StrengthenPerson(Person* person, float damageFactor, float healthFactor) override;
    bool GetStationShipOfPerson(MID person, MID& stationShip) const override;
    MID GetEnteredWormhole(const Mobile* ship) const override;
    int GetTunnelStability(Scene* scene) const override;
    void StillSceneObjects(Scene* scene, MID except) override;
    float GetEffectDuration(const std::string& effect) const override;
    bool ShowBlackAndWhite() override;
};
