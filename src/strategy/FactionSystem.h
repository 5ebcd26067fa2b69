#pragma once
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "strategy/Faction.h"

class Mobile;

// Kinds of relation between two factions.
enum FactionRelation
{
    Relation_None = 0,
    Relation_Same = 1,
    Relation_Friendly = 2,
    Relation_Neutral = 3,
    Relation_Hostile = 4,
};

// Factions, relations and resources.
class FactionSystem : public XML, public Singleton<FactionSystem>
{
public:
    FactionSystem();
    ~FactionSystem() override;

    // Reads the faction records of faction.xml.
    void Init();
    void LoadXML(const XmlElement& element) override;

    // The record of a faction; null with an assertion when there is none.
    const Faction* GetFaction(int faction) const;
    // Neutral when a is the neutral faction, none when either is none, Same
    // for one faction; the factions keep no alliances yet, so any other pair
    // is hostile.
    int GetRelation(int a, int b) const;
    // The two objects' factions are hostile (never toward a neutral b).
    bool AreMobilesHostile(const Mobile* a, const Mobile* b) const;

    static constexpr int kFactionZid = 3;
    static constexpr int kFactionWild = 6;
    static constexpr int kFactionAlien = 7;
    static constexpr int kFactionNeutral = 8;

private:
    std::vector<Faction> m_factions;
};
