#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "strategy/Faction.h"
#include "strategy/FactionResources.h"

class Mobile;
class Scene;

// How a faction stands towards another; the names are EnumMap::FactionRelation.
enum FactionRelation
{
    Relation_None = 0,
    Relation_Same = 1,
    Relation_Friendly = 2,
    Relation_Neutral = 3,
    Relation_Hostile = 4,
};

// The faction records and the diplomatic state of the galaxy: alliances,
// targets, the times of the last invasion and fleet launch of each faction,
// the factions the player betrayed, the leaders of the computer-run factions
// and the player's own faction.
class FactionSystem : public XML, public SavedSystem, public Singleton<FactionSystem>
{
public:
    FactionSystem();
    ~FactionSystem() override;

    // Reads the faction records of faction.xml.
    void Init();
    void LoadFactions(const XmlElement& root);
    // The faction records of a "factions" element, as LoadFactions.
    void LoadXML(const XmlElement& element) override { LoadFactions(element); }

    // The record of a faction; null (with an assertion when asked) when none.
    const Faction* GetFaction(int faction, bool assertIfMissing = true) const;
    const Faction* GetMobileFaction(const Mobile* mobile, bool assertIfMissing) const;
    const std::vector<Faction>& GetFactions() const { return m_factions; }

    // Neutral when a is Neutral; none when either is none; Same for one
    // faction; Friendly when allied, or when both are allied to the player's
    // faction; otherwise Hostile.
    int GetRelation(int a, int b) const;
    // Hostile, but never toward a Neutral b.
    bool AreFactionsHostile(int a, int b) const;
    bool AreMobilesHostile(const Mobile* a, const Mobile* b) const;
    bool AreAllied(int a, int b) const;
    void AddAlliance(int a, int b);
    void RemoveAlliance(int a, int b);
    const std::vector<std::pair<int, int>>& GetAlliances() const { return m_alliances; }
    // Friendly makes peace between a and b: their missions and fleet attacks
    // against each other end (and the new friend's against the player's
    // allies), the pair is listed once, the peace dialog follows 3 s later
    // and the player earns the peace bringer's accomplishment. Hostile ends
    // their alliance; anything else asserts.
    void SetRelation(int relation, int a, int b);
    // The peace dialog's event, for the faction of the pair that is not the
    // player's.
    void QueuePeaceDialogEvent(int a, int b);
    // The dialog of the two factions' icons and the peace message, with its
    // music.
    void ShowPeaceDialog(int playerFaction, int otherFaction);
    // The text of that dialog for a window of that height.
    std::string GetPeaceDialogText(int playerFaction, int otherFaction, unsigned windowHeight) const;
    static constexpr size_t kMaxAlliances = 50;
    static constexpr float kPeaceDialogDelay = 3.0f;
    // The attacker killed the victim: when their sides were friends and the
    // attacker's side did most of the damage to the victim (its damage
    // record's top faction, which the damage system reads for us), their
    // alliance breaks; the player's side then stands as the victim's
    // betrayer, the victim's side drops its target and its leader tells the
    // player.
    void OnAttackOnAlly(const Mobile* attacker, const Mobile* victim, int topDamagerFaction);
    // The betrayed faction's leader speaks the betrayal message naming the
    // scene; nothing from a defeated faction.
    void ShowBetrayalMessage(int faction, const Scene* scene);
    // Whether every undefeated main faction but the player's is his ally
    // (always, while he has no faction).
    bool AreAllFactionsFriendlyToPlayer() const;
    // How hostile a is toward b, sized by b's stations and colonies, more
    // after the player betrayed b or a recent battle between them.
    int GetHostility(int a, int b) const;
    // How much a fears b: b's stations and colonies less a's.
    int GetFear(int a, int b) const;

    // The faction f targets; 0 when none.
    int GetFactionTarget(int f) const;
    void SetFactionTarget(int f, int target) { m_targets[f] = target; }
    void ClearFactionTarget(int f) { m_targets.erase(f); }
    // The game time of f's last planet invasion or fleet launch; -1 when none.
    void RecordPlanetInvasion(int f);
    void RecordFleetLaunch(int f);
    float GetLastPlanetInvasionTime(int f) const;
    float GetLastFleetLaunchTime(int f) const;

    bool IsPlayerBetrayedFaction(int f) const { return m_playerBetrayedFactions.count(f) != 0; }
    void SetPlayerBetrayedFaction(int f, bool betrayed);
    // The leader of a computer-run faction; 0 when none.
    MID GetFactionLeader(int f) const;
    void SetFactionLeader(int f, MID leader) { m_factionLeaders[f] = leader; }
    // The player person's faction, kept once known; 0 before there is a player.
    int GetPlayerFaction() const;
    int GetNumPlayerFactionTroopsCreated() const { return m_numPlayerFactionTroopsCreated; }
    void AddPlayerFactionTroopCreated() { ++m_numPlayerFactionTroopsCreated; }

    // The economic record of a faction; null (with an assertion) when the
    // saved game holds none.
    FactionResources* GetFactionResources(int f);
    std::vector<FactionResources>& GetAllFactionResources() { return m_resources; }
    // The name the faction's next new station receives: its station names
    // in turn. Empty (with an assertion) without the faction or its record.
    std::string NextUniqueStationName(int f);

    // Pictures and labels of a faction.
    static std::string GetFactionIcon(int f);
    static std::string GetFactionLogoMesh(int f);
    static std::string GetFactionCode(int f);

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    template <class Io>
    void Fields(Io& io);

    static constexpr int kFactionZid = Faction_Zid;
    static constexpr int kFactionWild = Faction_Wild;
    static constexpr int kFactionAlien = Faction_Alien;
    static constexpr int kFactionNeutral = Faction_Neutral;

private:
    // Stations and colonies of a faction.
    static int CountHoldings(int f);

    std::vector<Faction> m_factions;
    std::map<int, float> m_planetInvasionTimes;
    std::map<int, float> m_fleetLaunchTimes;
    std::vector<FactionResources> m_resources;
    int m_numPlayerFactionTroopsCreated = 0;
    std::vector<std::pair<int, int>> m_alliances;
    std::map<int, int> m_targets;
    std::set<int> m_playerBetrayedFactions;
    std::map<int, MID> m_factionLeaders;
    mutable int m_playerFactionCached = 0;
};
