/*
 * Fills an unstable wormhole's description from its XML element: one list of fields ties each XML
 * name to a member, and loading hands the object and the element to the field reader.
 */
#include "story/UnstableWormholeDesc.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"

// The body stands in this source file, so an Io type used from another file needs an explicit
// instantiation here to link.
template <class Io>
void UnstableWormholeDesc::Fields(Io& io)
{
    io.Field("reveal_at_rank_points", m_revealAtRankPoints, kRequired);
    // Alone in this list it is not passed kRequired.
    io.EnumList("required_story_flag", m_requiredStoryFlags, EnumMap::StoryFlag);
    io.Field("wormhole_start_stellar", m_startStellar, kRequired);
    io.Field("wormhole_start_position", m_startPosition, kRequired);
    io.Field("wormhole_end_stellar", m_endStellar, kRequired);
    io.Field("wormhole_end_position", m_endPosition, kRequired);
    io.Field("dream_sequence", m_dreamSequence, kRequired);
    // Flags go through EnumMap::StoryFlag, so a new flag must be known there too.
    io.Enum("unlock_dream_sequence_flag", m_unlockDreamSequenceFlag, EnumMap::StoryFlag, kRequired);
    io.Enum("dream_sequence_begin_flag", m_dreamSequenceBeginFlag, EnumMap::StoryFlag, kRequired);
    io.Enum("upload_energy_reading_flag", m_uploadEnergyReadingFlag, EnumMap::StoryFlag, kRequired);
    io.Enum("unlock_wormhole_flag", m_unlockWormholeFlag, EnumMap::StoryFlag, kRequired);
    io.Enum("acquire_rune_flag", m_acquireRuneFlag, EnumMap::StoryFlag, kRequired);
    io.Enum("solve_mission_flag", m_solveMissionFlag, EnumMap::StoryFlag, kRequired);
    io.MidList("beacon_reveal_mid", m_beaconRevealMIDs, kRequired);
}

void UnstableWormholeDesc::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
