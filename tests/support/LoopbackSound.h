#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/audio/AudioTestSupport.h"
#include "sound/SoundSystem.h"
#include "support/TestSupport.h"

// Starts a fresh sound system on the loopback device over a game folder in
// files, as the game runs: the game's own sound sheet, the working folder
// moved to its bin/game, sounds read from its media/sound and settings kept
// in its Settings; 3D sounds unmuted. The sound files are the caller's.
// Answers the working folder left, for the test to return to.
inline std::string StartLoopbackSound(TempDir& files)
{
    files.Write("media/spreadsheet/sound.xml",
                ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/sound.xml"));
    const std::string game = files.Write("bin/game/.keep", "");
    char old[4096];
    const std::string oldCwd = getcwd(old, sizeof(old)) ? old : "";
    EXPECT_EQ(0, chdir(game.substr(0, game.rfind('/')).c_str()));
    SoundSystem::Destroy();
    SoundSystem::Create();
    SoundSystem::Get()->SetSoundFolder(files.Path() + "/media/sound/");
    SoundSystem::Get()->SetSettingsFolder(files.Path() + "/Settings");
    SoundSystem::Get()->Init(audiotest::LoopbackConfig());
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    return oldCwd;
}
