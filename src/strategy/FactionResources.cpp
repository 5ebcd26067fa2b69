/*
 * Keeps one faction's resource stock, build counts and place in its list of station names, and
 * saves and loads them as XML. Sums saturate first and are brought into range afterwards, so
 * adding cannot overflow an int. Moving the name index on needs FactionSystem, which knows how
 * many names the faction has.
 */
#include "strategy/FactionResources.h"

#include "core/Numbers.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "strategy/FactionSystem.h"

template <class Io>
void FactionResources::Fields(Io& io)
{
    io.Enum("name", m_faction, EnumMap::Faction, kRequired);
    io.Field("resources", m_resources, Within({0, kMaxResources}, kRequired));
    io.Field("built_troops", m_builtTroops, AsCount(kRequired));
    io.Field("built_ships", m_builtShips, AsCount(kRequired));
    io.Field("built_battleships", m_builtBattleships, AsCount(kRequired));
    io.Field("built_stations", m_builtStations, AsCount(kRequired));
    io.Field("built_buildings", m_builtBuildings, AsCount(kRequired));
    io.Field("built_turrets", m_builtTurrets, AsCount(kRequired));
    io.Field("built_fliers", m_builtFliers, AsCount(kRequired));
    io.Field("built_mechs", m_builtMechs, AsCount(kRequired));
    io.Field("next_unique_name_index", m_nextUniqueNameIndex, AsCount(kRequired));
}

void FactionResources::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement FactionResources::SaveXML(const std::string& name)
{
    return FieldWriter<FactionResources>::Save(*this, name);
}

void FactionResources::AddResources(int amount)
{
    m_resources = AddSaturated(m_resources, amount);
    // From a stock of 30 a cost of 50 gives -20, which asserts and becomes 0; from 9990 a gain of
    // 50 gives 10040, which is cut to 9999 without an assert.
    if (m_resources < 0)
    {
        GAME_ASSERT_FAIL();
        m_resources = 0;
    }
    if (m_resources > kMaxResources)
        m_resources = kMaxResources;
}

void FactionResources::AdvanceUniqueNameIndex()
{
    // A saved index may stand at the largest int.
    m_nextUniqueNameIndex = AddSaturated(m_nextUniqueNameIndex, 1);
    const FactionSystem* factions = FactionSystem::Get();
    const Faction* faction = factions->GetFaction(m_faction);
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // With 3 names the index runs 0, 1, 2, and 3 turns back to 0. The >= also brings back a saved
    // index far beyond the list.
    if (m_nextUniqueNameIndex >= faction->GetUniqueNameCount())
        m_nextUniqueNameIndex = 0;
}
