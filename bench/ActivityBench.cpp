// Activity benchmark (no rendering). Two scenes on screen in turn, each with
// 400 pilots of ships in a star system the player is not in, whose ship
// tasks tick there (half fly to a target, half keep still):
//   - a flat surface with 300 wild creatures wandering on their Bullet
//     controllers;
//   - a station of 150 hallways in a row with 300 crewmen walking between
//     its 320 destinations.
// Measures every ActivitySystem::UpdateMobile call of a frame together (the
// actions and the physics of the frame run outside the measure) over 600
// frames. Target: median and 95th percentile under 1.5 ms a frame in both.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BenchTiming.h"
#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/ActivitySystem.h"
#include "ai/PathData.h"
#include "ai/PathSystem.h"
#include "ai/TaskDirectory.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "items/PossessionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/ComponentFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/UsageDirectory.h"
#include "physics/PhysicsSystem.h"
#include "strategy/FactionSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/PersonWorld.h"
#include "support/SceneSupport.h"
#include "world/Landscape.h"
#include "world/StationRooms.h"
#include "world/Stellar.h"

namespace
{
// Runs two scenes one after the other in main, each filled with persons copied from a Template
// result and with its own AwayPilots. Measure drives both groups through the same fixed frames and
// returns Figures in milliseconds. LoadGameData has to run once a scene's world exists and before
// templates and ships are made, because these name action maps, activities and ships from the
// loaded files. The exit code is 0 only when the pilot count, the movement of the first person in
// each scene and both 95th percentiles pass their checks.
constexpr int kFrames = 600;
// One fixed step serves game time, activities, actions and physics, so 600 frames simulate 10
// seconds however long they take to compute.
constexpr float kBenchDt = 1.0f / 60.0f;

std::string Spreadsheet(const char* name)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/" + name;
}

// The game's action maps, usages, ships and activities, and the tasks.
void LoadGameData()
{
    // The station's world makes only what interiors need.
    if (!ComponentFactory::Get())
        ComponentFactory::Create();
    // Created only when absent, since LoadGameData runs once for each scene. ActionDirectory,
    // UsageDirectory and FactionSystem are loaded below without such a test, so they must already
    // exist.
    if (!ShipFactory::Get())
        ShipFactory::Create();
    if (!ActivityDirectory::Get())
        ActivityDirectory::Create();
    if (!TaskDirectory::Get())
        TaskDirectory::Create();
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(Spreadsheet("action.xml"), "action_maps"));
    UsageDirectory::Get()->LoadXML(XML::OpenDocument(Spreadsheet("usage.xml"), "usage"));
    FactionSystem::Get()->LoadXML(XML::OpenDocument(Spreadsheet("faction.xml"), "factions"));
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(Spreadsheet("component.xml"), "components"));
    ShipFactory::Get()->LoadXML(XML::OpenDocument(Spreadsheet("ship.xml"), "ships"));
    ActivityDirectory::Get()->LoadXML(XML::OpenDocument(Spreadsheet("activity.xml"), "activities"));
    TaskDirectory::Get()->RegisterTasks();
}

// A person template of the game's human or creature.
std::unique_ptr<Person> Template(const std::string& keys)
{
    auto tmpl = std::make_unique<Person>();
    tmpl->SetTemplate(true);
    // The keys are spliced in between the template name and the movement data, so they must be
    // whole XML elements. Creature and human get the same capsule and speeds.
    tmpl->LoadXML(ParseElement(PersonWorld::WithRequiredMovement(
        "<person><template>bench</template>" + keys +
        "<person_movement_data><capsule_radius>0.5</capsule_radius><capsule_height>1</capsule_height>"
        "<walk_speed>4</walk_speed><run_speed>8</run_speed></person_movement_data></person>")));
    return tmpl;
}

// Ships flown by pilots in a star system nobody looks at: half fly to a ship
// far off, half keep still.
class AwayPilots
{
public:
    // A ship that cannot be made does not stop the program. Without the target there are no pilots
    // at all, and a failure at ship i leaves i pilots, so the caller has to look at Count.
    explicit AwayPilots(int count) : m_pilot(Template("<mesh>Person.mesh</mesh>"))
    {
        m_stellar.SetName("Far Away");
        Ship* target = ShipFactory::Get()->Instantiate("dade scout");
        if (target)
        {
            PutInScene(m_stellar, target);
            // The pilots' ships start at z 0 or more, so each of them has at least 200000 units to
            // fly to this target.
            SceneSystem::PlaceMobile(target, Ogre::Vector3(0, 0, -200000), Ogre::Quaternion::IDENTITY);
            m_ships.push_back(target);
        }
        for (int i = 0; i < count && target; ++i)
        {
            Ship* ship = ShipFactory::Get()->Instantiate("zid scout");
            if (!ship)
                break;
            PutInScene(m_stellar, ship);
            // Rows of 20 ships, 300 apart: ship 45 stands at x 1500, z 600.
            SceneSystem::PlaceMobile(ship, Ogre::Vector3(float(i % 20) * 300.0f, 0, float(i / 20) * 300.0f),
                                     Ogre::Quaternion::IDENTITY);
            Person* pilot = new Person(*m_pilot);
            pilot->SetTemplate(false);
            // Ship and pilot are tied both ways: the pilot enters the ship, the ship stores the
            // pilot's MID and the pilot's possessions store the ship's MID.
            SceneSystem::Get()->EnterMobile(ship, pilot);
            ship->SetPilotMID(pilot->GetMID());
            pilot->GetPossessionData()->SetShipMID(ship->GetMID());
            ActivityData& activity = *pilot->GetActivityData();
            // Odd numbers idle and even numbers fly, which gives 200 of each for 400 pilots.
            if (i % 2)
                activity.StartActivity(ActivityData::Activity_IdleShip);
            else
            {
                // Straight to the target: the route tasks' flying stage.
                activity.StartActivity(ActivityData::Activity_DestroyStation);
                // Loaded after StartActivity so that the task number applies to the activity just
                // started.
                activity.LoadXML(ParseElement("<activity_data><task>3</task></activity_data>"));
                activity.SetTarget(target->GetMID());
            }
            m_ships.push_back(ship);
            m_pilots.push_back(pilot);
        }
    }
    ~AwayPilots()
    {
        for (Ship* ship : m_ships)
        {
            // Ships leave the scene before they are deleted. m_stellar is still alive here,
            // because members are destroyed only after the destructor's body.
            TakeFromScene(m_stellar, ship);
            delete ship;
        }
    }
    // The reference is valid only as long as this object lives.
    const std::vector<Person*>& Pilots() const { return m_pilots; }
    size_t Count() const { return m_pilots.size(); }

private:
    std::unique_ptr<Person> m_pilot;
    Stellar m_stellar;
    // Holds the unpiloted target first and then the piloted ships, one more than Count. The
    // destructor deletes them all.
    std::vector<Ship*> m_ships;
    // Filled in step with the ships, so m_pilots[i] flies m_ships[i + 1].
    std::vector<Person*> m_pilots;
};

// All in milliseconds a frame. median and p95 cover both groups together, and the two part medians
// need not add up to median, as each may come from different frames.
struct Figures
{
    double median = 0.0;
    double p95 = 0.0;
    double onScreenMedian = 0.0;
    double awayMedian = 0.0;
};

// Frames of the persons on screen and the pilots away: the activities
// measured together, then the actions and the physics.
Figures Measure(const std::vector<Person*>& onScreen, const AwayPilots& away)
{
    std::vector<double> frames, onScreenParts, awayParts;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        // Game time moves on before the clock is read, so its cost stays out of the figures.
        TimeSystem::Get()->AddGameTime(kBenchDt);
        const auto begin = bench::Clock::now();
        for (Person* person : onScreen)
            ActivitySystem::Get()->UpdateMobile(person, kBenchDt);
        // One reading ends the first part and starts the second, so the two parts of a frame add
        // up to its total with no gap.
        const auto between = bench::Clock::now();
        for (Person* pilot : away.Pilots())
            ActivitySystem::Get()->UpdateMobile(pilot, kBenchDt);
        const auto end = bench::Clock::now();
        frames.push_back(std::chrono::duration<double>(end - begin).count());
        onScreenParts.push_back(std::chrono::duration<double>(between - begin).count());
        awayParts.push_back(std::chrono::duration<double>(end - between).count());
        // Only the persons on screen get an action update; the pilots away get their activity
        // update alone.
        for (Person* person : onScreen)
            ActionSystem::Get()->Update(person, kBenchDt);
        PhysicsSystem::Get()->Tick(kBenchDt);
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    // With 600 frames the index is 600 * 95 / 100 = 570, so 29 frames lie after it in the sorted
    // order. Multiplying first matters, as 95 / 100 alone would be 0 in integers. The times are in
    // seconds until the factor of 1000.
    return {bench::Median(frames) * 1000.0, sorted[sorted.size() * 95 / 100] * 1000.0,
            bench::Median(onScreenParts) * 1000.0, bench::Median(awayParts) * 1000.0};
}

// A hallway 20 long along x with walking nodes at its ends and its middle.
const char* const kWalkHallway =
    "<room_piece><mesh>StationHallway.mesh</mesh><room_type>Hallway</room_type>"
    "<join_point>-10 3 0</join_point><join_point>10 3 0</join_point>"
    "<path_node><position>-10 0 0</position><connection>0 0 0</connection></path_node>"
    "<path_node><position>0 0 0</position><connection>-10 0 0</connection><connection>10 0 0</connection></path_node>"
    "<path_node><position>10 0 0</position><connection>0 0 0</connection></path_node>"
    "<bounding_box_min>-10 0 -4</bounding_box_min><bounding_box_max>10 6 4</bounding_box_max></room_piece>";
}

int main()
{
    // A fixed seed makes random choices drawn from MathUtil start from the same point in each run.
    MathUtil::SeedRandom(50);
    bool ok = true;
    float wanderedFirst = 0.0f;
    Figures wild, crew;
    size_t pilots = 0;
    {
        PersonTestWorld world{Scene::KindLandscape, -50.0f};
        // A flat ground of 512 x 512 units.
        LandscapeTestTerrain terrain{
            world.GetSceneManager(), *world.GetScene().AsLandscape(), 129, 512.0f, 100.0f, [](int, int) {
                return landscapetest::kFlatSample;
            }};
        Landscape* landscape = world.GetScene().AsLandscape();
        landscape->SetActive(true);
        landscape->BuildPathMap();
        // The path system is told of the landscape only after its path map has been built.
        PathSystem::Get()->OnLandscapeActivated(landscape);
        world.AddGround(landscapetest::kFlatHeight, 600.0f);
        LoadGameData();
        const std::unique_ptr<Person> beast =
            Template("<faction>Wild</faction><mesh>Creature.mesh</mesh><action_data><action_map>creature"
                     "</action_map></action_data><activity_data><activity>Wander</activity>"
                     "<is_broadcast_roar>true</is_broadcast_roar></activity_data>");
        std::vector<Person*> wanderers;
        for (int i = 0; i < 300; ++i)
        {
            // A grid of 20 by 15: x runs from 16 to 472 and z from 16 to 436, with each creature
            // 1.5 above the ground.
            const Ogre::Vector3 at(16.0f + float(i % 20) * 24.0f, landscapetest::kFlatHeight + 1.5f,
                                   16.0f + float(i / 20) * 30.0f);
            Person* person = world.AddPerson(*beast, at);
            person->SetSpawnPosition(at);
            wanderers.push_back(person);
        }
        // Declared last in the scene, so it is destroyed first and its ships go while the world
        // still stands.
        AwayPilots away(400);
        pilots = away.Count();
        // A copy of the position, to compare with after the run. The distance below is a straight
        // line from start to end, not the length of the path walked.
        const Ogre::Vector3 start = wanderers[0]->GetPosition();
        wild = Measure(wanderers, away);
        wanderedFirst = start.distance(wanderers[0]->GetPosition());
        // Undoes OnLandscapeActivated while the landscape still exists; the end of this block
        // destroys it.
        PathSystem::Get()->OnLandscapeDeactivated();
    }
    float walkedFirst = 0.0f;
    {
        // 150 hallways in a row, 3000 long, with 320 destinations along them.
        scenetest::StationRooms rooms;
        std::string decors, destinations;
        // Centres at x 0, 20 up to 2980, so the row spans -10 to 2990. The end node of one hallway
        // falls on the first node of the next: 0 + 10 equals 20 - 10.
        for (int i = 0; i < 150; ++i)
            decors += scenetest::Prop("StationHallway.mesh", Ogre::Vector3(20.0f * i, 0, 0));
        // Spaced 9.3 apart, so the last lies at about x 2967, still inside the row. They alternate
        // between z -2 and 2, within the hallway's bounds of -4 to 4.
        for (int i = 0; i < 320; ++i)
            destinations += "<path_destination><position>" + std::to_string(float(i) * 9.3f) + " 0 " +
                            (i % 2 ? "2" : "-2") +
                            "</position><purpose>MedicalShop</purpose><sec_pause_min>1</sec_pause_min>"
                            "<sec_pause_max>2</sec_pause_max></path_destination>";
        Station* station = rooms.Activate("<room_set><name>test</name>" + std::string(kWalkHallway) + "</room_set>",
                                          decors, destinations);
        if (!station)
        {
            std::printf("no station\n");
            return 1;
        }
        LoadGameData();
        const std::unique_ptr<Person> crewman =
            Template("<mesh>Person.mesh</mesh><action_data><action_map>human</action_map></action_data>"
                     "<activity_data><activity>WanderStation</activity></activity_data>");
        std::vector<Person*> walkers;
        for (int i = 0; i < 300; ++i)
        {
            Person* person = new Person(*crewman);
            person->SetTemplate(false);
            // Spaced 9.9 apart up to about x 2960, with z going through -1, 0 and 1.
            SceneSystem::Get()->EnterScene(person, station, Ogre::Vector3(float(i) * 9.9f, 1, float(i % 3) - 1.0f));
            walkers.push_back(person);
        }
        {
            // The inner block ends this object's life, and with it its ships, before ShipFactory
            // is destroyed below.
            AwayPilots away(400);
            const Ogre::Vector3 start = walkers[0]->GetPosition();
            crew = Measure(walkers, away);
            walkedFirst = start.distance(walkers[0]->GetPosition());
        }
        // The reverse of the order in which LoadGameData creates them.
        TaskDirectory::Destroy();
        ActivityDirectory::Destroy();
        ShipFactory::Destroy();
        ComponentFactory::Destroy();
    }
    std::printf("300 wanderers and %zu pilots away: median %.3f ms (wanderers %.3f, pilots %.3f), 95th percentile "
                "%.3f ms a frame (target 1.5 ms); the first wanderer moved %.1f\n",
                pilots, wild.median, wild.onScreenMedian, wild.awayMedian, wild.p95, wanderedFirst);
    std::printf("300 station walkers and %zu pilots away: median %.3f ms (walkers %.3f, pilots %.3f), 95th "
                "percentile %.3f ms a frame (target 1.5 ms); the first walker moved %.1f\n",
                pilots, crew.median, crew.onScreenMedian, crew.awayMedian, crew.p95, walkedFirst);
    // The 95th percentile is never below the median, so testing it alone covers both targets. The
    // distance checks fail a run whose first person stood still, where low times would say little
    // about walking.
    ok = pilots == 400 && wanderedFirst > 0.5f && walkedFirst > 0.5f && wild.p95 < 1.5 && crew.p95 < 1.5;
    return ok ? 0 : 1;
}
