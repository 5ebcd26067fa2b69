/*
 * Fills one dream's settings from its XML element: LoadXML passes the object to FieldReader, and
 * the Fields template pairs each key with its member.
 */
#include "story/DreamSequenceDesc.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"

template <class Io>
void DreamSequenceDesc::Fields(Io& io)
{
    io.Field("planet", m_planet, kRequired);
    io.Field("duration", m_duration, kRequired);
    io.Field("start_position", m_startPosition, kRequired);
    io.Field("start_rotation", m_startRotation, kRequired);
    io.Field("creature", m_creature, kRequired);
    io.Field("creature_dam_mult", m_creatureDamageMult, kRequired);
    io.Field("creature_health_mult", m_creatureHealthMult, kRequired);
    io.Field("intro_text", m_introText, kRequired);
    io.Field("exit_text", m_exitText, kRequired);
    // These two keys may be left out, as they lack kRequired; the pause then stays at its default
    // of 0.
    io.Field("exit_sound", m_exitSound);
    io.Field("sec_exit_fade_out_pause", m_exitFadeOutPause);
    io.Enum("begin_story_flag", m_beginStoryFlag, EnumMap::StoryFlag, kRequired);
}

void DreamSequenceDesc::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
