// Typed console lines: each line of the input is typed into the developer
// console, key by key, and submitted, in a game of every system without a
// scene (the commands that need one say so). Lines that end the process,
// write into the working folder or start fights are not typed.
#include <OIS/OISKeyboard.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "console/ConsoleSystem.h"
#include "core/OptionSystem.h"
#include "fuzz/TableFuzz.h"

namespace
{
ConsoleSystem& Console()
{
    static ConsoleSystem* console = [] {
        fuzz::TableWorld();
        OptionSystem::Get()->m_enableTestCommands = true;
        ConsoleSystem::Get()->Init();
        return ConsoleSystem::Get();
    }();
    return *console;
}

bool Skipped(const std::string& line)
{
    static const char* const kSkipped[] = {"quit", "tofile", "enemy", "friend"};
    std::istringstream words(line);
    std::string first;
    words >> first;
    std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name : kSkipped)
        if (first.find(name) != std::string::npos || first.find('*') != std::string::npos)
            return true;
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConsoleSystem& console = Console();
    const std::string language = OptionSystem::Get()->m_language;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4096)));
    std::string line;
    for (int count = 0; count < 32 && std::getline(lines, line); ++count)
    {
        if (Skipped(line))
            continue;
        for (char c : line)
            console.OnKey(OIS::KC_A, static_cast<unsigned char>(c), false);
        console.OnKey(OIS::KC_RETURN, 0, false);
    }
    console.Clear();
    OptionSystem::Get()->m_language = language;
    return 0;
}
