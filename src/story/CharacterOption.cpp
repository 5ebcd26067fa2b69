/*
 * Fills a CharacterOption from its XML element by way of one field list. LoadXML hands the object
 * to FieldReader, which works through Fields, where each entry ties an element name to a member.
 * Faction and scene kind go through EnumMap tables and end up as ints.
 */
#include "story/CharacterOption.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"

// The body stands in this source file, so LoadXML below can instantiate it, but other source files
// cannot do so from the header alone.
template <class Io>
void CharacterOption::Fields(Io& io)
{
    io.Field("name", m_name, kRequired);
    io.Field("ship_name", m_shipName, kRequired);
    io.Field("person_template", m_personTemplate, kRequired);
    io.Field("camera_position", m_cameraPosition, kRequired);
    io.Field("camera_target", m_cameraTarget, kRequired);
    io.Field("ambient_light", m_ambientLight, kRequired);
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    io.Field("cred", m_cred, kRequired);
    io.Field("armor_ranking", m_armorRanking, kRequired);
    io.Field("damage_ranking", m_damageRanking, kRequired);
    io.Field("speed_ranking", m_speedRanking, kRequired);
    io.Field("special_ranking", m_specialRanking, kRequired);
    io.Field("armor_ranking_tooltip", m_armorRankingTooltip, kRequired);
    io.Field("damage_ranking_tooltip", m_damageRankingTooltip, kRequired);
    io.Field("speed_ranking_tooltip", m_speedRankingTooltip, kRequired);
    io.Field("special_ranking_tooltip", m_specialRankingTooltip, kRequired);
    io.List("char_gen_weapon", m_charGenWeapons, kRequired);
    io.List("char_gen_skill", m_charGenSkills, kRequired);
    io.Field("start_scene", m_startScene, kRequired);
    // From here on nothing is marked kRequired. A fresh option starts with kind 0, zero position,
    // identity orientation, empty names and unlocked.
    io.Enum("start_scenetype", m_startSceneType, EnumMap::SceneKind);
    io.Field("start_position", m_startPosition);
    io.Field("start_orientation", m_startOrientation);
    io.Field("start_location", m_startLocation);
    io.Field("start_camera_sequence", m_startCameraSequence);
    io.Field("locked", m_locked);
}

void CharacterOption::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
