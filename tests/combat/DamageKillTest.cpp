// What a killing blow sets off among persons: the victim's story flag for
// its killer, a share of a skill point for the player, a broken alliance
// when an ally's side did the killing, the killer's taunt when the camera
// watched the victim, the count of the player's kills in his statistics; and
// the jolt of a hit on the watched person. Also the troop health ratio of the
// sides.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/TimeSystem.h"
#include "missions/MissionData.h"
#include "missions/SkillData.h"
#include "missions/SteamworksSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "render/CameraSystem.h"
#include "render/PersonCam.h"
#include "sound/SoundSystem.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "strategy/FactionSystem.h"
#include "support/LoopbackSound.h"
#include "support/PersonWorld.h"
#include "support/TestSupport.h"
#include "world/SceneCameraWorld.h"

namespace
{
// Lets persons strike each other through DamageSystem and checks what the blow changes elsewhere:
// story flags, skill points, statistics, alliances, sound, camera and facing. The fixture loads
// factions and person templates, then makes one Ostravine fighter the player; each test adds its
// victims and attackers around him. Much of the state lives in singletons that outlast a test, so
// the destructor clears the player, watched and controlled MIDs. Sound, statistics and the camera
// are started just by the tests that need them, and time moves when a test sets it.
constexpr double kTauntHz = 900.0;

// A plain fighter, one whose death the story marks, one who taunts the
// persons he kills, a soldier of a side's army, and the troops of the sides
// ("marine troop" for Dade Ruvizuz, Zid and Zozar Ovizo, "ostravine troop"
// for Ostravine).
const char* const kPeople =
    "<people>"
    "<person><template>fighter</template><mesh>Person.mesh</mesh><person_movement_data></person_movement_data>"
    "<health_data><base_health>100</base_health></health_data></person>"
    "<person><template>marked</template><mesh>Person.mesh</mesh><person_movement_data></person_movement_data>"
    "<m_eDeathStoryFlag>LittleJackKilled</m_eDeathStoryFlag></person>"
    "<person><template>taunter</template><mesh>Person.mesh</mesh><person_movement_data></person_movement_data>"
    "<conversation_data><death_taunt_voice_over>voice/taunt.wav</death_taunt_voice_over></conversation_data>"
    "</person>"
    "<person><template>soldier</template><mesh>Person.mesh</mesh><person_movement_data></person_movement_data>"
    "<combat_data><is_troop>true</is_troop></combat_data></person>"
    "<person><template>marine troop</template><mesh>Person.mesh</mesh>"
    "<person_movement_data></person_movement_data><health_data><base_health>150</base_health></health_data>"
    "</person>"
    "<person><template>ostravine troop</template><mesh>Person.mesh</mesh><person_movement_data></person_movement_data>"
    "<health_data><base_health>100</base_health></health_data></person>"
    "</people>";

// Gives each test a fresh world with a player at the origin at game time 50. Helpers add persons
// of even health and strike in an attacker's name.
class KillTest : public ::testing::Test
{
protected:
    KillTest()
    {
        // The factions come from the game's own spreadsheet, so the sides and their starting
        // relations are those of the real data.
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        // The templates are loaded before DamageSystem::Init and before the first Add, which looks
        // them up by name.
        m_world.LoadTemplates(kPeople);
        DamageSystem::Get()->Init();
        m_world.GetScene().SetActive(true);
        TimeSystem::Get()->SetGameTime(50.0f);
        player = Add("fighter", Faction_Ostravine, Ogre::Vector3::ZERO);
        // Being the player and being controlled are two separate settings; the fixture gives both
        // to the same person.
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        m_world.Control(player);
    }
    ~KillTest() override
    {
        // This body runs before m_world is destroyed, so the singletons drop these MIDs while the
        // persons still exist.
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        CameraSystem::Get()->SetWatchedMID(0);
        InputSystem::Get()->SetControlledMID(0);
        // Filled by StartSound alone; in tests without sound it is empty and the working directory
        // is left as it is.
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }

    // Puts a person of a template and side into the world. The name has to be one in kPeople, as
    // the result of the look-up is dereferenced unchecked. Health is set to 100 of 100 whatever
    // the template says, so damage numbers read as percentages.
    Person* Add(const std::string& tmpl, int faction, const Ogre::Vector3& at)
    {
        Person* person = m_world.AddPerson(*PersonFactory::Get()->FindTemplate(tmpl), at);
        person->SetFaction(faction);
        person->GetHealthData()->m_maxHealth = 100.0f;
        person->GetHealthData()->m_health = 100.0f;
        return person;
    }

    // Deals impact damage at the target's own position, with the attacker's MID and side passed
    // along so that the blow can be credited to both. The damage that arrives may differ from the
    // amount asked, so tests check the health or the damage record afterwards.
    static void Strike(const Person* attacker, Mobile* target, float damage)
    {
        DamageSystem::Get()->ApplyDamage(target, damage, DamageType_Impact, attacker->GetMID(), MobileType_Person,
                                         attacker->GetFaction(), false, target->GetPosition(), Ogre::ColourValue::White,
                                         nullptr);
    }

    static bool HasFlag(const Person* person, const char* flag)
    {
        return person->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, flag));
    }
    static float Points(const Person* person) { return person->GetSkillData()->GetCombatSkillPoints(); }

    // The sound system on the loopback device, with a tone as the taunt.
    void StartSound()
    {
        // The file has to be in place before the taunt is played, and its path under media/sound
        // matches the death_taunt_voice_over of the "taunter" template.
        const std::vector<char> bytes = audiotest::MakeToneFile(kTauntHz, 1.0, 0.5f);
        m_files.Write("media/sound/voice/taunt.wav", std::string(bytes.begin(), bytes.end()));
        m_oldCwd = StartLoopbackSound(m_files);
        // The taunt is a voice line, so the voice group must not be muted or the level would stay
        // at nought.
        SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::GroupVoice);
    }
    static double TauntLevel()
    {
        // Renders a short piece of the output and measures its strength at the taunt's own
        // frequency, which tells the taunt from other sounds.
        return audiotest::ToneLevel(audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410), kTauntHz);
    }

    // Members are destroyed in reverse order, so this directory goes last, after the world and
    // after the destructor body has changed back out of it.
    TempDir m_files;
    std::string m_oldCwd;
    PersonWorld m_world;
    Person* player = nullptr;
};
}

// The same victim is first wounded with 20 of his 100 health and then killed with 500, so the flag
// and the 0.05 points can be tied to the death and not to the hit.
TEST_F(KillTest, TheKillerEarnsTheVictimsStoryFlagAndThePlayerAShareOfASkillPointPerKill)
{
    Person* marked = Add("marked", Faction_Zid, Ogre::Vector3(0.0f, 0.0f, -2.0f));
    Strike(player, marked, 20.0f);
    ASSERT_GT(marked->GetHealthData()->m_health, 0.0f);
    EXPECT_FALSE(HasFlag(player, "LittleJackKilled")) << "wounded, not killed";
    EXPECT_FLOAT_EQ(Points(player), 0.0f);

    Strike(player, marked, 500.0f);
    ASSERT_LE(marked->GetHealthData()->m_health, 0.0f);
    EXPECT_TRUE(HasFlag(player, "LittleJackKilled"));
    EXPECT_FLOAT_EQ(Points(player), 0.05f) << "one share for one kill";

    // Another's kill: the flag is his, and the player earns nothing.
    Person* zid = Add("fighter", Faction_Zid, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    // This victim is of the player's own side and his killer is not the player, so a flag or
    // points given to the wrong person would show.
    Person* second = Add("marked", Faction_Ostravine, Ogre::Vector3(3.0f, 0.0f, -2.0f));
    Strike(zid, second, 500.0f);
    EXPECT_TRUE(HasFlag(zid, "LittleJackKilled"));
    EXPECT_FLOAT_EQ(Points(player), 0.05f);
    EXPECT_FLOAT_EQ(Points(zid), 0.0f) << "only the player earns skill points";

    // A victim without a flag gives none.
    Person* plain = Add("fighter", Faction_Ostravine, Ogre::Vector3(6.0f, 0.0f, -2.0f));
    Strike(player, plain, 500.0f);
    // A plain victim's death must not be taken as flag number 0 and handed to the player.
    EXPECT_FALSE(player->GetMissionData()->HasStoryFlag(0));
}

// The player's kills count in his statistics by the kind of the fallen, once
// for each death: blows on the dead count nothing more.
TEST_F(KillTest, EachKillByThePlayerIsCountedOnceByKindAndBlowsOnTheDeadCountNothing)
{
    SteamworksSystem* steam = SteamworksSystem::Get();
    // The store is a new file in the temporary directory, so no counts carry over from other runs.
    steam->OpenStore(m_files.Path() + "/stats.txt");
    steam->RunCallbacks();
    steam->RequestStats();
    // The answer to RequestStats arrives through the callbacks, so they have to run again before
    // the statistics can be read.
    steam->RunCallbacks();
    ASSERT_TRUE(steam->HaveStatsBeenReceived());
    struct Case
    {
        const char* tmpl;
        int faction;
        int stat;  // the counter the kill raises; -1 for none
        const char* flag;
    };
    // Kind comes from the template or the side: the soldier counts as a troop by his is_troop
    // flag, the fighters as beast or alien by faction. The marked person is of Zid but no troop,
    // so his death raises no counter and gives just the flag.
    const Case cases[] = {
        {"soldier", Faction_Zid, SteamworksSystem::Stat_TroopsDefeated, nullptr},
        {"fighter", Faction_Wild, SteamworksSystem::Stat_BeastsDefeated, nullptr},
        {"fighter", Faction_Alien, SteamworksSystem::Stat_AliensDefeated, nullptr},
        {"marked", Faction_Zid, -1, "LittleJackKilled"},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.tmpl) + " of faction " + std::to_string(c.faction));
        // A copy of every counter is taken, so the check below also catches a kill counted under a
        // second kind.
        int before[SteamworksSystem::Stat_Count];
        for (int stat = 0; stat < SteamworksSystem::Stat_Count; ++stat)
            before[stat] = steam->GetStat(stat);
        Person* victim = Add(c.tmpl, c.faction, Ogre::Vector3(x += 3.0f, 0.0f, -2.0f));
        Strike(player, victim, 500.0f);
        // The victim is already dead here; if this blow counted too, the counter would rise by 2
        // instead of 1.
        Strike(player, victim, 500.0f);
        for (int stat = 0; stat < SteamworksSystem::Stat_Count; ++stat)
            EXPECT_EQ(steam->GetStat(stat), before[stat] + (stat == c.stat ? 1 : 0))
                << SteamworksSystem::GetStatName(stat);
        if (c.flag)
        {
            EXPECT_TRUE(HasFlag(player, c.flag));
        }
    }
    // Another's kill is not the player's to count.
    Person* zid = Add("fighter", Faction_Zid, Ogre::Vector3(-3.0f, 0.0f, 0.0f));
    const int beasts = steam->GetStat(SteamworksSystem::Stat_BeastsDefeated);
    Strike(zid, Add("fighter", Faction_Wild, Ogre::Vector3(-3.0f, 0.0f, -2.0f)), 500.0f);
    EXPECT_EQ(steam->GetStat(SteamworksSystem::Stat_BeastsDefeated), beasts);
}

TEST_F(KillTest, AnAllysKillBreaksTheAllianceOnlyWhenItsSideDidMostOfTheDamage)
{
    FactionSystem* factions = FactionSystem::Get();
    struct Case
    {
        const char* what;
        float zidFirst;  // Zid's share before the player's killing blow
        float blow;
        bool broken;
    };
    // In the second row Zid takes 95 of the ally's 100 health and the player's blow of 10 finishes
    // him. The player is the killer, but most of the damage is Zid's, so the alliance holds.
    const Case cases[] = {
        {"the player's side did it all", 0.0f, 500.0f, true},
        {"Zid did most of it", 95.0f, 10.0f, false},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set anew for each row, because the first row ends with the alliance broken, the betrayal
        // marked and the target cleared.
        factions->AddAlliance(Faction_Ostravine, Faction_DadeRuvizuz);
        factions->SetPlayerBetrayedFaction(Faction_DadeRuvizuz, false);
        factions->SetFactionTarget(Faction_DadeRuvizuz, Faction_Zid);
        x += 4.0f;
        Person* ally = Add("fighter", Faction_DadeRuvizuz, Ogre::Vector3(x, 0.0f, -2.0f));
        if (c.zidFirst > 0.0f)
            Strike(Add("fighter", Faction_Zid, Ogre::Vector3(x, 0.0f, -4.0f)), ally, c.zidFirst);
        Strike(player, ally, c.blow);
        ASSERT_LE(ally->GetHealthData()->m_health, 0.0f);
        EXPECT_EQ(factions->AreAllied(Faction_Ostravine, Faction_DadeRuvizuz), !c.broken);
        EXPECT_EQ(factions->IsPlayerBetrayedFaction(Faction_DadeRuvizuz), c.broken);
        // A broken alliance also resets the former ally's target to 0; otherwise it stays on Zid,
        // as set above.
        EXPECT_EQ(factions->GetFactionTarget(Faction_DadeRuvizuz), c.broken ? 0 : Faction_Zid);
    }
    // A kill between sides of one faction breaks nothing.
    Person* own = Add("fighter", Faction_Ostravine, Ogre::Vector3(-4.0f, 0.0f, -2.0f));
    // Made again so that the alliance surely stands before the blow, whatever the rows above left
    // behind.
    factions->AddAlliance(Faction_Ostravine, Faction_DadeRuvizuz);
    Strike(player, own, 500.0f);
    EXPECT_TRUE(factions->AreAllied(Faction_Ostravine, Faction_DadeRuvizuz));
}

TEST_F(KillTest, AKillersTauntIsHeardThreeSecondsAfterHeKillsTheWatchedPerson)
{
    StartSound();
    Person* taunter = Add("taunter", Faction_Zid, Ogre::Vector3(0.0f, 0.0f, -3.0f));
    Person* unwatched = Add("fighter", Faction_Ostravine, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    Person* watched = Add("fighter", Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, -1.0f));
    // The victim has to be watched before he is struck, since the taunt depends on whom the camera
    // watches at the kill.
    m_world.Watch(watched);
    EventSystem* events = EventSystem::Get();

    // A kill the camera does not watch brings no taunt. (Due events are
    // looked at every 3.06 s.)
    Strike(taunter, unwatched, 500.0f);
    // 3.1 s after the first kill, so a taunt wrongly set off by it would be due by now and heard.
    TimeSystem::Get()->SetGameTime(53.1f);
    events->CheckEvents();
    EXPECT_LT(TauntLevel(), 0.005);

    TimeSystem::Get()->SetGameTime(53.2f);
    Strike(taunter, watched, 500.0f);
    EXPECT_LT(TauntLevel(), 0.005) << "not at once";
    // 3.07 s after the last look, so events are looked at again, but just 2.97 s after the kill:
    // the taunt is due at 56.2 and has to wait.
    TimeSystem::Get()->SetGameTime(56.17f);
    events->CheckEvents();
    EXPECT_LT(TauntLevel(), 0.005) << "not before three seconds";
    // 3.13 s after the last look and past 56.2, so this look finds the taunt due and plays it.
    TimeSystem::Get()->SetGameTime(59.3f);
    events->CheckEvents();
    EXPECT_GT(TauntLevel(), 0.01) << "then the killer's line";
}

TEST_F(KillTest, AHitOnTheWatchedPersonPitchesHisViewAndTurnsHimByItsShareOfHisHealth)
{
    // The scene is made known first, then the camera is created, and then it is set to watch the
    // player; the end of the test undoes this in reverse.
    SceneCameraWorld::OnSceneActivated(&m_world.GetScene());
    CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
    CameraSystem::Get()->Watch(player->GetMID());
    ASSERT_NE(nullptr, CameraSystem::Get()->GetCurrentOperator());
    // The type is checked before the static_cast below, which would not notice a different
    // operator.
    ASSERT_EQ(CameraOperator_Person, CameraSystem::Get()->GetCurrentOperator()->GetType());
    const PersonCam* cam = static_cast<const PersonCam*>(CameraSystem::Get()->GetCurrentOperator());
    Person* zid = Add("fighter", Faction_Zid, Ogre::Vector3(0.0f, 0.0f, -2.0f));
    Person* other = Add("fighter", Faction_Ostravine, Ogre::Vector3(3.0f, 0.0f, 0.0f));

    // 7 degrees for a hit of the whole health, at least a tenth of that.
    for (float damage : {1.0f, 30.0f})
    {
        SCOPED_TRACE(damage);
        // Health is filled up again so that both hits start from 100.
        player->GetHealthData()->m_health = 100.0f;
        const float pitch = cam->GetPitch();
        const Ogre::Vector3 facing = player->GetDirection();
        Strike(zid, player, damage);
        const float actual = player->GetHealthData()->GetDamageRecord().GetMostRecentEntry()->m_damage;
        // A hit of 1 is a share of 0.01, raised to the least share of 0.1, which gives 0.7
        // degrees; a hit that lands as 30 gives 0.3 times 7, or 2.1 degrees.
        const float kick = std::min(std::max(actual / 100.0f, 0.1f), 1.0f) * 7.0f;
        // Just the size of the kick is checked, so the view may pitch up or down and the person
        // may turn to either side.
        EXPECT_NEAR(std::fabs(cam->GetPitch() - pitch), kick, 1e-3f);
        EXPECT_NEAR(facing.angleBetween(player->GetDirection()).valueDegrees(), kick, 0.01f);
        EXPECT_NEAR(player->GetDirection().y, 0.0f, 1e-4f) << "about the up axis";
    }

    // A hit on someone else leaves the view and the player alone.
    const float pitch = cam->GetPitch();
    const Ogre::Vector3 facing = player->GetDirection();
    const Ogre::Vector3 otherFacing = other->GetDirection();
    // The struck person shares the player's side but is not watched, so neither his own facing nor
    // the player's may change.
    Strike(zid, other, 30.0f);
    EXPECT_FLOAT_EQ(cam->GetPitch(), pitch);
    EXPECT_TRUE(player->GetDirection().positionEquals(facing, 1e-5f));
    EXPECT_TRUE(other->GetDirection().positionEquals(otherFacing, 1e-5f));
    CameraSystem::Get()->DestroyCamera();
    SceneCameraWorld::OnSceneDeactivated();
}

TEST_F(KillTest, OtherSidesTroopsAreMeasuredAgainstOstravinesTroopHealth)
{
    const DamageSystem* damage = DamageSystem::Get();
    EXPECT_FLOAT_EQ(damage->GetFactionTroopBaseHealth(Faction_Zid), 150.0f);
    EXPECT_FLOAT_EQ(damage->GetFactionTroopBaseHealth(Faction_Ostravine), 100.0f);
    struct Case
    {
        int faction;
        float ratio;
    };
    // The first three sides share the marine troop with 150 health, and 150 / 100 gives 1.5.
    // Ostravine measured against itself gives 1, as do Pirate and Wild, which have no troop among
    // these templates.
    for (const Case& c : {Case{Faction_DadeRuvizuz, 1.5f}, Case{Faction_Zid, 1.5f}, Case{Faction_ZozarOvizo, 1.5f},
                          Case{Faction_Ostravine, 1.0f}, Case{Faction_Pirate, 1.0f}, Case{Faction_Wild, 1.0f}})
    {
        SCOPED_TRACE(c.faction);
        // The same template serves for every side, so the ratio can differ by faction alone.
        Person* person = Add("fighter", c.faction, Ogre::Vector3(static_cast<float>(c.faction) * 3.0f, 0.0f, 5.0f));
        EXPECT_FLOAT_EQ(damage->GetFactionHealthRatio(person), c.ratio);
    }
}
