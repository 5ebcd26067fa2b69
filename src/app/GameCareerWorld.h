#pragma once
#include "missions/CareerWorld.h"

// The factions, the player and the systems a promotion reaches, as the
// career rules see them.
class GameCareerWorld : public CareerWorld
{
public:
    // Makes the game's career world the current one, once.
    static void Install();

    const std::vector<RankEntry>* GetRankTable(int faction) const override;
    int GetPlayerFaction() const override;
    int GetPlayerShipKills() const override;
    MID GetStartStationMID() const override;
    void UpdateMaxHealth(Mobile* person) override;
    bool GetHealth(const Mobile* mobile, float& health, float& maxHealth) const override;
    int GetUnitsRanked() const override;
    void AddUnitRanked() override;
    void AddGameTimeEvent(int type, float delay) override;
    void UpgradeFactionUnits() override;
    bool GivePlayerHisShip() override;
    void HandFactionToPlayer() override;
    std::string GetMobileName(const Mobile* mobile) const override;
    bool IsPlayer(const Mobile* mobile) const override;
    MissionData* GetMissionData(Mobile* mobile) const override;
    int GetUnitKind(const Mobile* mobile) const override;
    void TellSceneScriptOfStoryFlag(Mobile* person, int flag) override;
    const MissionData* GetPlayerPersonMissionData() const override;
    bool HasPlayerChosenSun() const override;
    bool IsHoloChallengeUnderWay() const override;
};
