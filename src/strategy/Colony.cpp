/*
 * Keeps the books of one settlement in two forms: lists with the MIDs of objects in the landscape,
 * and a reserve of units held as numbers. The counts add the two together, and HasBuilding asks
 * the reserve before it searches the landscape. The list methods change nothing but the MIDs, so
 * whoever calls them must create or delete the objects and claim or release their spots.
 */
#include "strategy/Colony.h"

#include <algorithm>
#include <utility>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/Numbers.h"
#include "world/UniverseSystem.h"
#include "objects/Building.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Landscape.h"

IdAllocator Colony::s_ids("colony_id_allocator");

// Takes an id at once, even if the colony is then thrown away. The founding time stays -1 until
// the caller sets it.
Colony::Colony(MID planet, int faction, const std::string& planetName)
    : m_id(s_ids.Take()), m_faction(faction), m_planetMID(planet), m_planetName(planetName)
{
}

template <class Io>
void Colony::Fields(Io& io)
{
    io.Field("colony_id", m_id, AsId(kRequired));
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    io.Mid("planet_mid", m_planetMID, kRequired);
    io.Field("planet_name", m_planetName, kRequired);
    io.MidList("building_mid", m_buildings, Omit(std::vector<MID>()));
    io.Field("time_last_building_destroyed", m_timeLastBuildingDestroyed, Omit(-1.0f));
    io.MidList("turret_mid", m_turrets, Omit(std::vector<MID>()));
    io.MidList("troop_mid", m_troops, Omit(std::vector<MID>()));
    io.MidList("flier_mid", m_fliers, Omit(std::vector<MID>()));
    io.Field("time_last_spawn_flier", m_timeLastSpawnFlier, Omit(-1.0f));
    io.MidList("mech_mid", m_mechs, Omit(std::vector<MID>()));
    if constexpr (Io::kReading)
        m_reserves.ReadChild("reserves", io.Element());
    else if constexpr (Io::kWriting)
        m_reserves.WriteChild(io.Element());
    io.Field("time_colonized", m_timeColonized, kRequired);
    io.Field("auto_build", m_autoBuild, Omit(false));
    io.Field("m_nPseudoRandomIntCounter", m_pseudoRandomIntCounter, Omit(0));
}

void Colony::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement Colony::SaveXML(const std::string& name)
{
    return FieldWriter<Colony>::Save(*this, name);
}

void Colony::AddTo(std::vector<MID>& list, MID mid)
{
    if (std::find(list.begin(), list.end(), mid) != list.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    list.push_back(mid);
}

void Colony::RemoveFrom(std::vector<MID>& list, MID mid)
{
    const auto found = std::find(list.begin(), list.end(), mid);
    if (found == list.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Erasing in place, not swapping with the last entry, keeps the others in the order they came.
    list.erase(found);
}

// Without reserves this counts only what stands in the landscape. With them, 3 buildings in the
// list and 2 in the reserve give 5.
int Colony::CountBuildings(bool withReserves) const
{
    return AddSaturated(static_cast<int>(m_buildings.size()), withReserves ? m_reserves.GetNumBuildings() : 0);
}

int Colony::CountTurrets(bool withReserves) const
{
    return AddSaturated(static_cast<int>(m_turrets.size()), withReserves ? m_reserves.GetNumTurrets() : 0);
}

int Colony::CountTroops(bool withReserves) const
{
    return AddSaturated(static_cast<int>(m_troops.size()), withReserves ? m_reserves.GetNumTroops() : 0);
}

int Colony::CountFliers(bool withReserves) const
{
    return AddSaturated(static_cast<int>(m_fliers.size()), withReserves ? m_reserves.GetNumFliers() : 0);
}

int Colony::CountMechs(bool withReserves) const
{
    return AddSaturated(static_cast<int>(m_mechs.size()), withReserves ? m_reserves.GetNumMechs() : 0);
}

float Colony::GetIncomeRate() const
{
    // Asked first, so a refinery without an extractor earns nothing.
    if (!HasBuilding(Building_Extractor))
        return 0.0f;
    return HasBuilding(Building_Refinery) ? 1.0f : 0.5f;
}

bool Colony::HasBuilding(int buildingType) const
{
    const FactionSystem* factions = FactionSystem::Get();
    const Faction* faction = factions->GetFaction(m_faction, false);
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The reserve knows its units only by template name, so the type is translated through the
    // faction; standing buildings are asked for their type directly.
    const std::string& templateName = faction->GetBuildingTemplate(buildingType);
    if (m_reserves.FindUnit(MobileType_Building, templateName))
        return true;
    // Reached only when the reserve has no such building, so a match there needs no landscape.
    const Landscape* landscape = UniverseSystem::Get()->GetLandscape(m_planetName, true);
    if (!landscape)
    {
        GAME_ASSERT_FAIL();
        LogErr("Colony: no landscape " + m_planetName + " to look for buildings in", 2);
        return false;
    }
    for (MID mid : m_buildings)
    {
        const Mobile* mobile = landscape->GetMobile(mid);
        if (!mobile || !mobile->IsMobileType(MobileType_Building))
        {
            // A MID that leads to no building is reported and passed over, so it cannot hide a
            // matching building later in the list.
            GAME_ASSERT_FAIL();
            continue;
        }
        if (mobile->AsBuilding()->GetBuildingType() == buildingType)
            return true;
    }
    return false;
}
