// The debriefing on the game's layouts: units destroyed sorted and centred,
// weapon shares rounded and stim shares rounded down, the aim meter of a
// bounty counting twice, the badge bonus in the reward, and closing moving
// the mission on to its reward exactly once.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <memory>
#include <string>

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "missions/Mission.h"
#include "missions/MissionBadgeDirectory.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "screens/UIMissionSummary.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "support/TestSystems.h"
#include "ui/UISystem.h"

namespace
{
// The names are the keys the tests pass to AddWeaponDamage and AddStimUse. The two guns carry
// different icons, so a test can tell by the picture which of them took a slot; the stims share
// one and are told apart only by slot.
const char* const kSummaryItems = R"(<items>
  <gun><name>carbine</name><description>carbine</description><item_type>equipment</item_type><cost>40</cost>
    <icon>set:icon image:troop</icon><weapon_stats><fire_type>Bullet</fire_type><damage>10</damage></weapon_stats></gun>
  <gun><name>rifle</name><description>rifle</description><item_type>equipment</item_type><cost>40</cost>
    <icon>set:icon image:mech</icon><weapon_stats><fire_type>Bullet</fire_type><damage>10</damage></weapon_stats></gun>
  <stim><name>med stim</name><description>med stim</description><item_type>stim</item_type><cost>5</cost>
    <icon>set:icon image:wild</icon></stim>
  <stim><name>speed stim</name><description>speed stim</description><item_type>stim</item_type><cost>5</cost>
    <icon>set:icon image:wild</icon></stim>
  <stim><name>focus stim</name><description>focus stim</description><item_type>stim</item_type><cost>5</cost>
    <icon>set:icon image:wild</icon></stim>
</items>)";

// Each test builds a mission with Solved, puts its statistics on it, hands it to Show and reads
// the result back from the CEGUI windows by path.
class Debriefing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTestItems(kSummaryItems);
        // SharpShooter is the one badge type given a record here. The test of a badge without a
        // record uses BattleWounds and depends on that type staying out of this list.
        MissionBadgeDirectory::Get()->LoadXML(
            ParseElement("<mission_badge_list><mission_badge><name>Sharp</name><type>SharpShooter</type>"
                         "<icon>set:icon image:null_circle</icon><description>Sharp</description></mission_badge>"
                         "</mission_badge_list>"));
        TestSystems::FinishStartUp();
        m_player = m_world.AddPlayer(Faction_Ostravine);
    }
    void TearDown() override
    {
        // Closing the summary can move its mission to another stage, so the screen is closed while
        // the missions still exist.
        if (Screen()->IsActive())
            Screen()->SetActive(false, false);
        MissionSystem::Get()->DeleteAllMissions();
    }
    static UIMissionSummary* Screen() { return UISystem::Get()->GetScreen<UIMissionSummary>(); }
    // The mission system takes ownership at registration; the pointer returned is for use until
    // TearDown deletes the missions. The target person is a name with a zero MID, and the target
    // faction decides the label and troop picture of the enemy row.
    Mission* Solved(int type)
    {
        auto made = std::make_unique<Mission>(type, Faction_Ostravine);
        made->SetTargetPerson(0, "Vask");
        made->SetTargetFaction(Faction_Zid);
        Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
        // This is the one stage from which the tests expect closing to move a mission on to its
        // reward.
        mission->SetStage(MissionStage_SolvedAwaitingSummary);
        return mission;
    }
    // Tests that show a second mission close the screen first, so each mission is shown on a fresh
    // activation.
    static void Show(const Mission* mission)
    {
        Screen()->SetActive(true, true);
        Screen()->ShowMission(mission);
    }
    // The path has to name a window of the loaded layouts, since the helpers below use the result
    // directly.
    static CEGUI::Window* W(const std::string& path) { return UISystem::FindWindow(path); }
    static std::string Text(const std::string& path) { return W(path)->getText().c_str(); }
    // CEGUI's isVisible reads the window's own flag and ignores its parents'. A slot tested by its
    // Icon child therefore counts as hidden only if the screen hides that child itself.
    static bool Shown(const std::string& path) { return W(path)->isVisible(); }
    // The bar's height as a fraction of its parent, taken from the relative parts of its top and
    // bottom edges; pixel offsets are left out. Edges at 0.25 and 1.0 give 0.75, and edges that
    // meet give 0.
    static float BarFill(int bar)
    {
        const CEGUI::URect area = W("MissionSummary/CombatStats/Meter/Bar" + std::to_string(bar))->getArea();
        return area.d_max.d_y.d_scale - area.d_min.d_y.d_scale;
    }
    static float SlotX(const std::string& slot) { return W(slot)->getPosition().d_x.d_scale; }

    PersonHudWorld m_world{Scene::KindStation};
    Person* m_player = nullptr;
};
}

TEST_F(Debriefing, AMissionWithoutStatisticsShowsTheFiveEmptyMarkersAndFlatMeters)
{
    Show(Solved(MissionType_Bounty));
    for (const char* marker : {"MissionSummary/NoEnemyTroopsDestroyed/Icon",
                               "MissionSummary/NoFriendlyTroopsDestroyed/Icon", "MissionSummary/NoFavoredWeapon/Icon",
                               "MissionSummary/NoFavoredStim/Icon", "MissionSummary/NoMissionBadges/Icon"})
        EXPECT_TRUE(Shown(marker)) << marker;
    for (const char* slot : {"MissionSummary/EnemyTroopsDestroyed1/Icon", "MissionSummary/FavoredWeapon1/Icon",
                             "MissionSummary/FavoredStim1/Icon", "MissionSummary/MissionBadges/Badge1"})
        EXPECT_FALSE(Shown(slot)) << slot;
    for (int bar = 1; bar <= 3; ++bar)
        EXPECT_FLOAT_EQ(BarFill(bar), 0.0f) << bar;
    EXPECT_NE(Text("MissionSummary/MissionTitle").find("Vask"), std::string::npos);
    EXPECT_EQ(Text("MissionSummary/EnemyTroopsDestroyed/Label"), EnumMap::GetEnumText(EnumMap::Faction, Faction_Zid));
    // Every number and row is named: the weapons, the stims, the meters and
    // the two rewards.
    for (const char* label :
         {"MissionSummary/FavoredWeaponLabel", "MissionSummary/FavoredStimLabel", "MissionSummary/CombatStatsLabel",
          "MissionSummary/CredLabel", "MissionSummary/RankPointsLabel"})
        EXPECT_FALSE(Text(label).empty()) << label;
}

// Five kinds of enemy destroyed: the four largest counts in slots 1 to 4,
// largest first, equal counts in kind order; three kinds stand between the
// four slots.
TEST_F(Debriefing, UnitsDestroyedShowTheFourLargestCountsAndFewerAreCentred)
{
    const std::string row = "MissionSummary/EnemyTroopsDestroyed";
    // The positions are read before anything is shown, because showing fewer than four kinds moves
    // the slots; these are the layout's own places that both halves of the test compare with.
    std::vector<float> slots;
    for (int n = 1; n <= 4; ++n)
        slots.push_back(SlotX(row + std::to_string(n)));
    Mission* five = Solved(MissionType_SeekAndDestroy);
    // Sorted, the counts are 5, 3, 3, 2 and 1, so the single mech is the one that finds no slot.
    const int counts[][2] = {
        {UnitKind_Troop, 3}, {UnitKind_Mech, 1}, {UnitKind_Flier, 5}, {UnitKind_Turret, 3}, {UnitKind_Building, 2}};
    // Passing false as the second argument puts the unit in the enemy row. The third is true only
    // for the first unit of each kind, and the totals expected below count every call alike.
    for (const auto& [kind, count] : counts)
        for (int i = 0; i < count; ++i)
            five->AddDestroyed(kind, false, i == 0);
    Show(five);
    EXPECT_FALSE(Shown("MissionSummary/NoEnemyTroopsDestroyed/Icon"));
    const char* expected[] = {"5", "3", "3", "2"};
    for (int n = 1; n <= 4; ++n)
    {
        EXPECT_TRUE(Shown(row + std::to_string(n) + "/Icon"));
        EXPECT_EQ(Text(row + std::to_string(n) + "/Number"), expected[n - 1]) << n;
        EXPECT_FLOAT_EQ(SlotX(row + std::to_string(n)), slots[n - 1]);
    }
    EXPECT_EQ(W(row + "1/Icon")->getProperty("Image"), "icon/flier_sniper");
    EXPECT_EQ(W(row + "2/Icon")->getProperty("Image"), "faction_icons_zid/troop") << "troops before turrets";
    Screen()->SetActive(false, false);

    Mission* three = Solved(MissionType_SeekAndDestroy);
    for (int kind : {UnitKind_Troop, UnitKind_Mech, UnitKind_Flier})
        three->AddDestroyed(kind, false, false);
    Show(three);
    EXPECT_FALSE(Shown(row + "4/Icon"));
    // Each slot stands midway between its own layout place and the next one's. With places at 0.1,
    // 0.2, 0.3 and 0.4, three kinds stand at 0.15, 0.25 and 0.35, which keeps the middle of the
    // row at 0.25.
    for (int n = 1; n <= 3; ++n)
        EXPECT_FLOAT_EQ(SlotX(row + std::to_string(n)), (slots[n - 1] + slots[n]) / 2.0f) << n;
}

TEST_F(Debriefing, WeaponSharesAreRoundedAndStimSharesRoundedDown)
{
    Mission* mission = Solved(MissionType_SeekAndDestroy);
    // Of 3 damage in all the carbine did 2, or 66.7 %, shown as 67, and the rifle 1, or 33.3 %,
    // shown as 33.
    mission->AddWeaponDamage("carbine", 2.0f);
    mission->AddWeaponDamage("rifle", 1.0f);
    for (const char* stim : {"med stim", "speed stim", "focus stim"})
        mission->AddStimUse(stim);
    Show(mission);
    EXPECT_EQ(Text("MissionSummary/FavoredWeapon1/Percent"), "67%");
    EXPECT_EQ(Text("MissionSummary/FavoredWeapon2/Percent"), "33%");
    EXPECT_FALSE(Shown("MissionSummary/FavoredWeapon3/Icon"));
    EXPECT_EQ(W("MissionSummary/FavoredWeapon1/Icon")->getProperty("Image"), "icon/troop");
    // One use out of three is 33.3 %, so the three figures add up to 99 and not to 100.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(Text("MissionSummary/FavoredStim" + std::to_string(n) + "/Percent"), "33%") << n;
}

// Half the shots hit: a bounty's aim meter is full, a survey's half full.
TEST_F(Debriefing, TheAimOfABountyCountsTwice)
{
    // The bar's height in the layout stands for a full meter. It is read before the first Show,
    // which resizes the bar.
    const float fullBar = W("MissionSummary/CombatStats/Meter/Bar1")->getHeight().d_scale;
    for (const auto& [type, fill] :
         {std::make_pair(int(MissionType_Bounty), 1.0f), std::make_pair(int(MissionType_SurveyPlanet), 0.5f)})
    {
        Mission* mission = Solved(type);
        mission->SetShotsFired(10);
        mission->SetShotsHit(5);
        Show(mission);
        // Five hits in ten shots are 0.5; doubled for the bounty that makes 1.0, the whole bar,
        // while the survey stays at half of it.
        EXPECT_FLOAT_EQ(BarFill(1), fullBar * fill) << type;
        Screen()->SetActive(false, false);
    }
}

// A bronze badge adds 5 % to 1000 credits; the highest rank reads "MAX_RANK".
TEST_F(Debriefing, ABronzeBadgeAddsItsBonusToTheCredits)
{
    Mission* mission = Solved(MissionType_SeekAndDestroy);
    mission->SetCredits(1000);
    mission->SetRankPoints(4);
    mission->SetBadges({{GetEnum(MissionNames::Badge, "SharpShooter"), BadgeMetal_Bronze}});
    Show(mission);
    // Five per cent of 1000 is 50. The label shows the sum and the tooltip its two parts, while
    // the rank points below stay at 4 without a bonus.
    EXPECT_EQ(Text("MissionSummary/Cred"), "+1050");
    EXPECT_EQ(std::string(W("MissionSummary/Cred")->getTooltipText().c_str()), "1000 credits and a badge bonus of 50");
    EXPECT_EQ(Text("MissionSummary/RankPoints"), "+4");
    EXPECT_TRUE(Shown("MissionSummary/MissionBadges/Badge1"));
    // The badge window's picture follows the metal; the icon of the badge's record is not what is
    // expected here.
    EXPECT_EQ(W("MissionSummary/MissionBadges/Badge1")->getProperty("Image"), "icon/badge_bronze");
    EXPECT_FALSE(Shown("MissionSummary/NoMissionBadges/Icon"));
    Screen()->SetActive(false, false);

    // The rank is raised before the second Show, so that the text replaces the points when the
    // screen is filled.
    m_player->GetRankData()->SetRank(8);
    Show(Solved(MissionType_SeekAndDestroy));
    EXPECT_EQ(Text("MissionSummary/RankPoints"), TextDirectory::Get()->LookupText("MAX_RANK"));
}

// The pictures the tooltips draw are images of the game's imagesets: the
// badge's own (its record names it in the old form here) and the empty
// markers' circle.
TEST_F(Debriefing, TheTooltipsDrawImagesTheImagesetsDefine)
{
    Mission* mission = Solved(MissionType_Bounty);
    mission->SetBadges({{GetEnum(MissionNames::Badge, "SharpShooter"), BadgeMetal_Silver}});
    Show(mission);
    // Counting guards the loop below: a tooltip without a picture would run no check at all and
    // pass unnoticed. One picture is expected from each of the four windows.
    int pictures = 0;
    for (const char* path : {"MissionSummary/MissionBadges/Badge1/Icon", "MissionSummary/NoEnemyTroopsDestroyed/Icon",
                             "MissionSummary/NoFavoredWeapon/Icon", "MissionSummary/NoFavoredStim/Icon"})
    {
        const std::string tip = W(path)->getTooltipText().c_str();
        for (size_t at = tip.find("[image='"); at != std::string::npos; at = tip.find("[image='", at + 1))
        {
            // The opening tag searched for is 8 characters long, so the image name starts there
            // and runs to the next quote.
            const size_t start = at + 8;
            const std::string image = tip.substr(start, tip.find('\'', start) - start);
            EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined(image)) << path << ": " << image;
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 4);
}

// A badge type without a record is reported once; the rest is shown.
TEST_F(Debriefing, ABadgeWithoutRecordIsReportedAndTheScreenGoesOn)
{
    Mission* plain = Solved(MissionType_Bounty);
    plain->SetCredits(300);
    // Showing a bounty may raise asserts of its own, so a mission with the same type and credits
    // but no badge sets the baseline. What the second mission raises beyond it comes from the
    // badge.
    int before = m_world.NewAsserts();
    Show(plain);
    const int plainAsserts = m_world.NewAsserts() - before;
    Screen()->SetActive(false, false);

    Mission* mission = Solved(MissionType_Bounty);
    mission->SetCredits(300);
    mission->SetBadges({{GetEnum(MissionNames::Badge, "BattleWounds"), BadgeMetal_Gold}});
    before = m_world.NewAsserts();
    Show(mission);
    EXPECT_EQ(m_world.NewAsserts() - before, plainAsserts + 1);
    EXPECT_FALSE(Shown("MissionSummary/MissionBadges/Badge1"));
    // The gold bonus is 15 % of 300, or 45; it depends on the metal and needs no badge record.
    EXPECT_EQ(Text("MissionSummary/Cred"), "+345") << "the rest is shown, the gold bonus too";
}

// Closing the summary (its OK button) moves the mission on to its reward;
// closing it again, or for a mission at another stage, changes nothing.
TEST_F(Debriefing, ClosingMovesOnlyAMissionAwaitingItsSummary)
{
    Mission* mission = Solved(MissionType_SeekAndDestroy);
    Show(mission);
    CEGUI::Window* ok = W("MissionSummary/OKButton");
    CEGUI::WindowEventArgs args(ok);
    // CEGUI calls the subscribed handlers inside fireEvent, so the screen has closed and the stage
    // has changed when it returns, with no frame to step.
    ok->fireEvent(CEGUI::PushButton::EventClicked, args);
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_EQ(mission->GetStage(), MissionStage_SolvedAwaitingReward);
    // The stage is set by hand to one that is not waiting for a summary, and the closing after it
    // must leave that stage as it is.
    mission->SetStage(MissionStage_SolvedReturnToBase);
    Show(mission);
    Screen()->SetActive(false, true);
    EXPECT_EQ(mission->GetStage(), MissionStage_SolvedReturnToBase);
}
