// Station doors: sliding open for whoever stands near, with their sounds,
// and blocking the way only while fully closed. On the generated door mesh,
// the Bullet physics and the sound system on the loopback device.
#include <gtest/gtest.h>

#include <map>

#include <OgreAnimationState.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreSkeletonInstance.h>

#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "objects/Person.h"
#include "physics/PersonMovementData.h"
#include "physics/Trigger.h"
#include "platform/physics/Actor.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Shape.h"
#include "sound/SoundSystem.h"
#include "world/DecorMovable.h"
#include "world/Door.h"
#include "world/StationRooms.h"
#include "support/PhysicsProbe.h"

using scenetest::kHallwayPiece;
using scenetest::Prop;
using scenetest::StationRooms;

namespace
{
const Ogre::Vector3 kDoorAt(9.7f, 0.0f, 0.0f);
// Within the door's reach, and beyond it at the hallway's far end.
const Ogre::Vector3 kNear(4.0f, 1.0f, 0.0f);
const Ogre::Vector3 kFar(-8.0f, 1.0f, 0.0f);

// A hallway with a door in its opening, made current with a sound system on
// the loopback device that plays the game's generated sounds.
class DoorStation
{
public:
    explicit DoorStation(const std::string& door = Prop("StationDoor.mesh", kDoorAt, true, "door"))
    {
        rooms.StartSound();
        station = rooms.Activate("<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>",
                                 Prop("StationHallway.mesh", Ogre::Vector3::ZERO) + door);
        if (station)
            for (const auto& entry : station->GetDecors())
                if (Door* found = dynamic_cast<Door*>(entry.second))
                    this->door = found;
    }
    DoorStation(const DoorStation&) = delete;
    DoorStation& operator=(const DoorStation&) = delete;

    Person* Walker(const Ogre::Vector3& at) const
    {
        Person* person = PersonFactory::Get()->Instantiate("marine");
        if (person)
            SceneSystem::Get()->EnterScene(person, station, at);
        return person;
    }
    // Moves a person and lets the physics report the triggers.
    static void Move(Person* person, const Ogre::Vector3& to)
    {
        PhysicsSystem::Get()->SetMobilePosition(to, person);
        Step();
    }
    // One physics step, with its trigger reports.
    static void Step()
    {
        PhysicsSystem::Get()->Simulate(0.02f);
        PhysicsSystem::Get()->FetchResults();
    }
    // Frames of the door.
    void Frames(int count, float dt) const
    {
        for (int i = 0; i < count; ++i)
            door->Update(dt);
    }
    float AnimationTime() const { return door->GetEntity()->getAnimationState("open")->getTimePosition(); }
    bool Blocks() const { return physicsprobe::CollisionEnabled(door->GetActor()); }
    int Material() const { return door->GetActor()->Shapes().at(0)->MaterialIndex(); }

    StationRooms rooms;
    Station* station = nullptr;
    Door* door = nullptr;
};

// The sound the door played last, checked against the file it should be.
void ExpectDoorSound(const Door& door, const std::string& file)
{
    const Sound3DInstance* sound = SoundSystem::Get()->Get3DSound(door.GetDoorSoundId());
    ASSERT_NE(sound, nullptr) << file;
    EXPECT_EQ(sound->sound, SoundSystem::Get()->GetSoundSample3D(file));
    EXPECT_TRUE(sound->channel) << file;
    EXPECT_EQ(sound->node, nullptr);
    EXPECT_TRUE(sound->GetWorldPosition().positionEquals(kDoorAt, 1e-4f));
    EXPECT_FLOAT_EQ(sound->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(sound->priority, 0.3f);
    EXPECT_FLOAT_EQ(sound->volume, 0.85f);
    EXPECT_EQ(sound->group, SoundSystem::Group3D);
}
}

TEST(DoorTest, OpensInOneAndAThirdSecondsForWhoeverIsNearAndClosesAfterTheLastLeaves)
{
    DoorStation world;
    ASSERT_NE(world.door, nullptr);
    ASSERT_NE(world.door->GetTrigger(), nullptr);
    ASSERT_NE(world.door->GetActor(), nullptr);
    // Nobody near: the door stays shut and blocks.
    world.Frames(3, 0.1f);
    EXPECT_EQ(world.door->GetState(), DoorState_Closed);
    EXPECT_TRUE(world.Blocks());
    EXPECT_EQ(world.Material(), 0);
    EXPECT_EQ(world.door->GetDoorSoundId(), 0);

    // The first to come near opens it with the opening sound.
    Person* first = world.Walker(kFar);
    Person* second = world.Walker(kFar);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    DoorStation::Move(first, kNear);
    EXPECT_EQ(world.door->GetTrigger()->GetOccupantCount(), 1u);
    ExpectDoorSound(*world.door, Door::kOpenSound);
    const int openSound = world.door->GetDoorSoundId();

    // The 2 s animation plays at one and a half times its speed: open
    // (at 1.998 s) after 1.332 s, moving and passable before.
    const std::string opened = "Door " + world.door->GetEntityName() + " at 9.7 0 0 is open";
    const std::string closed = "Door " + world.door->GetEntityName() + " at 9.7 0 0 is closed";
    world.Frames(133, 0.01f);
    EXPECT_EQ(world.door->GetState(), DoorState_Moving);
    EXPECT_FALSE(world.Blocks());
    EXPECT_EQ(world.Material(), 1);
    EXPECT_EQ(world.rooms.world.LogText().find(opened), std::string::npos);
    world.Frames(1, 0.004f);
    EXPECT_EQ(world.door->GetState(), DoorState_Open);
    EXPECT_NEAR(world.AnimationTime(), 1.998f, 1e-4f);
    // The log tells of it, once.
    const std::string log = world.rooms.world.LogText();
    ASSERT_NE(log.find(opened), std::string::npos);
    EXPECT_EQ(log.find(opened, log.find(opened) + 1), std::string::npos);
    EXPECT_EQ(log.find(closed), std::string::npos) << "shut from the start is not told of";
    EXPECT_FALSE(world.Blocks());
    // Its panels stand apart: the generated skeleton slides each by 3.8.
    Ogre::SkeletonInstance* skeleton = world.door->GetEntity()->getSkeleton();
    skeleton->setAnimationState(*world.door->GetEntity()->getAllAnimationStates());
    EXPECT_NEAR(skeleton->getBone("PanelLeft")->getPosition().z, -3.8f * 0.999f, 1e-3f);
    EXPECT_NEAR(skeleton->getBone("PanelRight")->getPosition().z, 3.8f * 0.999f, 1e-3f);

    // A second comer plays nothing; the first leaving neither.
    DoorStation::Move(second, kNear);
    EXPECT_EQ(world.door->GetDoorSoundId(), openSound);
    DoorStation::Move(first, kFar);
    EXPECT_EQ(world.door->GetDoorSoundId(), openSound);
    world.Frames(5, 0.1f);
    EXPECT_EQ(world.door->GetState(), DoorState_Open);

    // The last to leave closes it with the closing sound; it blocks again
    // only in the frame the animation is back at its start.
    DoorStation::Move(second, kFar);
    EXPECT_EQ(world.door->GetTrigger()->GetOccupantCount(), 0u);
    EXPECT_NE(world.door->GetDoorSoundId(), openSound);
    ExpectDoorSound(*world.door, Door::kCloseSound);
    world.Frames(133, 0.01f);
    EXPECT_EQ(world.door->GetState(), DoorState_Moving);
    EXPECT_FALSE(world.Blocks());
    world.Frames(1, 0.004f);
    EXPECT_EQ(world.door->GetState(), DoorState_Closed);
    EXPECT_NE(world.rooms.world.LogText().find(closed), std::string::npos);
    EXPECT_FLOAT_EQ(world.AnimationTime(), 0.0f);
    EXPECT_TRUE(world.Blocks());
    EXPECT_EQ(world.Material(), 0);
}

TEST(DoorTest, AClosedDoorStopsAWalkerAndAnOpenOneLetsItThrough)
{
    DoorStation world;
    ASSERT_NE(world.door, nullptr);
    Person* walker = world.Walker(kFar);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(walker->GetMovementData(), nullptr);
    physics::CharacterController* body = walker->GetMovementData()->GetController();
    ASSERT_NE(body, nullptr);
    // Walks 8 along the hallway from 4 towards the door at 9.7 and answers
    // where it got to.
    auto walk = [&]() {
        body->SetPosition(physics::Vec3(kNear.x, 3.0f, 0.0f));
        body->Move(physics::Vec3(8.0f, 0.0f, 0.0f), 0xFFFFFFFFu, 0.001f);
        return body->Position().x;
    };
    world.Frames(1, 0.1f);
    ASSERT_EQ(world.door->GetState(), DoorState_Closed);
    EXPECT_LT(walk(), kDoorAt.x - 0.2f);

    DoorStation::Move(walker, kNear);
    world.Frames(1, 0.1f);
    ASSERT_EQ(world.door->GetState(), DoorState_Moving);
    EXPECT_NEAR(walk(), kNear.x + 8.0f, 0.05f);
}

TEST(DoorTest, ADoorWithoutItsAnimationOrBodyIsReportedAndLeftAlone)
{
    // A cube has no skeleton; without physics the door has no body to switch.
    DoorStation world(Prop("Cube100x100x100.mesh", kDoorAt, false, "door"));
    ASSERT_NE(world.door, nullptr);
    const int asserts = world.rooms.world.Asserts();
    Person* walker = world.Walker(kNear);
    ASSERT_NE(walker, nullptr);
    DoorStation::Step();
    world.Frames(2, 0.1f);
    EXPECT_GT(world.rooms.world.Asserts(), asserts);
    EXPECT_NE(world.rooms.world.LogText().find("has no \"open\" animation"), std::string::npos);
    EXPECT_EQ(world.door->GetState(), DoorState_NotSet);
}

// A movable prop keeps a scene node and a kinematic body of its own where
// the station batches its other props into static geometry, so that it can
// be moved.
TEST(DecorMovableTest, AMovablePropHasItsOwnNodeAndAKinematicBodyAmongBatchedPropsThatMoveAndTurnTogether)
{
    StationRooms rooms;
    Station* station = rooms.Activate(
        "<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>",
        Prop("StationHallway.mesh", Ogre::Vector3::ZERO) + Prop("StationHoloProjector.mesh", Ogre::Vector3(-5, 0, 0)) +
            Prop("StationHoloProjector.mesh", Ogre::Vector3(5, 0, 0), true, "movable_decor"),
        "<use_static_geometry_for_decor>true</use_static_geometry_for_decor>");
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(station->UsesStaticGeometry());
    const Decor* batched = nullptr;
    const Decor* movable = nullptr;
    for (const auto& entry : station->GetDecors())
        if (entry.second->GetMesh() == "StationHoloProjector.mesh")
            (dynamic_cast<const DecorMovable*>(entry.second) ? movable : batched) = entry.second;
    ASSERT_NE(batched, nullptr);
    ASSERT_NE(movable, nullptr);
    EXPECT_EQ(batched->GetSceneNode(), nullptr);
    ASSERT_NE(movable->GetSceneNode(), nullptr);
    EXPECT_TRUE(movable->GetSceneNode()->_getDerivedPosition().positionEquals(Ogre::Vector3(5, 0, 0), 1e-3f));
    ASSERT_NE(movable->GetActor(), nullptr);
    EXPECT_TRUE(movable->GetActor()->IsKinematic());
    ASSERT_NE(batched->GetActor(), nullptr);
    EXPECT_FALSE(batched->GetActor()->IsKinematic());
    EXPECT_EQ(rooms.world.LogText().find("\"movable_decor\" props"), std::string::npos);

    // Moved and turned, node and body go together; the place the list gave
    // stays.
    auto* prop = const_cast<DecorMovable*>(dynamic_cast<const DecorMovable*>(movable));
    const Ogre::Vector3 to(5.0f, 2.0f, -1.0f);
    const Ogre::Quaternion turned(Ogre::Degree(30.0f), Ogre::Vector3::UNIT_Y);
    prop->SetPosition(to);
    prop->SetOrientation(turned);
    EXPECT_TRUE(prop->GetPosition().positionEquals(to, 1e-4f));
    EXPECT_TRUE(prop->GetOrientation().equals(turned, Ogre::Degree(0.2f)));
    const physics::Vec3 body = prop->GetActor()->Position();
    EXPECT_TRUE(Ogre::Vector3(body.x, body.y, body.z).positionEquals(to, 1e-4f));
    const physics::Quat spin = prop->GetActor()->Orientation();
    EXPECT_TRUE(Ogre::Quaternion(spin.w, spin.x, spin.y, spin.z).equals(turned, Ogre::Degree(0.2f)));
    EXPECT_TRUE(prop->Decor::GetPosition().positionEquals(Ogre::Vector3(5, 0, 0), 1e-4f));

    // Off the scene it has no node to tell where it is.
    DecorMovable unplaced;
    const int before = rooms.world.Asserts();
    EXPECT_EQ(unplaced.GetPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(unplaced.GetOrientation(), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(rooms.world.Asserts(), before + 2);
}

TEST(DecorMissionTest, APropWaitingForAMissionShowsOnlyOnceTheMissionIsTakenOn)
{
    StationRooms rooms;
    Mission* waiting =
        MissionSystem::Get()->RegisterMission(std::make_unique<Mission>(MissionType_SurveyPlanet, Faction_Ostravine));
    Mission* taken =
        MissionSystem::Get()->RegisterMission(std::make_unique<Mission>(MissionType_SurveyPlanet, Faction_Ostravine));
    taken->SetAssignedTo(MID(7));
    // A prop naming a mission: the mission's id goes into the prop's list.
    const auto propFor = [](const Ogre::Vector3& at, int mission) {
        std::string prop = Prop("StationHoloProjector.mesh", at, false);
        prop.insert(prop.rfind("</decor>"),
                    "<required_mission_id>" + std::to_string(mission) + "</required_mission_id>");
        return prop;
    };
    const int unknown = taken->GetMissionId() + 1000;
    Station* station = rooms.Activate(
        "<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>",
        Prop("StationHallway.mesh", Ogre::Vector3::ZERO) + propFor(Ogre::Vector3(-5, 0, 0), waiting->GetMissionId()) +
            propFor(Ogre::Vector3(0, 0, 0), taken->GetMissionId()) + propFor(Ogre::Vector3(5, 0, 0), unknown));
    ASSERT_NE(station, nullptr);
    std::map<float, Decor*> props;
    for (const auto& entry : station->GetDecors())
        if (entry.second->GetMesh() == "StationHoloProjector.mesh")
            props[entry.second->GetPosition().x] = entry.second;
    ASSERT_EQ(props.size(), 3u);
    EXPECT_EQ(props[-5]->GetEntity(), nullptr) << "nobody has taken the mission on";
    EXPECT_NE(props[0]->GetEntity(), nullptr) << "the mission is someone's";
    EXPECT_NE(props[5]->GetEntity(), nullptr) << "a mission that does not exist holds nothing back";

    // Once taken on, the next time the place is set up shows it.
    waiting->SetAssignedTo(MID(7));
    props[-5]->AddToScene(station, false);
    EXPECT_NE(props[-5]->GetEntity(), nullptr);
    MissionSystem::Get()->DeleteAllMissions();
}
