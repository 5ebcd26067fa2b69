// The new-game data of intro.xml and the player ids in the save game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>

#include "core/EnumMap.h"
#include "app/LoadSaveSystem.h"
#include "core/OptionSystem.h"
#include "story/IntroSystem.h"
#include "support/ObjectWorld.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "world/Scene.h"

namespace
{
// intro.xml in a media folder of its own, read from the game's working folder.
class IntroData : public ::testing::Test
{
protected:
    // Builds a small copy of the game's folder layout and steps into it: the process stands in
    // bin/game while Load writes under media, two levels up. The working folder belongs to the
    // whole process, so the destructor has to undo this.
    IntroData()
    {
        // The file itself holds nothing; writing it is what makes bin/game exist, without which
        // the chdir below fails.
        m_dir.Write("bin/game/.keep", "");
        char old[4096];
        m_oldCwd = getcwd(old, sizeof(old)) ? old : "";
        EXPECT_EQ(0, chdir((m_dir.Path() + "/bin/game").c_str()));
    }
    // This body runs before the members are destroyed, so the process has left the temporary
    // folder by the time m_dir goes. Without the step back, later tests in the same process would
    // start in the wrong folder.
    ~IntroData() override { EXPECT_EQ(0, chdir(m_oldCwd.c_str())); }

    // Overwrites the file and runs Init again on the same system, so one test may load several
    // files in turn. Each load replaces the character options, but history entries survive a file
    // that has none.
    void Load(const std::string& text)
    {
        m_dir.Write("media/spreadsheet/intro.xml", text);
        IntroSystem::Get()->Init();
    }
    // Reads the real data file by way of the source folder, because the constructor has already
    // moved the working folder elsewhere.
    static std::string Sample()
    {
        return ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/intro.xml");
    }
    static IntroSystem* Intro() { return IntroSystem::Get(); }

    TempDir m_dir;
    std::string m_oldCwd;
    // Declared before m_systems on purpose: members are built in this order and destroyed in
    // reverse, so the log is there for the whole life of the systems.
    InitialisedLog m_log;
    TestSystems m_systems{"LoadSaveSystem", "IntroSystem"};
};

TEST_F(IntroData, TheSampleOffersOneCharacterPerPlayableFactionWithAStellarAndAStationStart)
{
    Load(Sample());
    EXPECT_EQ(m_log.Asserts(), 0);
    // A set hides duplicates, so two options of one faction would not show here. The lookup by
    // faction in the loop catches them: it answers one option, which cannot equal both.
    std::set<int> factions;
    std::set<int> startKinds;
    for (int i = 0; i < Intro()->GetCharacterOptionCount(); ++i)
    {
        const CharacterOption* option = Intro()->GetCharacterOptionAt(i);
        ASSERT_NE(option, nullptr);
        factions.insert(option->GetFaction());
        startKinds.insert(option->GetStartSceneType());
        EXPECT_FALSE(option->GetPersonTemplate().empty()) << i;
        EXPECT_FALSE(option->GetStartScene().empty()) << i;
        EXPECT_EQ(Intro()->GetCharacterOption(option->GetFaction()), option) << i;
        EXPECT_NE(Intro()->GetStationColonySetup(option->GetFaction()), nullptr) << i;
    }
    EXPECT_EQ(factions, (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(startKinds.count(Scene::KindStellar));
    EXPECT_TRUE(startKinds.count(Scene::KindStation));
    EXPECT_GE(Intro()->GetHistoryEntryCount(), 2);
    // Checked a second time because a lookup that misses asserts too; none made in the loop may
    // have done so.
    EXPECT_EQ(m_log.Asserts(), 0);
}

TEST_F(IntroData, AnOptionIsReadKeyByKeyWithItsDefaultsForOptionalKeys)
{
    // Gives the required keys and leaves out optional ones such as start_scenetype, start_position
    // and locked, whose defaults are checked further down.
    Load(R"(<intro>
        <character_option><name>N</name><ship_name>S</ship_name><person_template>P</person_template>
            <camera_position>1 2 3</camera_position><camera_target>4 5 6</camera_target>
            <ambient_light>0.5 0.25 0 1</ambient_light><faction>Zid</faction><cred>70</cred>
            <armor_ranking>2</armor_ranking><damage_ranking>3</damage_ranking><speed_ranking>4</speed_ranking>
            <special_ranking>5</special_ranking><armor_ranking_tooltip>A</armor_ranking_tooltip>
            <damage_ranking_tooltip>D</damage_ranking_tooltip><speed_ranking_tooltip>V</speed_ranking_tooltip>
            <special_ranking_tooltip>X</special_ranking_tooltip>
            <char_gen_weapon>Rifle</char_gen_weapon><char_gen_weapon>Knife</char_gen_weapon>
            <char_gen_skill>Piloting</char_gen_skill><start_scene>Ashkar</start_scene></character_option>
        <history><date>D1</date><title>T1</title><description>X1</description></history>
    </intro>)");
    ASSERT_EQ(Intro()->GetCharacterOptionCount(), 1);
    // A copy, not a pointer, since the next Load replaces the options while these values are still
    // to be compared.
    const CharacterOption full = *Intro()->GetCharacterOptionAt(0);
    // Has to come before the second Load, whose missing keys raise assertions of their own.
    EXPECT_EQ(m_log.Asserts(), 0);
    Load(R"(<intro>
        <character_option><name>M</name><faction>Ostravine</faction><start_scene>Dock</start_scene>
            <start_scenetype>station</start_scenetype><start_position>0 0 6</start_position>
            <start_orientation>0 0 1 0</start_orientation><start_location>Cart</start_location>
            <start_camera_sequence>Intro</start_camera_sequence><locked>true</locked></character_option>
    </intro>)");
    EXPECT_EQ(full.GetName(), "N");
    EXPECT_EQ(full.GetShipName(), "S");
    EXPECT_EQ(full.GetPersonTemplate(), "P");
    EXPECT_EQ(full.GetCameraPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(full.GetCameraTarget(), Ogre::Vector3(4, 5, 6));
    EXPECT_EQ(full.GetAmbientLight(), Ogre::ColourValue(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(full.GetFaction(), 3);
    EXPECT_EQ(full.GetCred(), 70);
    // Packs the four rankings into one number, a digit each: 2, 3, 4 and 5 give 2000 + 300 + 40 +
    // 5 = 2345. Two rankings read into each other's place would change it.
    EXPECT_EQ(full.GetArmorRanking() * 1000 + full.GetDamageRanking() * 100 + full.GetSpeedRanking() * 10 +
                  full.GetSpecialRanking(),
              2345);
    EXPECT_EQ(full.GetArmorRankingTooltip() + full.GetDamageRankingTooltip() + full.GetSpeedRankingTooltip() +
                  full.GetSpecialRankingTooltip(),
              "ADVX");
    EXPECT_EQ(full.GetCharGenWeapons(), (std::vector<std::string>{"Rifle", "Knife"}));
    EXPECT_EQ(full.GetCharGenSkills(), (std::vector<std::string>{"Piloting"}));
    EXPECT_EQ(full.GetStartSceneType(), Scene::KindNone);
    EXPECT_EQ(full.GetStartPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(full.GetStartOrientation(), Ogre::Quaternion::IDENTITY);
    EXPECT_FALSE(full.HasStartCameraSequence());
    EXPECT_FALSE(full.IsLocked());

    // This one lacks fourteen required keys: they assert and keep their
    // initial values (rankings 1, white light); a file without history
    // keeps the history read before.
    ASSERT_EQ(Intro()->GetCharacterOptionCount(), 1);
    const CharacterOption& sparse = *Intro()->GetCharacterOptionAt(0);
    EXPECT_GT(m_log.Asserts(), 0);
    EXPECT_EQ(sparse.GetSpeedRanking(), 1);
    EXPECT_EQ(sparse.GetAmbientLight(), Ogre::ColourValue::White);
    EXPECT_EQ(sparse.GetStartSceneType(), Scene::KindStation);
    EXPECT_EQ(sparse.GetStartPosition(), Ogre::Vector3(0, 0, 6));
    // The text is in the order w x y z, so "0 0 1 0" has y = 1, a half turn about the Y axis.
    EXPECT_EQ(sparse.GetStartOrientation(), Ogre::Quaternion(0, 0, 1, 0));
    EXPECT_EQ(sparse.GetStartLocation(), "Cart");
    EXPECT_TRUE(sparse.HasStartCameraSequence());
    EXPECT_TRUE(sparse.IsLocked());

    // This entry comes from the first file, as the second has no history.
    ASSERT_EQ(Intro()->GetHistoryEntryCount(), 1);
    EXPECT_EQ(Intro()->GetHistoryEntry(0)->GetDate() + Intro()->GetHistoryEntry(0)->GetTitle() +
                  Intro()->GetHistoryEntry(0)->GetDescription(),
              "D1T1X1");
}

TEST_F(IntroData, LookupsThatFindNothingAssertAndAnswerNull)
{
    Load(Sample());
    // The checks count from here, so only the assertions of the lookups below matter: six misses,
    // one assertion each.
    const int before = m_log.Asserts();
    EXPECT_EQ(Intro()->GetCharacterOptionAt(-1), nullptr);
    // The count itself is the first index past the end, the nearest one that must fail.
    EXPECT_EQ(Intro()->GetCharacterOptionAt(Intro()->GetCharacterOptionCount()), nullptr);
    EXPECT_EQ(Intro()->GetHistoryEntry(-1), nullptr);
    EXPECT_EQ(Intro()->GetHistoryEntry(Intro()->GetHistoryEntryCount()), nullptr);
    // Pirate is a name the enum map knows, but the sample gives it neither an option nor a set-up.
    // The total of six leaves no room for an assertion from GetEnum itself.
    EXPECT_EQ(Intro()->GetCharacterOption(GetEnum(EnumMap::Faction, "Pirate")), nullptr);
    EXPECT_EQ(Intro()->GetStationColonySetup(GetEnum(EnumMap::Faction, "Pirate")), nullptr);
    EXPECT_EQ(m_log.Asserts() - before, 6);
}

TEST_F(IntroData, TheSetUpListsKeepTheirPairsPositionByPosition)
{
    Load(R"(<intro><station_colony_setup><player_faction>Zid</player_faction>
        <station>Alpha</station><station>Beta</station>
        <station_faction>Zid</station_faction><station_faction>Neutral</station_faction>
        <colony>Prime</colony><colony_faction>Zozar Ovizo</colony_faction></station_colony_setup></intro>)");
    const StationColonySetup* setup = Intro()->GetStationColonySetup(3);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->GetStations(), (std::vector<std::string>{"Alpha", "Beta"}));
    // Names and factions are separate lists matched by index: Alpha goes with 3 (Zid) and Beta
    // with 8 (Neutral). Reordering one list alone would hand stations to the wrong faction.
    EXPECT_EQ(setup->GetStationFactions(), (std::vector<int>{3, 8}));
    EXPECT_EQ(setup->GetColonies(), (std::vector<std::string>{"Prime"}));
    EXPECT_EQ(setup->GetColonyFactions(), (std::vector<int>{4}));
}

// The three ids of the save game: required in a player's save, optional in
// the initial game save, which has no player yet.
TEST(IntroSave, TheIdsRoundTripAndOnlyAPlayersSaveMustHoldThem)
{
    InitialisedLog log;
    TestSystems systems{"LoadSaveSystem", "IntroSystem"};
    IntroSystem* intro = IntroSystem::Get();
    // The person's id comes first and the ship's second; swapping them would go unnoticed by the
    // compiler.
    intro->SetPlayerMIDs(1004, 1003);
    intro->SetStartStationMID(1020);
    const XmlElement saved = intro->SaveState();
    // Clears the ids so that the values checked after LoadState can only have come from the saved
    // element.
    intro->ResetState();
    EXPECT_EQ(intro->GetPlayerMID() + intro->GetPlayerShipMID() + intro->GetStartStationMID(), 0);
    intro->LoadState(saved);
    EXPECT_EQ(intro->GetPlayerMID(), 1004);
    EXPECT_EQ(intro->GetPlayerShipMID(), 1003);
    EXPECT_EQ(intro->GetStartStationMID(), 1020);
    EXPECT_EQ(log.Asserts(), 0);

    intro->ResetState();
    // Holds a player but neither the ship nor the start station, so each of the two absent ids
    // asserts once. The log stood at 0 before, which makes the total 2, and the id that is present
    // is still read.
    intro->LoadState(ParseElement("<IntroSystem><player_mid>7</player_mid></IntroSystem>"));
    EXPECT_EQ(intro->GetPlayerMID(), 7);
    EXPECT_EQ(log.Asserts(), 2);
}
}
