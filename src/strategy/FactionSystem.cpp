#include "strategy/FactionSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/Mobile.h"

FactionSystem::FactionSystem() = default;

FactionSystem::~FactionSystem() = default;

void FactionSystem::Init()
{
    LogMsg("FactionSystem::Init", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("faction.xml"), "factions"));
}

void FactionSystem::LoadXML(const XmlElement& e)
{
    ReadValueObjectVector(e, "faction", m_factions);
}

const Faction* FactionSystem::GetFaction(int faction) const
{
    for (const Faction& record : m_factions)
        if (record.GetId() == faction)
            return &record;
    GAME_ASSERT_FAIL();
    return nullptr;
}

int FactionSystem::GetRelation(int a, int b) const
{
    if (a == kFactionNeutral)
        return Relation_Neutral;
    if (a == 0 || b == 0)
        return Relation_None;
    if (a == b)
        return Relation_Same;
    return Relation_Hostile;
}

bool FactionSystem::AreMobilesHostile(const Mobile* a, const Mobile* b) const
{
    if (!a || !b)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (b->GetFaction() == kFactionNeutral)
        return false;
    return GetRelation(a->GetFaction(), b->GetFaction()) == Relation_Hostile;
}
