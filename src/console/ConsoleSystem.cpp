#include "console/ConsoleSystem.h"

#include "core/LogSystem.h"

ConsoleSystem::ConsoleSystem() = default;

ConsoleSystem::~ConsoleSystem() = default;

void ConsoleSystem::Init()
{
    LogMsg("ConsoleSystem::Init", 3);
}

void ConsoleSystem::Tick() {}

void ConsoleSystem::Print(const std::string& text)
{
    constexpr size_t kKeptLines = 200;
    m_output.push_back(text);
    while (m_output.size() > kKeptLines)
        m_output.pop_front();
    LogMsg("Console: " + text, 3);
}
