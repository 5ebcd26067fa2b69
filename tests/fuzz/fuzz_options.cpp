// The player's options file (and the configuration files of its form).
#include <cstdint>
#include <string>

#include "core/ConfigFile.h"
#include "core/OptionSystem.h"
#include "fuzz/FuzzSupport.h"

// Reads the same bytes twice, first from a scratch file through the option system and then
// straight from memory as configuration text, whose sections are walked afterwards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz::QuietLog();
        return true;
    }();
    (void)ready;
    OptionSystem::Create();
    OptionSystem::Get()->m_optionsPath = fuzz::WriteScratchFile("options.cfg", data, size);
    OptionSystem::Get()->LoadOptions();
    OptionSystem::Get()->GetLoadOptionsString();
    int width = 0;
    int height = 0;
    OptionSystem::Get()->GetScreenSize(width, height);
    // Destroyed before the run ends, so the next input's Create does not meet options loaded from
    // this one.
    OptionSystem::Destroy();

    ConfigFile untrimmed;
    untrimmed.LoadFromText(std::string(reinterpret_cast<const char*>(data), size), false);
    size_t pairs = 0;
    for (const ConfigFile::Section& section : untrimmed.GetSections())
        pairs += section.pairs.size();
    (void)pairs;
    return 0;
}
