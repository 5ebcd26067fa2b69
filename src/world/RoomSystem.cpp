#include "world/RoomSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

RoomSystem::RoomSystem() = default;

RoomSystem::~RoomSystem() = default;

void RoomSystem::Init()
{
    LogMsg("RoomSystem::Init", 3);
    XML::OpenDocument(kMediaFolder + std::string("station/room_set.xml"), "room_sets");
}

void RoomSystem::Tick() {}
