#include "strategy/FactionSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

FactionSystem::FactionSystem() = default;

FactionSystem::~FactionSystem() = default;

void FactionSystem::Init()
{
    LogMsg("FactionSystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("faction.xml"), "factions");
}

int FactionSystem::GetRelation(int a, int b) const
{
    constexpr int kNeutralFaction = 8;
    if (a == kNeutralFaction)
        return RelationNeutral;
    if (a == 0 || b == 0)
        return RelationNone;
    return a == b ? RelationSame : RelationHostile;
}
