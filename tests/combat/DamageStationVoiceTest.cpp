// The player's shots at friends inside a station, heard on OpenAL's loopback
// device: a friend says its friendly-fire line, one line at most every two
// seconds whoever is hit, while the hit itself only goes on record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "sound/Sound3DInstance.h"
#include "core/TimeSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/ConversationData.h"
#include "story/IntroSystem.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/LoopbackSound.h"
#include "support/TestSupport.h"

namespace
{
constexpr double kLineHz = 700.0;
constexpr double kOtherLineHz = 1300.0;

class StationVoiceTest : public ::testing::Test
{
protected:
    StationVoiceTest()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        StartSound();
        world.GetScene().SetActive(true);
        TimeSystem::Get()->SetGameTime(50.0f);
        player = Add(*m_walker, Ogre::Vector3::ZERO);
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        world.Control(player);
        world.Watch(player);
    }
    ~StationVoiceTest() override
    {
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        CameraSystem::Get()->SetWatchedMID(0);
        InputSystem::Get()->SetControlledMID(0);
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }

    // A template of persons who say a line when a friend shoots them (of
    // their personality's lines; the alternative personality has others).
    static std::unique_ptr<Person> Speaker(const std::string& line)
    {
        std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
        tmpl->GetConversationData()->LoadXML(
            ParseElement("<conversation_data><voice_over_volume>0.9</voice_over_volume>"
                         "<voice_over_alt_personality>FreeNations</voice_over_alt_personality>"
                         "<friendly_fire_voice_over>" +
                         line +
                         "</friendly_fire_voice_over>"
                         "<friendly_fire_voice_over_alt>voice/other.wav</friendly_fire_voice_over_alt>"
                         "</conversation_data>"));
        return tmpl;
    }

    Person* Add(const Person& tmpl, const Ogre::Vector3& at)
    {
        Person* person = world.AddPerson(tmpl, at);
        person->SetFaction(Faction_Ostravine);
        person->GetHealthData()->m_maxHealth = 100.0f;
        person->GetHealthData()->m_health = 100.0f;
        return person;
    }

    void Shoot(Person* target) const
    {
        DamageSystem::Get()->ApplyDamage(target, 20.0f, DamageType_Energy, player->GetMID(), MobileType_Person,
                                         player->GetFaction(), true, target->GetPosition(), Ogre::ColourValue::White,
                                         nullptr);
    }

    // The level of a tone in the next tenth of a second of the mix.
    static double Level(double hz)
    {
        return audiotest::ToneLevel(audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410), hz);
    }
    // Lets every line play out.
    static void Quiet() { audiotest::Render(*SoundSystem::Get()->GetDevice(), 3 * 44100); }

    // The sound system on the loopback device, with tones as the lines.
    void StartSound()
    {
        for (const auto& tone :
             {std::make_pair("voice/sorry.wav", kLineHz), std::make_pair("voice/other.wav", kOtherLineHz)})
        {
            const std::vector<char> bytes = audiotest::MakeToneFile(tone.second, 1.0, 0.5f);
            m_files.Write(std::string("media/sound/") + tone.first, std::string(bytes.begin(), bytes.end()));
        }
        m_oldCwd = StartLoopbackSound(m_files);
        SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::GroupVoice);
    }

    TempDir m_files;
    std::string m_oldCwd;
    PersonTestWorld world{Scene::KindStation, 0.0f};
    std::unique_ptr<Person> m_walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    std::unique_ptr<Person> m_speaker = Speaker("voice/sorry.wav");
    Person* player = nullptr;
};
}

TEST_F(StationVoiceTest, AShotFriendSaysItsLineAtMostOneLineEveryTwoSeconds)
{
    Person* first = Add(*m_speaker, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    Person* second = Add(*m_speaker, Ogre::Vector3(-3.0f, 0.0f, 0.0f));
    ASSERT_TRUE(first->GetConversationData()->HasFriendlyFireVoiceOver());
    EXPECT_LT(Level(kLineHz), 0.005) << "silence before";

    Shoot(first);
    EXPECT_FLOAT_EQ(first->GetHealthData()->m_health, 100.0f) << "refused: friendly fire";
    EXPECT_GT(Level(kLineHz), 0.01) << "the friend's line";
    EXPECT_LT(Level(kOtherLineHz), 0.005) << "not the other personality's";
    Quiet();

    // One second later another friend is hit: no line yet.
    TimeSystem::Get()->SetGameTime(51.0f);
    Shoot(second);
    EXPECT_LT(Level(kLineHz), 0.005) << "within two seconds of the last line";
    EXPECT_FLOAT_EQ(second->GetHealthData()->GetDamageRecord().GetMostRecentEntry()->m_damage,
                    DamageSystem::kFriendlyFireDamage)
        << "the hit is on record all the same";
    TimeSystem::Get()->SetGameTime(52.0f);
    Shoot(second);
    EXPECT_GT(Level(kLineHz), 0.01) << "two seconds after the last line";
    Quiet();

    // A friend of the alternative personality says the other lines; one
    // without lines is silent.
    TimeSystem::Get()->SetGameTime(55.0f);
    second->GetConversationData()->SetPersonality(3);
    Shoot(second);
    EXPECT_GT(Level(kOtherLineHz), 0.01) << "the alternative line";
    Quiet();
    Person* mute = Add(*m_walker, Ogre::Vector3(0.0f, 0.0f, 3.0f));
    TimeSystem::Get()->SetGameTime(60.0f);
    Shoot(mute);
    EXPECT_LT(Level(kLineHz) + Level(kOtherLineHz), 0.01) << "no lines, no sound";
}

TEST_F(StationVoiceTest, AHitOnAnObjectWithoutDamageSoundsStillHoldsBackTheNextDamageSound)
{
    constexpr double kHitHz = 1900.0;
    const std::vector<char> bytes = audiotest::MakeToneFile(kHitHz, 0.5, 0.5f);
    m_files.Write("media/sound/hit/grunt.wav", std::string(bytes.begin(), bytes.end()));
    std::unique_ptr<Person> grunter = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    grunter->GetHealthData()->SetDamageSounds({"hit/grunt.wav"});
    const auto pirate = [&](const Person& tmpl, float x) {
        Person* person = Add(tmpl, Ogre::Vector3(x, 0.0f, 0.0f));
        person->SetFaction(Faction_Pirate);
        return person;
    };
    Person* silent = pirate(*m_walker, 3.0f);
    Person* loud = pirate(*grunter, -3.0f);

    Shoot(loud);
    EXPECT_GT(Level(kHitHz), 0.01) << "a hit on the grunter is heard";
    Quiet();
    // Just after a hit on the silent pirate, the grunter's hit waits out the
    // delay (0.3 s) that hit began, and is heard once the delay is over.
    ASSERT_FLOAT_EQ(loud->GetHealthData()->GetDamageSoundMinDelay(), 0.3f);
    TimeSystem::Get()->SetGameTime(55.0f);
    Shoot(silent);
    TimeSystem::Get()->SetGameTime(55.2f);
    Shoot(loud);
    EXPECT_LT(Level(kHitHz), 0.005) << "within the delay the silent hit began";
    TimeSystem::Get()->SetGameTime(55.4f);
    Shoot(loud);
    EXPECT_GT(Level(kHitHz), 0.01) << "after the delay";
}

// A friend's line said in the place left does not hold back the first line
// of the next, nor of a game loaded at an earlier time.
TEST_F(StationVoiceTest, LeavingThePlaceLetsTheNextFriendlyFireLineBeHeardAtOnce)
{
    Person* friendly = Add(*m_speaker, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    Shoot(friendly);
    ASSERT_GT(Level(kLineHz), 0.01) << "the friend's line";
    Quiet();
    DamageSystem::Get()->OnSceneDeactivated();
    TimeSystem::Get()->SetGameTime(20.0f);
    Shoot(friendly);
    EXPECT_GT(Level(kLineHz), 0.01) << "held back by the line of the place left";
}

// A friend who leaves the place while saying his line lets it play out
// where he stood.
TEST_F(StationVoiceTest, ALineSaidByAFriendWhoLeavesThePlacePlaysOutWhereHeStood)
{
    Person* friendly = Add(*m_speaker, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    Shoot(friendly);
    ASSERT_GT(Level(kLineHz), 0.01) << "the friend's line";
    const auto playing = [] {
        SoundSystem* sound = SoundSystem::Get();
        for (int id = 1; id < 2000; ++id)
            if (const Sound3DInstance* record = sound->Get3DSound(id))
                if (record->sound == sound->GetSoundSample3D("voice/sorry.wav"))
                    return record;
        return static_cast<const Sound3DInstance*>(nullptr);
    };
    ASSERT_NE(playing(), nullptr);
    const Ogre::Vector3 stood = friendly->GetSceneNode()->_getDerivedPosition();
    friendly->RemoveFromScene();
    const Sound3DInstance* line = playing();
    ASSERT_NE(line, nullptr) << "the line was cut off";
    EXPECT_EQ(line->node, nullptr);
    EXPECT_TRUE(line->GetWorldPosition().positionEquals(stood, 1e-3f));
    EXPECT_GT(Level(kLineHz), 0.01) << "the line plays on";
    friendly->AddToScene(&world.GetScene());
}
