#pragma once
#include <functional>

#include "story/EventDesc.h"

// Where a system queues an event to happen later (a dialog, a voice line ...). The event system implements it; Get()
// is that system while it exists and null before and after, like EventSystem::Get().
class EventQueue
{
public:
    static EventQueue* Get() { return s_current; }

    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Queues a copy of the event at the end of the list.
    virtual void AddEvent(const EventDesc& event) = 0;
    // Who carries out the events of a kind that a system above the story owns (the damage system says the death
    // taunts); it replaces the kind's handler before.
    virtual void SetEventHandler(int type, std::function<void(const EventDesc&)> handler) = 0;

protected:
    EventQueue() { s_current = this; }
    virtual ~EventQueue() { s_current = nullptr; }

private:
    static inline EventQueue* s_current = nullptr;
};
