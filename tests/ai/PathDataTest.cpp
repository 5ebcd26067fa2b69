// A person's path data: what a save keeps (only a walk through a station,
// only in a station), what a new person takes from its template, the
// unreachable marks and stand points that run out, the path it walks, and
// the working state a scene change drops.
#include <gtest/gtest.h>

#include "ai/PathData.h"
#include "platform/physics/World.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// Two templates that differ in their path data: "steep" sets a limit of 50 and lists two
// destinations, "plain" has no path_data at all and so shows what a person gets by default.
const char* const kWalkerTemplates =
    "<people><person><template>steep</template><mesh>Person.mesh</mesh><path_data>"
    "<deg_max_walkable_slope>50</deg_max_walkable_slope>"
    "<valid_station_destination>ArmoryShop</valid_station_destination>"
    "<valid_station_destination>CombatTraining</valid_station_destination></path_data></person>"
    "<person><template>plain</template><mesh>Person.mesh</mesh></person></people>";
}

// The round trip goes through the whole person, then reads only the path_data part into a PathData
// with no owner. Whatever the loaded object knows must therefore have come from the saved XML, not
// from a template.
TEST(PathDataTest, ASaveKeepsTheStationWalkOnlyInAStation)
{
    for (const int kind : {Scene::KindStation, Scene::KindLandscape})
    {
        // Names the round in a failure message, since both kinds of scene run through the same
        // lines.
        SCOPED_TRACE(kind == Scene::KindStation ? "in a station" : "on a landscape");
        PersonTestWorld world{kind};
        PersonFactory::Get()->LoadXML(ParseElement(kWalkerTemplates));
        Person* person = world.AddPerson(*PersonFactory::Get()->FindTemplate("steep"), Ogre::Vector3(1, 0, 1));
        PathData& data = *person->GetPathData();
        StationPathDestination destination;
        destination.m_position = Ogre::Vector3(4, 0, 8);
        destination.m_purpose = PathDestinationPurpose_ArmoryShop;
        data.SetStationDestination(destination);
        data.time_depart_station_destination = 12.5f;
        data.dir_path_node = Ogre::Vector3::UNIT_X;

        // Saved through the person and not through its path data, because it is the person that
        // drops an empty part.
        const XmlElement saved = person->SaveXML("person").GetChild("path_data");
        if (kind == Scene::KindLandscape)
        {
            // An empty part, which the person leaves out.
            EXPECT_FALSE(saved);
            // Nothing was saved, so there is nothing to read back; the checks below belong to the
            // station round.
            continue;
        }
        // Ends the test when the part is missing, since everything after it reads from this
        // element.
        ASSERT_TRUE(saved);
        // Neither the limit nor the destinations it may choose: those are
        // the template's.
        EXPECT_FALSE(saved.GetChild("deg_max_walkable_slope"));
        EXPECT_FALSE(saved.GetChild("valid_station_destination"));
        PathData loaded(nullptr);
        loaded.LoadXML(saved);
        EXPECT_TRUE(loaded.HasStationDestination());
        EXPECT_EQ(loaded.GetStationDestination().m_position, Ogre::Vector3(4, 0, 8));
        EXPECT_EQ(loaded.GetStationDestination().m_purpose, PathDestinationPurpose_ArmoryShop);
        EXPECT_FLOAT_EQ(loaded.time_depart_station_destination, 12.5f);
        EXPECT_EQ(loaded.dir_path_node, Ogre::Vector3::UNIT_X);
        EXPECT_EQ(world.Asserts(), 0);
    }
}

// The slope limit passes from template to person, the destination list does not, and the list a
// person does hold comes from loading its own entry.
TEST(PathDataTest, ANewPersonTakesOnlyItsTemplatesLimitAndPassesOverWhatItsOwnEntryLists)
{
    PersonTestWorld world;
    PersonFactory::Get()->LoadXML(ParseElement(kWalkerTemplates));
    Person* steep = world.AddPerson(*PersonFactory::Get()->FindTemplate("steep"), Ogre::Vector3(1, 0, 1));
    Person* plain = world.AddPerson(*PersonFactory::Get()->FindTemplate("plain"), Ogre::Vector3(5, 0, 1));
    EXPECT_FLOAT_EQ(steep->GetPathData()->deg_max_walkable_slope, 50.0f);
    // "plain" names no limit, so 35 is the default and not a value read from the XML.
    EXPECT_FLOAT_EQ(plain->GetPathData()->deg_max_walkable_slope, 35.0f);
    // The template's list is its own: a new person passes over nothing.
    EXPECT_TRUE(PersonFactory::Get()->FindTemplate("steep")->GetPathData()->IsStationDestinationPurposeListed(
        PathDestinationPurpose_CombatTraining));
    // The same question was just answered true for the template, so the list was there to be
    // copied and was left behind.
    EXPECT_FALSE(steep->GetPathData()->IsStationDestinationPurposeListed(PathDestinationPurpose_CombatTraining));
    EXPECT_FALSE(steep->GetPathData()->IsStationDestinationPurposeListed(PathDestinationPurpose_ArmoryShop));
    EXPECT_FALSE(plain->GetPathData()->IsStationDestinationPurposeListed(PathDestinationPurpose_ArmoryShop));
    // His own entry's list replaces what he had.
    plain->GetPathData()->LoadXML(
        ParseElement("<path_data><valid_station_destination>MedicalShop</valid_station_destination></path_data>"));
    EXPECT_TRUE(plain->GetPathData()->IsStationDestinationPurposeListed(PathDestinationPurpose_MedicalShop));
    EXPECT_FALSE(plain->GetPathData()->IsStationDestinationPurposeListed(PathDestinationPurpose_ArmoryShop));

    // Working state is not copied.
    Person* tmpl = PersonFactory::Get()->FindTemplate("steep");
    // Planted in the template itself and then copied with Person's copy constructor: a copy that
    // took over every field would have a path of two nodes and a steering state of 2.
    tmpl->GetPathData()->m_path = {3, 4};
    tmpl->GetPathData()->m_steeringState = 2;
    Person copy(*tmpl);
    EXPECT_FALSE(copy.GetPathData()->HasPath());
    EXPECT_EQ(copy.GetPathData()->m_steeringState, 0);
    EXPECT_EQ(world.Asserts(), 0);
}

// The clock is set by hand and only moves forward, so each part starts at the time the one before
// it left.
TEST(PathDataTest, MarksAndStandPointsRunOutAndAPathIsWalkedToItsEnd)
{
    InitialisedLog log;
    TestSystems systems{{"TimeSystem"}};
    TimeSystem* time = TimeSystem::Get();
    PathData data(nullptr);

    time->SetGameTime(100.0f);
    // Marked at 100. At 110 the mark is exactly 10 s old and still counts against a limit of 10;
    // at 111 it is 11 s old and does not.
    data.MarkTargetUnreachable(MID(9));
    time->SetGameTime(110.0f);
    EXPECT_TRUE(data.IsTargetUnreachable(MID(9), 10.0f));
    EXPECT_FALSE(data.IsTargetUnreachable(MID(8), 10.0f));
    time->SetGameTime(111.0f);
    // This question also removes the expired mark. The next one allows 100 s, which an age of 11 s
    // would satisfy, yet it gets false: asking with a short limit affects later questions with a
    // longer one.
    EXPECT_FALSE(data.IsTargetUnreachable(MID(9), 10.0f));
    EXPECT_FALSE(data.IsTargetUnreachable(MID(9), 100.0f)) << "the old mark is forgotten";

    // Set at 111, so it is 4 s old at 115 and still given, and 5.5 s old at 116.5 and refused.
    data.SetStandPoint(MID(4), Ogre::Vector3(1, 2, 3));
    Ogre::Vector3 point;
    time->SetGameTime(115.0f);
    // Asked before the right target, which also shows that a question about another one leaves the
    // stored point in place.
    EXPECT_FALSE(data.GetStandPoint(MID(5), point)) << "another target";
    ASSERT_TRUE(data.GetStandPoint(MID(4), point));
    EXPECT_EQ(point, Ogre::Vector3(1, 2, 3));
    time->SetGameTime(116.5f);
    EXPECT_FALSE(data.GetStandPoint(MID(4), point));

    data.m_path = {7, 8};
    data.AdvancePath();
    // Nodes are numbered from where the walker is on the path: after one step along {7, 8}, node 0
    // is 8 and one step is left.
    EXPECT_EQ(data.GetPathStepsLeft(), 1);
    EXPECT_EQ(data.GetPathNode(0), 8);
    EXPECT_EQ(log.Asserts(), 0);
    // Past the end the answer is 0, after an assertion. As 0 is also the index of a grid cell, the
    // steps left tell whether a node exists, not the value returned.
    EXPECT_EQ(data.GetPathNode(1), 0);
    EXPECT_EQ(log.Asserts(), 1);
    data.AdvancePath();
    EXPECT_FALSE(data.HasPath());
    // Stepping off the last node also resets the index, so a path assigned next starts at its
    // first node.
    EXPECT_EQ(data.m_pathIndex, 0);

    // Strafing both ways within half a second is swaying.
    data.SetStrafe(8);
    // The two strafes are 0.4 s apart, at 116.5 and 116.9. By 117.5 the later one is 0.6 s old and
    // the swaying is over.
    time->SetGameTime(116.9f);
    data.SetStrafe(9);
    EXPECT_TRUE(data.IsStrafeOscillating());
    time->SetGameTime(117.5f);
    EXPECT_FALSE(data.IsStrafeOscillating());
}

TEST(PathDataTest, LeavingASceneDropsTheWayAndTheBump)
{
    PersonTestWorld world;
    // Two actors, because one is released halfway. The wall stays in the world to the end, so
    // losing the bump against it can only come from leaving the scene.
    physics::Actor* wall = world.AddBox(Ogre::Vector3(0, 1, -3), Ogre::Vector3(2, 1, 0.5f), 0);
    physics::Actor* post = world.AddBox(Ogre::Vector3(5, 1, -3), Ogre::Vector3(0.5f, 1, 0.5f), 0);
    PathData data(nullptr);
    // A bump counts while the world still has the actor.
    data.SetBump(post, Ogre::Vector3(5, 1, -2.5f));
    EXPECT_TRUE(data.HasBump(&world.World()));
    physics::Actor* released = post;
    PhysicsFactory::Get()->ReleaseActor(released);
    // The deletion list is handled before the bump is asked about again, so that the release has
    // taken effect in the world.
    world.Physics().HandleDeletionList();
    EXPECT_FALSE(data.HasBump(&world.World()));

    // Each piece of working state gets a value other than its cleared one, otherwise the checks
    // after the removal would pass without anything being dropped.
    data.m_path = {1, 2, 3};
    data.m_straight = true;
    data.m_stuckPosition = Ogre::Vector3(5, 0, 5);
    data.m_avoidPoint = Ogre::Vector3(6, 0, 6);
    data.m_reachableTargetPosition = Ogre::Vector3(7, 0, 7);
    data.SetStandPoint(MID(3), Ogre::Vector3(8, 0, 8));
    data.SetBump(wall, Ogre::Vector3(0, 1, -2.5f));
    // Not the default of 35, so a limit that was reset instead of kept would show.
    data.deg_max_walkable_slope = 44.0f;
    data.OnRemoveFromScene();
    Ogre::Vector3 point;
    EXPECT_FALSE(data.HasPath());
    EXPECT_FALSE(data.m_straight);
    EXPECT_EQ(data.m_stuckPosition, Ogre::Vector3::ZERO);
    EXPECT_EQ(data.m_avoidPoint, Ogre::Vector3::ZERO);
    EXPECT_EQ(data.m_reachableTargetPosition, Ogre::Vector3::ZERO);
    // The clock has not been moved since the point was set, so it is gone because it was dropped,
    // not because it ran out.
    EXPECT_FALSE(data.GetStandPoint(MID(3), point));
    EXPECT_EQ(data.GetBumpedActor(), nullptr);
    EXPECT_FALSE(data.HasBump(&world.World()));
    EXPECT_FLOAT_EQ(data.deg_max_walkable_slope, 44.0f) << "the limit stays";
    EXPECT_EQ(world.Asserts(), 0);
}
