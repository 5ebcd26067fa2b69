#pragma once
// A sound system on the loopback device, in a temporary game tree
// (bin/game two levels below media), with the systems it consults.
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "objects/Ship.h"
#include "platform/audio/AudioTestSupport.h"
#include "sound/Sound3DInstance.h"
#include "sound/SoundSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace soundtest
{
inline const double kToneHz = 440.0;

// A library where every UI sound is the test tone.
inline std::string UISoundSpreadsheet()
{
    return "<sounds>"
           "<sound><type>UI_Open</type><file>tone.wav</file></sound>"
           "<sound><type>UI_Close</type><file>tone.wav</file></sound>"
           "<sound><type>UI_Hover</type><file>tone.wav</file></sound>"
           "</sounds>";
}

// An object the player can be put in control of, of a chosen faction.
struct OwnedShip : Ship
{
    OwnedShip(MID mid, int faction)
    {
        m_MID = mid;
        SetFaction(faction);
        UniverseSystem::Get()->AddMobile(this);
    }
};

class SoundWorld
{
public:
    // Inside a test world that already made the log and the systems, the
    // sound world uses those and only replaces the sound system.
    explicit SoundWorld(bool disableSound = false, const std::string& spreadsheet = UISoundSpreadsheet())
    {
        if (!LogSystem::Get())
            m_log.emplace();
        m_systems.emplace(TestSystems::kAll);
        m_dir.Write("media/spreadsheet/sound.xml", spreadsheet);
        const std::vector<char> tone = audiotest::MakeToneFile(kToneHz, 2.0, 0.5f);
        m_dir.Write("media/sound/tone.wav", std::string(tone.begin(), tone.end()));
        m_dir.Write("bin/game/.keep", "");
        char old[4096];
        m_oldCwd = getcwd(old, sizeof(old)) ? old : "";
        EXPECT_EQ(chdir((m_dir.Path() + "/bin/game").c_str()), 0);

        OptionSystem::Get()->m_disableSound = disableSound;
        Start();
    }

    ~SoundWorld()
    {
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(chdir(m_oldCwd.c_str()), 0);
        }
    }

    SoundWorld(const SoundWorld&) = delete;
    SoundWorld& operator=(const SoundWorld&) = delete;

    // A fresh sound system, as on the next run of the game.
    void Start()
    {
        SoundSystem::Destroy();
        SoundSystem::Create();
        Sound()->SetSettingsFolder(SettingsFolder());
        Sound()->Init(audiotest::LoopbackConfig());
    }

    SoundSystem* Sound() const { return SoundSystem::Get(); }
    std::string SettingsFolder() const { return m_dir.Path() + "/Settings"; }
    const TempDir& Dir() const { return m_dir; }
    int Asserts() const { return LogSystem::Get()->GetCountedAssertTotal(); }
    int Playing() const { return Sound()->GetDevice() ? Sound()->GetDevice()->GetPlayingCount() : 0; }
    std::string LogText() const { return m_log ? m_log->Text() : std::string(); }

    // Level of the test tone in the next tenth of a second.
    double ToneLevel() const { return audiotest::ToneLevel(audiotest::Render(*Sound()->GetDevice(), 4410), kToneHz); }

    // Stops everything that plays.
    void Silence() const
    {
        Sound()->GetDevice()->GetMasterGroup().Stop();
        Sound()->GetDevice()->Update();
    }

    void NextFrame() const { TimeSystem::Get()->Advance(16); }

    // The positional sounds the sound system has started and still keeps, in
    // the order they were started.
    std::vector<const Sound3DInstance*> Started3DSounds() const
    {
        std::vector<const Sound3DInstance*> started;
        for (int id = 2; id < 2000; ++id)
            if (const Sound3DInstance* record = Sound()->Get3DSound(id))
                started.push_back(record);
        return started;
    }
    // Whether a positional sound plays the file (of media/sound).
    bool PlaysFile(const Sound3DInstance& record, const std::string& file) const
    {
        return record.sound == Sound()->GetSoundSample3D(file);
    }

    // Writes a tone file below media/sound/ and answers its name there.
    std::string WriteTone(const std::string& name, double hz, double seconds, float amplitude = 0.5f) const
    {
        const std::vector<char> tone = audiotest::MakeToneFile(hz, seconds, amplitude);
        m_dir.Write("media/sound/" + name, std::string(tone.begin(), tone.end()));
        return name;
    }

    // One frame of `seconds`: the clock moves, the device mixes that much
    // sound (which is what lets channels end) and the sound system ticks.
    std::vector<float> Step(float seconds) const
    {
        TimeSystem::Get()->Advance(uint32_t(seconds * 1000.0f + 0.5f));
        std::vector<float> mixed = audiotest::Render(*Sound()->GetDevice(), int(seconds * 44100.0f));
        Sound()->Tick(seconds);
        return mixed;
    }

private:
    std::optional<ScopedLog> m_log;
    TempDir m_dir;
    // Every system of the game, created, not initialised.
    std::optional<TestSystems> m_systems;
    std::string m_oldCwd;
};
}
