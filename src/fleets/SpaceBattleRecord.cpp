/*
 * Moves a battle record to and from XML. LoadXML and SaveXML both end in Fields, so one list of
 * names, order and defaults serves reading and writing; a field added there is handled in both
 * directions.
 */
#include "fleets/SpaceBattleRecord.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

// The operations that read the ships, their places and the stations in the
// box are with the fleet system's battle step (fleets/FleetSystem.cpp), which
// knows ships and scenes.

SpaceBattleRecord::SpaceBattleRecord() = default;

template <class Io>
void SpaceBattleRecord::Fields(Io& io)
{
    io.Field("m_strBattleStellar", m_stellar, kRequired);
    // A box that is not finite has no usable corners, so zero stands in for both. Reading that
    // back gives a finite, zero-sized box at the origin, not an empty one.
    Ogre::Vector3 low = m_bounds.isFinite() ? m_bounds.getMinimum() : Ogre::Vector3::ZERO;
    Ogre::Vector3 high = m_bounds.isFinite() ? m_bounds.getMaximum() : Ogre::Vector3::ZERO;
    io.Field("m_aabBattleBounds_min", low, kRequired);
    io.Field("m_aabBattleBounds_max", high, kRequired);
    if constexpr (Io::kReading)
        m_bounds.setExtents(low, high);
    // The box is rebuilt above only when reading, once both corners are in, because setExtents
    // takes them together and expects low not to exceed high on each axis.
    io.Field("m_tmBattleBegan", m_timeBegan, kRequired);
    io.Field("m_tmLastReportedKill", m_timeLastKill, kRequired);
    io.Enum("m_eFaction1", m_faction1, EnumMap::Faction, kRequired);
    io.Field("m_strHomeBaseName1", m_homeBaseName1, kRequired);
    io.EnumList("m_listDestroyed1", m_destroyed1, EnumMap::UnitKind);
    io.Enum("m_eFaction2", m_faction2, EnumMap::Faction, kRequired);
    io.Field("m_strHomeBaseName2", m_homeBaseName2, kRequired);
    io.EnumList("m_listDestroyed2", m_destroyed2, EnumMap::UnitKind);
    // A battle need not have a station, so these three fields have defaults instead of being
    // required.
    io.Mid("m_midDefendedStation", m_defendedStation, Omit(MID(0)));
    io.Enum("m_eDefendedStationFaction", m_defendedStationFaction, EnumMap::Faction, Omit(0));
    io.Field("m_strDefendedStationOrbitPlanet", m_defendedStationOrbitPlanet, Omit(std::string()));
    io.Field("m_nPlayerKills", m_playerKills, kRequired);
}

void SpaceBattleRecord::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement SpaceBattleRecord::SaveXML(const std::string& name)
{
    return FieldWriter<SpaceBattleRecord>::Save(*this, name, nullptr);
}
