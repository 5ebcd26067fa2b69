#include "ai/IndoorPathSystem.h"

#include "core/LogSystem.h"

IndoorPathSystem::IndoorPathSystem() = default;

IndoorPathSystem::~IndoorPathSystem() = default;

void IndoorPathSystem::Init()
{
    LogMsg("IndoorPathSystem::Init", 3);
}

void IndoorPathSystem::SetStation(Station* station, IndoorPathMap* map)
{
    GAME_ASSERT(!m_station && !m_pathMap);
    m_station = station;
    m_pathMap = map;
}

void IndoorPathSystem::ClearStation()
{
    m_station = nullptr;
    m_pathMap = nullptr;
}
