/*
 * Reads pirate descriptions and bands from XML and writes bands back. Each class lists its
 * elements once in Fields, and for PirateBand the reader and the writer walk that same list, so a
 * field added there is both saved and loaded.
 */
#include "fleets/PirateBand.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

template <class Io>
void PirateDesc::Fields(Io& io)
{
    io.Field("name", m_name, kRequired);
    io.Field("person_template", m_personTemplate, kRequired);
    io.Field("long_description", m_longDescription, kRequired);
    io.Field("ship_name", m_shipName, kRequired);
    io.Field("ship_template", m_shipTemplate, kRequired);
    io.Field("hull_override", m_hullOverride, kRequired);
    io.Field("follower_number", m_followerNumber);
    io.Field("follower_name", m_followerName);
    io.Field("follower_person_template", m_followerPersonTemplate);
    io.Field("follower_ship_name", m_followerShipName);
    io.Field("follower_ship_template", m_followerShipTemplate);
    // Marked required even for a band without followers, unlike the other follower entries.
    io.Field("follower_hull_override", m_followerHullOverride, kRequired);
    io.List("crime", m_crimes, kRequired);
    io.Field("sec_duration", m_secDuration, kRequired);
    io.Field("min_player_rank", m_minPlayerRank);
    io.Enum("death_story_flag", m_deathStoryFlag, EnumMap::StoryFlag);
}

void PirateDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

template <class Io>
void PirateBand::Fields(Io& io)
{
    // These element names are the save format and differ from the members' names; renaming one
    // would cut existing saves off from that field.
    io.Field("m_strPirateDesc", desc, kRequired);
    io.Mid("m_midLeader", leader, kRequired);
    io.MidList("m_vecAllShip", ships);
    io.Field("m_tmDepart", depart, kRequired);
}

void PirateBand::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement PirateBand::SaveXML(const std::string& name)
{
    return FieldWriter<PirateBand>::Save(*this, name);
}
