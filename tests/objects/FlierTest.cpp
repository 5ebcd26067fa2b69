// Fliers over the terrain of a landscape on Ogre and Bullet: the turn
// towards the shared waypoint (45 degrees a second at 10 degrees off, 90 from
// 20 on), the whole flight moving on when one flier reaches the waypoint,
// the 0.3 s turn away after a bump, and the lift above the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "objects/Flier.h"
#include "objects/FlierFactory.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"

namespace
{
class FlierWorld : public ::testing::Test
{
protected:
    FlierWorld()
    {
        FlierFactory::Get()->LoadXML(ParseElement(
            "<fliers><flier><template>bat</template><name>Bat</name><mesh>ShipFighter.mesh</mesh></flier></fliers>"));
        world.GetScene().SetActive(true);
        TimeSystem::Get()->SetGameTime(20.0f);
        Flier::ResetSharedWaypoints();
    }

    ~FlierWorld() override
    {
        for (Flier* flier : m_fliers)
        {
            flier->RemoveFromScene();
            TakeFromScene(world.GetScene(), flier);
            delete flier;
        }
        Flier::ResetSharedWaypoints();
    }

    Flier* Launch(const Ogre::Vector3& at)
    {
        Flier* flier = FlierFactory::Get()->Instantiate("bat");
        flier->SetStoredPosition(at);
        PutInScene(world.GetScene(), flier);
        EXPECT_TRUE(flier->AddToScene(&world.GetScene()));
        SceneSystem::PlaceMobile(flier, at, Ogre::Quaternion::IDENTITY);
        flier->OnEnterCurrentScene(&world.GetScene());
        m_fliers.push_back(flier);
        return flier;
    }

    static void Frame(Flier* flier)
    {
        TimeSystem::Get()->AddGameTime(1.0f / 60.0f);
        flier->Update(1.0f / 60.0f);
    }

    PersonTestWorld world{Scene::KindLandscape};
    TestTerrain terrain{world, world.GetSceneManager(), [](float, float) { return 0.0f; }};
    std::vector<Flier*> m_fliers;
};
}

TEST_F(FlierWorld, TheTurnRateGrowsWithTheAngleToTheWaypointUpToNinety)
{
    const Ogre::Vector3 at(64.0f, 30.0f, 100.0f);
    const struct
    {
        float degreesLeft;
        float heading;
    } cases[] = {{10.0f, 45.0f}, {-10.0f, -45.0f}, {20.0f, 90.0f}, {35.0f, 90.0f}, {-60.0f, -90.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.degreesLeft);
        Flier* flier = Launch(at);
        // Facing -z; a positive angle lies towards -x, to the left.
        const float a = Ogre::Degree(c.degreesLeft).valueRadians();
        Flier::SetSharedWaypoints(at + 80.0f * Ogre::Vector3(-std::sin(a), 0.0f, -std::cos(a)),
                                  Ogre::Vector3(10, 0, 10));
        Frame(flier);
        EXPECT_NEAR(c.heading, flier->GetHeading(), 0.05f);
        EXPECT_FLOAT_EQ(50.0f, flier->GetVelocity());
    }
}

TEST_F(FlierWorld, WhenOneFlierReachesTheWaypointTheWholeFlightTurnsForTheNext)
{
    const Ogre::Vector3 waypoint(40.0f, 25.0f, 40.0f);
    const Ogre::Vector3 next(90.0f, 25.0f, 90.0f);
    Flier::SetSharedWaypoints(waypoint, next);
    Flier* near = Launch(Ogre::Vector3(50.0f, 25.0f, 40.0f));
    Flier* far = Launch(Ogre::Vector3(40.0f, 25.0f, 100.0f));
    Frame(far);
    EXPECT_EQ(waypoint, Flier::GetSharedWaypoint()) << "60 away changes nothing";
    EXPECT_TRUE(far->GetWaypointDirection().positionEquals(Ogre::Vector3(0, 0, -1), 1e-4f));
    Frame(near);
    EXPECT_EQ(next, Flier::GetSharedWaypoint()) << "10 away moves the flight on";
    Frame(far);
    EXPECT_TRUE(far->GetWaypointDirection().positionEquals(Ogre::Vector3(50, 0, -10).normalisedCopy(), 1e-4f));
}

TEST_F(FlierWorld, ABumpedFlierTurnsAwaySlowlyForAThirdOfASecond)
{
    const Ogre::Vector3 at(64.0f, 30.0f, 64.0f);
    Flier::SetSharedWaypoints(Ogre::Vector3(64.0f, 25.0f, 10.0f), Ogre::Vector3(10, 0, 10));
    const struct
    {
        float side;
        float heading;
    } cases[] = {{1.0f, 90.0f}, {-1.0f, -90.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.side);
        Flier* flier = Launch(at);
        Flier other;
        flier->OnMobileContact(&other, at + Ogre::Vector3(c.side, 0.0f, 0.0f));
        TimeSystem::Get()->AddGameTime(0.2f);
        flier->Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(c.heading, flier->GetHeading());
        EXPECT_FLOAT_EQ(12.5f, flier->GetVelocity());
        TimeSystem::Get()->AddGameTime(0.2f);
        flier->Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(50.0f, flier->GetVelocity()) << "flying on after 0.4 s";
    }
}

TEST_F(FlierWorld, AFlierSinkingBelowTwiceItsRadiusIsLiftedAtOnce)
{
    Flier::SetSharedWaypoints(Ogre::Vector3(64.0f, 25.0f, 10.0f), Ogre::Vector3(10, 0, 10));
    Flier* flier = Launch(Ogre::Vector3(64.0f, 1.0f, 64.0f));
    const float floor = 2.0f * flier->GetBoundingRadius();
    ASSERT_GT(floor, 1.0f);
    Frame(flier);
    EXPECT_NEAR(floor, flier->GetPosition().y, 1e-3f);
    Flier* high = Launch(Ogre::Vector3(64.0f, floor + 20.0f, 40.0f));
    Frame(high);
    EXPECT_NEAR(floor + 20.0f, high->GetPosition().y, 1e-3f) << "high enough: left alone";
}
