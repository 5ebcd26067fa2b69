#pragma once
#include "strategy/CommandWorld.h"

// The universe, the scenes and the screens as the faction commands see them.
class GameCommandWorld : public CommandWorld
{
public:
    // Makes the game's command world the current one, once.
    static void Install();

    bool FindObject(MID mid, std::string& name, int& faction) const override;
    bool IsInStellar(const Mobile* mobile) const override;
    std::string GetGalaxy(const Mobile* mobile) const override;
    bool IsInCurrentScene(const Mobile* mobile) const override;
    float GetPlanetSize(const Mobile* planet) const override;
    bool IsShipWithin(const Ogre::Vector3& position, float radius) const override;

    Station* CreateStationScene(const std::string& descriptor, const std::string& name) override;
    StationPlan FindStationPlan(const std::string& descriptor) const override;
    void DiscardStation(Station* station, Ship* ship) override;
    void EnterScene(Mobile* mobile, Scene* scene, const Ogre::Vector3& position) override;
    void EnterMobile(Mobile* vehicle, Mobile* inside) override;
    bool IsSceneCurrent(const Scene* scene) const override;

    void RefreshGalaxyMap() override;
    void RefreshCommandResources() override;
};
