// A ray asked for the static world only passes through what moves: on real
// Bullet a ray through a walking person to a wall behind it meets the wall,
// and the ordinary ray meets the person.
#include <gtest/gtest.h>

#include "combat/DetectSystem.h"
#include "support/PersonTestWorld.h"

TEST(DetectStaticRay, AStaticOnlyRayPassesThroughAPersonToTheWallBehind)
{
    PersonTestWorld world(Scene::KindNone, 0.0f);
    std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3::ZERO);
    physics::Actor* wall = world.AddBox(Ogre::Vector3(0.0f, 0.0f, -5.0f), Ogre::Vector3(3.0f, 3.0f, 0.5f),
                                        CollisionGroup_CollidableEnvironment);
    world.Run(1.0f / 60.0f);
    ASSERT_NE(person->Body().GetActor(), nullptr);

    struct Case
    {
        const char* what;
        bool staticOnly;
        const physics::Actor* met;
        float z;
    };
    const Case cases[] = {
        {"every actor", false, person->Body().GetActor(), 0.4f},
        {"the static world only", true, wall, -4.5f},
    };
    for (const Case& c : cases)
    {
        Ogre::Vector3 point;
        Mobile* mobile = nullptr;
        physics::Actor* actor = nullptr;
        ASSERT_TRUE(DetectSystem::Get()->RayCast(Ogre::Vector3(0.0f, 0.0f, 3.0f), Ogre::Vector3::NEGATIVE_UNIT_Z, 20.0f,
                                                 DetectSystem::kDefaultRayGroups, c.staticOnly, point, mobile, &actor))
            << c.what;
        EXPECT_EQ(actor, c.met) << c.what;
        EXPECT_EQ(mobile, c.staticOnly ? nullptr : person) << c.what;
        EXPECT_NEAR(point.z, c.z, 0.05f) << c.what;
    }
}
