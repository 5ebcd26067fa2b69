// The sound system's element in a whole save game: written in its place
// among the systems, read back on load, the user's master volume kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/ObjectWorld.h"
#include "platform/audio/AudioTestSupport.h"
#include "sound/SoundSystem.h"

TEST(SoundSaveGame, ASavedGameCarriesTheScalesButLoadingKeepsTheMasterVolume)
{
    ObjectWorld world;
    world.LoadUniverse("<universe><stellar><name>Velmora</name></stellar></universe>");
    const std::string spreadsheet = world.Write("media/spreadsheet/sound.xml", "<sounds/>");
    // Cutting the path at "/media/" gives the root of the test's folder, from which the settings
    // and the working directory are derived.
    const std::string home = spreadsheet.substr(0, spreadsheet.find("/media/"));
    world.Write("bin/game/.keep", "");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    // The working directory belongs to the whole process, so the old one is kept and put back at
    // the end for the tests that follow.
    ASSERT_EQ(chdir((home + "/bin/game").c_str()), 0);

    SoundSystem* sound = SoundSystem::Get();
    sound->SetSettingsFolder(home + "/Settings");
    sound->Init(audiotest::LoopbackConfig());
    sound->SetGroupVolumeScale(SoundSystem::Group3D, 0.25f);
    sound->SetGroupVolumeScale(SoundSystem::GroupVoice, 0.5f);
    sound->SetMasterVolume(0.8f);
    ASSERT_EQ(LoadSaveSystem::Get()->SaveGame("sound"), 0);

    const std::string saved = ReadTextFile(world.SavedGames() + "/sound.xml");
    const size_t element = saved.find("<SoundSystem>");
    ASSERT_NE(element, std::string::npos);
    // The element must stand after the skill system and before the story camera.
    EXPECT_LT(saved.find("<SkillSystem"), element);
    EXPECT_GT(saved.find("<StoryCamSystem"), element);
    EXPECT_NE(saved.find("<gameplay_vol>0.25</gameplay_vol>", element), std::string::npos);
    EXPECT_NE(saved.find("<master_vol>0.8</master_vol>", element), std::string::npos);

    // The live values are moved away from the saved ones, so the checks can tell what loading
    // restored: the master volume stays at 0.3 instead of the saved 0.8, while the scales return.
    sound->SetMasterVolume(0.3f);
    sound->ResetGroupVolumeScales();
    LoadSaveSystem::Get()->LoadGame("sound", false);
    EXPECT_FLOAT_EQ(sound->GetGroupVolumeScale(SoundSystem::Group3D), 0.25f);
    // The scale was set on GroupVoice and is read here from GroupVoiceNoPause, so the two voice
    // groups must agree after loading.
    EXPECT_FLOAT_EQ(sound->GetGroupVolumeScale(SoundSystem::GroupVoiceNoPause), 0.5f);
    EXPECT_FLOAT_EQ(sound->GetMasterVolume(), 0.3f);

    EXPECT_EQ(chdir(old), 0);
}
