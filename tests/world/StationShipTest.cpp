// A station and the station ship that carries it through its star system:
// the ship the station ship's dock is launching stays in sight from every
// room of the interior, and the station's dynamic holo screens report on the
// planets and star systems of the station's galaxy, the colonies of its
// faction and the wares of its armory.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>

#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "fleets/NewsSystem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/MissionWorld.h"
#include "objects/Dock.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/Wormhole.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "story/IntroSystem.h"
#include "support/LandscapeTestFile.h"
#include "support/TestItems.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "story/StorySystem.h"
#include "world/HoloScreen.h"
#include "world/HoloScreenDirectory.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"
#include "world/StationRooms.h"

using scenetest::kHallwayPiece;
using scenetest::Parse;
using scenetest::Prop;
using scenetest::StationRooms;

namespace
{
// The station ship's MID. The fixture gives it to the ship and then names it in the station's
// saved state, and the later tests hang fleets, troops and battleships on the same number.
constexpr MID kStationShip = 900;

// Places the meshes at x = 0, 20 and 40. A piece reaches from -10 to 10 around its place, so the
// rooms meet at x = 10 and x = 30 and the row spans -10 to 50. The tests pick their positions by
// these bounds: 5 is in the first hallway, 25 in the second, 45 in the third.
std::string ThreeHallways()
{
    std::string decors;
    for (int i = 0; i < 3; ++i)
        decors += Prop("StationHallway.mesh", Ogre::Vector3(20.0f * i, 0, 0));
    return decors;
}

// A station whose station ship flies in Velmora, of the Inner Reach; by
// default three hallways in a row (the first and the last do not see each
// other).
class StationWithShip
{
public:
    // Builds the world in the order its links need: the universe and the station first, then the
    // ship in Velmora, last the state that ties the two by MID. places is further universe XML,
    // put after Velmora. An empty roomSet stands for the single hallway piece, and stationKeys go
    // into the station element as they are.
    explicit StationWithShip(const std::string& places = "", const std::string& roomSet = "",
                             const std::string& decors = ThreeHallways(), const std::string& stationKeys = "")
    {
        // The room set is named "test" because the station element that Activate writes asks for
        // the set of that name.
        station = rooms.Activate("<room_set><name>test</name>" +
                                     (roomSet.empty() ? std::string(kHallwayPiece) : roomSet) + "</room_set>",
                                 decors, stationKeys,
                                 "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy>"
                                 "<skybox>Generated/Debris</skybox></stellar>" +
                                     places);
        // Leaves the ship and the dock null as well, so a test has to check the station before it
        // touches any of the three.
        if (!station)
            return;
        stationShip = new Ship();
        stationShip->LoadXML(Parse("<ship><MID>" + std::to_string(kStationShip) +
                                   "</MID><name>Station Ship</name><mesh>ShipStation.mesh</mesh></ship>"));
        dock = new Dock();
        if (!stationShip->AddComponent(dock))
            delete dock;
        // The ship enters Velmora before the state below is read, so its MID already belongs to a
        // ship in the universe when the station is tied to it.
        SceneSystem::Get()->EnterScene(stationShip, UniverseSystem::Get()->GetStellar("Velmora", false),
                                       Ogre::Vector3::ZERO);
        // The saved state is what links the station to its ship, and it also makes the station
        // Ostravine. The colony reports, the station report and the defence orders in the tests
        // below go by that faction.
        station->LoadState(Parse("<station><mid_associated_ship>" + std::to_string(kStationShip) +
                                 "</mid_associated_ship><faction>Ostravine</faction></station>"));
    }

    // Holds the scene world and the room system. The three pointers below it are plain references
    // for the tests; this class deletes nothing through them when it ends.
    StationRooms rooms;
    Station* station = nullptr;
    Ship* stationShip = nullptr;
    Dock* dock = nullptr;
};
}

// Compares two ships that stand in the same unseen room and differ in one thing: the MID the dock
// is told it is launching. Whatever shows one and not the other therefore comes from the launch,
// not from the place.
TEST(StationShipTest, TheLaunchingShipStaysInSightFromEveryRoom)
{
    StationWithShip world;
    ASSERT_NE(world.station, nullptr);
    ASSERT_EQ(world.station->GetAssociatedShip(), world.stationShip);
    // The world counts the asserts raised so far. The tests note the count before the steps they
    // look at and compare afterwards, so asserts raised while the scene was being built do not
    // matter.
    const int asserts = world.rooms.world.Asserts();
    Ship* leaving = new Ship();
    leaving->LoadXML(Parse("<ship><MID>901</MID><name>Leaving</name><mesh>ShipStation.mesh</mesh></ship>"));
    Ship* parked = new Ship();
    parked->LoadXML(Parse("<ship><MID>902</MID><name>Parked</name><mesh>ShipStation.mesh</mesh></ship>"));
    // Both in the last hallway, out of sight of the first.
    SceneSystem::Get()->EnterScene(leaving, world.station, Ogre::Vector3(45, 1, 0));
    SceneSystem::Get()->EnterScene(parked, world.station, Ogre::Vector3(45, 1, 2));
    // Puts the camera in the first hallway, which ends at x = 10, and runs the room system's
    // frame, so that the ships at x = 45 are hidden with the third hallway before the launch
    // begins.
    world.rooms.CameraAt(Ogre::Vector3(-5, 3, 0));
    ASSERT_NE(leaving->GetSceneNode(), nullptr);
    EXPECT_FALSE(leaving->GetSceneNode()->isInSceneGraph());
    EXPECT_FALSE(parked->GetSceneNode()->isInSceneGraph());

    // Once the dock launches it, the ship is shown wherever it goes; the
    // other stays with its room.
    world.dock->SetLaunchingShip(901);
    // Both ships are moved by the same step after the dock is told, so both have their visibility
    // worked out anew under the same conditions. Without the move of the parked ship the
    // comparison would prove less.
    leaving->SetPosition(Ogre::Vector3(46, 1, 0));
    parked->SetPosition(Ogre::Vector3(46, 1, 2));
    EXPECT_TRUE(leaving->GetSceneNode()->isInSceneGraph());
    EXPECT_TRUE(leaving->IsVisible());
    EXPECT_FALSE(parked->GetSceneNode()->isInSceneGraph());
    // Out of every room too.
    leaving->SetPosition(Ogre::Vector3(500, 1, 0));
    // The last hallway ends at x = 50, so at 500 the ship belongs to no room that could show it.
    EXPECT_TRUE(leaving->GetSceneNode()->isInSceneGraph());
    EXPECT_TRUE(leaving->IsVisible());

    // After the launch it is hidden with its room again.
    world.dock->SetLaunchingShip(0);
    // MID 0 means the dock launches nothing. The ship is also brought back to x = 45, into the
    // third hallway, because it has to be in an unseen room again to be hidden with it.
    leaving->SetPosition(Ogre::Vector3(45, 1, 0));
    EXPECT_FALSE(leaving->GetSceneNode()->isInSceneGraph());
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);
}

// The station ship is destroyed while the player walks inside: he boards
// his own ship, which is parked in the station, and it is launched into
// the star system outside.
TEST(StationShipTest, WhenTheStationShipGoesThePlayerInsideBoardsHisOwnShip)
{
    // The two outcomes of losing the station ship. ownShip says whether the player's records name
    // ship 903, boards whether he is expected to end up in it.
    struct Case
    {
        const char* what;
        bool ownShip;
        bool boards;
    };
    const Case cases[] = {{"his ship is parked inside", true, true}, {"he has no ship", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StationWithShip world;
        ASSERT_NE(world.station, nullptr);
        // Makes the station ship what MakeCarrier would make: named after its station and flagged
        // as a station. The fixture itself does neither.
        world.stationShip->SetName(world.station->GetName());
        world.stationShip->SetStation(true);
        Person* player = PersonFactory::Get()->Instantiate("marine");
        ASSERT_NE(player, nullptr);
        SceneSystem::Get()->EnterScene(player, world.station, Ogre::Vector3(5, 1, 0));
        Ship* own = new Ship();
        own->LoadXML(Parse("<ship><MID>903</MID><name>Own</name><mesh>ShipStation.mesh</mesh></ship>"));
        // Ship 903 is parked in the second hallway in both cases. What differs is whether the
        // player's records name it, so the second case shows that a ship merely standing in the
        // station is not taken for his.
        SceneSystem::Get()->EnterScene(own, world.station, Ogre::Vector3(25, 1, 0));
        // The player's ship is recorded in two places, in the intro system and in his possession
        // data. A MID of 0 here means that he has none.
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), c.ownShip ? 903 : 0);
        if (c.ownShip)
            player->GetPossessionData()->SetShipMID(903);
        PlayerControl::Get()->SetControlledMobile(player, false);
        const int asserts = world.rooms.world.Asserts();

        // Remembers the star system now, since the station ship cannot be asked for its scene once
        // it has been deleted.
        Scene* space = world.stationShip->GetScene();
        // Queues the deletion without delay and works off the queue at once, so the ship is gone
        // within this call and no frame has to run. The lookup by MID on the next lines confirms
        // it.
        world.stationShip->QueueDelete(0.0f);
        space->ProcessDeleteQueue(0.0f, true);
        EXPECT_EQ(UniverseSystem::Get()->GetMobile(kStationShip), nullptr);
        // Without a ship of his own the player stays outside any ship, and control stays with his
        // own MID.
        EXPECT_EQ(player->GetParent(), c.boards ? own : nullptr);
        EXPECT_EQ(PlayerControl::Get()->GetControlledMID(), c.boards ? MID(903) : player->GetMID());
        if (c.boards)
        {
            // Camera and control both have to move to the ship. If the camera still watched the
            // player, he would fly a ship that is out of his view.
            EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), MID(903));
            // And flies out into the star system the station ship was in.
            EXPECT_EQ(own->GetOwnScene(), space);
        }
        else
        {
            // With nothing to launch the case must not pass in silence: an assert is raised and
            // the log gives the reason.
            EXPECT_GT(world.rooms.world.Asserts(), asserts);
            EXPECT_NE(world.rooms.world.LogText().find("has no player or player ship to launch"), std::string::npos);
        }
        // Clears the MIDs this case set, so that the intro system does not go on naming a player
        // and a ship of a world that ends with this pass.
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }
}

namespace
{
// Loads the mobile from the given keys and puts it at the origin of the named star system. The
// star system has to be in the universe already, and the keys have to include the MID if the
// mobile is to be found by it later. Returns the pointer it was given.
Mobile* MakeInStellar(Mobile* mobile, const std::string& body, const std::string& stellar)
{
    mobile->LoadXML(Parse("<object>" + body + "</object>"));
    SceneSystem::Get()->EnterScene(mobile, UniverseSystem::Get()->GetStellar(stellar, false), Ogre::Vector3::ZERO);
    return mobile;
}

// Makes a small rocky planet. traits is raw XML, either empty or one surface_trait element for
// each trait. resources is the extraction rate that the planet reports put into a word: the tests
// expect 5 to read "Average" and 9 "Abundant".
void MakePlanet(MID mid, const std::string& name, const std::string& stellar, float resources,
                const std::string& traits)
{
    MakeInStellar(new Planet(),
                  "<MID>" + std::to_string(mid) + "</MID><name>" + name +
                      "</name><planet_type>rocky</planet_type><planet_size_type>small planet</planet_size_type>" +
                      traits +
                      "<space_material>none</space_material><galaxy_view_material>none</galaxy_view_material>"
                      "<resource_extraction_rate>" +
                      std::to_string(resources) +
                      "</resource_extraction_rate><surface_gravity>1</surface_gravity><surface_temp>20</surface_temp>",
                  stellar);
}

// Makes a ship named after its MID, such as "Ship 1301". keys is raw XML added at the end, and the
// tests use it to mark a station or a battleship or to set a faction; when empty, the ship has
// none of these.
void MakeShip(MID mid, const std::string& stellar, const std::string& keys)
{
    MakeInStellar(new Ship(),
                  "<MID>" + std::to_string(mid) + "</MID><name>Ship " + std::to_string(mid) +
                      "</name><mesh>ShipStation.mesh</mesh>" + keys,
                  stellar);
}

// The text of a report's first text slide, without its colour markup.
std::string ReportText(const HoloScreenDesc& desc)
{
    // Picture and background slides carry no text and are passed over. A report without any text
    // gives an empty string, which then fails the comparison with the expected text.
    for (const HoloScreenData& slide : desc.data)
        if (!slide.text.empty())
        {
            std::string text(slide.text.begin(), slide.text.end());
            // The marks are two characters long and are cut out wherever they stand, with the
            // search starting over after each cut. "%1Velmora%0 1 0" becomes "Velmora 1 0", so the
            // expected texts can be written without markup.
            for (const char* mark : {"%1", "%0"})
                for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                    text.erase(at, 2);
            return text;
        }
    return "";
}

// A holo screen of the board that reports on the given kind.
void LoadDynamicScreen(HoloScreen& screen, const std::string& type)
{
    // Prop writes a closed element and has no room for further keys. The two keys are therefore
    // inserted just before its closing tag, at the string's length less the length of
    // "</holo_screen>"; the kind passed here has to match that tag. "Board" is a template that all
    // the template lists below contain.
    std::string prop = Prop("StationHoloProjector.mesh", Ogre::Vector3::ZERO, false, "holo_screen");
    prop.insert(prop.size() - std::string("</holo_screen>").size(),
                "<holo_screen_desc>Board</holo_screen_desc><dynamic_holo_screen_type>" + type +
                    "</dynamic_holo_screen_type>");
    screen.LoadXML(Parse(prop));
}

// A report expected on one subject.
struct Report
{
    // The subject as the report's ID gives it, the length of its cycle in seconds and its text
    // without markup. An image of "" means that no picture is expected; the checks read its first
    // character, so it must not be null.
    const char* id;
    float cycle;
    const char* text;
    const char* image;
};

// Of the two reports expected, the one on the subject the screen's report
// names; null for neither.
const Report* ReportOn(const HoloScreenDesc& own, const Report* reports)
{
    // Looks at exactly two entries, so the array passed in has to hold at least that many. The
    // comparison is by content, as own.ID is matched against the characters of the id.
    for (int r = 0; r < 2; ++r)
        if (own.ID == reports[r].id)
            return &reports[r];
    return nullptr;
}

// Builds the report of a screen of that kind forty times: each is on one of
// the two subjects expected, both come up, and check(report, own) looks at
// its slides.
template <class Check>
void ExpectReportsOnBoth(const std::string& type, const Report* reports, Check check)
{
    // The subject changes from one build to the next, so a single build proves little. If the two
    // were equally likely, forty builds would miss one of them with a chance of 2 in 2^40, so a
    // failure of the last check points at the choice and not at bad luck.
    SCOPED_TRACE(type);
    HoloScreen dynamic;
    LoadDynamicScreen(dynamic, type);
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i)
    {
        // The same screen is rebuilt on each pass, so a report also has to replace the one before
        // it completely: left-over slides or a left-over cycle would show in the checks below.
        ASSERT_TRUE(HoloScreenDirectory::Get()->CreateDynamicHoloScreen(&dynamic));
        const HoloScreenDesc& own = dynamic.GetOwnDesc();
        const Report* report = ReportOn(own, reports);
        // Ends the test on a subject that is not expected, such as a planet of another galaxy, and
        // prints its name. The lines below need the report.
        ASSERT_NE(report, nullptr) << own.ID;
        seen.insert(own.ID);
        EXPECT_EQ(own.atlas, "holo_screen_images");
        EXPECT_FLOAT_EQ(own.sec_full_cycle, report->cycle);
        EXPECT_EQ(ReportText(own), report->text);
        check(*report, own);
    }
    // The set can hold nothing but the two expected names, since any other ended the loop above.
    // Fewer than two means that one subject was not chosen in forty builds.
    EXPECT_EQ(seen.size(), 2u) << "both subjects come up, never one of another galaxy or faction";
}

// The cycles differ on purpose to be told apart: 6 for the Board and 8 for the star system
// template. The planet report has no template of its own here, and its expected cycle of 10 is
// found in neither entry. The Board also has another atlas than the reports, so a screen still
// showing its own description would fail.
const char* const kTemplates =
    "<holo_screens><holo_screen><ID>Board</ID><atlas>holo_screen_signs</atlas><screen_position>0 2 0"
    "</screen_position><screen_size>4 2</screen_size><sec_full_cycle>6</sec_full_cycle></holo_screen>"
    "<holo_screen><ID>Stellar_DynamicHoloScreenType</ID><atlas>holo_screen_images</atlas><screen_position>0 2 0"
    "</screen_position><screen_size>4 2</screen_size><sec_full_cycle>8</sec_full_cycle></holo_screen>"
    "</holo_screens>";
}

// Sets up subjects that must come up and one that must not, then builds many reports of both
// kinds. Ashkar and its planet belong to another galaxy and are there to be left out; a report on
// either ends the loop in ExpectReportsOnBoth.
TEST(StationShipTest, ADynamicScreenReportsOnAPlanetOrAStarSystemOfTheStationsGalaxy)
{
    // Velmora and Kesh are of the station's galaxy, Ashkar is not.
    StationWithShip world("<stellar><name>Kesh</name><galaxy>Inner Reach</galaxy><skybox>Generated/Debris</skybox>"
                          "</stellar><stellar><name>Ashkar</name><galaxy>Outer Rim</galaxy><skybox>Generated/Debris"
                          "</skybox></stellar>");
    ASSERT_NE(world.station, nullptr);
    // The texts hold fields between dollar signs that the report fills in. They are kept short, so
    // the expected strings further down consist almost wholly of the filled values in the order
    // given here.
    world.rooms.world.LoadTexts(
        "<ID>HOLO_SCREEN_PLANET</ID><english>Planet %1$PLANET$%0: $RESOURCE_TYPE$\n$SURFACE_TRAIT_LIST$</english>"
        "<ID>HOLO_SCREEN_STELLAR</ID><english>%1$STELLAR$%0 $NUM_PLANET$ $NUM_WORMHOLE$ $NUM_STATION$ $NUM_SHIP$ "
        "$NUM_BATTLESHIP$ $EXTRA_INFO$</english>"
        "<ID>Average</ID><english>Average</english><ID>Abundant</ID><english>Abundant</english>"
        "<ID>volcanic</ID><english>Volcanic</english><ID>ice</ID><english>Ice</english>"
        "<ID>PIRATE_ACTIVITY_DETECTED</ID><english>Pirates!</english>");
    // Kesh Minor has both traits, with ice listed first, and is still expected to show the hot
    // picture. The picture therefore does not simply follow the first trait.
    MakePlanet(1201, "Velmora Prime", "Velmora", 5.0f, "<surface_trait>ice</surface_trait>");
    MakePlanet(1202, "Kesh Minor", "Kesh", 9.0f,
               "<surface_trait>ice</surface_trait><surface_trait>volcanic</surface_trait>");
    MakePlanet(1203, "Ashkar Deep", "Ashkar", 9.0f, "");
    // In Kesh: a station, a battleship, two other ships, one of them a
    // pirate; the station ship is Velmora's only ship.
    MakeShip(1301, "Kesh", "<is_station>true</is_station>");
    MakeShip(1302, "Kesh", "<is_battleship>true</is_battleship>");
    MakeShip(1303, "Kesh", "<faction>Pirate</faction>");
    MakeShip(1304, "Kesh", "<faction>Ostravine</faction>");
    // The directory is created for this test, with the templates written to the world's own media
    // folder, and is destroyed at the end of the test.
    HoloScreenDirectory::Create()->LoadHoloScreens(
        world.rooms.world.Write("media/spreadsheet/holo_screen.xml", kTemplates));

    const Report planets[] = {
        {"Velmora Prime", 10.0f, "Planet Velmora Prime: Average\n> Ice\n", "planet_icy"},
        {"Kesh Minor", 10.0f, "Planet Kesh Minor: Abundant\n> Ice\n> Volcanic\n", "planet_hot"},
    };
    // The numbers are planets, wormholes, stations, ships and battleships. Kesh reads 1 0 1 2 1:
    // ships 1303 and 1304 count as ships, while the station 1301 and the battleship 1302 are
    // counted in their own fields. The pirate 1303 adds the extra words. Velmora counts the
    // station ship as a plain ship, as this test does not flag it as a station, and its text ends
    // in a blank because the extra field is empty.
    const Report stellars[] = {
        {"Velmora", 8.0f, "Velmora 1 0 0 1 0 ", ""},
        {"Kesh", 8.0f, "Kesh 1 0 1 2 1 Pirates!", ""},
    };
    struct Case
    {
        const char* type;
        const Report* reports;
    };
    for (const Case& c : {Case{"Planet", planets}, Case{"Stellar", stellars}})
    {
        ExpectReportsOnBoth(c.type, c.reports, [](const Report& report, const HoloScreenDesc& own) {
            // The text types itself out from the start; a planet shows its look beside it.
            ASSERT_FALSE(own.data.empty());
            // Counts pictures apart from the background, which may or may not be among the slides
            // and is not checked further than its start.
            int images = 0;
            for (const HoloScreenData& slide : own.data)
            {
                EXPECT_EQ(slide.time_start, 0.0f);
                // A slide is either the text, which has to last the whole cycle, or a picture.
                // Both have to begin at 0, so that they are seen together.
                if (!slide.text.empty())
                {
                    EXPECT_FLOAT_EQ(slide.sec_length, report.cycle);
                    EXPECT_EQ(slide.transition_type, HoloTransition_Fade);
                }
                else if (slide.image != "background")
                {
                    ++images;
                    EXPECT_EQ(slide.image, report.image);
                    EXPECT_FLOAT_EQ(slide.x, 2.25f);
                    EXPECT_FLOAT_EQ(slide.width, 1.5f);
                }
            }
            // A planet has exactly one picture and a star system none, told by whether the
            // expected image is empty.
            EXPECT_EQ(images, *report.image ? 1 : 0);
        });
    }
    HoloScreenDirectory::Destroy();
}

// The station's galaxy is left without planets. The request has to fail, raise exactly one assert
// and name the galaxy in the log, and not fall back on some other kind of report.
TEST(StationShipTest, WithoutPlanetsInTheGalaxyAPlanetReportIsRefusedWithALogLine)
{
    StationWithShip world;
    ASSERT_NE(world.station, nullptr);
    HoloScreenDirectory::Create()->LoadHoloScreens(
        world.rooms.world.Write("media/spreadsheet/holo_screen.xml", kTemplates));
    HoloScreen dynamic;
    LoadDynamicScreen(dynamic, "Planet");
    const int asserts = world.rooms.world.Asserts();
    EXPECT_FALSE(HoloScreenDirectory::Get()->CreateDynamicHoloScreen(&dynamic));
    EXPECT_EQ(world.rooms.world.Asserts(), asserts + 1);
    EXPECT_NE(world.rooms.world.LogText().find("no planet in the galaxy \"Inner Reach\" to report on"),
              std::string::npos);
    HoloScreenDirectory::Destroy();
}

namespace
{
// A person of the station with an occupation and a shop (item names).
void AddCrew(Station* station, MID mid, const std::string& occupation, const std::vector<std::string>& wares)
{
    // Builds one shop_item element for each ware. An empty list gives an empty shop, which is how
    // the tests make a crew member who sells nothing. The names are not checked here, so a ware
    // may be one that no item bears.
    std::string shop;
    for (const std::string& ware : wares)
        shop += "<shop_item><item>" + ware + "</item><type>equipment</type></shop_item>";
    Person* person = new Person();
    person->LoadXML(Parse("<person><template>marine</template><MID>" + std::to_string(mid) + "</MID><name>Crew " +
                          std::to_string(mid) + "</name><mesh>Person.mesh</mesh><occupation>" + occupation +
                          "</occupation><shop_data>" + shop + "</shop_data></person>"));
    // At x = 2 the person stands in the first hallway, so he belongs to the station's scene, where
    // the armory report has to find him.
    SceneSystem::Get()->EnterScene(person, station, Ogre::Vector3(2, 1, 0));
}

// Colony and armory have templates with cycles of 9 and 7, and the reports are expected to keep
// these. Their atlas is the one for signs, while the reports are expected to use the one for
// images: the cycle comes from the template and the atlas does not.
const char* const kColonyAndArmoryTemplates =
    "<holo_screens><holo_screen><ID>Board</ID><atlas>holo_screen_signs</atlas><screen_position>0 2 0"
    "</screen_position><screen_size>4 2</screen_size><sec_full_cycle>6</sec_full_cycle></holo_screen>"
    "<holo_screen><ID>Colony_DynamicHoloScreenType</ID><atlas>holo_screen_signs</atlas><screen_position>0 2 0"
    "</screen_position><screen_size>4 2</screen_size><sec_full_cycle>9</sec_full_cycle></holo_screen>"
    "<holo_screen><ID>Armory_DynamicHoloScreenType</ID><atlas>holo_screen_signs</atlas><screen_position>0 2 0"
    "</screen_position><screen_size>4 2</screen_size><sec_full_cycle>7</sec_full_cycle></holo_screen>"
    "</holo_screens>";
}

// Covers two kinds of report that look for their subject in different places: colonies by the
// station's faction, across star systems, and wares by the occupation of the station's crew. For
// both there is a decoy: the Zid colony in Kesh, and the medic who has nothing to sell.
TEST(StationShipTest, ADynamicScreenReportsOnAColonyOfTheStationsFactionOrAWareOfItsArmory)
{
    // An Ostravine station: two Ostravine colonies, one of Zid in Kesh.
    // Kesh Minor's surface is a landscape of its own.
    StationWithShip world("<stellar><name>Kesh</name><galaxy>Inner Reach</galaxy><skybox>Generated/Debris</skybox>"
                          "</stellar>" +
                          LandscapeTestFile("", "Kesh Minor"));
    ASSERT_NE(world.station, nullptr);
    // Troops and mechs are told by their templates; the factions' records
    // name the templates of their buildings.
    PersonFactory::Get()->LoadXML(
        Parse("<people><person><template>marine</template><name>marine</name><mesh>Person.mesh</mesh></person>"
              "<person><template>trooper</template><name>trooper</name><mesh>Person.mesh</mesh>"
              "<combat_data><is_troop>true</is_troop></combat_data></person>"
              "<person><template>walker</template><name>walker</name><mesh>Person.mesh</mesh>"
              "<combat_data><is_mech>true</is_mech></combat_data></person></people>"));
    // Reads the game's own faction table, so the building names used below are those the faction
    // really has. An extractor under an invented name would not be known as one.
    FactionSystem::Get()->LoadFactions(
        XML::OpenDocument(std::string(TALMIREK_STAGE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    // The building templates are read from this record, so the test ends here if the table did not
    // yield the faction.
    ASSERT_NE(ostravine, nullptr);
    const std::string extractor = ostravine->GetBuildingTemplate(Building_Extractor);
    const std::string refinery = ostravine->GetBuildingTemplate(Building_Refinery);
    // "pulse rifle" and its description have texts, "med stim" and "Heals" have none. The expected
    // armory reports thus show both ways: a name that is looked up, and a name without an entry
    // that is shown as it stands.
    world.rooms.world.LoadTexts(
        "<ID>HOLO_SCREEN_COLONY</ID><english>%1$PLANET$%0 ($STELLAR$, $FACTION$) $NUM_BUILDING$ $NUM_TROOP$ "
        "$NUM_TURRET$ $NUM_FLIER$ $NUM_MECH$ $RESOURCES$</english>"
        "<ID>Ostravine</ID><english>The Ostravine</english>"
        "<ID>pulse rifle</ID><english>Pulse Rifle</english>"
        "<ID>PULSE_RIFLE_DESC</ID><english>Fires bolts of charged plasma that cut through light armour "
        "with ease</english>");
    // The planets come before the colonies, because a colony is created on a planet that is looked
    // up by its MID.
    MakePlanet(1201, "Velmora Prime", "Velmora", 5.0f, "");
    MakePlanet(1202, "Kesh Minor", "Kesh", 9.0f, "");
    MakePlanet(1203, "Kesh Major", "Kesh", 9.0f, "");
    ColonySystem* colonies = ColonySystem::Get();
    Colony* prime = colonies->CreateColony(UniverseSystem::Get()->GetMobile(1201), Faction_Ostravine);
    // Prime earns all of its planet's resources, Minor half: it has an
    // extractor but no refinery in its reserve or on its surface.
    prime->GetReserves().AddUnits(MobileType_Building, extractor, 1);
    // With an extractor and a refinery the colony counts two buildings and reports 100 resources;
    // Kesh Minor, with the extractor alone, counts one and reports 50.
    prime->GetReserves().AddUnits(MobileType_Building, refinery, 1);
    prime->GetReserves().AddUnits(MobileType_Person, "trooper", 3);
    prime->GetReserves().AddUnits(MobileType_Person, "walker", 2);
    // The marine's template is marked neither as troop nor as mech, so he must not appear in the
    // report: it is expected to say 3 troops and 2 mechs although six persons are in the reserve.
    prime->GetReserves().AddUnits(MobileType_Person, "marine", 1);
    prime->GetReserves().AddUnits(MobileType_Turret, "turret", 1);
    prime->GetReserves().AddUnits(MobileType_Flier, "flier", 4);
    Colony* minor = colonies->CreateColony(UniverseSystem::Get()->GetMobile(1202), Faction_Ostravine);
    minor->GetReserves().AddUnits(MobileType_Person, "trooper", 1);
    minor->GetReserves().AddUnits(MobileType_Building, extractor, 1);
    // This colony is in the station's galaxy but of another faction. A report that went by galaxy
    // alone would name Kesh Major and fail.
    colonies->CreateColony(UniverseSystem::Get()->GetMobile(1203), Faction_Zid);

    // The armory's quartermaster sells two wares; the medic before him in
    // MID order sells nothing.
    ItemFactory::Create();
    // Both items carry a picture for the holo screen, which the armory report has to show. They
    // differ in kind, a gun and a kit, so the report may not depend on one kind of item.
    LoadTestItems("<items><gun><name>pulse rifle</name><description>PULSE_RIFLE_DESC</description>"
                  "<item_type>equipment</item_type><holo_screen_image>gun_pulse_rifle</holo_screen_image></gun>"
                  "<kit><name>med stim</name><description>Heals</description><item_type>kit</item_type>"
                  "<holo_screen_image>kit_med_stim</holo_screen_image></kit></items>");
    // The medic has the lower MID and is met first if the crew is searched in that order. The
    // search must go on past him to the one who has the occupation and the wares.
    AddCrew(world.station, 1401, "Medic", {});
    AddCrew(world.station, 1402, "Armory", {"pulse rifle", "med stim"});
    HoloScreenDirectory::Create()->LoadHoloScreens(
        world.rooms.world.Write("media/spreadsheet/holo_screen.xml", kColonyAndArmoryTemplates));

    // The numbers are buildings, troops, turrets, fliers, mechs and resources. Prime's 2 3 1 4 2
    // 100 are the units put into its reserve above, without the marine.
    const Report colonyReports[] = {
        {"Velmora Prime", 9.0f, "Velmora Prime (Velmora, The Ostravine) 2 3 1 4 2 100", ""},
        {"Kesh Minor", 9.0f, "Kesh Minor (Kesh, The Ostravine) 1 1 0 0 0 50", ""},
    };
    // The first line of the rifle's description is 38 characters long: character 36 falls inside
    // "cut", so the line runs on to the space after it. The 30 characters that remain need no
    // further break. "Heals" is shorter still and stays whole.
    const Report armoryReports[] = {
        // The name, a blank line and the description, broken at the first
        // space after 36 characters of a line.
        {"pulse rifle", 7.0f, "Pulse Rifle\n\nFires bolts of charged plasma that cut\nthrough light armour with ease",
         "gun_pulse_rifle"},
        {"med stim", 7.0f, "med stim\n\nHeals", "kit_med_stim"},
    };
    // The two kinds share their checks but place the text at different heights, so the position is
    // part of the case.
    struct Case
    {
        const char* type;
        const Report* reports;
        float textX, textY;
    };
    const int asserts = world.rooms.world.Asserts();
    for (const Case& c : {Case{"Colony", colonyReports, 0.3f, 0.05f}, Case{"Armory", armoryReports, 0.3f, 0.1f}})
    {
        // c is captured by reference, which holds because ExpectReportsOnBoth calls the check
        // before it returns, while c still exists.
        ExpectReportsOnBoth(c.type, c.reports, [&c](const Report& report, const HoloScreenDesc& own) {
            // The template's slides are replaced: the ware's picture comes
            // first, then the text; a colony shows its text alone.
            ASSERT_EQ(own.data.size(), *report.image ? 2u : 1u);
            // The text is the last slide in both kinds: the only one of a colony, the second of a
            // ware. The size check above makes sure that there is one to take.
            const HoloScreenData& text = own.data.back();
            EXPECT_FLOAT_EQ(text.x, c.textX);
            EXPECT_FLOAT_EQ(text.y, c.textY);
            EXPECT_EQ(text.time_start, 0.0f);
            EXPECT_FLOAT_EQ(text.sec_length, report.cycle);
            EXPECT_EQ(text.transition_type, HoloTransition_Fade);
            if (*report.image)
            {
                // The templates' screens are 4 by 2, so a picture at x = 2 with a width and height
                // of 2 fills the right half and leaves the left half to the text.
                const HoloScreenData& picture = own.data.front();
                EXPECT_EQ(picture.image, report.image);
                EXPECT_FLOAT_EQ(picture.x, 2.0f);
                EXPECT_FLOAT_EQ(picture.y, 0.0f);
                EXPECT_FLOAT_EQ(picture.width, 2.0f);
                EXPECT_FLOAT_EQ(picture.height, 2.0f);
                EXPECT_EQ(picture.transition_type, HoloTransition_Fade);
                EXPECT_FLOAT_EQ(picture.transition_length, 0.1f);
                EXPECT_FLOAT_EQ(picture.sec_length, report.cycle);
            }
        });
    }
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);
    HoloScreenDirectory::Destroy();
    ItemFactory::Destroy();
}

// Tells two kinds of failure apart. A faction may well have no colonies, so that refusal raises no
// assert and logs nothing the test looks for; an armory without usable wares counts as a mistake
// in the data and raises one.
TEST(StationShipTest, AColonyReportWithoutColoniesFailsQuietlyAndAnArmoryWithoutWaresIsReported)
{
    StationWithShip world;
    ASSERT_NE(world.station, nullptr);
    ItemFactory::Create();
    HoloScreenDirectory::Create()->LoadHoloScreens(
        world.rooms.world.Write("media/spreadsheet/holo_screen.xml", kColonyAndArmoryTemplates));
    // A Zid colony is none of the Ostravine station's; the shop sells a ware
    // that is no item.
    MakePlanet(1201, "Velmora Prime", "Velmora", 5.0f, "");
    // A colony does exist in the galaxy, so the refusal has to come from the faction and not from
    // an empty list.
    ColonySystem::Get()->CreateColony(UniverseSystem::Get()->GetMobile(1201), Faction_Zid);
    // The armory cases go from no quartermaster, to one with an empty shop, to one whose ware is
    // not among the items. The first two give the same message, the last one names the ware.
    // asserts is the exact number the one request may raise.
    const struct
    {
        const char* type;
        const char* crew;
        std::vector<std::string> wares;
        int asserts;
        const char* log;
    } cases[] = {
        {"Colony", "", {}, 0, ""},
        {"Armory", "", {}, 1, "no armory with wares in"},
        {"Armory", "Armory", {}, 1, "no armory with wares in"},
        {"Armory", "Armory", {"ghost blade"}, 1, "sells ghost blade, which is no item"},
    };
    // Counted up before use, so the crew members placed get 1401 and 1402 and do not share a MID
    // although all of them stay in the station.
    MID crew = 1400;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.crew + " " + std::to_string(c.wares.size()));
        std::vector<MID> placed;
        // An empty crew name stands for a case without an armory keeper; nobody is placed then,
        // and nobody has to be taken out of office afterwards.
        if (*c.crew)
        {
            AddCrew(world.station, ++crew, c.crew, c.wares);
            placed.push_back(crew);
        }
        HoloScreen dynamic;
        LoadDynamicScreen(dynamic, c.type);
        // Taken after the crew member and the screen are made, so that the difference below
        // belongs to the request alone.
        const int asserts = world.rooms.world.Asserts();
        EXPECT_FALSE(HoloScreenDirectory::Get()->CreateDynamicHoloScreen(&dynamic));
        EXPECT_EQ(world.rooms.world.Asserts(), asserts + c.asserts);
        if (*c.log)
        {
            EXPECT_NE(world.rooms.world.LogText().find(c.log), std::string::npos);
        }
        // The next case's crew stands in for this one.
        for (MID mid : placed)
            UniverseSystem::Get()->GetMobile(mid)->AsPerson()->SetOccupation(0);
    }
    HoloScreenDirectory::Destroy();
    ItemFactory::Destroy();
}

// Runs the room system and the hangar gates frame by frame and watches the sky box of the
// station's own scene. The steps depend on one another: the gates and the sky carry their state
// from one step to the next.
TEST(StationShipTest, TheStarsShowWhileAHangarGateIsOpenAndHideInsideTheRooms)
{
    // A hangar room with gates that move at once, and a berth launching
    // into it.
    const std::string hangarPiece = scenetest::kHangarPiece;
    const std::string decors = scenetest::HangarProps();
    // The gates bear the names of the two gate meshes in the decor list, which is how the hangar
    // can be tied to them. An animation time of 0 lets them go the whole way, 5 down and 5 up, in
    // one update. The room position 15 3 0 lies inside the hangar piece, which reaches from 0 to
    // 30 along x.
    const std::string keys =
        "<hangar><name>Bay</name><room_position>15 3 0</room_position>"
        "<lower_gate>StationHangarGateLower.mesh</lower_gate><upper_gate>StationHangarGateUpper.mesh</upper_gate>"
        "<lower_gate_open_offset>0 -5 0</lower_gate_open_offset><upper_gate_open_offset>0 5 0"
        "</upper_gate_open_offset><sec_animation>0</sec_animation></hangar>"
        "<dock_spot><name>pad</name><type>Ship</type><ship_position>15 1 0</ship_position>"
        "<ship_orientation>1 0 0 0</ship_orientation><person_exit_position>15 0 5</person_exit_position>"
        "<person_exit_orientation>1 0 0 0</person_exit_orientation><launch_position>20 3 0</launch_position>"
        "<launch_orientation>1 0 0 0</launch_orientation></dock_spot>";
    // The room set is the hangar alone, so inside or outside that one room is all the camera can
    // be.
    StationWithShip world("", hangarPiece, decors, keys);
    ASSERT_NE(world.station, nullptr);
    // The sky boxes of the star systems live in their own group.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Makes a material under the name of Velmora's sky box, in a group of its own, so the
    // station's scene has something to switch on when the stars are to show.
    groups.createResourceGroup("Sky");
    groups.initialiseResourceGroup("Sky");
    Ogre::MaterialManager::getSingleton().create("Generated/Debris", "Sky");
    Ship* leaving = new Ship();
    // The dock_spot key puts the ship on the berth "pad" that the station keys describe, so the
    // station knows where it is launched from once the dock names its MID.
    leaving->LoadXML(Parse("<ship><MID>901</MID><name>Leaving</name><mesh>ShipStation.mesh</mesh>"
                           "<dock_spot>pad</dock_spot></ship>"));
    SceneSystem::Get()->EnterScene(leaving, world.station, Ogre::Vector3(15, 1, 0));
    // The sky box is looked for in the station's scene, where the camera is, and not in the star
    // system outside.
    Ogre::SceneManager* scene = world.station->GetSceneManager();
    const int asserts = world.rooms.world.Asserts();

    // launching is the MID given to the dock, with 0 for none; stars is what is expected after the
    // whole frame of this step.
    struct Step
    {
        const char* what;
        MID launching;
        Ogre::Vector3 camera;
        bool stars;
    };
    // The sky follows the launch one step late in both directions. MID 901 is set in the second
    // step and the stars show in the third; 0 is set in the fourth and they are still there. At x
    // = 200 the camera is outside the hangar and the sky stays as it was, so it takes the camera's
    // return in the last step to hide it.
    const Step steps[] = {
        {"inside, nothing launching", 0, Ogre::Vector3(10, 3, 0), false},
        // The gates open on the next frame, and the stars show with them.
        {"the launch opens the gates", 901, Ogre::Vector3(10, 3, 0), false},
        {"open gates", 901, Ogre::Vector3(10, 3, 0), true},
        // Closing gates still show the stars for the frame they move.
        {"the gates start closing", 0, Ogre::Vector3(10, 3, 0), true},
        // Outside every room nothing changes.
        {"closed, the camera outside", 0, Ogre::Vector3(200, 3, 0), true},
        {"closed, the camera in the hangar", 0, Ogre::Vector3(10, 3, 0), false},
    };
    // One frame in a fixed order: the dock's state, then the camera with the room system's tick,
    // then the gates. The expected values hold for this order; with the gates moved first, the
    // stars could change one step earlier.
    for (const Step& step : steps)
    {
        world.dock->SetLaunchingShip(step.launching);
        world.rooms.CameraAt(step.camera);
        world.station->UpdateHangars();
        EXPECT_EQ(scene->isSkyBoxEnabled(), step.stars) << step.what;
    }
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);
    // Destroying the group also removes the material made in it, so that both names are free again
    // for whatever uses the resource system next.
    groups.destroyResourceGroup("Sky");
}

namespace
{
// The Ostravine station template brings a slide of its own, the faction's picture, which the
// station report has to keep. The rift's template has a cycle of 7 and no slides. There is no
// template for either battle report, so their expected cycle of 10 does not come from this list.
const char* const kNewsAndStationTemplates =
    "<holo_screens><holo_screen><ID>Board</ID><atlas>holo_screen_signs</atlas><screen_position>0 2 0"
    "</screen_position><screen_size>4 2</screen_size><sec_full_cycle>6</sec_full_cycle></holo_screen>"
    "<holo_screen><ID>Station_OV_DynamicHoloScreenType</ID><atlas>holo_screen_signs</atlas><screen_position>0 2 0"
    "</screen_position><screen_size>4 2</screen_size><sec_full_cycle>9</sec_full_cycle>"
    "<data><image>faction_ostravine</image><time_start>0</time_start><sec_length>9</sec_length><x>3</x><y>0</y>"
    "</data></holo_screen>"
    "<holo_screen><ID>UnstableWormhole_DynamicHoloScreenType</ID><atlas>holo_screen_signs</atlas><screen_position>"
    "0 2 0</screen_position><screen_size>4 2</screen_size><sec_full_cycle>7</sec_full_cycle></holo_screen>"
    "</holo_screens>";

// "Velmora" and "Velmora Prime" have texts that differ from their names, which shows where a
// report looks a name up. The space battle is expected to say "Velmora System" and "Prime",
// whereas the station, planet battle and rift reports show the plain names.
const char* const kNewsTexts =
    "<ID>HOLO_SCREEN_STATION</ID><english>%1$STATION$%0 ($STELLAR$, $FACTION$) $NUM_SHIP$ $NUM_TROOP$ "
    "$NUM_BATTLESHIP$</english>"
    "<ID>HOLO_SCREEN_SPACE_BATTLE</ID><english>$STELLAR$ $DATE$ $ORBIT_PLANET$: $WINNER$ $WINNER_LOSSES$, $LOSER$ "
    "$LOSER_LOSSES$</english>"
    "<ID>HOLO_SCREEN_PLANET_BATTLE</ID><english>$PLANET$ $DATE$: $COLONY$ against $INVADER$, "
    "$INVASION_RESULT$</english>"
    "<ID>HOLO_SCREEN_WORMHOLE</ID><english>$WORMHOLE$ in $STELLAR$</english>"
    "<ID>Ostravine</ID><english>The Ostravine</english><ID>Zid</ID><english>The Zid</english>"
    "<ID>Velmora</ID><english>Velmora System</english><ID>Velmora Prime</ID><english>Prime</english>"
    "<ID>none</ID><english>open space</english><ID>Unstable Wormhole</ID><english>A rift</english>"
    "<ID>BATTLE_HEAVY_LOSSES</ID><english>heavy</english><ID>BATTLE_MODERATE_LOSSES</ID><english>moderate"
    "</english><ID>BATTLE_MINOR_LOSSES</ID><english>minor</english>"
    "<ID>INVASION_FAILED</ID><english>repelled</english><ID>INVASION_SUCCESS</ID><english>fallen</english>";

// What a report is expected to show: its subject, cycle and text, and the
// pictures after the text (none: the template's own slides go first).
struct NewsReport
{
    // type is the kind asked for and id the subject the report names as its own. They can differ:
    // a quadrant scan is expected to come back as a report on the rift.
    const char* type;
    const char* id;
    float cycle;
    std::string text;
    std::vector<std::string> pictures;
};

// Builds one report and checks it whole. The subject is fixed by what the test has set up, so
// unlike ExpectReportsOnBoth a single build is enough.
void ExpectReport(const NewsReport& expected)
{
    SCOPED_TRACE(expected.type);
    HoloScreen dynamic;
    LoadDynamicScreen(dynamic, expected.type);
    ASSERT_TRUE(HoloScreenDirectory::Get()->CreateDynamicHoloScreen(&dynamic));
    const HoloScreenDesc& own = dynamic.GetOwnDesc();
    EXPECT_EQ(own.ID, expected.id);
    EXPECT_EQ(own.atlas, "holo_screen_images");
    EXPECT_FLOAT_EQ(own.sec_full_cycle, expected.cycle);
    EXPECT_EQ(ReportText(own), expected.text);
    // The text runs through the whole cycle; the pictures follow it.
    size_t text = own.data.size();
    // Finds the last slide with text. The index starts at the number of slides, which means none
    // found and is caught by the check after the loop.
    for (size_t i = 0; i < own.data.size(); ++i)
        if (!own.data[i].text.empty())
            text = i;
    ASSERT_LT(text, own.data.size());
    EXPECT_EQ(own.data[text].time_start, 0.0f);
    EXPECT_FLOAT_EQ(own.data[text].sec_length, expected.cycle);
    EXPECT_FLOAT_EQ(own.data[text].x, 0.3f);
    // Counts what comes after the text. A battle report with its text first and two pictures has 3
    // - 0 - 1 = 2. A station report with its template's picture before the text has 2 - 1 - 1 = 0,
    // so that picture is not held against it.
    ASSERT_EQ(own.data.size() - text - 1, expected.pictures.size());
    for (size_t i = 0; i < expected.pictures.size(); ++i)
    {
        const HoloScreenData& picture = own.data[text + 1 + i];
        EXPECT_EQ(picture.image, expected.pictures[i]);
        // The pictures stand side by side: the first at x = 2, the second at 3, each of width 1.
        EXPECT_FLOAT_EQ(picture.x, 2.0f + i);
        EXPECT_FLOAT_EQ(picture.y, 0.95f);
        EXPECT_FLOAT_EQ(picture.width, 1.0f);
        EXPECT_EQ(picture.transition_type, HoloTransition_Fade);
        EXPECT_FLOAT_EQ(picture.sec_length, expected.cycle);
    }
}

// A unit kind lost count times over.
std::vector<int> Losses(int count, int kind = UnitKind_FighterShip)
{
    // The round brackets matter: they make count copies of kind, so Losses(16) is sixteen
    // fighters. With curly brackets it would be a list of the two numbers.
    return std::vector<int>(count, kind);
}
}

// Prepares one subject for each kind of report in a single world and then asks for them in turn.
// All requests have to succeed without an assert.
TEST(StationShipTest, DynamicScreensReportOnAStationTheLatestBattlesAndTheOpenRift)
{
    StationWithShip world("<stellar><name>Ashkar</name><galaxy>Inner Reach</galaxy><skybox>Generated/Debris</skybox>"
                          "</stellar>");
    ASSERT_NE(world.station, nullptr);
    // The news items added further down go to this system, so it has to exist first. It is
    // destroyed at the end of the test.
    NewsSystem::Create();
    world.rooms.world.LoadTexts(kNewsTexts);
    HoloScreenDirectory::Create()->LoadHoloScreens(
        world.rooms.world.Write("media/spreadsheet/holo_screen.xml", kNewsAndStationTemplates));
    MakePlanet(1201, "Velmora Prime", "Velmora", 5.0f, "");

    // The station's fleet: two ships out, three in reserve; its troops: one
    // aboard, four in reserve; and a battleship of its own.
    Fleet* fleet = FleetSystem::Get()->FindFleet(FleetSystem::Get()->CreateFleet(kStationShip));
    // The two MIDs belong to no ship in the world. The report is expected to count the fleet's
    // members, 2, and its reserve, 3, and so to show 5 ships.
    fleet->AddShip(1501);
    fleet->AddShip(1502);
    fleet->GetReserves().AddUnits(MobileType_Ship, "scout", 3);
    DropShipSystem* drops = DropShipSystem::Get();
    TroopInvasionForce* force =
        drops->GetTroopInvasionForce(drops->CreateTroopInvasionForce(kStationShip, Faction_Ostravine));
    // Counted like the fleet: one member and four in reserve make 5 troops. The template loaded
    // below marks the trooper as a troop, which is what lets the reserve be counted as such.
    force->AddTroop(1601);
    PersonFactory::Get()->LoadXML(
        Parse("<people><person><template>marine</template><name>marine</name>"
              "<mesh>Person.mesh</mesh></person><person><template>trooper</template><name>trooper</name>"
              "<mesh>Person.mesh</mesh><combat_data><is_troop>true</is_troop>"
              "</combat_data></person></people>"));
    force->GetReserves().AddUnits(MobileType_Person, "trooper", 4);
    // Gives the station one battleship by naming the station ship as its home base, which is the
    // last number of the station report.
    FleetSystem::Get()->SetHomeBaseBattleship(1701, kStationShip);

    // Two space battles: the newer one is reported, the Ostravine winning
    // with 16 ships lost against 8 of the Zid.
    NewsSystem* news = NewsSystem::Get();
    // The older battle. It has other losses and no planet, so the report would read differently if
    // it were picked by mistake.
    news->AddNewsItem(std::make_unique<SpaceBattleNewsItem>("Velmora", Faction_Zid, Losses(1), Faction_Ostravine,
                                                            Losses(2), "", 100.0f));
    // The side given first is the one reported as winner, although it lost twice as many ships:
    // the outcome is not worked out from the losses. 16 lost reads as "heavy" and 8 as "moderate".
    news->AddNewsItem(std::make_unique<SpaceBattleNewsItem>("Velmora", Faction_Ostravine, Losses(16), Faction_Zid,
                                                            Losses(8), "Velmora Prime", 200.0f));
    // The Zid invade a colony of the Ostravine, who also win, so the invasion is reported as
    // repelled. The report lists the colony's side first and the invader second, the reverse of
    // the order here.
    news->AddNewsItem(std::make_unique<PlanetBattleNewsItem>(Faction_Zid, Faction_Ostravine, Faction_Ostravine, 1201,
                                                             "Velmora", 300.0f));
    // The story's rift from Velmora to Ashkar, open: its two ends, linked to
    // each other.
    StorySystem::Get()->LoadXML(Parse(
        "<StorySystem><unstable_wormhole><reveal_at_rank_points>0</reveal_at_rank_points>"
        "<wormhole_start_stellar>Velmora</wormhole_start_stellar><wormhole_start_position>0 0 0"
        "</wormhole_start_position><wormhole_end_stellar>Ashkar</wormhole_end_stellar><wormhole_end_position>0 0 0"
        "</wormhole_end_position><dream_sequence>D</dream_sequence><unlock_dream_sequence_flag>RevealPyroclast"
        "</unlock_dream_sequence_flag><dream_sequence_begin_flag>RevealPyroclast</dream_sequence_begin_flag>"
        "<upload_energy_reading_flag>RevealPyroclast</upload_energy_reading_flag><unlock_wormhole_flag>"
        "RevealPyroclast</unlock_wormhole_flag><acquire_rune_flag>RuneOfTheVoid</acquire_rune_flag>"
        "<solve_mission_flag>RevealPyroclast</solve_mission_flag><beacon_reveal_mid>1</beacon_reveal_mid>"
        "</unstable_wormhole></StorySystem>"));
    // 3603 is the sum of the two MIDs, so subtracting one end gives the other: 3603 - 1801 = 1802
    // and 3603 - 1802 = 1801. Each end thereby names the other as its link.
    for (MID end : {1801, 1802})
        MakeInStellar(new Wormhole(),
                      "<MID>" + std::to_string(end) +
                          "</MID><name>Rift</name><stability>Chaotic</stability>"
                          "<linked_wormhole_MID>" +
                          std::to_string(3603 - end) + "</linked_wormhole_MID>",
                      end == 1801 ? "Velmora" : "Ashkar");

    const int asserts = world.rooms.world.Asserts();
    // The dates are put in through the game's own formatting, so the test holds whatever that
    // format is and still shows that the report took the time of the newer battle.
    const NewsReport reports[] = {
        {"Station", "Test Station", 9.0f, "Test Station (Velmora, The Ostravine) 5 5 1", {}},
        {"SpaceBattle",
         "SpaceBattle",
         10.0f,
         "Velmora System " + TimeSystem::FormatGameDate(200.0f) + " Prime: The Ostravine heavy, The Zid moderate",
         {"faction_ostravine", "faction_zid"}},
        {"PlanetBattle",
         "PlanetBattle",
         10.0f,
         "Velmora Prime " + TimeSystem::FormatGameDate(300.0f) + ": The Ostravine against The Zid, repelled",
         {"faction_ostravine", "faction_zid"}},
        {"UnstableWormhole", "Rift", 7.0f, "A rift in Velmora", {}},
        // A quadrant scan gives way to the open rift.
        {"QuadrantScan", "Rift", 7.0f, "A rift in Velmora", {}},
    };
    for (const NewsReport& report : reports)
        ExpectReport(report);
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);

    // A station report keeps its template's picture before the text.
    HoloScreen dynamic;
    // ExpectReport looks only at the slides after the text, so the picture that precedes it is
    // checked here.
    LoadDynamicScreen(dynamic, "Station");
    ASSERT_TRUE(HoloScreenDirectory::Get()->CreateDynamicHoloScreen(&dynamic));
    EXPECT_EQ(dynamic.GetOwnDesc().data.front().image, "faction_ostravine");

    HoloScreenDirectory::Destroy();
    NewsSystem::Destroy();
}

// Asks for reports whose subject is absent or not usable. Having no news or no open rift is an
// ordinary state and must not raise an assert; a planet that cannot be found, or a station without
// fleet and troops, must.
TEST(StationShipTest, ReportsWithoutNewsOrRiftFailQuietlyAndAStationWithoutFleetIsReported)
{
    StationWithShip world;
    ASSERT_NE(world.station, nullptr);
    NewsSystem::Create();
    world.rooms.world.LoadTexts(kNewsTexts);
    HoloScreenDirectory::Create()->LoadHoloScreens(
        world.rooms.world.Write("media/spreadsheet/holo_screen.xml", kNewsAndStationTemplates));
    MakePlanet(1201, "Velmora Prime", "Velmora", 5.0f, "");
    // setUp runs just before the request, and what it adds stays for the cases after it. asserts
    // is the exact number the request may raise; an empty log means that no message is looked for.
    struct Case
    {
        const char* type;
        // Adds what the case is about.
        std::function<void()> setUp;
        int asserts;
        const char* log;
    };
    // The order matters: the first three cases need a world without news and without a rift, and
    // the later ones add these. MID 1299 is given to no planet, and the rift's link 1802 is not
    // made.
    const Case cases[] = {
        {"SpaceBattle", [] {}, 0, ""},
        {"PlanetBattle", [] {}, 0, ""},
        {"UnstableWormhole", [] {}, 0, ""},
        // Pirates have no logo to show: the battle is not reported.
        {"SpaceBattle",
         [] {
             NewsSystem::Get()->AddNewsItem(std::make_unique<SpaceBattleNewsItem>(
                 "Velmora", Faction_Pirate, Losses(1), Faction_Ostravine, Losses(1), "", 10.0f));
         },
         0, ""},
        // An invasion of a planet that is gone.
        {"PlanetBattle",
         [] {
             NewsSystem::Get()->AddNewsItem(std::make_unique<PlanetBattleNewsItem>(
                 Faction_Zid, Faction_Ostravine, Faction_Zid, 1299, "Velmora", 10.0f));
         },
         1, "the planet of the latest invasion is gone"},
        // A rift whose far end never came.
        {"UnstableWormhole",
         [] {
             MakeInStellar(new Wormhole(),
                           "<MID>1801</MID><name>Rift</name><stability>Chaotic</stability>"
                           "<linked_wormhole_MID>1802</linked_wormhole_MID>",
                           "Velmora");
         },
         0, ""},
        // The station has no fleet, nor troops.
        {"Station", [] {}, 3, "lacks its fleet, its troops or its star system"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Comes before the count of asserts is taken, so that what the preparation itself may
        // raise is not counted as part of the refusal.
        c.setUp();
        HoloScreen dynamic;
        LoadDynamicScreen(dynamic, c.type);
        const int asserts = world.rooms.world.Asserts();
        EXPECT_FALSE(HoloScreenDirectory::Get()->CreateDynamicHoloScreen(&dynamic));
        EXPECT_EQ(world.rooms.world.Asserts(), asserts + c.asserts);
        if (*c.log)
        {
            EXPECT_NE(world.rooms.world.LogText().find(c.log), std::string::npos);
        }
    }
    HoloScreenDirectory::Destroy();
    NewsSystem::Destroy();
}

namespace
{
// Goes into the command list as the price and into the expected amounts of the tests, so the two
// cannot drift apart.
constexpr int kShipCost = 60;

// An Ostravine station ship with free berths for its fleet's ships, its
// fleet and the orders its faction can give: a ship costs 60.
class DefendedStation
{
public:
    // Berths for a full fleet of twenty and a few more.
    static std::string Berths()
    {
        std::string spots;
        // The berths differ in name alone and share one place. What matters is their number: 24
        // are more than the twenty ships of a full fleet, so it is the fleet's limit or the money
        // that stops the orders and not a lack of room.
        for (int i = 0; i < 24; ++i)
            spots += "<dock_spot><name>berth " + std::to_string(i) +
                     "</name><type>Ship</type><ship_position>2 1 0</ship_position>"
                     "<ship_orientation>1 0 0 0</ship_orientation><person_exit_position>2 0 2"
                     "</person_exit_position><person_exit_orientation>1 0 0 0</person_exit_orientation>"
                     "<launch_position>2 3 0</launch_position><launch_orientation>1 0 0 0</launch_orientation>"
                     "</dock_spot>";
        return spots;
    }

    // Sets up what an order needs: a price, a faction with an account, templates for the ship and
    // its pilot, a planet to orbit, and last the fleet of the station ship. With no station it
    // stops early and leaves fleet and resources null, so tests check the station first.
    DefendedStation() : world("", "", ThreeHallways(), Berths())
    {
        if (!world.station)
            return;
        // A distinct short text for each refusal, so that a test can tell from the message alone
        // why a command failed.
        world.rooms.world.LoadTexts("<ID>NOT_ENOUGH_RESOURCES</ID><english>Too poor</english>"
                                    "<ID>COMMAND_SYS_ERROR</ID><english>Cannot</english>"
                                    "<ID>UNKNOWN_COMMAND</ID><english>Unknown</english>"
                                    "<ID>UNIT_NO_LONGER_EXISTS</ID><english>Gone</english>");
        // Only the building of ships is described. The test of refused commands relies on this
        // when it asks for a troop and expects an unknown command.
        CommandDirectory::Create()->LoadXML(
            Parse("<command_list><command><type>Station_BuildShip</type><command_unit_type>Ship"
                  "</command_unit_type><resource_cost>" +
                  std::to_string(kShipCost) + "</resource_cost></command></command_list>"));
        FactionSystem* factions = FactionSystem::Get();
        factions->LoadFactions(
            XML::OpenDocument(std::string(TALMIREK_STAGE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        // Opens the faction's account with nothing in it. Reset brings it to the amount a case
        // wants, so the 0 here does not matter to the tests.
        factions->LoadState(Parse("<faction_system><faction_resource><name>Ostravine</name><resources>0</resources>"
                                  "<built_troops>0</built_troops><built_ships>0</built_ships><built_battleships>0"
                                  "</built_battleships><built_stations>1</built_stations><built_buildings>0"
                                  "</built_buildings><built_turrets>0</built_turrets><built_fliers>0</built_fliers>"
                                  "<built_mechs>0</built_mechs><next_unique_name_index>0</next_unique_name_index>"
                                  "</faction_resource></faction_system>"));
        resources = factions->GetFactionResources(Faction_Ostravine);
        const Faction* ostravine = factions->GetFaction(Faction_Ostravine);
        // The ship to be ordered is named by the faction's own record. The factory gets a template
        // of that name below, next to "old hull", whose different name keeps ships put into the
        // reserve beforehand apart from those ordered later.
        shipTemplate = ostravine->GetNewShipTemplate();
        ShipFactory::Create()->LoadXML(Parse("<ships><ship><template>" + shipTemplate + "</template><name>" +
                                             shipTemplate +
                                             "</name><mesh>ShipFighter.mesh</mesh></ship><ship><template>old hull"
                                             "</template><name>Old Hull</name><mesh>ShipFighter.mesh</mesh></ship>"
                                             "</ships>"));
        const std::string pilot = ostravine->GetNewPilotTemplate();
        pilotTemplate = pilot;
        // Adds the pilot's template only if the factory does not know it yet, so that a template
        // already there is not loaded a second time.
        if (!PersonFactory::Get()->FindTemplate(pilot))
            PersonFactory::Get()->LoadXML(Parse("<people><person><template>" + pilot + "</template><name>" + pilot +
                                                "</name><mesh>Person.mesh</mesh></person></people>"));
        MakePlanet(1201, "Velmora Prime", "Velmora", 5.0f, "");
        world.station->SetOrbitPlanet(1201);
        // The station ship bears its station's name.
        world.stationShip->SetName(world.station->GetName());
        world.stationShip->SetStation(true);
        world.stationShip->SetFaction(Faction_Ostravine);
        // The fleet belongs to the station ship's MID, so the ship's name, station flag and
        // faction are set before it.
        fleet = FleetSystem::Get()->FindFleet(FleetSystem::Get()->CreateFleet(kStationShip));
    }
    // Takes down the two systems the constructor created. This runs before the members are
    // destroyed, so the world still stands at that point.
    ~DefendedStation()
    {
        ShipFactory::Destroy();
        CommandDirectory::Destroy();
    }

    // The fleet with that many piloted ships out in Velmora (MIDs from
    // 1500) and in reserve, and the faction with that stock. The ships the
    // case before made or sent out go.
    void Reset(int out, int reserve, int stock)
    {
        // A copy of the members, as the loop deletes ships that belong to the fleet, and the
        // fleet's own set may change while it does.
        const std::set<MID> members = fleet->GetShips();
        // Keeps the MIDs from 1500 up to 1500 + out - 1 and deletes the other members: with out =
        // 2 the ships 1500 and 1501 stay, with out = 0 none does. A member whose MID has no mobile
        // gives a null pointer, which delete accepts.
        for (MID mid : members)
            if (mid < 1500 || mid >= 1500 + out)
                delete UniverseSystem::Get()->GetMobile(mid);
        for (int i = 0; i < out; ++i)
        {
            const MID mid = 1500 + i;
            // A ship left from an earlier case, or made by the test itself, is used as it is and
            // gets no new pilot.
            Ship* ship = UniverseSystem::Get()->GetShip(mid);
            if (!ship)
            {
                MakeShip(mid, "Velmora", "<faction>Ostravine</faction>");
                ship = UniverseSystem::Get()->GetShip(mid);
                Person* pilot = PersonFactory::Get()->Instantiate(pilotTemplate);
                SceneSystem::Get()->EnterScene(pilot, UniverseSystem::Get()->GetStellar("Velmora", false),
                                               Ogre::Vector3::ZERO);
                // Ship and pilot are made to name each other before the pilot goes aboard, so both
                // sides agree on who flies what.
                ship->SetPilotMID(pilot->GetMID());
                pilot->GetPossessionData()->SetShipMID(mid);
                SceneSystem::Get()->EnterShip(pilot, mid);
            }
            if (!fleet->ContainsShip(mid))
                FleetSystem::Get()->BindToFleet(fleet, ship);
        }
        // Clears the whole ship reserve, including ships ordered in the case before. "old hull"
        // ships fill up the fleet without being counted by Ordered.
        fleet->GetReserves().EraseUnitsOfType(MobileType_Ship);
        if (reserve > 0)
            fleet->GetReserves().AddUnits(MobileType_Ship, "old hull", reserve);
        // There is no call here to set an amount, so the difference is added, which may be
        // negative: going from 940 to a stock of 190 adds -750.
        resources->AddResources(stock - resources->GetResources());
    }
    // The ships of the faction's template the fleet holds, in reserve or
    // made at once on the berths of the station on screen.
    int Ordered() const
    {
        // The reserve has no entry for the template until one is ordered, so a null unit counts as
        // 0.
        const ReserveUnit* unit = fleet->GetReserves().FindUnit(MobileType_Ship, shipTemplate);
        int ordered = unit ? unit->m_number : 0;
        // Ships made by Reset carry no template key and are not counted, so the sum is what was
        // ordered since the last Reset. A member without a ship in the world is passed over.
        for (MID mid : fleet->GetShips())
            if (const Ship* ship = UniverseSystem::Get()->GetShip(mid))
                ordered += ship->GetTemplateName() == shipTemplate;
        return ordered;
    }

    StationWithShip world;
    // The faction's account and the station ship's fleet, both held by their systems and not owned
    // here. They stay null if the station could not be made.
    FactionResources* resources = nullptr;
    Fleet* fleet = nullptr;
    std::string shipTemplate;
    std::string pilotTemplate;
};
}

// Checks the two limits on their own, then who may set off an order: a direct call, or the station
// ship noticing hostiles. The later parts build on the state the earlier ones leave, in particular
// on ship 1500 and the dock's queue.
TEST(StationShipTest, AStationUnderAttackOrdersShipsUntilItsFleetHoldsTwentyOrItsMoneyRunsOut)
{
    DefendedStation defended;
    ASSERT_NE(defended.world.station, nullptr);
    ASSERT_NE(defended.fleet, nullptr);
    struct Case
    {
        // The fleet and the money before the order, then the ships expected to be ordered and the
        // money expected to be left.
        int out, reserve, stock;
        int ordered, stockLeft;
    };
    // The ships ordered are the smaller of the free places and what the money buys. With 190 in
    // stock, 190 / 60 gives 3 ships and leaves 10. With 6000 there would be money for 100, but the
    // fleet takes 20, which leaves 80 times the price. Ships in reserve count too: 5 out and 20 in
    // reserve are over the limit already, so nothing is bought.
    const Case cases[] = {
        {18, 1, 1000, 1, 1000 - kShipCost},  // eighteen out and one in reserve: one more at most
        {0, 0, 3 * kShipCost + 10, 3, 10},   // three ships' worth
        {0, 0, kShipCost, 1, 0},             // the exact price will do
        {0, 0, kShipCost - 1, 0, kShipCost - 1},
        {0, 0, 100 * kShipCost, 20, 80 * kShipCost},
        {20, 0, 1000, 0, 1000},
        {5, 20, 1000, 0, 1000},
    };
    const int asserts = defended.world.rooms.world.Asserts();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.out) + " out, " + std::to_string(c.reserve) + " in reserve, " +
                     std::to_string(c.stock));
        defended.Reset(c.out, c.reserve, c.stock);
        defended.world.station->DefendStation(true);
        EXPECT_EQ(defended.Ordered(), c.ordered);
        EXPECT_EQ(defended.resources->GetResources(), c.stockLeft);
        // The ordering has to be over when the call returns. A flag left set would tell others
        // that the station is still busy with it.
        EXPECT_FALSE(defended.world.station->IsBuildingDefenders());
    }
    EXPECT_EQ(defended.world.rooms.world.Asserts(), asserts);

    // Hostiles coming near the station ship: the station orders too, as the
    // ship first sees them, and only then.
    defended.Reset(0, 0, 2 * kShipCost);
    MakeShip(1600, "Velmora", "<faction>Zid</faction>");
    defended.world.rooms.world.SetGameTime(500.0f);
    defended.world.stationShip->UpdateInactive(0.1f);
    ASSERT_TRUE(defended.world.stationShip->AreHostilesDetected());
    EXPECT_EQ(defended.Ordered(), 2);
    EXPECT_EQ(defended.resources->GetResources(), 0);
    // Puts the price of two more ships into the account. If nothing is ordered now, it is because
    // the hostile was seen before and not because the money is gone.
    defended.resources->AddResources(2 * kShipCost);
    defended.world.rooms.world.SetGameTime(510.0f);
    defended.world.stationShip->UpdateInactive(0.1f);
    EXPECT_EQ(defended.Ordered(), 2) << "ordered again for hostiles seen before";
    // The hostile gone, the ship no longer sees it.
    delete UniverseSystem::Get()->GetMobile(1600);
    defended.world.rooms.world.SetGameTime(520.0f);
    defended.world.stationShip->UpdateInactive(0.1f);
    ASSERT_FALSE(defended.world.stationShip->AreHostilesDetected());
    // Checked defence only (hostiles still near, every frame): nothing is
    // ordered and a fleet ship waiting to dock keeps its place in the queue.
    // Ordering defenders takes it out of the queue: it is needed outside.
    MakeShip(1500, "Velmora", "");
    // Ship 1500 was made just above without a pilot. Reset finds it by its MID, keeps it and binds
    // it to the fleet, so it is a fleet ship that can wait at the dock.
    defended.Reset(1, 0, 2 * kShipCost);
    // A reference to the dock's own queue, so the checks below see what the station does to it
    // without asking the dock again.
    std::list<MID>& waiting = defended.world.dock->GetDockEnterQueue();
    waiting.push_back(1500);
    defended.world.station->DefendStation(false);
    EXPECT_EQ(defended.Ordered(), 0);
    EXPECT_EQ(defended.resources->GetResources(), 2 * kShipCost);
    EXPECT_EQ(waiting, std::list<MID>{1500});
    defended.world.station->DefendStation(true);
    EXPECT_EQ(defended.Ordered(), 2);
    EXPECT_TRUE(waiting.empty());
    // A station ship that is going defends nothing, whatever it is asked.
    defended.Reset(1, 0, 2 * kShipCost);
    // The order before emptied the queue, so the ship has to be put back for this part to show
    // that it is now left alone.
    waiting.push_back(1500);
    // The deletion is five seconds off, so the ship is still in the world when the station is
    // asked to defend itself. It is the pending deletion that has to stop the order, as the money
    // would buy two ships.
    defended.world.stationShip->QueueDelete(5.0f);
    defended.world.station->DefendStation(true);
    EXPECT_EQ(defended.Ordered(), 0);
    EXPECT_EQ(waiting, std::list<MID>{1500});
}

// A station sending its fleet on a mission first orders ships until the fleet
// is full or the money runs out; the mission counts every ship of the fleet.
TEST(StationShipTest, AStationSendingItsFleetOnAMissionOrdersShipsForItFirst)
{
    DefendedStation defended;
    ASSERT_NE(defended.world.station, nullptr);
    ASSERT_NE(MissionWorld::Get(), nullptr);
    MakeShip(1310, "Velmora", "<faction>Zid</faction>");
    // Two ships are out and 190 buys three more, so the fleet leaves with 5 and 10 is left over.
    // The full strength of twenty is not reached, so here the money sets the limit.
    defended.Reset(2, 0, 3 * kShipCost + 10);
    const int ships = MissionWorld::Get()->SendStationFleet(kStationShip, 1310);
    EXPECT_EQ(defended.Ordered(), 3);
    EXPECT_EQ(defended.resources->GetResources(), 10);
    // Compared with the fleet and with the plain number, so that a wrong count in the fleet itself
    // would not go unnoticed.
    EXPECT_EQ(ships, defended.fleet->GetTotalShips());
    EXPECT_EQ(ships, 5);
}

// Gives the same order under different faults and checks four things each time: the result, the
// message, the asserts and the account. Being too poor is an ordinary refusal without an assert; a
// wrong unit or an unknown command raises one.
TEST(StationShipTest, CommandsAreRefusedForWantOfMoneyOrAGoodUnitAndCostNothingThen)
{
    DefendedStation defended;
    ASSERT_NE(defended.world.station, nullptr);
    // The ship of the other faction is made once. Reset deletes only members of the fleet, so this
    // one lasts through all the cases.
    MakeShip(1310, "Velmora", "<faction>Zid</faction>");
    CommandSystem* commands = CommandSystem::Get();
    struct Case
    {
        // unit is the ship that gets the command, checkOnly asks whether it could be done without
        // doing it. done is the expected answer, and ordered the ships that exist because of it.
        const char* what;
        MID unit;
        int command;
        int stock;
        bool checkOnly;
        bool done;
        const char* message;
        int asserts;
        int ordered;
    };
    // The check alone answers yes and yet orders nothing and costs nothing. The poor case has 59,
    // one short of the price. MID 1399 belongs to no ship and so gives another message than 1310,
    // which exists but is Zid.
    const Case cases[] = {
        {"ordered", kStationShip, Command_Station_BuildShip, 100, false, true, "", 0, 1},
        {"only checked", kStationShip, Command_Station_BuildShip, 100, true, true, "", 0, 0},
        {"too poor", kStationShip, Command_Station_BuildShip, kShipCost - 1, false, false, "Too poor", 0, 0},
        {"another faction's ship", 1310, Command_Station_BuildShip, 100, false, false, "Cannot", 1, 0},
        {"no such ship", 1399, Command_Station_BuildShip, 100, false, false, "Gone", 1, 0},
        {"a command without description", kStationShip, Command_Station_BuildTroop, 100, false, false, "Unknown", 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        defended.Reset(0, 0, c.stock);
        // Asks about the price alone, so the answer follows the stock even in the cases whose unit
        // or command is wrong.
        EXPECT_EQ(commands->CanAffordCommand(Faction_Ostravine, Command_Station_BuildShip), c.stock >= kShipCost);
        const int asserts = defended.world.rooms.world.Asserts();
        std::string message;
        EXPECT_EQ(commands->ExecuteCommand(Faction_Ostravine, c.unit, c.command, message, c.checkOnly), c.done);
        // A case without an expected message leaves the text unchecked; it does not claim that the
        // message is empty.
        if (*c.message)
        {
            EXPECT_EQ(message, c.message);
        }
        EXPECT_EQ(defended.world.rooms.world.Asserts(), asserts + c.asserts);
        EXPECT_EQ(defended.Ordered(), c.ordered);
        // The price is due only if the command was carried out: 100 - 60 = 40 for the plain order,
        // and the whole stock for the check and for the refusals.
        EXPECT_EQ(defended.resources->GetResources(), c.stock - (c.done && !c.checkOnly ? kShipCost : 0));
    }
}

// Uses the rooms without the fixture above, since that one would bring a station ship. All three
// ways of updating the station have to report the missing ship and come back without failing on
// it.
TEST(StationShipTest, EveryUpdateOfAStationWithoutItsShipAssertsAndNamesTheStation)
{
    StationRooms rooms;
    Station* station =
        rooms.Activate("<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>", ThreeHallways(), "",
                       "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>");
    ASSERT_NE(station, nullptr);
    // Never tied to a ship, then tied by a save to a ship that is not there.
    for (const char* state : {"<station><faction>Ostravine</faction></station>",
                              "<station><mid_associated_ship>4242</mid_associated_ship><faction>Ostravine</faction>"
                              "</station>"})
    {
        SCOPED_TRACE(state);
        // The second state is read by the same station over the first. MID 4242 belongs to nothing
        // in this world, so the tie exists but leads nowhere.
        station->LoadState(Parse(state));
        // The calls are kept apart and counted one by one, so that an update which stays silent is
        // not hidden by the asserts of another.
        const std::function<void()> updates[] = {[&] { station->Update(0.1f); }, [&] { station->UpdateInactive(0.1f); },
                                                 [&] { station->DefendStation(true); }};
        for (const auto& update : updates)
        {
            const int asserts = rooms.world.Asserts();
            update();
            EXPECT_GT(rooms.world.Asserts(), asserts) << "its ship is missing";
        }
        // The message has to contain the station's name, because with several stations an assert
        // alone would not tell which one lacks its ship.
        EXPECT_NE(rooms.world.LogText().find("Station::GetAssociatedShip failed for " + station->GetName()),
                  std::string::npos);
    }
}
