// Typed console lines: each line of the input is typed into the developer
// console, key by key, and submitted, in a game of every system with its
// engine, window and interface as the game starts them (the console exists
// only there), without a scene (the commands that need one say so). Lines
// whose command ends the process, writes into the working folder or starts
// fights are not submitted. Needs a display (Xvfb):
//   xvfb-run -a -s "-screen 0 1280x1024x24" scripts/fuzz.sh console 60
#include <OIS/OISKeyboard.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>

#include "console/ConsoleSystem.h"
#include "core/OptionSystem.h"
#include "fuzz/FuzzSupport.h"
#include "support/GameWindow.h"

namespace
{
ConsoleSystem& Console()
{
    static ConsoleSystem* console = [] {
        // Kept for the whole run.
        static GameWindow* window = new GameWindow();
        (void)window;
        fuzz::MuteConsoleLog();
        OptionSystem::Get()->m_enableTestCommands = true;
        ConsoleSystem::Get()->Init();
        return ConsoleSystem::Get();
    }();
    return *console;
}

// Whether the command the console would run for the typed words is one the
// harness leaves out (found as the console finds it, wildcards and all).
bool Skipped(ConsoleSystem& console, const ConsoleArgs& words)
{
    static const std::string kSkipped[] = {"quit", "tofile", "enemy", "friend"};
    if (words.empty())
        return false;
    for (const auto& entry : console.GetCommands())
        if (MatchesWord(entry.first, words[0]))
            return std::find(std::begin(kSkipped), std::end(kSkipped), entry.first) != std::end(kSkipped);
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
        for (char c : line)
            console.OnKey(OIS::KC_A, static_cast<unsigned char>(c), false);
        if (Skipped(console, console.SplitArguments()))
            console.OnKey(OIS::KC_BACK, 0, true);
        else
            console.OnKey(OIS::KC_RETURN, 0, false);
    }
    console.Clear();
    OptionSystem::Get()->m_language = language;
    return 0;
}
