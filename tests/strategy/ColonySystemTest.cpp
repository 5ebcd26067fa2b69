// The colony system: what the colonies earn their factions every 10 s, the
// removal of a colony with nothing left and the defeat it may bring, the
// losses the units' destructors report, and the colonies in the save game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <cstring>
#include <string>

#include "combat/CombatSystem.h"
#include "core/EnumMap.h"
#include "core/TimeSystem.h"
#include "fleets/BattleSimSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "story/EventDesc.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "support/PersonTestWorld.h"
#include "support/ObjectWorld.h"
#include "platform/xml/XmlDocument.h"
#include "support/TestSupport.h"
#include "world/UniverseSystem.h"

namespace
{
// A planet of that extraction rate.
std::string ColonyPlanetXml(const std::string& name, MID mid, const std::string& rate)
{
    return "<planet><name>" + name + "</name>" + (mid != 0 ? "<MID>" + std::to_string(mid) + "</MID>" : "") +
           "<planet_type>rocky</planet_type><planet_size_type>tiny moon</planet_size_type>"
           "<space_material>M</space_material><galaxy_view_material>G</galaxy_view_material>"
           "<resource_extraction_rate>" +
           rate +
           "</resource_extraction_rate><surface_gravity>1</surface_gravity><surface_temp>20</surface_temp>"
           "</planet>";
}

const std::string kColonyFactions = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml";

// Faction records and stocks of 100 for the main factions, planets of known
// extraction rates in a plain scene, and the player's person.
class Colonies : public ::testing::Test
{
protected:
    Colonies()
    {
        FactionSystem::Get()->LoadFactions(XML::OpenDocument(kColonyFactions, "factions"));
        std::string stock = "<FactionSystem>";
        for (const Faction& record : FactionSystem::Get()->GetFactions())
            stock += "<faction_resource><name>" + record.GetName() +
                     "</name><resources>100</resources><built_troops>0</built_troops><built_ships>0</built_ships>"
                     "<built_battleships>0</built_battleships><built_stations>0</built_stations>"
                     "<built_buildings>0</built_buildings><built_turrets>0</built_turrets>"
                     "<built_fliers>0</built_fliers><built_mechs>0</built_mechs>"
                     "<next_unique_name_index>0</next_unique_name_index></faction_resource>";
        FactionSystem::Get()->LoadState(ParseElement(stock + "</FactionSystem>"));
        for (int i = 0; i < 5; ++i)
        {
            m_planets.push_back(std::make_unique<Planet>());
            m_planets.back()->LoadXML(
                ParseElement(ColonyPlanetXml("World " + std::to_string(i), Mid(i), i == 4 ? "0" : "5")));
        }
        m_asserts = world.Asserts();
    }
    static MID Mid(int planet) { return 600 + planet; }
    Planet& PlanetAt(int i) const { return *m_planets[static_cast<size_t>(i)]; }
    static ColonySystem* System() { return ColonySystem::Get(); }
    static int Stock(int faction) { return FactionSystem::Get()->GetFactionResources(faction)->GetResources(); }
    // A colony of the faction on a planet whose buildings wait in its
    // reserve.
    Colony* Found(int planet, int faction, std::initializer_list<int> buildings)
    {
        Colony* colony = System()->CreateColony(&PlanetAt(planet), faction);
        const Faction* record = FactionSystem::Get()->GetFaction(faction);
        for (int type : buildings)
            colony->GetReserves().AddUnits(MobileType_Building, record->GetBuildingTemplate(type), 1);
        return colony;
    }
    // The player's person, in the plain scene: the strategy runs.
    void AddPlayer(int faction)
    {
        m_playerTemplate = PersonTestWorld::CapsuleTemplate(0.4f, 1.8f);
        Person* player = world.AddPerson(*m_playerTemplate, Ogre::Vector3(0, 1, 0));
        player->SetFaction(faction);
        IntroSystem::Get()->SetPlayerMID(player->GetMID());
    }
    static void At(float time)
    {
        TimeSystem::Get()->SetGameTime(time);
        System()->Update();
    }
    int NewAsserts() const { return world.Asserts() - m_asserts; }

    PersonTestWorld world;
    std::vector<std::unique_ptr<Planet>> m_planets;
    std::unique_ptr<Person> m_playerTemplate;
    int m_asserts = 0;
};

TEST_F(Colonies, AColonyEarnsByItsPlanetsRateItsRefineryAndTheEarlyBattles)
{
    // The planets' landscapes are not loaded here: a building that is not in
    // the reserve is looked for there, and the missing landscape is
    // reported (once for each of the first two colonies).
    Colony* bare = Found(0, Faction_Zid, {});
    Colony* extractor = Found(1, Faction_Ostravine, {Building_Extractor});
    Colony* refined = Found(2, Faction_DadeRuvizuz, {Building_Extractor, Building_Refinery});
    EXPECT_FLOAT_EQ(System()->GetColonyIncome(bare, 1.0f), 0.0f);
    // 5 x 0.07, doubled before the third space battle.
    EXPECT_FLOAT_EQ(System()->GetColonyIncome(extractor, 1.0f), 0.7f);
    EXPECT_FLOAT_EQ(System()->GetColonyIncome(refined, 1.0f), 1.4f);
    EXPECT_FLOAT_EQ(System()->GetColonyIncome(refined, 10.0f), 14.0f);

    const struct
    {
        float rate;
        int level;
    } levels[] = {{0.0f, 0}, {4.0f, 1}, {4.5f, 2}, {7.0f, 2}, {7.5f, 3}};
    for (const auto& c : levels)
    {
        Planet planet;
        planet.LoadXML(ParseElement(ColonyPlanetXml("L", 0, std::to_string(c.rate))));
        EXPECT_EQ(ColonySystem::GetPlanetResourceLevel(&planet), c.level) << c.rate;
    }
    EXPECT_EQ(NewAsserts(), 2);
}

TEST_F(Colonies, MoreThanTwoColoniesEarnLessEach)
{
    for (int planet : {0, 1})
        Found(planet, Faction_Zid, {Building_Extractor, Building_Refinery});
    EXPECT_FLOAT_EQ(System()->GetFactionIncome(Faction_Zid), 2.8f);
    for (int planet : {2, 3})
        Found(planet, Faction_Zid, {Building_Extractor, Building_Refinery});
    EXPECT_NEAR(System()->GetFactionIncome(Faction_Zid), 4 * 1.4f * 0.92f * 0.92f, 1e-5f);
    EXPECT_EQ(System()->CountFactionColonies(Faction_Zid), 4);
}

// The faction a player of rank eight commands earns more the easier he
// plays: a quarter more for each easy difficulty, 15 % for each medium one;
// another faction, or his own before he commands it, earns the plain sum.
TEST_F(Colonies, ACommandersFactionEarnsMoreOnTheEasierDifficulties)
{
    for (int planet : {0, 1})
        Found(planet, Faction_Ostravine, {Building_Extractor, Building_Refinery});
    Found(2, Faction_Zid, {Building_Extractor, Building_Refinery});
    AddPlayer(Faction_Ostravine);
    CombatSystem* combat = CombatSystem::Get();
    const int planetBefore = combat->GetPlanetDifficulty();
    const int spaceBefore = combat->GetSpaceDifficulty();
    RankData* rank = UniverseSystem::Get()->GetPlayerPerson()->GetRankData();
    const struct
    {
        int playerRank, planet, space;
        float ostravine;
    } cases[] = {
        {7, CombatSystem::DifficultyEasy, CombatSystem::DifficultyEasy, 2.8f},
        {8, CombatSystem::DifficultyHard, CombatSystem::DifficultyHard, 2.8f},
        {8, CombatSystem::DifficultyEasy, CombatSystem::DifficultyMedium, 2.8f * 1.25f * 1.15f},
        {8, CombatSystem::DifficultyMedium, CombatSystem::DifficultyEasy, 2.8f * 1.15f * 1.25f},
        {8, CombatSystem::DifficultyEasy, CombatSystem::DifficultyEasy, 2.8f * 1.25f * 1.25f},
        {8, CombatSystem::DifficultyMedium, CombatSystem::DifficultyHard, 2.8f * 1.15f},
    };
    for (const auto& c : cases)
    {
        rank->SetRank(c.playerRank);
        combat->SetPlanetDifficulty(c.planet);
        combat->SetSpaceDifficulty(c.space);
        EXPECT_NEAR(System()->GetFactionIncome(Faction_Ostravine), c.ostravine, 1e-5f)
            << c.playerRank << " " << c.planet << " " << c.space;
        EXPECT_FLOAT_EQ(System()->GetFactionIncome(Faction_Zid), 1.4f);
    }
    combat->SetPlanetDifficulty(planetBefore);
    combat->SetSpaceDifficulty(spaceBefore);
    EXPECT_EQ(NewAsserts(), 0);
}

TEST_F(Colonies, IncomeIsPaidEveryTenSecondsFromAFloorAndNothingForAPausedMinute)
{
    // An extractor and a refinery on a planet with nothing to extract.
    Found(4, Faction_Zid, {Building_Extractor, Building_Refinery});
    StrategySystem::Get()->SetStrategyEnabled(true);
    // Without the player's person the strategy stands still: the minute
    // passes unpaid.
    At(0.0f);
    At(60.0f);
    EXPECT_EQ(Stock(Faction_Zid), 100);
    AddPlayer(Faction_Ostravine);
    At(65.0f);
    EXPECT_EQ(Stock(Faction_Zid), 100) << "not yet due";
    // A colony that extracts nothing still earns the floor of 1.4 a second.
    At(70.0f);
    EXPECT_EQ(Stock(Faction_Zid), 114);
    // A long gap pays ten seconds, not all of it.
    At(100.0f);
    EXPECT_EQ(Stock(Faction_Zid), 128);
    // Factions without a colony earn nothing; the stock never passes 9999.
    EXPECT_EQ(Stock(Faction_Ostravine), 100);
    FactionSystem::Get()->GetFactionResources(Faction_Zid)->AddResources(9990);
    At(110.0f);
    EXPECT_EQ(Stock(Faction_Zid), 9999);
    EXPECT_EQ(NewAsserts(), 0);
}

TEST_F(Colonies, AnIncomeBeyondTheIntsRangeFillsTheStockInsteadOfEmptyingIt)
{
    // A saved planet may give any finite rate: the payment is then far past
    // what an int holds.
    m_planets.push_back(std::make_unique<Planet>());
    m_planets.back()->LoadXML(ParseElement(ColonyPlanetXml("Rich", Mid(5), "1e30")));
    Found(5, Faction_Zid, {Building_Extractor, Building_Refinery});
    StrategySystem::Get()->SetStrategyEnabled(true);
    AddPlayer(Faction_Ostravine);
    At(0.0f);
    At(10.0f);
    EXPECT_EQ(Stock(Faction_Zid), 9999);
    At(20.0f);
    EXPECT_EQ(Stock(Faction_Zid), 9999);
    EXPECT_EQ(NewAsserts(), 0);
}

// The least a commander's colony earns: an extractor alone, on the hard
// difficulties, once the early battles are over. On every planet of the
// sample saves that has resources to extract, that is more than the 2 a
// payment of ten seconds must pass (a smaller one means the period went
// wrong and is reported).
TEST_F(Colonies, EverySamplePlanetWithResourcesPaysACommandersLoneExtractorMoreThanTwoAPeriod)
{
    AddPlayer(Faction_Ostravine);
    UniverseSystem::Get()->GetPlayerPerson()->GetRankData()->SetRank(8);
    CombatSystem* combat = CombatSystem::Get();
    const int planetBefore = combat->GetPlanetDifficulty();
    const int spaceBefore = combat->GetSpaceDifficulty();
    combat->SetPlanetDifficulty(CombatSystem::DifficultyHard);
    combat->SetSpaceDifficulty(CombatSystem::DifficultyHard);
    BattleSimSystem* sim = BattleSimSystem::Get();
    for (int i = 0; i < 3; ++i)
        sim->CountSpaceBattleFought();
    // A colony of nothing on the planet without resources keeps the faction
    // standing while each sample planet's colony comes and goes.
    Found(4, Faction_Ostravine, {});
    StrategySystem::Get()->SetStrategyEnabled(true);
    float now = 0.0f;
    At(now);

    const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    int planets = 0;
    for (const auto& file : std::filesystem::directory_iterator(sheets))
    {
        if (file.path().extension() != ".xml" ||
            ReadTextFile(file.path().string()).find("<savegame>") == std::string::npos)
            continue;
        const XmlElement save = XML::OpenDocument(file.path().string(), "savegame");
        for (const XmlElement& stellar : save.Children("stellar"))
            for (const XmlElement& sample : stellar.Children("planet"))
            {
                std::string name, rate;
                XML::ReadStdString(sample, "name", name, false);
                float extraction = 0.0f;
                if (!XML::ReadStdString(sample, "resource_extraction_rate", rate, false) ||
                    !XML::ReadFloat(sample, "resource_extraction_rate", extraction, false) || extraction <= 0.0f)
                    continue;
                SCOPED_TRACE(file.path().filename().string() + ": " + name + " at " + rate);
                const int at = static_cast<int>(m_planets.size());
                m_planets.push_back(std::make_unique<Planet>());
                m_planets.back()->LoadXML(ParseElement(ColonyPlanetXml(name, Mid(at), rate)));
                Colony* colony = Found(at, Faction_Ostravine, {Building_Extractor});
                EXPECT_GT(System()->GetFactionIncome(Faction_Ostravine) * 10.0f, 2.0f);
                const int before = Stock(Faction_Ostravine);
                now += 10.0f;
                At(now);
                EXPECT_GE(Stock(Faction_Ostravine) - before, 2);
                System()->RemoveColony(colony);
                ++planets;
            }
    }
    EXPECT_GT(planets, 20);
    sim->Reset();
    combat->SetPlanetDifficulty(planetBefore);
    combat->SetSpaceDifficulty(spaceBefore);
}

TEST_F(Colonies, TheLastLossRemovesTheColonyClearsThePlanetAndDefeatsTheFaction)
{
    AddPlayer(Faction_Ostravine);
    // The other main factions hold a colony each and stand.
    Found(1, Faction_Ostravine, {Building_Extractor});
    Found(2, Faction_DadeRuvizuz, {Building_Extractor});
    Found(3, Faction_ZozarOvizo, {Building_Extractor});
    Colony* colony = Found(0, Faction_Zid, {});
    colony->AddTurret(900);
    const int id = colony->GetId();
    EXPECT_EQ(PlanetAt(0).GetFaction(), Faction_Zid);
    EXPECT_FALSE(System()->IsColonyEmpty(colony));
    // A troop of no colony changes nothing.
    System()->OnTroopDestroyed(0, 901);
    EXPECT_EQ(System()->GetColony(id), colony);

    // Units in the reserve count as the colony's.
    colony->GetReserves().AddUnits(MobileType_Turret, "spare", 1);
    colony->RemoveTurret(900);
    EXPECT_FALSE(System()->IsColonyEmpty(colony));
    colony->GetReserves().EditUnits().clear();
    EXPECT_TRUE(System()->IsColonyEmpty(colony));
    System()->RemoveColony(colony);
    EXPECT_EQ(System()->GetColony(id), nullptr);
    EXPECT_EQ(PlanetAt(0).GetFaction(), Faction_None);
    EXPECT_TRUE(StrategySystem::Get()->IsFactionDefeated(Faction_Zid));
    EXPECT_FALSE(StrategySystem::Get()->IsFactionDefeated(Faction_Ostravine));
    EXPECT_NE(world.LogText().find("ColonySystem::RemoveColony: World 0, Zid"), std::string::npos);
    EXPECT_EQ(NewAsserts(), 0);
    // The defeat is announced five seconds later.
    const XmlElement events = EventSystem::Get()->SaveState();
    ASSERT_EQ(events.CountChildren("event"), 1);
    EventDesc defeat;
    defeat.LoadXML(events.GetChild("event"));
    EXPECT_EQ(defeat.m_type, EventType_FactionDefeated);
    EXPECT_FLOAT_EQ(defeat.m_gameTime, TimeSystem::Get()->GetGameTime() + 5.0f);
    EXPECT_EQ(defeat.m_targetFaction, Faction_Zid);
}

TEST_F(Colonies, SavingKeepsTheColoniesTheirIdsAndTheNextId)
{
    Colony* first = Found(0, Faction_Zid, {Building_Extractor});
    first->AddTroop(777);
    Found(1, Faction_Ostravine, {});
    const int next = Colony::GetIds().GetSaved();
    const XmlElement saved = System()->SaveState();
    System()->ResetState();
    Colony::GetIds().Reset();
    EXPECT_TRUE(System()->GetColonies().empty());
    System()->LoadState(saved);
    ASSERT_EQ(System()->GetColonies().size(), 2u);
    const Colony* loaded = System()->GetColonyOnPlanet(Mid(0));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetTroops(), std::vector<MID>{777});
    EXPECT_TRUE(loaded->HasBuilding(Building_Extractor));
    EXPECT_EQ(Colony::GetIds().GetSaved(), next);
    EXPECT_EQ(System()->CreateColony(&PlanetAt(2), Faction_Zid)->GetId(), next);
    EXPECT_EQ(NewAsserts(), 0);
}
}

TEST_F(Colonies, NoNewColonyTakesTheIdOfOneAlreadyHeld)
{
    Found(0, Faction_Zid, {});
    Found(1, Faction_Ostravine, {});
    const auto saveWithCounter = [](std::string counter) {
        std::string text = xmlp::FormatDocument(System()->SaveState());
        const size_t open = text.find("<colony_id_allocator>") + std::strlen("<colony_id_allocator>");
        text.replace(open, text.find("</colony_id_allocator>") - open, counter);
        return text;
    };

    // A counter saved below the colonies' own ids moves past them.
    const std::string behind = saveWithCounter("1");
    System()->ResetState();
    System()->LoadState(ParseElement(behind));
    Colony* founded = System()->CreateColony(&PlanetAt(2), Faction_Zid);
    ASSERT_NE(founded, nullptr);
    for (int planet : {0, 1, 2})
        EXPECT_NE(System()->GetColonyOnPlanet(Mid(planet)), nullptr) << planet;
    EXPECT_EQ(System()->GetColonies().size(), 3u);

    // At the last id one more colony is founded; then the next is refused and
    // the last one stays.
    const std::string last = saveWithCounter("2147483646");
    System()->ResetState();
    System()->LoadState(ParseElement(last));
    Colony* lastFounded = System()->CreateColony(&PlanetAt(3), Faction_Zid);
    ASSERT_NE(lastFounded, nullptr);
    EXPECT_EQ(lastFounded->GetId(), 2147483646);
    EXPECT_EQ(System()->CreateColony(&PlanetAt(4), Faction_Zid), nullptr);
    EXPECT_EQ(System()->GetColonyOnPlanet(Mid(3)), lastFounded);
    EXPECT_EQ(System()->GetColonyOnPlanet(Mid(4)), nullptr);
    EXPECT_EQ(System()->GetColonies().size(), 4u);
    EXPECT_NE(world.LogText().find("colony_id_allocator: every id has been handed out"), std::string::npos);
    EXPECT_EQ(NewAsserts(), 0);
    System()->ResetState();
}
