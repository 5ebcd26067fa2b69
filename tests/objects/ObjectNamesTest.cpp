// The names the player reads for objects, fleets, places and wormholes, in
// the current language, and what each shows when something is missing.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <string>

#include "fleets/Fleet.h"
#include "objects/ObjectNames.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "strategy/CommandSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// Two star systems of one galaxy, a wormhole tunnel (a star system with
// stable points) and a planet's surface, with texts for some of them.
class ObjectNamesTest : public ::testing::Test
{
protected:
    ObjectNamesTest()
    {
        world.LoadUniverse("<universe><stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>"
                           "<stellar><name>Kesh</name><galaxy>Inner Reach</galaxy></stellar>"
                           "<stellar><name>Untold</name><galaxy>Inner Reach</galaxy></stellar>"
                           "<stellar><name>Far Shore</name><stable_point>0 0 0</stable_point></stellar>"
                           "<landscape><name>Velmora Prime</name></landscape></universe>");
        world.LoadTexts("<ID>Velmora</ID><english>the Velmora system</english>"
                        "<ID>Kesh</ID><english>the Kesh system</english>"
                        "<ID>Velmora Prime</ID><english>Velmora's first world</english>"
                        "<ID>Kesh Prime</ID><english>Kesh's first world</english>"
                        "<ID>Wormhole Space</ID><english>the space between</english>"
                        "<ID>STABLE_WORMHOLE_NAME</ID><english>Gate to $DESTINATION$</english>"
                        "<ID>Unstable Wormhole</ID><english>a restless rift</english>"
                        "<ID>FLEET_NAME</ID><english>Fleet of $HOME_BASE$</english>");
    }
    Stellar* Place(const std::string& name) const { return UniverseSystem::Get()->GetStellar(name, false); }
    template <class T>
    T* Add(const std::string& tag, const std::string& body, Scene* scene)
    {
        T* mobile = new T();
        mobile->LoadXML(scenetest::Parse("<" + tag + ">" + body + "</" + tag + ">"));
        SceneSystem::Get()->EnterScene(mobile, scene, Ogre::Vector3::ZERO);
        return mobile;
    }
    // A stable wormhole in Velmora leading to the planet, and its far end.
    Wormhole* Gate(MID mid, const std::string& planet, Scene* farEnd)
    {
        auto* gate = Add<Wormhole>("wormhole", "<MID>" + std::to_string(mid) + "</MID><stability>Stable</stability>",
                                   Place("Velmora"));
        auto* end = Add<Wormhole>("wormhole", "<MID>" + std::to_string(mid + 1) + "</MID><stability>Stable</stability>",
                                  farEnd);
        gate->SetLink(end->GetMID(), "Velmora Prime", planet, "Far Shore");
        end->SetLink(gate->GetMID(), planet, "Velmora Prime", "Far Shore");
        return gate;
    }
    int Failures() const { return world.Asserts(); }

    scenetest::SceneWorld world{false};
};
}

TEST_F(ObjectNamesTest, AnObjectShowsItsTextOrSilentlyItsOwnName)
{
    const auto* planet = Add<Planet>("planet", "<MID>1100</MID><name>Velmora Prime</name>", Place("Velmora"));
    const auto* ship = Add<Ship>("ship", "<MID>1101</MID><name>Dawn Runner</name>", Place("Velmora"));
    const int before = Failures();
    EXPECT_EQ(GetMobileName(planet), "Velmora's first world");
    EXPECT_EQ(GetMobileName(ship), "Dawn Runner");
    EXPECT_EQ(Failures(), before);
    EXPECT_EQ(world.LogText().find("Failed LookupText on StringID: Dawn Runner"), std::string::npos);
    EXPECT_EQ(GetMobileName(nullptr), "INVALID");
    EXPECT_EQ(Failures(), before + 1);
}

TEST_F(ObjectNamesTest, PlacesAreNamedByKind)
{
    Station station;
    station.SetName("Halcyon");
    const int before = Failures();
    EXPECT_EQ(GetSceneName(Place("Velmora")), "the Velmora system");
    EXPECT_EQ(GetSceneName(Place("Far Shore")), "the space between") << "every tunnel has the one name";
    EXPECT_EQ(GetSceneName(UniverseSystem::Get()->GetLandscape("Velmora Prime", false)), "Velmora's first world");
    EXPECT_EQ(Failures(), before);

    // A place without a text shows the fallback, and the miss is logged.
    EXPECT_EQ(GetSceneName(Place("Untold")), "INVALID");
    EXPECT_NE(world.LogText().find("Failed LookupText on StringID: Untold"), std::string::npos);
    EXPECT_EQ(Failures(), before + 1);

    // A station is named after its ship; without one it cannot be named.
    EXPECT_EQ(GetSceneName(&station), "INVALID");
    EXPECT_GT(Failures(), before + 1);
    auto* ship =
        Add<Ship>("ship", "<MID>1200</MID><name>Halcyon</name><is_station>true</is_station>", Place("Velmora"));
    station.SetAssociatedShip(ship);
    EXPECT_EQ(GetSceneName(&station), "Halcyon");
    EXPECT_EQ(GetSceneName(nullptr), "INVALID");
}

TEST_F(ObjectNamesTest, AFleetIsNamedAfterItsHomeBaseWhileThereIsOne)
{
    auto* base = Add<Ship>("ship", "<MID>1300</MID><name>Kesh Prime</name>", Place("Kesh"));
    const Fleet fleet(1, base->GetMID());
    EXPECT_EQ(GetFleetName(fleet), "Fleet of Kesh's first world");
    const int before = Failures();
    const Fleet orphan(2, 4242);
    EXPECT_EQ(GetFleetName(orphan), "Fleet of ");
    EXPECT_EQ(Failures(), before) << "a fleet without a home base is no fault";
}

// A stable wormhole names where it leads: the planet when its far end is in
// the same star system, the planet's star system when it is in another;
// any other wormhole has one name.
TEST_F(ObjectNamesTest, AStableWormholeNamesItsDestination)
{
    Add<Planet>("planet", "<MID>1400</MID><name>Kesh Prime</name>", Place("Kesh"));
    const Wormhole* across = Gate(1401, "Kesh Prime", Place("Far Shore"));
    const Wormhole* local = Gate(1403, "Kesh Prime", Place("Velmora"));
    const int before = Failures();
    EXPECT_EQ(GetWormholeName(across), "Gate to the Kesh system");
    EXPECT_EQ(GetWormholeName(local), "Gate to Kesh's first world");
    EXPECT_TRUE(across->IsLinkedToOtherStellar());
    EXPECT_FALSE(local->IsLinkedToOtherStellar());
    EXPECT_EQ(GetMobileName(across), GetWormholeName(across));
    EXPECT_EQ(Failures(), before);
    // A name the faction gave goes before the gate's own.
    Wormhole* named = Gate(1409, "Kesh Prime", Place("Far Shore"));
    named->SetAutogeneratedName(true);
    EXPECT_EQ(GetMobileName(named), CommandSystem::Get()->GetUnitName(named));
    EXPECT_NE(GetMobileName(named), GetWormholeName(named));
    const int afterNamed = Failures();

    // A far end that stands in no star system cannot tell: the planet is
    // named, with an assertion.
    Wormhole* farEnd = UniverseSystem::Get()->GetWormhole(across->GetLinkedWormholeMID());
    SceneSystem::Get()->EnterScene(farEnd, UniverseSystem::Get()->GetLandscape("Velmora Prime", false),
                                   Ogre::Vector3::ZERO);
    EXPECT_EQ(GetWormholeName(across), "Gate to Kesh's first world");
    EXPECT_EQ(Failures(), afterNamed + 1);

    // A planet nobody knows: the fallback.
    const Wormhole* lost = Gate(1405, "Nowhere", Place("Kesh"));
    EXPECT_EQ(GetWormholeName(lost), "INVALID");
    EXPECT_EQ(Failures(), afterNamed + 2);

    auto* rift = Add<Wormhole>("wormhole", "<MID>1407</MID><stability>Fluctuating</stability>", Place("Velmora"));
    EXPECT_EQ(GetWormholeName(rift), "a restless rift");
    EXPECT_EQ(GetWormholeName(nullptr), "INVALID");
}

// Every planet the sample galaxy places has a name to show: the arrival
// caption and the save name read "Planet" and its text.
TEST(SampleObjectNames, EveryPlanetOfTheSampleGalaxyHasItsText)
{
    const std::filesystem::path sheets = std::filesystem::path(TALMIREK_SOURCE_DIR) / "media" / "spreadsheet";
    pugi::xml_document texts;
    ASSERT_TRUE(texts.load_file((sheets / "english_loc.xml").c_str()));
    std::set<std::string> ids;
    for (const pugi::xml_node id : texts.child("text").children("ID"))
        ids.insert(id.text().get());

    int planets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sheets))
    {
        pugi::xml_document sheet;
        if (entry.path().extension() != ".xml" || !sheet.load_file(entry.path().c_str()))
            continue;
        for (const pugi::xpath_node planet : sheet.select_nodes("//planet/name"))
        {
            ++planets;
            const std::string name = planet.node().text().get();
            EXPECT_TRUE(ids.count(name)) << entry.path().filename() << ": the planet " << name << " has no text";
        }
    }
    EXPECT_GT(planets, 10);
}
