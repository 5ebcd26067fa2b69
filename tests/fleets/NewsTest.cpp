// The galactic news: what each kind of item keeps in the save and the texts
// it builds, the list of at most 100 items, which items are told to the
// player and when, the offer on his character, the recent battles the
// factions and conversations ask about, and the order a save loads in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/OptionSystem.h"
#include "core/TechType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/EnumMap.h"
#include "fleets/AlienPlanetInvasionNewsItem.h"
#include "fleets/AlienSpacePortalNewsItem.h"
#include "fleets/EnergyFluctuationNewsItem.h"
#include "fleets/NewBattleShipNewsItem.h"
#include "fleets/NewColonyNewsItem.h"
#include "fleets/NewStationNewsItem.h"
#include "fleets/NewTechNewsItem.h"
#include "fleets/NewsSystem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSystem.h"
#include "objects/UsageType.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"

using scenetest::Parse;

namespace
{
// Built from the source tree's path at compile time, so the tests read the game's real English
// sheet. Most expected texts are looked up by id, but some checks hold English words such as
// "overrun" or "falls to the" and must change together with the sheet.
const std::string kNewsTexts = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml";

// Velmora with its planet and the player's Ostravine person, the game's
// texts and an empty news list.
class News : public ::testing::Test
{
protected:
    // The order matters: texts, usage sequences and factions come first, then the universe,
    // because GetStellar can find Velmora only once it is loaded, then the planet and the player
    // who are placed in it. The news list and the clock are set last, so each test starts with no
    // items at time 1000.
    void SetUp() override
    {
        TextDirectory::Get()->LoadXML(XML::OpenDocument(kNewsTexts, "text"));
        // The usage directory is a singleton that outlives a test, so it is read only when the
        // galactic news sequence is not there yet. The person templates further down are treated
        // the same way.
        if (!UsageDirectory::Get()->GetUsageSequence(UsageType_GalacticNews))
            UsageDirectory::Get()->LoadXML(
                XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/usage.xml", "usage"));
        FactionSystem::Get()->LoadFactions(
            XML::OpenDocument(std::string(TALMIREK_STAGE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        world.LoadUniverse("<universe><stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>"
                           "<stellar><name>Pyxis</name><galaxy>Inner Reach</galaxy></stellar>"
                           "<landscape><name>Velmora Prime</name></landscape></universe>");
        velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        planet = new Planet();
        // The MID is fixed at 901 so that the tests can name the colony's planet by a plain number
        // when they build items.
        planet->LoadXML(Parse("<planet><MID>901</MID><name>Velmora Prime</name><planet_type>rocky</planet_type>"
                              "<planet_size_type>small planet</planet_size_type><space_material>none"
                              "</space_material><galaxy_view_material>none</galaxy_view_material></planet>"));
        SceneSystem::Get()->EnterScene(planet, velmora, Ogre::Vector3::ZERO);
        if (!PersonFactory::Get()->FindTemplate("marine"))
            PersonFactory::Get()->LoadXML(Parse(scenetest::kPeople));
        player = PersonFactory::Get()->Instantiate("marine");
        // A fatal failure here ends SetUp and googletest skips the test body, so no test runs with
        // a null player. TearDown still runs, which is why it does not touch the player.
        ASSERT_NE(player, nullptr);
        player->SetFaction(Faction_Ostravine);
        SceneSystem::Get()->EnterScene(player, velmora, Ogre::Vector3(0, 0, 100));
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        // Rank 3 lies below the seventh and eighth ranks at which the tests below see the telling
        // of news change. A test that depends on a higher rank sets it itself.
        SetRank(3);
        news()->ResetState();
        TimeSystem::Get()->SetGameTime(1000.0f);
    }
    // The systems touched here are singletons, so whatever a test leaves in them would reach the
    // next one. Clearing the show mode here covers a test that stops between switching it on and
    // off. TearDown runs before the fixture's members are destroyed, so the news is reset while
    // the world still stands.
    void TearDown() override
    {
        news()->ResetState();
        CameraSystem::Get()->ClearWatched();
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        OptionSystem::Get()->m_gdcMode = false;
    }

    static NewsSystem* news() { return NewsSystem::Get(); }
    // Does nothing when the player has no rank data, so a rank that seems to have no effect may
    // mean that the template gave him none.
    void SetRank(int rank) const
    {
        if (player->GetRankData())
            player->GetRankData()->SetRank(rank);
    }
    // Looking up the expected text by its id keeps a check valid when the wording in the sheet
    // changes.
    static std::string Text(const char* id) { return TextDirectory::Get()->LookupText(id); }
    // Runs the offer check at the game time.
    void CheckAt(float time) const
    {
        // The clock is set before the update because the check compares the items' times with it.
        // Update runs once however far the time jumps, so the moments between two calls are not
        // played through.
        TimeSystem::Get()->SetGameTime(time);
        news()->Update();
    }
    bool Offered() const
    {
        // The offer is a usage on the player's character, keyed by the player's own MID. A
        // character without usage data counts as not offered.
        const UsageData* usages = player->GetUsageData();
        return usages && usages->HasUsage(UsageType_GalacticNews, player->GetMID());
    }
    // Takes the usage off the character through UsageSystem and does not open the report, so an
    // item that still waits can be offered again.
    void WithdrawOffer() const { UsageSystem::Get()->RemoveUsage(player, UsageType_GalacticNews, player->GetMID()); }

    scenetest::SceneWorld world{false, true};
    // These three pointers are set in SetUp and not deleted by the fixture. The planet and the
    // player are entered into Velmora's scene, and a test that moves the player goes through
    // SceneSystem as well.
    Stellar* velmora = nullptr;
    Planet* planet = nullptr;
    Person* player = nullptr;
};

// Keeps the order and the repeats of the children, because the test of the saved form checks where
// each repeated type and count stands.
std::vector<std::string> NewsChildNames(const XmlElement& e)
{
    std::vector<std::string> names;
    for (const XmlElement& child : e.Children())
        names.push_back(child.GetName());
    return names;
}

// Loads a winner's losses from the given elements, placed between the winner's home base and the
// loser, where a saved battle has them. The other fields are the same in each call, so a different
// result can come only from the body.
std::vector<int> LoadedWinnerLosses(const std::string& body)
{
    SpaceBattleNewsItem item;
    item.LoadXML(Parse("<space_battle><type>SpaceBattle</type><time>5</time><view_planet></view_planet>"
                       "<reported>false</reported><m_strStellarName>Ashkar</m_strStellarName><m_eWinner>Zid"
                       "</m_eWinner><m_strWinnerHomeBase>Zid Station</m_strWinnerHomeBase>" +
                       body +
                       "<m_eLoser>Ostravine</m_eLoser><m_strLoserHomeBase>Velmora Station</m_strLoserHomeBase>"
                       "</space_battle>"));
    // Returned by value, since the item lives only as long as this call.
    return item.GetWinnerLosses();
}
}

TEST_F(News, ASpaceBattleSavesItsLossesAsPairsByKindAndItsStationOnlyWhenThereIsOne)
{
    // The losses are given out of order, one battleship among three fighters, to show that the
    // save groups them by kind: BattleShip with 1, then FighterShip with 3.
    SpaceBattleNewsItem plain("Ashkar", Faction_Zid,
                              {UnitKind_FighterShip, UnitKind_BattleShip, UnitKind_FighterShip, UnitKind_FighterShip},
                              Faction_Ostravine, {}, "", 12.0f, "Zid Station", "Velmora Station");
    const XmlElement saved = plain.SaveXML("space_battle");
    // The whole list is compared, so a field added, dropped or moved in the save fails here. Two
    // kinds lost give two pairs of type and count, the loser's empty losses give no element at
    // all, and neither does the missing station.
    EXPECT_EQ(NewsChildNames(saved),
              (std::vector<std::string>{"type", "time", "view_planet", "reported", "m_strStellarName", "m_eWinner",
                                        "m_strWinnerHomeBase", "destroyed_winner_type", "destroyed_winner_count",
                                        "destroyed_winner_type", "destroyed_winner_count", "m_eLoser",
                                        "m_strLoserHomeBase"}));
    SpaceBattleNewsItem loaded;
    loaded.LoadXML(saved);
    // The battleship comes first although a fighter was first in the constructor: the pairs keep
    // how many of each kind fell, not the order in which they fell.
    EXPECT_EQ(loaded.GetWinnerLosses(), (std::vector<int>{UnitKind_BattleShip, UnitKind_FighterShip,
                                                          UnitKind_FighterShip, UnitKind_FighterShip}));
    // What the save leaves out must come back as empty or 0. A station MID of 0 stands for a
    // battle that was not fought over a station.
    EXPECT_TRUE(loaded.GetLoserLosses().empty());
    EXPECT_EQ(loaded.GetDefendedStation(), 0u);
    EXPECT_EQ(loaded.GetDefendedStationFaction(), 0);
    EXPECT_EQ(loaded.GetWinnerHomeBase(), "Zid Station");
    EXPECT_FLOAT_EQ(loaded.GetTime(), 12.0f);

    // The second battle has a station, so its MID, its faction and the planet it orbits must
    // survive the round trip as well.
    SpaceBattleNewsItem defended("Velmora", Faction_Ostravine, {}, Faction_Zid, {UnitKind_Station}, "Velmora Prime",
                                 20.0f, "Velmora Station", "Zid Station", 900, Faction_Ostravine);
    SpaceBattleNewsItem back;
    back.LoadXML(defended.SaveXML("space_battle"));
    EXPECT_EQ(back.GetDefendedStation(), 900u);
    EXPECT_EQ(back.GetDefendedStationFaction(), Faction_Ostravine);
    EXPECT_EQ(back.GetDefendedStationOrbitPlanet(), "Velmora Prime");
    // One constructor argument, Velmora Prime, answers both as the planet to view and as the
    // planet the station orbits.
    EXPECT_EQ(back.GetViewPlanet(), "Velmora Prime");
}

TEST_F(News, LossesLoadFromTheOlderFormAndThePairsAndBadPairsAreReported)
{
    // One sound pair worth two fighters. It goes into each case, so the result shows whether a bad
    // neighbour costs only itself, what follows it, or the whole list.
    const std::string fighters = "<destroyed_winner_type>FighterShip</destroyed_winner_type>"
                                 "<destroyed_winner_count>2</destroyed_winner_count>";
    struct Case
    {
        const char* what;
        std::string body;
        std::vector<int> losses;
    };
    // The cases differ in how much is lost. A count of 0 drops its own pair and the fighters after
    // it still load. A count of 1001 stops the reading, so the fighters before it stay and the
    // battleship after it is not read. A type without a count leaves two types against one count,
    // and then nothing is loaded, not even the sound pair.
    const Case cases[] = {
        {"pairs", fighters, {UnitKind_FighterShip, UnitKind_FighterShip}},
        {"the older form, then the pairs",
         "<m_listDestroyedWinner>Station</m_listDestroyedWinner>" + fighters,
         {UnitKind_Station, UnitKind_FighterShip, UnitKind_FighterShip}},
        {"a count of 0 is skipped",
         "<destroyed_winner_type>Station</destroyed_winner_type><destroyed_winner_count>0</destroyed_winner_count>" +
             fighters,
         {UnitKind_FighterShip, UnitKind_FighterShip}},
        {"a count above 1000 ends the list",
         fighters + "<destroyed_winner_type>Station</destroyed_winner_type><destroyed_winner_count>1001"
                    "</destroyed_winner_count><destroyed_winner_type>BattleShip</destroyed_winner_type>"
                    "<destroyed_winner_count>1</destroyed_winner_count>",
         {UnitKind_FighterShip, UnitKind_FighterShip}},
        {"a type without its count", fighters + "<destroyed_winner_type>Station</destroyed_winner_type>", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadedWinnerLosses(c.body), c.losses);
    }
    // Called for its log line, so the losses are ignored. The body has one type and two counts,
    // the reverse of the last case above, whose two types and one count could not give this text.
    LoadedWinnerLosses(fighters + "<destroyed_winner_count>3</destroyed_winner_count>");
    EXPECT_NE(world.LogText().find("1 destroyed_winner_type but 2 destroyed_winner_count"), std::string::npos);
}

TEST_F(News, ItemsReadTheirTextsFromTheirPlanetAndFactionsWhenAsked)
{
    // The two items share attacker, defender and planet and differ in the winner, here the
    // attacker and below the defender, so the difference in their texts must come from who won.
    // The planet is given only as 901, and its name has to be looked up for the brief.
    PlanetBattleNewsItem taken(Faction_Zid, Faction_Ostravine, Faction_Zid, 901, "Velmora", 10.0f, "Zid Station");
    PlanetBattleNewsItem held(Faction_Zid, Faction_Ostravine, Faction_Ostravine, 901, "Velmora", 10.0f);
    EXPECT_EQ(taken.GetBrief(), "The colony on Velmora Prime falls to the " + Text("Zid"));
    EXPECT_EQ(held.GetBrief(), "The " + Text("Zid") + " attack the colony on Velmora Prime");
    EXPECT_NE(taken.GetSummary().find("overrun"), std::string::npos);
    EXPECT_NE(held.GetSummary().find("thrown back"), std::string::npos);
    EXPECT_EQ(taken.GetFaction(), Faction_Ostravine) << "the item is the defender's";
    EXPECT_EQ(held.GetFaction(), Faction_Ostravine);

    // The player's own colony lost without an observatory says so; another
    // faction's does not.
    const std::string warning = Text("ALIEN_PLANET_INVASION_NO_OBSERVATORY_PRESENT");
    // Both invasions are the same except for the faction that owns the colony. The player is of
    // Ostravine, so only the first may carry the warning.
    AlienPlanetInvasionNewsItem ours(Faction_Ostravine, false, true, 901, "Velmora", "Velmora Prime", 10.0f);
    AlienPlanetInvasionNewsItem theirs(Faction_Zid, false, true, 901, "Velmora", "Velmora Prime", 10.0f);
    EXPECT_NE(ours.GetSummary().find(warning), std::string::npos);
    EXPECT_EQ(theirs.GetSummary().find(warning), std::string::npos);

    // A colony whose planet is gone keeps its title only.
    const int asserts = world.Asserts();
    // No object in this world is given the MID 999, so the lookup of the planet fails. The
    // location and the brief then come back empty instead of half filled.
    NewColonyNewsItem lost(Faction_Zid, 999, 10.0f);
    EXPECT_EQ(lost.GetTitle(), Text("NEWS_TITLE_NEW_COLONY"));
    EXPECT_EQ(lost.GetLocation(), "");
    EXPECT_EQ(lost.GetBrief(), "");
    // Checks only that the failed lookup was reported. The number of reports depends on how many
    // of the getters above look for the planet, so it is left open.
    EXPECT_GT(world.Asserts(), asserts);

    // A fallen station is named after its faction's station names.
    SpaceBattleNewsItem fallen("Velmora", Faction_Zid, {}, Faction_Ostravine, {UnitKind_Station}, "Velmora Prime",
                               10.0f, "Zid Station", "Velmora Station", 900, Faction_Ostravine);
    // The station belonged to Ostravine, the loser, so the item tells of its destruction. Its name
    // joins the planet it orbits and the faction's word for a station, and is not the home base
    // name that was passed in.
    EXPECT_EQ(fallen.GetBrief(), "Velmora Prime Station destroyed by the " + Text("Zid"));

    // The id of the title ends in the technology's own name. No technology gives an empty title.
    EXPECT_EQ(NewsSystem::GetNewTechTitle(TechType_Mech), Text("NEWS_TITLE_Mech"));
    EXPECT_EQ(NewsSystem::GetNewTechTitle(TechType_None), "");
}

// Every kind names what it is about in its texts, every placeholder filled:
// the stored names of what was built, the planet, star system and factions
// looked up when asked.
TEST_F(News, EveryKindTellsWhatItIsAboutWithEveryPlaceholderFilled)
{
    const std::string zid = Text("Zid");
    const std::string ostravine = Text("Ostravine");
    const std::string system = Text("Velmora");
    // The alien brief is expected to show the enum's own text for faction 7, so this name comes
    // from EnumMap and not from the text directory.
    const std::string alien = EnumMap::GetEnumText(EnumMap::Faction, 7);
    struct Case
    {
        const char* what;
        // Held through the base class, so one table can mix the kinds and the loop reads them only
        // through what all news items share.
        std::shared_ptr<NewsItem> item;
        // Left empty where the case makes no claim about the location. The loop then skips the
        // comparison; it does not demand an empty location.
        std::string location;
        std::vector<std::string> brief;    // found in the brief
        std::vector<std::string> summary;  // found in the summary
    };
    // The two battles show how a station changes the telling. Without one, both sides are named.
    // With one that belongs to the winner, the brief names its planet and the attacker, and the
    // summary its planet and the defender. A new technology lists no parts, so only the checks
    // common to the whole table apply to it.
    const Case cases[] = {
        {"new battleship",
         std::make_shared<NewBattleShipNewsItem>(Faction_Zid, 950, "Iron Verdict", "Zid Station", 901, "Velmora",
                                                 "Velmora Prime", 10.0f),
         "Iron Verdict",
         {"Iron Verdict"},
         {zid, "Iron Verdict", system}},
        {"new colony",
         std::make_shared<NewColonyNewsItem>(Faction_Zid, 901, 10.0f),
         "",
         {"Velmora Prime"},
         {zid, "Velmora Prime"}},
        {"new station",
         std::make_shared<NewStationNewsItem>(Faction_Zid, "Zid Station", 960, 901, "Velmora", "Velmora Prime", 10.0f),
         "Zid Station",
         {"Zid Station"},
         {zid, "Zid Station", "Velmora Prime"}},
        {"plain space battle",
         std::make_shared<SpaceBattleNewsItem>("Velmora", Faction_Zid, std::vector<int>{}, Faction_Ostravine,
                                               std::vector<int>{UnitKind_FighterShip}, "", 10.0f, "Zid Station",
                                               "Velmora Station"),
         system,
         {zid, ostravine},
         {zid, ostravine}},
        {"a station held",
         std::make_shared<SpaceBattleNewsItem>("Velmora", Faction_Ostravine, std::vector<int>{}, Faction_Zid,
                                               std::vector<int>{UnitKind_FighterShip}, "Velmora Prime", 10.0f,
                                               "Velmora Station", "Zid Station", 900, Faction_Ostravine),
         system,
         {"Velmora Prime", zid},
         {"Velmora Prime", ostravine}},
        {"alien portal", std::make_shared<AlienSpacePortalNewsItem>(970, "Velmora", 10.0f), system, {system}, {system}},
        {"alien invasion held",
         std::make_shared<AlienPlanetInvasionNewsItem>(Faction_Zid, true, false, 901, "Velmora", "Velmora Prime",
                                                       10.0f),
         "",
         {"Velmora Prime", alien},
         {zid, "Velmora Prime"}},
        {"new technology", std::make_shared<NewTechNewsItem>(TechType_GiantMech, 10.0f), "", {}, {}},
    };
    // Counted after the items are built, so the comparison behind the loop covers just the reading
    // of their texts.
    const int asserts = world.Asserts();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const NewsItem& item = *c.item;
        for (const std::string& text : {item.GetTitle(), item.GetLocation(), item.GetBrief(), item.GetSummary()})
        {
            // A dollar sign left in a text is a placeholder that was not filled. The check runs on
            // the title, the location, the brief and the summary of each item.
            EXPECT_EQ(text.find('$'), std::string::npos) << text;
            EXPECT_EQ(text.find("INVALID"), std::string::npos) << text;
        }
        EXPECT_FALSE(item.GetTitle().empty());
        EXPECT_FALSE(item.GetSummary().empty());
        if (!c.location.empty())
        {
            EXPECT_EQ(item.GetLocation(), c.location);
        }
        // Only fragments are looked for, so the sentence around a name may be reworded without
        // breaking the test.
        for (const std::string& part : c.brief)
            EXPECT_NE(item.GetBrief().find(part), std::string::npos) << part << " in: " << item.GetBrief();
        for (const std::string& part : c.summary)
            EXPECT_NE(item.GetSummary().find(part), std::string::npos) << part << " in: " << item.GetSummary();
    }
    EXPECT_EQ(world.Asserts(), asserts);

    // A station battle whose station is neither side's is reported and told
    // as a plain battle.
    SpaceBattleNewsItem stray("Velmora", Faction_Zid, {}, Faction_Ostravine, {}, "Velmora Prime", 10.0f, "Zid Station",
                              "Velmora Station", 900, Faction_DadeRuvizuz);
    // The station's faction is neither the winner Zid nor the loser Ostravine, so the item cannot
    // say whether the station was held or lost. It leaves the planet out and names the winner as a
    // plain battle does.
    EXPECT_EQ(stray.GetBrief().find("Velmora Prime"), std::string::npos);
    EXPECT_NE(stray.GetBrief().find(zid), std::string::npos);
    // The count from before the loop still serves, because the check after the loop has shown that
    // it had not moved until then.
    EXPECT_GT(world.Asserts(), asserts);
}

// An older save without the invaders' counts loads them as none, quietly; a
// loaded new technology no longer waits to be viewed.
TEST_F(News, OlderItemsLoadWithoutTheirLaterFieldsAndNothingWaitsToBeViewed)
{
    PlanetBattleNewsItem battle;
    const int asserts = world.Asserts();
    // The save holds the fields up to the attacker's home base and no troop counts. The assert
    // count taken before must stay the same, so a missing count is not treated as an error.
    battle.LoadXML(Parse("<planet_battle><type>PlanetBattle</type><time>5</time><view_planet>Velmora Prime"
                         "</view_planet><reported>true</reported><attacker>Zid</attacker><defender>Ostravine"
                         "</defender><winner>Zid</winner><colony_planet_mid>901</colony_planet_mid><stellar>Velmora"
                         "</stellar><attacker_home_base>Zid Station</attacker_home_base></planet_battle>"));
    EXPECT_EQ(world.Asserts(), asserts);
    EXPECT_EQ(battle.GetWinner(), Faction_Zid);
    EXPECT_EQ(battle.GetEnemyTroopDestroyed(), 0);
    EXPECT_EQ(battle.GetFriendlyTroopDestroyed(), 0);

    NewTechNewsItem tech(TechType_Mech, 5.0f);
    // Set on the saved item and on the one that loads it, so the false below can come neither from
    // the save nor from the default: loading itself clears the mark.
    tech.SetMustView(true);
    NewTechNewsItem loaded;
    loaded.SetMustView(true);
    loaded.LoadXML(tech.SaveXML("new_tech"));
    EXPECT_FALSE(loaded.IsMustView());
    EXPECT_EQ(loaded.GetTech(), TechType_Mech);
}

TEST_F(News, TheDateLineSetsTimeLocationAndFactionInColumns)
{
    // The time is cut and not rounded, so 1234.9 reads as 1234. The date takes 12 characters with
    // its spaces, the location, which is empty here, 28, and the faction 15, being "none" and 11
    // spaces. The title therefore starts after 55 characters.
    EnergyFluctuationNewsItem fluctuation(1234.9f);
    EXPECT_EQ(fluctuation.GetDateLine(), "Date 1234   " + std::string(28, ' ') + "none" + std::string(11, ' ') +
                                             Text("NEWS_TITLE_ENERGY_FLUCTUATION"));
}

TEST_F(News, TheListKeepsTheNewestHundredAndAnOfferedItemStaysReadable)
{
    // An offer is made only while the camera watches the player's character, so a test that
    // expects one has to set this first.
    CameraSystem::Get()->SetWatchedMID(player->GetMID());
    news()->AddEnergyFluctuationNews();
    CheckAt(1000.0f);
    ASSERT_TRUE(Offered());
    // A plain pointer into the news system's own item. It is kept on purpose, to be read again
    // after the item has left the list.
    const NewsItem* offered = news()->GetPendingNewsItem();
    ASSERT_NE(offered, nullptr);
    // With the fluctuation from above this makes 101 items, one over the limit. The one pushed out
    // is the oldest, which is the item on offer.
    for (int i = 0; i < 100; ++i)
        news()->AddNewsItem(std::make_unique<EnergyFluctuationNewsItem>(1001.0f + float(i)));
    EXPECT_EQ(news()->GetNewsCount(), 100);
    EXPECT_FLOAT_EQ(news()->GetNewsItem(0)->GetTime(), 1001.0f) << "the oldest went";
    EXPECT_FLOAT_EQ(news()->GetNewsItem(99)->GetTime(), 1100.0f) << "the newest is last";
    // An index just past either end gives null instead of failing, so 0 to 99 are the indices of a
    // full list.
    EXPECT_EQ(news()->GetNewsItem(100), nullptr);
    EXPECT_EQ(news()->GetNewsItem(-1), nullptr);
    // The item taken out while offered opens all the same.
    EXPECT_EQ(offered->GetTitle(), Text("NEWS_TITLE_ENERGY_FLUCTUATION"));
    // Opening the report ends the offer, and there is no pending item afterwards. The test does
    // not read the old pointer past this call.
    news()->ShowPendingReport();
    EXPECT_EQ(news()->GetPendingNewsItem(), nullptr);
}

TEST_F(News, OtherFactionsBattlesAreToldFromTheSeventhRankTwentyFiveSecondsLater)
{
    CameraSystem::Get()->SetWatchedMID(player->GetMID());
    struct Case
    {
        // Six and seven are the ranks on either side of the limit. The battle, its time and the
        // checks are the same for both.
        int rank;
        bool told;
    };
    for (const Case c : {Case{6, false}, Case{7, true}})
    {
        SCOPED_TRACE(c.rank);
        // The list and the offer are kept in different places, one in the news system and one as a
        // usage on the character, so a fresh round clears both.
        news()->ResetState();
        WithdrawOffer();
        SetRank(c.rank);
        TimeSystem::Get()->SetGameTime(2000.0f);
        // Neither side is the player's Ostravine, and the two zeros and the empty name say that no
        // station was fought over.
        news()->AddSpaceBattleNews("Ashkar", Faction_Zid, "Zid Station", {}, Faction_DadeRuvizuz, "Dade Station",
                                   {UnitKind_FighterShip}, 0, 0, "");
        // 20 seconds after the battle, short of the 25. The early check must not use the item up
        // either, since at rank 7 the same item is offered by the next one.
        CheckAt(2020.0f);
        EXPECT_FALSE(Offered()) << "not yet";
        // 25.5 seconds after the battle, just past the wait, so an offer still missing here is due
        // to the rank.
        CheckAt(2025.5f);
        EXPECT_EQ(Offered(), c.told);
    }
}

TEST_F(News, NoOfferWithoutAWatchedPersonInABlackoutOrAtAShow)
{
    news()->AddEnergyFluctuationNews();
    CheckAt(1000.0f);
    EXPECT_FALSE(Offered()) << "the camera watches nobody";
    // An item that cannot be told is not marked as reported, so it stays in line for a later
    // check. The end of this test relies on that.
    EXPECT_FALSE(news()->GetNewsItem(0)->IsReported());

    SceneSystem::Get()->EnterScene(player, UniverseSystem::Get()->GetStellar("Pyxis", false), Ogre::Vector3::ZERO);
    // The character is watched from here on, so what stops the offer in Pyxis can no longer be the
    // camera.
    CameraSystem::Get()->SetWatchedMID(player->GetMID());
    EXPECT_TRUE(news()->IsNewsSuppressed());
    // News that comes in while it is suppressed counts as reported from the start and will not be
    // offered later. The fluctuation was added before and keeps waiting.
    news()->AddNewColonyNews(901, Faction_Ostravine);
    EXPECT_TRUE(news()->GetNewsItem(1)->IsReported()) << "no colony news reaches Pyxis";
    CheckAt(1010.0f);
    EXPECT_FALSE(Offered());

    SceneSystem::Get()->EnterScene(player, velmora, Ogre::Vector3::ZERO);
    // Back in Velmora and watched, with the same item waiting, so only the show mode can hold the
    // offer back now.
    OptionSystem::Get()->m_gdcMode = true;
    CheckAt(1020.0f);
    EXPECT_FALSE(Offered()) << "nothing is told at a show";
    OptionSystem::Get()->m_gdcMode = false;
    CheckAt(1030.0f);
    // The colony's item was reported when it was added, so the offer made here is the
    // fluctuation's, 30 seconds after it came in.
    EXPECT_TRUE(Offered()) << "the fluctuation is told once the player has left";
}

TEST_F(News, TheCommandersOwnFactionsBuildingIsNotToldButAnotherFactionsIs)
{
    CameraSystem::Get()->SetWatchedMID(player->GetMID());
    struct Case
    {
        const char* what;
        int rank;
        int faction;
        bool told;
    };
    // Each row changes one thing. From the first to the second only the rank rises from 7 to 8,
    // and from the second to the third only the faction changes, so it takes both the eighth rank
    // and his own faction to silence the item.
    const Case cases[] = {
        {"his own faction's colony before he commands it", 7, Faction_Ostravine, true},
        {"his own faction's colony on his command", 8, Faction_Ostravine, false},
        {"another faction's colony while he commands", 8, Faction_Zid, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        news()->ResetState();
        // The first case ends with an offer on the character, which would otherwise still stand
        // when the second looks for none.
        WithdrawOffer();
        SetRank(c.rank);
        TimeSystem::Get()->SetGameTime(3000.0f);
        news()->AddNewColonyNews(901, c.faction);
        // 26 seconds after the founding, past the 25 second wait of the battle test, so a missing
        // offer is not merely a late one.
        CheckAt(3026.0f);
        EXPECT_EQ(Offered(), c.told);
    }
}

TEST_F(News, ANewTechnologyIsOfferedUntilItsReportIsOpened)
{
    CameraSystem::Get()->SetWatchedMID(player->GetMID());
    news()->AddNewTechNews(TechType_Mech);
    CheckAt(1000.0f);
    ASSERT_TRUE(Offered());
    // Being offered does not count as being told. The item stays unreported until its report is
    // opened.
    EXPECT_FALSE(news()->GetNewsItem(0)->IsReported());
    // Taking the offer away without opening the report stands for an offer that was lost. The
    // check 4 seconds later must make it again.
    WithdrawOffer();
    CheckAt(1004.0f);
    EXPECT_TRUE(Offered()) << "offered again";
    news()->ShowPendingReport();
    EXPECT_TRUE(news()->GetNewsItem(0)->IsReported());
}

TEST_F(News, RecentBattlesAreFoundByTheirWinnerAndTheStationOrColonyFoughtOver)
{
    // The battles take their time from the game clock, so it is moved before each is added: the
    // station falls at 100 and the colony is held at 110. At 120 they are 20 and 10 seconds old.
    TimeSystem::Get()->SetGameTime(100.0f);
    news()->AddSpaceBattleNews("Velmora", Faction_Zid, "Zid Station", {}, Faction_Ostravine, "Velmora Station",
                               {UnitKind_Station}, 900, Faction_Ostravine, "Velmora Prime");
    TimeSystem::Get()->SetGameTime(110.0f);
    news()->AddPlanetBattleNews(901, Faction_Ostravine, Faction_DadeRuvizuz, Faction_Ostravine, "Dade Station", {});
    TimeSystem::Get()->SetGameTime(120.0f);
    std::string where;
    // The age may equal the limit: a battle 20 seconds old is found within 20 seconds and, further
    // down, no longer within 19.
    EXPECT_TRUE(news()->FindRecentBattle(Faction_Zid, Faction_Ostravine, 20.0f, where));
    // The place is given here as Velmora Station, not as Velmora Prime Station, the form that the
    // item's brief uses for a fallen station.
    EXPECT_EQ(where, "Velmora Station");
    EXPECT_TRUE(news()->FindRecentBattle(Faction_Ostravine, Faction_DadeRuvizuz, 20.0f, where)) << "a colony held";
    EXPECT_EQ(where, "Colony on Velmora Prime");
    EXPECT_FALSE(news()->FindRecentBattle(Faction_Zid, Faction_Ostravine, 19.0f)) << "too old";
    // The winner comes first and the loser second, and both must match. Ostravine has won a
    // battle, but against another faction, so even a limit of 60 seconds finds nothing.
    EXPECT_FALSE(news()->FindRecentBattle(Faction_Ostravine, Faction_Zid, 60.0f)) << "the loser won nothing";
}

TEST_F(News, ASaveLoadsInTimeOrderAndItemsOfOneTimeInKindOrder)
{
    // The items are added out of order, at 200, 100 and twice 300, and the list takes ownership of
    // each. The new technology takes the game time, which SetUp left at 1000.
    news()->AddNewsItem(std::make_unique<NewColonyNewsItem>(Faction_Zid, 901, 200.0f));
    news()->AddNewsItem(std::make_unique<SpaceBattleNewsItem>("Ashkar", Faction_Zid, std::vector<int>{},
                                                              Faction_Ostravine, std::vector<int>{}, "", 100.0f));
    news()->AddNewsItem(
        std::make_unique<PlanetBattleNewsItem>(Faction_Zid, Faction_Ostravine, Faction_Zid, 901, "Velmora", 300.0f));
    news()->AddNewsItem(std::make_unique<EnergyFluctuationNewsItem>(300.0f));
    news()->AddNewTechNews(TechType_Mech);
    const XmlElement saved = news()->SaveState();
    EXPECT_EQ(saved.GetName(), "NewsSystem");
    // Emptied first, so what is counted below can come only from the save.
    news()->ResetState();
    news()->LoadState(saved);
    std::vector<int> kinds;
    for (int i = 0; i < news()->GetNewsCount(); ++i)
        kinds.push_back(news()->GetNewsItem(i)->GetType());
    // Sorted by time this gives 100, 200, 300, 300 and 1000. The two items of 300 are settled by
    // their kind, the planet battle before the fluctuation.
    EXPECT_EQ(kinds, (std::vector<int>{NewsType_SpaceBattle, NewsType_NewColony, NewsType_PlanetBattle,
                                       NewsType_EnergyFluctuation, NewsType_NewTech}));
    EXPECT_FALSE(news()->GetNewsItem(4)->IsMustView()) << "a loaded item need not be viewed";
}
