// The sounds that the build generates: every file the sound spreadsheet
// names decodes, a packed game finds each by its own file name, and the
// soundtrack event plays on the staged tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <pugixml.hpp>

#include "core/ConfigFile.h"

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Device.h"
#include "platform/audio/SoundEventSystem.h"
#include "support/TestSupport.h"

namespace
{
// Checks the generated sounds by decoding and playing them on a device opened with the loopback
// configuration. The first two tests take file names from the source tree's sound spreadsheet and
// look for them in the staged tree, by full relative path and then by bare file name. The third
// starts a soundtrack event and measures the rendered output. The last runs the generator itself
// as a separate process on a small spreadsheet of its own. The folder below ends in a slash
// because names are appended to it directly.
const std::string kSoundFolder = std::string(TALMIREK_STAGE_DIR) + "/media/sound/";
}

TEST(Soundgen, EveryNamedSoundDecodes)
{
    audio::Device device(audiotest::LoopbackConfig());
    ASSERT_TRUE(device.IsActive());
    pugi::xml_document spreadsheet;
    ASSERT_TRUE(spreadsheet.load_file((std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/sound.xml").c_str()));

    // Names listed by hand, beside the ones read from the spreadsheet further down.
    std::vector<std::string> files = {"geyser5.ogg", "voice/chargen_1.ogg", "voice/chargen_2.ogg",
                                      "voice/chargen_3.ogg", "soundtrack/MusicSciFi SFSE03_49.ogg"};
    // Sounds the weapons name in the game's own code.
    for (const char* file : {"weapon/special/FireLineMove.ogg", "weapon/ray/WeaponSciFi 8007_92_1.ogg",
                             "weapon/ray/Electricity 8003_05.ogg", "weapon/ray/Electricity 8003_04_3.ogg",
                             "weapon/shield/ShieldStop.ogg", "weapon/deflection/Electricity 8003_02_1.ogg",
                             "weapon/woosh/DopplerSciFi 8006_10_3_pitchup.ogg", "weapon/woosh/Zip 8004_94_2.ogg",
                             "weapon/emp/EMP_EnergyBolt 8006_45_1.ogg", "shield/HitElectronic 8006_80_3.ogg"})
        files.push_back(file);
    for (pugi::xml_node row : spreadsheet.child("sounds").children("sound"))
        files.push_back(row.child_value("file"));
    // The hand-written lists supply 15 names, so passing 60 takes at least 46 rows from the
    // spreadsheet. An empty or renamed table therefore fails here instead of shortening the loop
    // unnoticed.
    ASSERT_GT(files.size(), 60u);
    for (const std::string& file : files)
    {
        const audio::Sound sound = device.CreateSoundFromFile(kSoundFolder + file, audio::Sound3D);
        ASSERT_TRUE(sound.IsValid()) << file;
        EXPECT_GT(sound.GetInfo().lengthSeconds, 0.05) << file;
    }
    // Spoken count-down lines last longer than a blip.
    EXPECT_GT(device.CreateSoundFromFile(kSoundFolder + "jump/jump_sequence10.ogg").GetInfo().lengthSeconds, 0.2);
}

// With the archive setting the game looks a sound up by its file name alone,
// in the sound locations of resources_arch.cfg in their order: each file the
// spreadsheet names is found there, and it is that file (no other of the same
// name comes first).
TEST(Soundgen, ThePackedConfigurationFindsEveryNamedSoundByItsOwnName)
{
    namespace fs = std::filesystem;
    // The locations in the configuration are relative to the game's working folder, so they are
    // resolved against the staged one, although the configuration is read from the source tree.
    const std::string gameFolder = std::string(TALMIREK_STAGE_DIR) + "/bin/game/";
    ConfigFile config;
    ASSERT_TRUE(config.Load(std::string(TALMIREK_SOURCE_DIR) + "/bin/game/resources_arch.cfg"));
    std::vector<fs::path> locations;
    // The order of the file is kept in the list, since the search below stops at the first
    // location that holds a name.
    for (const ConfigFile::Section& section : config.GetSections())
        if (section.name == "Sound")
            for (const auto& [type, location] : section.pairs)
                if (type == "FileSystem")
                    locations.push_back(fs::weakly_canonical(gameFolder + location));
    ASSERT_FALSE(locations.empty()) << "no sound location";
    pugi::xml_document spreadsheet;
    ASSERT_TRUE(spreadsheet.load_file((std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/sound.xml").c_str()));
    std::map<std::string, std::string> byName;
    for (pugi::xml_node row : spreadsheet.child("sounds").children("sound"))
    {
        const std::string file = row.child_value("file");
        const std::string name = fs::path(file).filename().string();
        // emplace leaves an existing entry alone and returns it. Two rows naming the same file
        // pass, whereas a/x.ogg and b/x.ogg collide, because a lookup by "x.ogg" could reach just
        // one of them.
        const auto [other, fresh] = byName.emplace(name, file);
        EXPECT_TRUE(fresh || other->second == file) << file << " and " << other->second << " share their name";
        fs::path found;
        for (const fs::path& location : locations)
            if (fs::exists(location / name))
            {
                found = location / name;
                break;
            }
        // Both sides are in canonical form, so ".." parts in a location do not upset the
        // comparison. If no location held the name, the found path is still empty and differs.
        EXPECT_EQ(found, fs::weakly_canonical(kSoundFolder + file)) << file;
    }
    // Counts distinct file names, not rows, so repeated rows do not help to reach the limit.
    EXPECT_GT(byName.size(), 60u);
}

TEST(Soundgen, TheSoundtrackEventPlaysBothLayersFromTheStagedTree)
{
    audio::Device device(audiotest::LoopbackConfig());
    audio::SoundEventSystem events(device);
    // Set before the project is loaded, as the project is given by its bare file name.
    events.SetMediaPath(kSoundFolder + "fmod/");
    ASSERT_TRUE(events.LoadProject("soundtrack.xml"));
    ASSERT_TRUE(events.LoadGroupData("soundtrack/stellar"));
    audio::Event theme = events.GetEvent("soundtrack/stellar/theme");
    ASSERT_TRUE(theme.Start());
    // Moves the event two seconds on before the output is measured; a level above 0.01 tells sound
    // from silence.
    events.Update(2.0f);
    EXPECT_GT(audiotest::Rms(audiotest::Render(device, 44100)), 0.01);
    ASSERT_TRUE(theme.SetParameter("combat", 1.0f));
    // Thirty updates of 0.1 s take the event three seconds further in small steps, after which the
    // parameter must read exactly 1 and the mix must still be audible.
    for (int i = 0; i < 30; ++i)
        events.Update(0.1f);
    float combat = 0.0f;
    ASSERT_TRUE(theme.GetParameter("combat", combat));
    EXPECT_FLOAT_EQ(combat, 1.0f);
    EXPECT_GT(audiotest::Rms(audiotest::Render(device, 44100)), 0.01);
}

TEST(Soundgen, WithoutTheSpeechSynthesiserSpokenLinesBecomeTones)
{
    TempDir out;
    // The second row climbs out of the sound folder: media/sound/../outside.ogg is
    // media/outside.ogg, the path checked at the end.
    const std::string spreadsheet = out.Write("sound.xml", "<sounds><sound><type>JumpSequence10</type>"
                                                           "<file>jump/jump_sequence10.ogg</file></sound>"
                                                           "<sound><type>UI_Open</type><file>../outside.ogg</file>"
                                                           "</sound></sounds>");
    const std::string tool = std::string(TALMIREK_STAGE_DIR) + "/../soundgen";
    // The PATH setting holds for this one command, so programs the tool looks up by name are not
    // found. The tool itself still starts because it is given with its folder, and the single
    // quotes keep paths with spaces whole.
    const std::string command = "PATH=/nonexistent '" + tool + "' '" + spreadsheet + "' '" + out.Path() + "/media'";
    // The tool must exit with success although the synthesiser is out of reach and one row is
    // skipped.
    ASSERT_EQ(std::system(command.c_str()), 0);

    audio::Device device(audiotest::LoopbackConfig());
    const audio::Sound line = device.CreateSoundFromFile(out.Path() + "/media/sound/jump/jump_sequence10.ogg");
    ASSERT_TRUE(line.IsValid());
    EXPECT_GT(line.GetInfo().lengthSeconds, 0.5);
    // A name that leaves the sound folder is skipped.
    EXPECT_FALSE(device.CreateSoundFromFile(out.Path() + "/media/outside.ogg").IsValid());
}
