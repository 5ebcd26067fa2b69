// The walkers' look around: the persons whose bodies stand within a radius,
// found from where they stand as the physics moves or places them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "combat/DetectSystem.h"
#include "support/PersonTestWorld.h"

namespace
{
// The physics' own sphere query, kept to the persons whose positions lie
// within the radius.
std::set<Mobile*> PersonsByTheSphere(const Ogre::Vector3& centre, float radius)
{
    std::set<Mobile*> persons;
    for (Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(centre, radius, false, false))
        if (mobile->IsMobileType(MobileType_Person) && mobile->GetPosition().distance(centre) <= radius)
            persons.insert(mobile);
    return persons;
}
}

TEST(NearbyPersonsTest, ThePersonsWithinTheRadiusComeInIdOrderWhereverTheyWereLastPut)
{
    PersonTestWorld world;
    world.AddGround();
    const std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    const Ogre::Vector3 put(0, 1, 0);
    Person* near = world.AddPerson(*tmpl, put + Ogre::Vector3(2, 0, 0));
    Person* edge = world.AddPerson(*tmpl, put + Ogre::Vector3(0, 0, -4.9f));
    // Its capsule reaches into the radius, its position does not.
    Person* beyond = world.AddPerson(*tmpl, put + Ogre::Vector3(5.2f, 0, 0));
    Person* far = world.AddPerson(*tmpl, put + Ogre::Vector3(30, 0, 0));
    // Around the point at the height the persons' positions stand.
    const Ogre::Vector3 centre(0, near->GetPosition().y, 0);
    ASSERT_NEAR(edge->GetPosition().distance(centre), 4.9f, 1e-3f);
    // No person: never listed, however near.
    world.AddBox(centre + Ogre::Vector3(1, 0, 1), Ogre::Vector3(0.5f), CollisionGroup_CollidableNonMovable);
    DetectSystem& detect = *DetectSystem::Get();
    std::vector<Mobile*> found;

    detect.CollectNearbyPersons(centre, 5.0f, found);
    EXPECT_EQ(found, (std::vector<Mobile*>{near, edge}));
    EXPECT_EQ(std::set<Mobile*>(found.begin(), found.end()), PersonsByTheSphere(centre, 5.0f));
    EXPECT_EQ(detect.QueryNearbyMobiles(centre, 5.0f, false, false).count(beyond), 1u);
    // The one looking round is left out, the others not.
    detect.CollectNearbyPersons(centre, 5.0f, found, near);
    EXPECT_EQ(found, (std::vector<Mobile*>{edge}));
    detect.CollectNearbyPersons(centre, 5.0f, found, far);
    EXPECT_EQ(found, (std::vector<Mobile*>{near, edge}));

    // Put elsewhere with no tick between: found where they are now.
    SceneSystem::PlaceMobile(far, centre + Ogre::Vector3(-1, 0, 0), Ogre::Quaternion::IDENTITY);
    SceneSystem::PlaceMobile(near, centre + Ogre::Vector3(0, 0, 20), Ogre::Quaternion::IDENTITY);
    detect.CollectNearbyPersons(centre, 5.0f, found);
    EXPECT_EQ(found, (std::vector<Mobile*>{edge, far}));
    // Around the far end, across the cells: the one put there.
    detect.CollectNearbyPersons(centre + Ogre::Vector3(0, 0, 17), 4.0f, found);
    EXPECT_EQ(found, (std::vector<Mobile*>{near}));

    // After ticks of the physics (the persons settle on the ground) the
    // same as the sphere, at several places and radii.
    world.Run(0.5f);
    for (const Ogre::Vector3& at : {centre, centre + Ogre::Vector3(3, 0, 3), centre + Ogre::Vector3(0, 0, 18)})
        for (float radius : {1.0f, 5.0f, 25.0f, 200.0f})
        {
            detect.CollectNearbyPersons(at, radius, found);
            EXPECT_EQ(std::set<Mobile*>(found.begin(), found.end()), PersonsByTheSphere(at, radius))
                << at << " " << radius;
        }
    // A person whose body queries pass through is no one to meet.
    PhysicsSystem::EnableActorSceneQueries(edge->Body().GetActor(), false);
    detect.CollectNearbyPersons(centre, 5.0f, found);
    EXPECT_EQ(found, (std::vector<Mobile*>{far}));
    EXPECT_EQ(PersonsByTheSphere(centre, 5.0f), (std::set<Mobile*>{far}));
}

TEST(NearbyPersonsTest, PersonsCloseTogetherOrFarApartAreFoundAsTheSphereFindsThem)
{
    struct Layout
    {
        const char* name;
        // Where the persons stand, about the first.
        std::vector<Ogre::Vector3> offsets;
    };
    const Layout layouts[] = {
        {"a crowd", {{0, 0, 0}, {1.5f, 0, 0}, {-3, 0, 2}, {0, 0, -7.9f}, {8, 0, 8}, {-8.1f, 0, -0.5f}, {20, 0, -20}}},
        {"a line along x", {{0, 0, 0}, {4, 0, 0}, {9, 0, 0}, {17, 0, 0}, {33, 0, 0}, {150, 0, 0}}},
        // Cells far apart, and look-ups wider than a few cells.
        {"far apart", {{0, 0, 0}, {3, 0, -1}, {9000, 0, 0}, {9002, 0, 4}, {0, 0, 9000}, {-9000, 0, -9000}}},
    };
    for (const Layout& layout : layouts)
    {
        PersonTestWorld world;
        world.AddGround(0.0f, 10000.0f);
        const std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
        std::vector<Person*> persons;
        for (const Ogre::Vector3& offset : layout.offsets)
            persons.push_back(world.AddPerson(*tmpl, Ogre::Vector3(0, 1, 0) + offset));
        world.Run(0.2f);
        DetectSystem& detect = *DetectSystem::Get();
        std::vector<Mobile*> found;
        for (Person* person : persons)
            for (float radius : {0.5f, 4.0f, 10.0f, 40.0f, 300.0f})
            {
                const Ogre::Vector3 at = person->GetPosition() + Ogre::Vector3(0.3f, 0, -0.2f);
                detect.CollectNearbyPersons(at, radius, found);
                EXPECT_TRUE(std::is_sorted(found.begin(), found.end(), [](const Mobile* a, const Mobile* b) {
                    return a->GetMID() < b->GetMID();
                })) << layout.name;
                EXPECT_EQ(std::set<Mobile*>(found.begin(), found.end()), PersonsByTheSphere(at, radius))
                    << layout.name << " at " << at << " within " << radius;
                EXPECT_EQ(std::count(found.begin(), found.end(), person), 1) << layout.name;
            }
    }
}

TEST(NearbyPersonsTest, OneGoneAndAnotherComeWithNoTickBetweenAreSeenAtOnce)
{
    PersonTestWorld world;
    world.AddGround();
    const std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    Person* leaving = world.AddPerson(*tmpl, Ogre::Vector3(1, 1, 0));
    Person* staying = world.AddPerson(*tmpl, Ogre::Vector3(-1, 1, 0));
    world.Run(0.1f);
    const Ogre::Vector3 centre(0, staying->GetPosition().y, 0);
    DetectSystem& detect = *DetectSystem::Get();
    std::vector<Mobile*> found;
    detect.CollectNearbyPersons(centre, 5.0f, found);
    ASSERT_EQ(found, (std::vector<Mobile*>{leaving, staying}));

    // In one frame, no tick or placement between: one leaves the scene (his
    // body still stands there) and another comes, so the scene holds as
    // many objects as before.
    TakeFromScene(world.GetScene(), leaving);
    Person* come = world.AddPerson(*tmpl, Ogre::Vector3(0, 1, 2));
    ASSERT_EQ(world.GetScene().GetMobiles().size(), 2u);
    detect.CollectNearbyPersons(centre, 5.0f, found);
    EXPECT_EQ(found, (std::vector<Mobile*>{staying, come}));
    // Back in the scene: found again.
    PutInScene(world.GetScene(), leaving);
    detect.CollectNearbyPersons(centre, 5.0f, found);
    EXPECT_EQ(found, (std::vector<Mobile*>{leaving, staying, come}));
}

TEST(NearbyPersonsTest, PersonsMovedFarBetweenLookUpsAreFoundWhereTheyAreNowAndNotWhereTheyWere)
{
    PersonTestWorld world;
    world.AddGround(0.0f, 10000.0f);
    const std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    // A row along x, a cell or more apart, looked round once so the list
    // of where they stand is made.
    std::vector<Person*> persons;
    for (int i = 0; i < 6; ++i)
        persons.push_back(world.AddPerson(*tmpl, Ogre::Vector3(float(i) * 12.0f, 1, 0)));
    world.Run(0.1f);
    DetectSystem& detect = *DetectSystem::Get();
    std::vector<Mobile*> found;
    detect.CollectNearbyPersons(persons[0]->GetPosition(), 3.0f, found);
    ASSERT_EQ(found, (std::vector<Mobile*>{persons[0]}));

    // Each round they swap ends of the row and go far along z (or across
    // the origin), with ticks of the physics after the placement; each is
    // found at his new place alone, and nobody where he stood before.
    const Ogre::Vector3 shifts[] = {{0, 0, 500}, {-3000, 0, -40}, {7.9f, 0, 0.1f}};
    for (const Ogre::Vector3& shift : shifts)
    {
        std::vector<Ogre::Vector3> before;
        for (Person* person : persons)
            before.push_back(person->GetPosition());
        for (size_t i = 0; i < persons.size(); ++i)
            SceneSystem::PlaceMobile(persons[i], before[persons.size() - 1 - i] + shift, Ogre::Quaternion::IDENTITY);
        world.Run(0.1f);
        for (size_t i = 0; i < persons.size(); ++i)
        {
            detect.CollectNearbyPersons(persons[i]->GetPosition(), 3.0f, found);
            EXPECT_EQ(found, (std::vector<Mobile*>{persons[i]})) << shift << " person " << i;
            detect.CollectNearbyPersons(before[i], 3.0f, found);
            EXPECT_EQ(std::set<Mobile*>(found.begin(), found.end()), PersonsByTheSphere(before[i], 3.0f))
                << shift << " old place of " << i;
            if (shift.squaredLength() > 100.0f)
            {
                EXPECT_TRUE(found.empty()) << shift << " old place of " << i;
            }
        }
        // A look-up over the whole row finds them all, in the order of their ids.
        detect.CollectNearbyPersons(persons[0]->GetPosition(), 200.0f, found);
        EXPECT_EQ(found, std::vector<Mobile*>(persons.begin(), persons.end())) << shift;
    }
}
