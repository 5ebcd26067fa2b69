#include "story/StoryCamSystem.h"

#include "core/LogSystem.h"

StoryCamSystem::StoryCamSystem() = default;

StoryCamSystem::~StoryCamSystem() = default;

void StoryCamSystem::Init()
{
    LogMsg("StoryCamSystem::Init", 3);
}

void StoryCamSystem::Tick(float dt) {}

void StoryCamSystem::BeginQueuedSequence() {}

void StoryCamSystem::UpdateSequence(float dt) {}
