#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "story/EventDesc.h"
#include "story/EventQueue.h"

// The game's timed events: any system queues an event to happen later (a
// dialog, a voice line ...). Due events are tested every few seconds of game
// time; dialogs wait while another dialog, a fade or a pause is on.
class EventSystem : public XML, public SavedSystem, public Singleton<EventSystem>, public EventQueue
{
public:
    // The system itself; EventQueue::Get() gives its interface.
    using Singleton<EventSystem>::Get;

    // Seconds of game time between two tests of the due events.
    static constexpr float kCheckPeriod = 3.06f;

    EventSystem();
    ~EventSystem() override;

    void Init();
    // Queues a copy of the event at the end of the list.
    void AddEvent(const EventDesc& event) override;
    // Fires the events whose time has come (at most once per check period).
    void CheckEvents();
    // Forgets the fired events that are done with; the lasting ones stay,
    // marked fired.
    void RemoveFiredEvents();
    // Carries one event out and marks it fired.
    void FireEvent(EventDesc& event);
    void SetEventHandler(int type, std::function<void(const EventDesc&)> handler) override
    {
        m_handlers[type] = std::move(handler);
    }

    // The developer console's list of the events with their triggers.
    std::string GetDebugText() const;

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    // The events of a save game's "EventSystem" element replace the list when it names any.
    void LoadEvents(const XmlElement& element);

private:
    bool IsTriggerMet(const EventDesc& event) const;
    // The start station's invasion force is filled up to full strength and
    // its troops upgraded, while the player is of the faction.
    void ReplenishPlayerTroops(int faction);

    std::vector<EventDesc> m_events;
    float m_nextCheckTime = -1.0f;
    std::map<int, std::function<void(const EventDesc&)>> m_handlers;
};
