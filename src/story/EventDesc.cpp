#include "story/EventDesc.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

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
    io.Enum("type", m_type, EventTypeName, kRequired);
    io.Enum("trigger", m_trigger, EventTriggerName, Omit(int(EventTrigger_None)));
    io.Field("game_time", m_gameTime, Omit(-1.0f));
    io.Field("delay", m_delay, kRequired);
    io.Field("trigger_data", m_triggerData);
    io.Enum("faction", m_faction, EnumMap::Faction, Omit(0));
    io.Field("time_triggered", m_timeTriggered, Omit(-1.0f));
    io.Field("fired", m_fired);
    if (m_type == EventType_FactionDefeated || m_type == EventType_DisplayFactionPeaceDialog)
        io.Enum("target_faction", m_targetFaction, EnumMap::Faction, kRequired);
}

void EventDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement EventDesc::SaveXML(const std::string& name)
{
    return FieldWriter<EventDesc>::Save(*this, name);
}
