// The player's settings files: the bytes are written as each of the files of
// the Settings folder in turn (graphics.xml, sound.xml, difficulty.xml) and
// read by the system that owns it, as at start-up.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "combat/CombatSystem.h"
#include "core/SaveGames.h"
#include "fuzz/TableFuzz.h"
#include "platform/audio/AudioTypes.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"

namespace
{
void WriteSetting(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

SoundSystem& SettingsSound()
{
    static SoundSystem* sound = [] {
        audio::DeviceConfig config;
        config.kind = audio::DeviceKind::Loopback;
        config.sampleRate = 44100;
        config.maxVoices = 16;
        config.streamBufferFrames = 2048;
        config.streamBufferCount = 3;
        SoundSystem::Get()->SetSettingsFolder(SaveGames::Get()->GetSettingsFolder());
        // The sound library is read from the game's media, named from the
        // game's working folder.
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(fuzz::StageFolder() + "/bin/game");
        SoundSystem::Get()->Init(config);
        std::filesystem::current_path(previous);
        return SoundSystem::Get();
    }();
    return *sound;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TableWorld();
    const std::string folder = SaveGames::Get()->GetSettingsFolder();
    std::filesystem::create_directories(folder);

    WriteSetting(GraphicsSystem::Get()->GetSettingsPath(), data, size);
    GraphicsSystem::Destroy();
    GraphicsSystem::Create()->LoadSettings();

    SoundSystem& sound = SettingsSound();
    WriteSetting(sound.GetSettingsPath(), data, size);
    sound.LoadSettings();

    WriteSetting(CombatSystem::Get()->GetDifficultySettingsPath(), data, size);
    CombatSystem::Get()->LoadDifficultySettings();
    return 0;
}
