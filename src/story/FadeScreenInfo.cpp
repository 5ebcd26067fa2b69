/*
 * Fills one loading screen hint from its XML element: LoadXML passes the object to FieldReader,
 * with Fields as the list of keys.
 */
#include "story/FadeScreenInfo.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"

template <class Io>
void FadeScreenInfo::Fields(Io& io)
{
    io.Field("text", m_text, kRequired);
    // From here on the keys are optional; the defaults are 0 and false, so a hint may give its
    // text alone.
    io.Enum("control", m_control, EnumMap::InputControl);
    io.Enum("control2", m_control2, EnumMap::InputControl);
    io.Field("min_rank", m_minRank);
    io.Enum("faction", m_faction, EnumMap::Faction);
    io.Field("keyboard_only", m_keyboardOnly);
    io.Field("joystick_only", m_joystickOnly);
    io.Field("only_if_in_ship", m_onlyIfInShip);
    io.Field("only_if_not_in_ship", m_onlyIfNotInShip);
    io.Field("only_if_alien_invasion_began", m_onlyIfAlienInvasionBegan);
}

void FadeScreenInfo::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
