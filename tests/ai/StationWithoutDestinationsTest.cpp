// A station whose interior has walking nodes but no destinations at all: its
// crew, set to walk from place to place, find nowhere to go. Each tick the
// choice of a destination reports the empty list and fails; the crewmen
// stand where they are, hold nothing and try again the next tick (a single
// try a tick: the update returns), while the game's frames go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/ActivitySystem.h"
#include "ai/PathData.h"
#include "ai/TaskDirectory.h"
#include "ai/TaskType.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/Person.h"
#include "physics/PhysicsSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonWorld.h"
#include "world/StationRooms.h"

namespace
{
constexpr float kNoDestinationDt = 1.0f / 30.0f;

std::string NoDestinationSheet(const char* name)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/" + name;
}

// Three hallways in a row, each with walking nodes at its ends and middle.
const char* const kNoDestinationHallway =
    "<room_piece><mesh>StationHallway.mesh</mesh><room_type>Hallway</room_type>"
    "<join_point>-10 3 0</join_point><join_point>10 3 0</join_point>"
    "<path_node><position>-10 0 0</position><connection>0 0 0</connection></path_node>"
    "<path_node><position>0 0 0</position><connection>-10 0 0</connection><connection>10 0 0</connection></path_node>"
    "<path_node><position>10 0 0</position><connection>0 0 0</connection></path_node>"
    "<bounding_box_min>-10 0 -4</bounding_box_min><bounding_box_max>10 6 4</bounding_box_max></room_piece>";
}

TEST(StationWithoutDestinations, ItsCrewStandStillAndAskAgainEachTickWhileTheFramesGoOn)
{
    scenetest::StationRooms rooms;
    std::string decors;
    for (int i = 0; i < 3; ++i)
        decors += scenetest::Prop("StationHallway.mesh", Ogre::Vector3(20.0f * i, 0, 0));
    Station* station =
        rooms.Activate("<room_set><name>test</name>" + std::string(kNoDestinationHallway) + "</room_set>", decors);
    ASSERT_TRUE(station);
    ASSERT_TRUE(station->GetPathDestinations().empty());
    if (!ActivityDirectory::Get())
        ActivityDirectory::Create();
    if (!TaskDirectory::Get())
        TaskDirectory::Create();
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(NoDestinationSheet("action.xml"), "action_maps"));
    ActivityDirectory::Get()->LoadXML(XML::OpenDocument(NoDestinationSheet("activity.xml"), "activities"));
    TaskDirectory::Get()->RegisterTasks();

    Person crewman;
    crewman.SetTemplate(true);
    crewman.LoadXML(ParseElement(PersonWorld::WithRequiredMovement(
        "<person><template>crewman</template><mesh>Person.mesh</mesh><action_data><action_map>human</action_map>"
        "</action_data><activity_data><activity>WanderStation</activity></activity_data>"
        "<person_movement_data><capsule_radius>0.5</capsule_radius><capsule_height>1</capsule_height>"
        "<walk_speed>4</walk_speed><run_speed>8</run_speed></person_movement_data></person>")));
    // The scene owns the persons it is given.
    std::vector<Person*> crew;
    std::vector<Ogre::Vector3> starts;
    for (int i = 0; i < 3; ++i)
    {
        crew.push_back(new Person(crewman));
        crew.back()->SetTemplate(false);
        SceneSystem::Get()->EnterScene(crew.back(), station, Ogre::Vector3(-5.0f + 20.0f * i, 1, 0));
    }
    // Settled on the floor first.
    for (int frame = 0; frame < 30; ++frame)
        PhysicsSystem::Get()->Tick(kNoDestinationDt);
    for (Person* person : crew)
        starts.push_back(person->GetPosition());

    const int before = LogSystem::Get()->GetCountedAssertTotal();
    for (int tick = 0; tick < 90; ++tick)
    {
        TimeSystem::Get()->AddGameTime(kNoDestinationDt);
        for (Person* person : crew)
        {
            ActivitySystem::Get()->UpdateMobile(person, kNoDestinationDt);
            // The empty list is reported from the first try on.
            EXPECT_GT(LogSystem::Get()->GetCountedAssertTotal(), before) << "tick " << tick;
            const ActivityData& activity = *person->GetActivityData();
            EXPECT_EQ(activity.GetActivityType(), ActivityData::Activity_WanderStation);
            EXPECT_EQ(activity.GetCurrentTask(), TaskType_ChooseStationDestination);
            EXPECT_FALSE(person->GetPathData()->HasStationDestination());
            EXPECT_FALSE(person->GetPathData()->HasPath());
            ActionSystem::Get()->Update(person, kNoDestinationDt);
        }
        PhysicsSystem::Get()->Tick(kNoDestinationDt);
    }
    for (size_t i = 0; i < crew.size(); ++i)
    {
        EXPECT_EQ(crew[i]->GetScene(), station);
        EXPECT_LT(crew[i]->GetPosition().distance(starts[i]), 0.25f) << "crewman " << i << " moved";
    }
    TaskDirectory::Destroy();
    ActivityDirectory::Destroy();
}
