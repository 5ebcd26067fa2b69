/*
 * Ties an event's XML form to its members in both directions: LoadXML and SaveXML go through the
 * one Fields template, so reading and writing share a single key list. The keys common to all
 * kinds come first, then a switch on the kind adds its own. The name tables link the enum values
 * to their text, with the value as the index.
 */
#include "story/EventDesc.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "story/StoryCamSystem.h"
#include "strategy/CommandSystem.h"

// The order must follow EventType: "Dialog" stands at index 4, the value of EventType_Dialog.
// EventSystem also indexes this table directly, so a name inserted in the middle shifts those
// after it.
const char* const EventTypeName[] = {"none",
                                     "UnlockMission",
                                     "EnableStrategySystem",
                                     "ReplenishPlayerTroops",
                                     "Dialog",
                                     "RuneDialog",
                                     "PingPlayerShip",
                                     "StoryCamSequence",
                                     "Promotion",
                                     "FactionDefeated",
                                     "SoundEffect",
                                     "EngageJumpHint",
                                     "DockHint",
                                     "AbandonedTutorialCredTransfer",
                                     "EnergyFluctuation",
                                     "DeathTaunt",
                                     "CartographerBadFeeling",
                                     "AlienInvasion",
                                     "RevealPyroclast",
                                     "UngateFleetLaunch",
                                     "PathToAlienStellar",
                                     "FinishedDemo",
                                     "NewTech",
                                     "UnlockComAccess",
                                     "UnlockComAccessDialog",
                                     "DisplayFactionPeaceDialog",
                                     ""};

const char* const EventTriggerName[] = {"none",
                                        "FinishedCombatTutorial",
                                        "FinishedSpaceTutorial",
                                        "FinishedMission",
                                        "AchievedRank",
                                        "RankPoints",
                                        "GameTime",
                                        ""};

template <class Io>
void EventDesc::Fields(Io& io)
{
    // The type has to come first: when loading, the switch below picks the kind's keys by the
    // value read here.
    io.Enum("type", m_type, EventTypeName, kRequired);
    // The values given to Omit here and below equal the members' defaults in the header.
    io.Enum("trigger", m_trigger, EventTriggerName, Omit(int(EventTrigger_None)));
    io.Field("game_time", m_gameTime, Omit(-1.0f));
    io.Field("delay", m_delay, kRequired);
    io.Field("trigger_data", m_triggerData);
    io.Enum("faction", m_faction, EnumMap::Faction, Omit(0));
    // Keeps the moment the delay began to count, so a loaded event goes on waiting from there
    // instead of starting again.
    io.Field("time_triggered", m_timeTriggered, Omit(-1.0f));
    io.Field("fired", m_fired);
    // The kind's own keys; a rune dialog's rune and a taunt's speaker are
    // set by code only.
    switch (m_type)
    {
    case EventType_UnlockMission:
        // m_parameter serves several kinds: the mission id here, and below the camera sequence,
        // the sound channel or the tech.
        io.Field("mission_id", m_parameter, kRequired);
        break;
    case EventType_Dialog:
        io.Field("dialog", m_dialog, kRequired);
        break;
    case EventType_StoryCamSequence:
        io.Enum("story_cam_sequence", m_parameter, StoryCamSequenceName, kRequired);
        break;
    case EventType_FactionDefeated:
    case EventType_DisplayFactionPeaceDialog:
        io.Enum("target_faction", m_targetFaction, EnumMap::Faction, kRequired);
        break;
    case EventType_SoundEffect:
        io.Field("sound_channel", m_parameter, kRequired);
        io.Field("sound_volume", m_soundVolume, kRequired);
        io.Field("sound", m_sound, kRequired);
        break;
    case EventType_NewTech:
        io.Enum("new_tech", m_parameter, TechTypeNames, kRequired);
        break;
    default:
        break;
    }
}

void EventDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement EventDesc::SaveXML(const std::string& name)
{
    return FieldWriter<EventDesc>::Save(*this, name);
}
