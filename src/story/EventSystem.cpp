#include "story/EventSystem.h"

#include "core/LogSystem.h"

EventSystem::EventSystem() = default;

EventSystem::~EventSystem() = default;

void EventSystem::Init()
{
    LogMsg("EventSystem::Init", 3);
}

void EventSystem::CheckEvents() {}

void EventSystem::RemoveFiredEvents() {}
