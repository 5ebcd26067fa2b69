#pragma once
#include <cstdint>
#include <vector>

#include "strategy/StrategyWorld.h"

class Landscape;

// The story, the object factories, the units' actions and the screens, as
// the strategy rules see them.
class GameStrategyWorld : public StrategyWorld
{
public:
    // Makes the game's strategy world the current one, once.
    static void Install();

    Mobile* GetMobile(MID mid) const override;
    Mobile* GetPlayerMobile() const override;
    Landscape* GetLandscape(const std::string& name) const override;
    int CountStationsOfFaction(int faction) const override;
    void GetPlanetsAndStationShips(std::vector<Mobile*>& planets, std::vector<Mobile*>& stations) const override;
    bool IsStationShip(const Mobile* mobile) const override;
    std::string GetStellarName(const Mobile* mobile) const override;
    bool IsInScene(const Mobile* mobile) const override;
    PlanetSite GetPlanetSite(const Mobile* planet) const override;
    void GetPlanetEntries(const std::vector<Mobile*>& planets, std::vector<PlanetEntry>& entries) const override;
    MID GetStationOrbitPlanet(const Mobile* stationShip) const override;
    bool HasStationAtPlanet(MID planet) const override;
    MID GetStartStation() const override;
    void QueueFactionDefeatedEvent(int faction, float delay) override;
    void QueuePeaceDialogEvent(int faction, float delay) override;
    bool IsDreamSequenceActive() const override;
    bool IsPlayerOnNonResourcePlanet() const override;
    int GetPlanetDifficulty() const override;
    int GetSpaceDifficulty() const override;

    Mobile* InstantiateColonyUnit(int kind, const std::string& templateName, const std::string& name) override;
    void SetColonyId(Mobile* unit, int colonyId) override;
    float GetOffsetFromGround(const Mobile* unit) const override;
    bool IsMechTemplate(const std::string& templateName) const override;
    MID GetPilotedShip(const Mobile* person) const override;
    bool IsTroop(const Mobile* person) const override;
    bool IsMech(const Mobile* person) const override;
    bool IsBuildingNear(Scene* scene, const Ogre::Vector3& position, float radius) const override;
    bool IsEnemyNear(Mobile* unit, float radius) const override;
    void PrepareColonyTroop(Mobile* person, int rank) override;
    void PowerDown(Mobile* unit) override;
    void PowerUp(Mobile* unit) override;
    bool IsPoweredDown(const Mobile* unit) const override;

    void ShowOK(const std::string& text, const std::string& colour) override;
    std::string GetImageName(const std::string& name) const override;
    std::string GetSceneDisplayName(const Scene* scene) const override;

private:
    // The registered planets and ships in MID order, as of the registry
    // version they were listed at (kept while the registry is unchanged:
    // a faction's turn asks for them several times).
    void ListRegistry() const;
    mutable uint64_t m_listedVersion = 0;
    mutable bool m_listed = false;
    mutable std::vector<Mobile*> m_planets;
    mutable std::vector<Mobile*> m_ships;

    // The landscape each planet of the last planet walk stands for (null for
    // none), found by name once and kept while the registry, the walk's
    // planets and the universe's landscapes are unchanged (the names and
    // MIDs of registered planets and the names of landscapes never change).
    // A planet whose name has a wildcard is matched afresh each time.
    struct PlanetLandscape
    {
        const Landscape* landscape = nullptr;
        // What never changes while the object is registered: whether it is
        // a planet and its MID.
        MID mid = 0;
        bool isPlanet = false;
        bool wildcard = false;
    };
    void FindPlanetLandscapes(const std::vector<Mobile*>& planets) const;
    mutable uint64_t m_foundVersion = 0;
    mutable bool m_found = false;
    mutable std::vector<const Mobile*> m_foundPlanets;
    mutable std::vector<const Landscape*> m_foundAmong;
    mutable std::vector<PlanetLandscape> m_planetLandscapes;
};
