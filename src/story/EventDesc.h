#pragma once
#include <string>

#include "core/XML.h"

// What a timed event does; the value is the index in EventTypeName.
enum EventType
{
    EventType_None = 0,
    EventType_UnlockMission = 1,
    EventType_EnableStrategySystem = 2,
    EventType_ReplenishPlayerTroops = 3,
    EventType_Dialog = 4,
    EventType_RuneDialog = 5,
    EventType_PingPlayerShip = 6,
    EventType_StoryCamSequence = 7,
    EventType_Promotion = 8,
    EventType_FactionDefeated = 9,
    EventType_SoundEffect = 10,
    EventType_EngageJumpHint = 11,
    EventType_DockHint = 12,
    EventType_AbandonedTutorialCredTransfer = 13,
    EventType_EnergyFluctuation = 14,
    EventType_DeathTaunt = 15,
    EventType_CartographerBadFeeling = 16,
    EventType_AlienInvasion = 17,
    EventType_RevealPyroclast = 18,
    EventType_UngateFleetLaunch = 19,
    EventType_PathToAlienStellar = 20,
    EventType_FinishedDemo = 21,
    EventType_NewTech = 22,
    EventType_UnlockComAccess = 23,
    EventType_UnlockComAccessDialog = 24,
    EventType_DisplayFactionPeaceDialog = 25,
};
extern const char* const EventTypeName[];

// When a timed event becomes due; the value is the index in EventTriggerName.
enum EventTrigger
{
    EventTrigger_None = 0,
    EventTrigger_FinishedCombatTutorial = 1,
    EventTrigger_FinishedSpaceTutorial = 2,
    EventTrigger_FinishedMission = 3,
    EventTrigger_AchievedRank = 4,
    EventTrigger_RankPoints = 5,
    EventTrigger_GameTime = 6,
};
extern const char* const EventTriggerName[];

// One timed event of the event system: what happens, when it becomes due
// and for which player faction. The rune's name of a rune dialog and the
// speaker of a death taunt are set by code only and never saved.
class EventDesc : public XML
{
public:
    void LoadXML(const XmlElement& e) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    int m_type = EventType_None;
    int m_trigger = EventTrigger_None;
    // The game time a GameTime event is due at; -1 for none.
    float m_gameTime = -1.0f;
    // Seconds to wait once the trigger is met.
    float m_delay = 0.0f;
    // The mission id, rank or rank points the trigger asks for.
    int m_triggerData = 0;
    // When not none, the event only happens while the player is of it.
    int m_faction = 0;
    // Game time the trigger was first found met; -1 for not yet.
    float m_timeTriggered = -1.0f;
    bool m_fired = false;
    // The kind's own argument: the mission of a mission event, the MID of
    // the person who taunts.
    int m_missionId = 0;
    // The text id of a dialog; the rune's item name of a rune dialog.
    std::string m_dialog;
    // The faction a faction-defeated event announces, or the other faction
    // of a peace dialog.
    int m_targetFaction = 0;
};
