// The cameras in a real game scene: a landscape with a Bullet physics world,
// objects looked up through the scene, the person camera kept above the
// ground and the water, pulled in front of walls and, with no room behind
// the person, raised over his head, and the death camera
// lifted out of the ground and the props.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include "support/SceneSupport.h"
#include "combat/CombatData.h"
#include "combat/DetectSystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "input/WatchCamController.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/ActorUserData.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/World.h"
#include "render/CameraOperator.h"
#include "render/CameraSystem.h"
#include "render/PersonCam.h"
#include "render/WatchCam.h"
#include "render/WatchCamSequence.h"
#include "story/IntroSystem.h"
#include "sound/SoundTestWorld.h"
#include "support/ObjectWorld.h"
#include "support/RenderTestFiles.h"
#include "support/InputTestDevices.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "world/Landscape.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// A game object standing in the scene with a 1.8 m box as its look.
template <class Kind>
class StandIn : public Kind
{
public:
    StandIn(MID mid, Ogre::SceneManager* manager, const Ogre::Vector3& position)
    {
        this->m_MID = mid;
        this->m_name = "StandIn" + std::to_string(mid);
        UniverseSystem::Get()->AddMobile(this);
        this->m_position = position;
        Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode(position);
        this->m_entity = manager->createEntity(Ogre::SceneManager::PT_CUBE);
        // A person-sized box standing on its feet.
        Ogre::MeshPtr mesh = this->m_entity->getMesh();
        mesh->_setBounds(Ogre::AxisAlignedBox(-0.3f, 0.0f, -0.3f, 0.3f, 1.8f, 0.3f), false);
        mesh->_setBoundingSphereRadius(0.95f);
        node->attachObject(this->m_entity);
    }
    ~StandIn() override { this->m_entity = nullptr; }
};

class CameraSceneFixture : public ::testing::Test
{
protected:
    CameraSceneFixture()
    {
        // The prefab meshes.
        Ogre::MeshManager::getSingleton()._initialise();
        m_manager = m_root.Get()->createSceneManager();
    }
    ~CameraSceneFixture() override
    {
        SceneCameraWorld::OnSceneDeactivated();
        SceneSystem::Get()->SetCurrentScene(nullptr);
        m_scene.reset();
        m_ground.reset();
        m_physics.reset();
    }

    // Makes the scene current with its scene manager and physics world.
    template <class SceneKind>
    SceneKind* MakeScene()
    {
        SceneKind* scene = new SceneKind();
        m_scene.reset(scene);
        scene->SetName("TestScene");
        scene->SetSceneManager(m_manager);
        scene->SetActive(true);
        m_physics = std::make_unique<physics::World>();
        scene->SetPhysicsScene(m_physics.get());
        SceneSystem::Get()->SetCurrentScene(scene);
        SceneCameraWorld::OnSceneActivated(scene);
        return scene;
    }

    // A static box; ground boxes are marked as the landscape's.
    void AddBox(const Ogre::Vector3& centre, const Ogre::Vector3& half, bool ground)
    {
        physics::ActorDesc desc;
        desc.pose.position = physics::Vec3(centre.x, centre.y, centre.z);
        physics::ShapeDesc shape;
        shape.type = physics::ShapeType::Box;
        shape.halfExtents = physics::Vec3(half.x, half.y, half.z);
        desc.shapes.push_back(shape);
        // The ground of a landscape is its terrain; a station's floor is a
        // plain box.
        if (ground && m_scene->GetKind() == Scene::KindLandscape)
        {
            m_ground = std::make_unique<ActorUserData>(static_cast<Landscape*>(m_scene.get()));
            desc.userData = m_ground.get();
        }
        ASSERT_NE(m_physics->CreateActor(desc), nullptr);
    }

    template <class Kind>
    StandIn<Kind>* AddObject(MID mid, const Ogre::Vector3& position)
    {
        auto* object = new StandIn<Kind>(mid, m_manager, position);
        PutInScene(*m_scene, object);
        return object;
    }

    static CameraSystem* Cameras() { return CameraSystem::Get(); }
    // The object the current operator follows; 0 for none.
    static MID OperatorTarget()
    {
        const CameraOperator* op = CameraSystem::Get()->GetCurrentOperator();
        return op ? op->GetAttachedMID() : 0;
    }

    ScopedLog m_log;
    HeadlessRoot m_root;
    TestSystems m_systems{TestSystems::kAll};
    Ogre::SceneManager* m_manager = nullptr;
    std::unique_ptr<physics::World> m_physics;
    std::unique_ptr<ActorUserData> m_ground;
    std::unique_ptr<Scene> m_scene;
};

const Ogre::Vector3 kGroundCentre(0.0f, 0.0f, 0.0f);
const Ogre::Vector3 kGroundHalf(200.0f, 5.0f, 200.0f);  // top at height 5
const Ogre::Vector3 kStanding(0.0f, 5.0f, 0.0f);
}

TEST_F(CameraSceneFixture, SceneLooksUpItsObjectsThroughTheirEntities)
{
    MakeScene<Landscape>();
    StandIn<Person>* person = AddObject<Person>(7001, kStanding);
    CameraWorld* world = Cameras()->GetWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetKind(), Scene::KindLandscape);

    CameraTarget target;
    ASSERT_TRUE(world->FindObject(7001, target));
    EXPECT_EQ(target.kind, CameraObject_Person);
    EXPECT_EQ(target.node, person->GetEntity()->getParentSceneNode());
    EXPECT_NEAR(target.height, 1.8f, 1e-3f);
    EXPECT_NEAR(target.boundingRadius, 0.95f, 1e-4f);
    EXPECT_EQ(world->FindPersonByName("StandIn7001"), 7001);
    EXPECT_FALSE(world->FindObject(7002, target));

    // An object inside another one is not in the scene for the camera.
    StandIn<Ship>* ship = AddObject<Ship>(7003, Ogre::Vector3(50.0f, 5.0f, 0.0f));
    person->SetParent(ship);
    EXPECT_FALSE(world->FindObject(7001, target));
    person->SetParent(nullptr);
}

// What the cameras read of the object they watch: a person's camera offset
// (the template's, by default 2 m up and 5 m back) and whether he is a troop,
// a ship's station and battleship flags.
TEST_F(CameraSceneFixture, TheCamerasReadThePersonsOffsetAndTheKindsOfPersonAndShip)
{
    MakeScene<Stellar>();
    StandIn<Person>* crewman = AddObject<Person>(7001, kStanding);
    StandIn<Person>* troop = AddObject<Person>(7002, kStanding);
    troop->GetCombatData()->LoadXML(ParseElement("<combat_data><is_troop>true</is_troop></combat_data>"));
    AddObject<Ship>(7003, Ogre::Vector3(50.0f, 0.0f, 0.0f));
    StandIn<Ship>* station = AddObject<Ship>(7004, Ogre::Vector3(-50.0f, 0.0f, 0.0f));
    station->SetStation(true);
    StandIn<Ship>* battleship = AddObject<Ship>(7005, Ogre::Vector3(0.0f, 0.0f, 50.0f));
    battleship->SetBattleship(true);
    CameraWorld* world = Cameras()->GetWorld();
    ASSERT_NE(world, nullptr);

    struct Case
    {
        MID mid;
        bool troop, station, battleship;
    };
    for (const Case& c :
         {Case{7001, false, false, false}, Case{7002, true, false, false}, Case{7003, false, false, false},
          Case{7004, false, true, false}, Case{7005, false, false, true}})
    {
        SCOPED_TRACE(c.mid);
        CameraTarget target;
        ASSERT_TRUE(world->FindObject(c.mid, target));
        EXPECT_EQ(target.isTroop, c.troop);
        EXPECT_EQ(target.isStation, c.station);
        EXPECT_EQ(target.isBattleship, c.battleship);
    }
    CameraTarget target;
    ASSERT_TRUE(world->FindObject(crewman->GetMID(), target));
    EXPECT_EQ(target.cameraOffset, crewman->GetCameraOffset());
    EXPECT_EQ(target.cameraOffset, Ogre::Vector3(0.0f, 2.0f, 5.0f));
}

TEST_F(CameraSceneFixture, WatchingAnObjectElsewhereSwitchesScenesThenAttaches)
{
    MakeScene<Landscape>();
    Cameras()->CreateCamera(CameraSystem::CameraType_Basic);
    std::unique_ptr<Station> away(new Station());
    away->SetName("Away");
    StandIn<Person>* person = new StandIn<Person>(7005, m_manager, kStanding);
    PutInScene(*away, person);
    UniverseSystem::Get()->AddMobile(person);

    Cameras()->Watch(7005);
    EXPECT_EQ(Cameras()->GetWatchedMID(), 7005);
    EXPECT_TRUE(SceneSystem::Get()->IsDeactivateCurrentSceneRequested());
    EXPECT_EQ(Cameras()->GetCurrentOperator()->GetType(), CameraOperator_Basic);

    // The scene system makes the other scene current: the camera follows.
    SceneCameraWorld::OnSceneDeactivated();
    away->SetSceneManager(m_manager);
    away->SetActive(true);
    SceneSystem::Get()->SetCurrentScene(away.get());
    SceneCameraWorld::OnSceneActivated(away.get());
    ASSERT_EQ(Cameras()->GetCurrentOperator()->GetType(), CameraOperator_Person);
    EXPECT_EQ(OperatorTarget(), 7005);

    SceneCameraWorld::OnSceneDeactivated();
    SceneSystem::Get()->SetCurrentScene(nullptr);
    away.reset();
}

TEST_F(CameraSceneFixture, PersonCameraStaysAboveTheGroundButNotOnRoofs)
{
    MakeScene<Landscape>();
    AddBox(kGroundCentre, kGroundHalf, true);
    // A roof high above where the camera will hang (2 m up and 5 m behind
    // the person by default) must not lift it.
    AddBox(Ogre::Vector3(0.0f, 60.0f, 5.0f), Ogre::Vector3(20.0f, 1.0f, 20.0f), false);
    AddObject<Person>(7001, kStanding);

    Cameras()->Watch(7001);
    ASSERT_NE(Cameras()->GetCurrentOperator(), nullptr);
    ASSERT_EQ(Cameras()->GetCurrentOperator()->GetType(), CameraOperator_Person);
    // Near clip 1.3 on a planet: the camera's bounding radius is 1.95, and it
    // keeps that plus 0.5 above the ground.
    const Ogre::Vector3 camera = Cameras()->GetCameraPosition();
    // About 5 m behind (the offset turns a little with the camera's pitch).
    EXPECT_NEAR(camera.z, 5.0f, 0.01f);
    EXPECT_NEAR(camera.y, 5.0f + 2.45f, 1e-3f);
}

TEST_F(CameraSceneFixture, PersonLightsFollowTheCameraOnTheGround)
{
    Landscape* scene = MakeScene<Landscape>();
    scene->GetCameraSettings().player_light_range = 30.0f;
    scene->GetCameraSettings().player_light_offset = Ogre::Vector3(0.0f, 2.0f, 0.0f);
    AddBox(kGroundCentre, kGroundHalf, true);
    AddObject<Person>(7001, kStanding);
    InputSystem::Get()->SetControlledMID(7001);

    Cameras()->Watch(7001);
    const Ogre::Vector3 camera = Cameras()->GetCameraPosition();
    for (const char* name : {"Player Light", "Selection Light"})
    {
        ASSERT_TRUE(m_manager->hasSceneNode(name)) << name;
        const Ogre::Vector3 light = m_manager->getSceneNode(name)->_getDerivedPosition();
        EXPECT_TRUE(light.positionEquals(Ogre::Vector3(camera.x, 5.0f + 2.0f, camera.z), 1e-3f)) << name << light;
    }
}

TEST_F(CameraSceneFixture, PersonCameraIsRaisedOutOfTheWater)
{
    Landscape* scene = MakeScene<Landscape>();
    scene->GetCameraSettings().water_plane_enabled = true;
    scene->GetCameraSettings().water_plane_height = 20.0f;
    AddBox(kGroundCentre, kGroundHalf, true);
    AddObject<Person>(7001, kStanding);

    Cameras()->Watch(7001);
    EXPECT_NEAR(Cameras()->GetCameraPosition().y, 20.2f, 1e-3f);
}

TEST_F(CameraSceneFixture, WallBetweenPersonAndCameraPullsTheCameraIn)
{
    MakeScene<Landscape>();
    AddBox(kGroundCentre, kGroundHalf, true);
    // Its near face is at z 3.5, between the person and where the camera
    // would hang.
    AddBox(Ogre::Vector3(0.0f, 10.0f, 4.0f), Ogre::Vector3(10.0f, 10.0f, 0.5f), false);
    AddObject<Person>(7001, kStanding);

    Cameras()->Watch(7001);
    // A sphere of 0.65 swept from the person's middle first touches the wall
    // with its centre 0.65 in front of it.
    const Ogre::Vector3 camera = Cameras()->GetCameraPosition();
    EXPECT_NEAR(camera.z, 3.5f - 0.65f, 0.02f);
    // Still on the line from the person's middle toward the lifted camera.
    const Ogre::Vector3 middle(0.0f, 5.9f, 0.0f);
    const Ogre::Vector3 wanted(0.0f, 7.45f, 5.0f);
    const Ogre::Vector3 along = (camera - middle).normalisedCopy();
    EXPECT_NEAR(along.dotProduct((wanted - middle).normalisedCopy()), 1.0f, 1e-4f);
}

// While diagnostics are on, each frame the wall pulls the camera in says what
// it met (a prop without a record here) and where the sphere touched it.
TEST_F(CameraSceneFixture, TheWallThatPullsThePersonCameraInIsNamedInTheDiagnosisWhileDiagnosticsAreOn)
{
    MakeScene<Landscape>();
    AddBox(kGroundCentre, kGroundHalf, true);
    AddBox(Ogre::Vector3(0.0f, 10.0f, 4.0f), Ogre::Vector3(10.0f, 10.0f, 0.5f), false);
    AddObject<Person>(7001, kStanding);
    Cameras()->Watch(7001);
    OptionSystem* options = OptionSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        options->m_enableDiagnostics = on;
        diagnostics->ClearDiagnosis();
        Cameras()->GetCurrentOperator()->Tick(0.01f);
        const std::string text = diagnostics->GetDiagnosis();
        if (!on)
        {
            EXPECT_EQ(text, "");
            continue;
        }
        const std::string prefix = "CameraObstacle: (unknown)  pos=";
        ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
        ASSERT_EQ(text.back(), '\n');
        const Ogre::Vector3 touch = Ogre::StringConverter::parseVector3(text.substr(prefix.size()));
        EXPECT_NEAR(touch.z, 3.5f - 0.65f, 0.02f) << text;
    }
    options->m_enableDiagnostics = false;
}

// Backed against a wall, nearer than the sphere's radius: the camera still
// stays on the person's side of it, and, with no room left behind him, it
// does not sit in his body (where the near clip cuts it away around the
// view) but over his head, clear of it by the camera's own sphere, looking
// the way it looked. A low ceiling stops it as a wall would. The log tells
// when it goes up and when it comes back behind him.
TEST_F(CameraSceneFixture, AWallRightBehindThePersonPutsTheCameraOverHisHeadNotInHisBody)
{
    struct Case
    {
        const char* name;
        bool station;
        bool lowCeiling;
        // Where the camera ends up.
        float height;
    };
    // He stands on the ground at 5, his head at 6.8; the camera's sphere is
    // 1.5 times its near clip (1.3 on a planet, 0.75 in a station); a low
    // ceiling has its underside at 7.7.
    const Case cases[] = {
        {"planet", false, false, 6.8f + 1.95f},
        {"station", true, false, 6.8f + 1.125f},
        // Under the ceiling it keeps the distance it keeps from walls: 0.65
        // on a planet, 0.5 in a station.
        {"planet, low ceiling", false, true, 7.7f - 0.65f},
        {"station, low ceiling", true, true, 7.7f - 0.5f},
    };
    MID mid = 7001;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ++mid;
        const std::string up = "PersonCam: no room behind " + std::to_string(mid) + ", the camera rises over the head";
        const std::string back = "PersonCam: the camera is behind " + std::to_string(mid) + " again";
        if (c.station)
            MakeScene<Station>();
        else
            MakeScene<Landscape>();
        AddBox(kGroundCentre, kGroundHalf, true);
        StandIn<Person>* person = AddObject<Person>(mid, kStanding);
        // The player's own person: the camera keeps the pitch he gives it.
        InputSystem::Get()->SetControlledMID(mid);
        // In the open first: the camera hangs behind him, looking past him.
        Cameras()->Watch(mid);
        const Ogre::Camera* camera = Cameras()->GetCamera();
        ASSERT_NE(camera, nullptr);
        const Ogre::Quaternion looking = camera->getDerivedOrientation();
        ASSERT_GT(Cameras()->GetCameraPosition().z, 4.0f);
        EXPECT_EQ(CountOccurrences(m_log.Text(), up), 0);

        // Its near face is at z 0.4, inside the sphere around his middle.
        AddBox(Ogre::Vector3(0.0f, 10.0f, 0.9f), Ogre::Vector3(10.0f, 10.0f, 0.5f), false);
        if (c.lowCeiling)
            AddBox(Ogre::Vector3(0.0f, 8.2f, 0.0f), Ogre::Vector3(1.0f, 0.5f, 1.0f), false);
        Cameras()->GetCurrentOperator()->Tick(0.01f);
        const Ogre::Vector3 at = Cameras()->GetCameraPosition();
        EXPECT_LT(at.z, 0.4f) << "the camera is in or behind the wall";
        EXPECT_NEAR(at.y, c.height, 0.02f) << at;
        const Ogre::AxisAlignedBox& body = person->GetEntity()->getWorldBoundingBox(true);
        if (!c.lowCeiling)
        {
            EXPECT_GE(body.distance(at), camera->getBoundingRadius() - 0.02f) << at;
        }
        EXPECT_GT(body.distance(at), c.lowCeiling ? 0.2f : camera->getNearClipDistance()) << at;
        EXPECT_TRUE(camera->getDerivedOrientation().equals(looking, Ogre::Degree(0.1f)));
        // Another frame there says nothing more.
        Cameras()->GetCurrentOperator()->Tick(0.01f);
        EXPECT_EQ(CountOccurrences(m_log.Text(), up), 1);
        EXPECT_EQ(CountOccurrences(m_log.Text(), back), 0);

        // Four steps forward give the camera room behind him again.
        person->SetPosition(kStanding - Ogre::Vector3(0.0f, 0.0f, 4.0f));
        Cameras()->GetCurrentOperator()->Tick(0.01f);
        const Ogre::Vector3 behind = Cameras()->GetCameraPosition();
        EXPECT_GT(person->GetEntity()->getWorldBoundingBox(true).distance(behind), camera->getBoundingRadius())
            << behind;
        EXPECT_EQ(CountOccurrences(m_log.Text(), back), 1);
        SceneCameraWorld::OnSceneDeactivated();
    }
}

TEST_F(CameraSceneFixture, DeathCameraRisesOutOfTheGroundAndProps)
{
    struct Case
    {
        const char* what;
        float startHeight;
        bool prop;
        float expectedHeight;
    };
    // The ground's top is at 5; the camera keeps 1.95 above it. A prop whose
    // top is at 6.05 is clear once the camera is 1.95 above that (11 steps of
    // 0.1); a taller one stops the climb after 20 steps.
    const Case cases[] = {
        {"below the ground", 3.0f, false, 6.95f},
        {"already high", 12.0f, false, 12.0f},
        {"small prop", 3.0f, true, 8.05f},
    };
    for (const Case& c : cases)
    {
        MakeScene<Landscape>();
        AddBox(kGroundCentre, kGroundHalf, true);
        if (c.prop)
            AddBox(Ogre::Vector3(0.0f, 6.0f, 30.0f), Ogre::Vector3(0.5f, 0.05f, 0.5f), false);
        Cameras()->CreateCamera(CameraSystem::CameraType_Basic);
        Cameras()->GetCameraNode()->setPosition(0.0f, c.startHeight, 30.0f);
        Cameras()->StartDeathCam();
        ASSERT_EQ(Cameras()->GetCurrentOperator()->GetType(), CameraOperator_Death) << c.what;
        EXPECT_NEAR(Cameras()->GetCameraPosition().y, c.expectedHeight, 1e-3f) << c.what;
        SceneCameraWorld::OnSceneDeactivated();
    }

    MakeScene<Landscape>();
    AddBox(kGroundCentre, kGroundHalf, true);
    AddBox(Ogre::Vector3(0.0f, 7.0f, 30.0f), Ogre::Vector3(0.5f, 1.0f, 0.5f), false);
    Cameras()->CreateCamera(CameraSystem::CameraType_Basic);
    Cameras()->GetCameraNode()->setPosition(0.0f, 3.0f, 30.0f);
    InputSystem::Get()->SetController(InputSystem::ControllerVehicle);
    Cameras()->StartDeathCam();
    EXPECT_NEAR(Cameras()->GetCameraPosition().y, 6.95f + 2.0f, 1e-3f);
    // The player now steers the frozen view.
    EXPECT_EQ(InputSystem::Get()->GetActiveControllerKind(), InputSystem::ControllerDeathCam);
}

// Deleting the watched object leaves the camera without a target; when it
// was the player's person or ship, the death camera takes over.
TEST_F(CameraSceneFixture, DeletingTheWatchedObjectClearsTheTargetAndThePlayersDeathStartsTheDeathCamera)
{
    struct Case
    {
        const char* what;
        bool person;
        bool player;
    };
    const Case cases[] = {
        {"a stranger's ship", false, false},
        {"the player's ship", false, true},
        {"the player's person", true, true},
    };
    for (const Case& c : cases)
    {
        MakeScene<Stellar>();
        Mobile* watched = c.person ? static_cast<Mobile*>(AddObject<Person>(7101, kStanding))
                                   : static_cast<Mobile*>(AddObject<Ship>(7101, kStanding));
        IntroSystem::Get()->SetPlayerMIDs(c.player && c.person ? 7101 : 0, c.player && !c.person ? 7101 : 0);
        Cameras()->Watch(7101);
        ASSERT_EQ(OperatorTarget(), 7101) << c.what;
        const int followingType = Cameras()->GetCurrentOperator()->GetType();

        delete watched;
        EXPECT_EQ(Cameras()->GetWatchedMID(), 0) << c.what;
        EXPECT_EQ(OperatorTarget(), 0) << c.what;
        EXPECT_EQ(Cameras()->GetCurrentOperator()->GetType(), c.player ? int(CameraOperator_Death) : followingType)
            << c.what;
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        SceneCameraWorld::OnSceneDeactivated();
    }
}

// A load deletes the old game after its scene has gone: the camera, with
// nothing to hang on, lets the watched ship or person go without complaint.
TEST_F(CameraSceneFixture, DeletingTheWatchedShipOrPersonBetweenScenesOnlyClearsTheTarget)
{
    for (const bool person : {false, true})
    {
        SCOPED_TRACE(person ? "a person" : "a ship");
        Mobile* watched = nullptr;
        if (person)
        {
            MakeScene<Landscape>();
            watched = AddObject<Person>(7101, kStanding);
        }
        else
        {
            MakeScene<Stellar>();
            watched = AddObject<Ship>(7101, kStanding);
        }
        Cameras()->Watch(7101);
        ASSERT_EQ(OperatorTarget(), 7101);
        const int followingType = Cameras()->GetCurrentOperator()->GetType();
        SceneCameraWorld::OnSceneDeactivated();
        const size_t logged = m_log.Text().size();

        delete watched;
        EXPECT_EQ(Cameras()->GetWatchedMID(), 0);
        EXPECT_EQ(OperatorTarget(), 0);
        EXPECT_EQ(Cameras()->GetCurrentOperator()->GetType(), followingType);
        EXPECT_EQ(m_log.Text().find("src/render/", logged), std::string::npos) << "the cameras complained";
    }
}

TEST_F(CameraSceneFixture, WatchedShipAndPersonAreFoundThroughTheirKinds)
{
    MakeScene<Stellar>();
    StandIn<Person>* person = AddObject<Person>(7001, kStanding);
    StandIn<Ship>* ship = AddObject<Ship>(7002, Ogre::Vector3(50.0f, 0.0f, 0.0f));
    struct DropShip : Mobile
    {
        DropShip() : Mobile(MobileType_DropShip, true) { m_MID = 7003; }
    };
    Mobile* dropShip = new DropShip();
    for (Mobile* mobile : {static_cast<Mobile*>(person), static_cast<Mobile*>(ship)})
        UniverseSystem::Get()->AddMobile(mobile);

    Cameras()->SetWatchedMID(7001);
    EXPECT_EQ(Cameras()->GetWatchedPerson(false), person);
    EXPECT_EQ(Cameras()->GetWatchedShip(), nullptr);
    EXPECT_TRUE(Cameras()->IsWatching(person));

    Cameras()->SetWatchedMID(7002);
    EXPECT_EQ(Cameras()->GetWatchedShip(), ship);
    EXPECT_EQ(Cameras()->GetWatchedPerson(true), nullptr);

    // The pilot of a watched ship, only through vehicles and only aboard.
    ship->SetPilotMID(7001);
    EXPECT_EQ(Cameras()->GetWatchedPerson(true), nullptr);
    ship->AddPassenger(person);
    person->SetParent(ship);
    EXPECT_EQ(Cameras()->GetWatchedPerson(true), person);
    EXPECT_EQ(Cameras()->GetWatchedPerson(false), nullptr);
    person->SetParent(nullptr);
    ship->RemovePassenger(person);
    ship->SetPilotMID(0);

    // The player's person aboard a watched drop ship, only through vehicles.
    dropShip->AddPassenger(person);
    UniverseSystem::Get()->AddMobile(dropShip);
    InputSystem::Get()->SetControlledMID(7001);
    Cameras()->SetWatchedMID(dropShip->GetMID());
    EXPECT_EQ(Cameras()->GetWatchedPerson(true), person);
    EXPECT_EQ(Cameras()->GetWatchedPerson(false), nullptr);
    InputSystem::Get()->SetControlledMID(0);
    EXPECT_EQ(Cameras()->GetWatchedPerson(true), nullptr);
    dropShip->RemovePassenger(person);

    Cameras()->SetWatchedMID(0);
    UniverseSystem::Get()->RemoveMobile(dropShip);
    delete dropShip;
    SceneCameraWorld::OnSceneDeactivated();
    SceneSystem::Get()->SetCurrentScene(nullptr);
    m_scene.reset();
}

TEST_F(CameraSceneFixture, ObstacleQueryAndSweepSeeOnlyStaticShapes)
{
    MakeScene<Landscape>();
    AddBox(Ogre::Vector3(0.0f, 0.0f, 10.0f), Ogre::Vector3(1.0f, 1.0f, 1.0f), false);
    physics::ActorDesc moving;
    moving.type = physics::ActorType::Dynamic;
    moving.pose.position = physics::Vec3(0.0f, 0.0f, -10.0f);
    moving.shapes.emplace_back();
    ASSERT_NE(m_physics->CreateActor(moving), nullptr);

    std::set<physics::Actor*> obstacles;
    DetectSystem::Get()->QueryCameraObstacles(Ogre::Vector3(0.0f, 0.0f, 8.5f), 1.0f, obstacles);
    EXPECT_EQ(obstacles.size(), 1u);
    DetectSystem::Get()->QueryCameraObstacles(Ogre::Vector3(0.0f, 0.0f, -10.0f), 1.0f, obstacles);
    EXPECT_TRUE(obstacles.empty());

    Ogre::Vector3 point;
    physics::Actor* actor = nullptr;
    float travelled = 0.0f;
    EXPECT_TRUE(DetectSystem::Get()->RayCastStatic(Ogre::Vector3::ZERO, Ogre::Vector3(0.0f, 0.0f, 20.0f), 0.5f, point,
                                                   actor, &travelled));
    EXPECT_NE(actor, nullptr);
    EXPECT_NEAR(travelled, 8.5f, 0.02f);
    EXPECT_NEAR(point.z, 9.0f, 0.02f);
    EXPECT_FALSE(
        DetectSystem::Get()->RayCastStatic(Ogre::Vector3::ZERO, Ogre::Vector3(0.0f, 0.0f, -20.0f), 0.5f, point, actor));
}

TEST_F(CameraSceneFixture, SequencePathMovesTheObjectInTheCurrentScene)
{
    MakeScene<Stellar>();
    // Two legs of 10 at standing height: the keys fall at 0, 1 and 2 seconds.
    TempDir dir;
    const std::string path = dir.Write(
        "sequence.xml",
        "<camera_sequence><name>Path</name>"
        "<camera_transition><seconds_transition>5</seconds_transition><distance>10</distance>"
        "<rotation>1 0 0 0</rotation><aim>1 0 0 0</aim></camera_transition>"
        "<character><name>WATCHED</name><movement><time_begin>0</time_begin><seconds_move_to>2</seconds_move_to>"
        "<movement_spline>0 5 0</movement_spline><movement_spline>10 5 0</movement_spline>"
        "<movement_spline>10 5 10</movement_spline></movement></character></camera_sequence>");
    // An object with an actor moves with it; one without moves its node.
    for (const bool withActor : {false, true})
    {
        SCOPED_TRACE(withActor);
        const MID mid = withActor ? 7002 : 7001;
        StandIn<Person>* person = AddObject<Person>(mid, kStanding);
        physics::Actor* actor = nullptr;
        if (withActor)
        {
            physics::ActorDesc desc;
            desc.type = physics::ActorType::Kinematic;
            desc.pose.position = physics::Vec3(kStanding.x, kStanding.y, kStanding.z);
            physics::ShapeDesc shape;
            shape.type = physics::ShapeType::Sphere;
            shape.radius = 0.5f;
            desc.shapes.push_back(shape);
            actor = m_physics->CreateActor(desc);
            ASSERT_NE(actor, nullptr);
            person->Body().SetActor(actor);
        }
        WatchCamSequence sequence;
        sequence.LoadXML(XML::OpenDocument(path, "camera_sequence"));
        WatchCam* watch = static_cast<WatchCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Watch));
        watch->SetTarget(mid);
        watch->PlaySequence(&sequence);

        watch->Tick(0.5f);  // the path is laid out
        watch->Tick(0.5f);  // 1 s: the middle point
        const Ogre::Vector3 middle(10.0f, 5.0f, 0.0f);
        EXPECT_TRUE(person->GetPosition().positionEquals(middle, 1e-3f)) << person->GetPosition();
        EXPECT_TRUE(person->GetSceneNode()->_getDerivedPosition().positionEquals(middle, 1e-3f));
        EXPECT_EQ(person->GetStoredPosition(), kStanding);
        watch->Tick(0.5f);  // on the second leg, turned towards +z
        const Ogre::Vector3 facing = person->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        EXPECT_GT(facing.z, 0.5f);
        if (actor)
        {
            EXPECT_TRUE(PhysicsSystem::ToOgre(actor->Position()).positionEquals(person->GetPosition(), 1e-3f));
            EXPECT_GT((PhysicsSystem::ToOgre(actor->Orientation()) * Ogre::Vector3::NEGATIVE_UNIT_Z).z, 0.5f);
        }
        // A new camera lets go of the sequence.
        Cameras()->CreateCamera(CameraSystem::CameraType_Watch);
        person->Body().SetActor(nullptr);
        if (actor)
            m_physics->ReleaseActor(actor);
    }
    SceneCameraWorld::OnSceneDeactivated();
    SceneSystem::Get()->SetCurrentScene(nullptr);
    m_scene.reset();
}

TEST_F(CameraSceneFixture, PlayingSequenceWritesThePlacementIntoTheDiagnosisWhileDiagnosticsAreOn)
{
    MakeScene<Stellar>();
    AddObject<Ship>(7001, Ogre::Vector3::ZERO);
    TempDir dir;
    const std::string path =
        dir.Write("sequence.xml", "<camera_sequence><name>Placement</name>"
                                  "<camera_transition><seconds_transition>2</seconds_transition><distance>30</distance>"
                                  "<rotation>0.7071 0 0.7071 0</rotation><aim>1 0 0 0</aim></camera_transition>"
                                  "</camera_sequence>");
    OptionSystem* options = OptionSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        options->m_enableDiagnostics = on;
        WatchCamSequence sequence;
        sequence.LoadXML(XML::OpenDocument(path, "camera_sequence"));
        WatchCam* watch = static_cast<WatchCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Watch));
        watch->SetTarget(7001);
        watch->PlaySequence(&sequence);
        watch->Tick(0.5f);
        diagnostics->ClearDiagnosis();

        // Each tick describes the placement the camera has when it begins.
        std::string placements;
        for (int tick = 0; tick < 2; ++tick)
        {
            const std::string placement = watch->DescribeTransition();
            ASSERT_EQ(placement.rfind("<camera_transition>\n   <distance>", 0), 0u) << placement;
            placements += placement;
            watch->Tick(0.5f);
            EXPECT_NE(watch->DescribeTransition(), placement);  // the camera moved on
            EXPECT_EQ(diagnostics->GetDiagnosis(), on ? placements : std::string());
        }
        Cameras()->CreateCamera(CameraSystem::CameraType_Watch);
    }
    options->m_enableDiagnostics = false;
}

// Only a target hangs the watch camera on an object: an attach with an
// offset, to another object or to none, is refused with an assertion and the
// camera keeps watching what it watched from where it was.
TEST_F(CameraSceneFixture, TheWatchCameraRefusesAnAttachWithAnOffsetAndKeepsItsObject)
{
    MakeScene<Stellar>();
    auto* watched = AddObject<Ship>(7001, Ogre::Vector3::ZERO);
    AddObject<Ship>(7002, Ogre::Vector3(50.0f, 0.0f, 0.0f));
    WatchCam* watch = static_cast<WatchCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Watch));
    watch->SetTarget(7001);
    Ogre::SceneNode* camera = Cameras()->GetCameraNode();
    ASSERT_NE(camera, nullptr);
    Ogre::SceneNode* pivot = camera->getParentSceneNode();
    ASSERT_NE(pivot, nullptr);
    ASSERT_EQ(pivot->getParentSceneNode(), watched->GetSceneNode());
    const Ogre::Vector3 position = camera->getPosition();

    for (const MID other : {MID(7002), MID(0)})
    {
        SCOPED_TRACE(other);
        const int asserts = LogSystem::Get()->GetCountedAssertTotal();
        watch->AttachTo(other, Ogre::Vector3(0.0f, 5.0f, 10.0f));
        EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
        EXPECT_EQ(watch->GetAttachedMID(), MID(7001));
        EXPECT_EQ(Cameras()->GetCameraNode(), camera);
        EXPECT_EQ(camera->getParentSceneNode(), pivot);
        EXPECT_EQ(pivot->getParentSceneNode(), watched->GetSceneNode());
        EXPECT_EQ(camera->getPosition(), position);
    }
    Cameras()->CreateCamera(CameraSystem::CameraType_Watch);
}

namespace
{
// The developer's watch camera on an object of the scene, moved by its
// controller's wheel.
class WatchCamWheel : public CameraSceneFixture
{
protected:
    // How far along its view the camera went for two notches forward and
    // then for one back.
    std::pair<float, float> WheelSteps()
    {
        AddObject<Ship>(7101, Ogre::Vector3::ZERO);
        WatchCam* watch = static_cast<WatchCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Watch));
        watch->SetTarget(7101);
        const Ogre::Camera* camera = Cameras()->GetCamera();
        const float before = camera->getPosition().z;
        TestMouse mouse;
        mouse.Wheel(240);
        m_controller.Update(nullptr, &mouse, nullptr, 0.0f);
        const float forward = before - camera->getPosition().z;
        const float after = camera->getPosition().z;
        mouse.Wheel(-120);
        m_controller.Update(nullptr, &mouse, nullptr, 0.0f);
        return {forward, after - camera->getPosition().z};
    }
    ~WatchCamWheel() override { Cameras()->CreateCamera(CameraSystem::CameraType_Watch); }

    WatchCamController m_controller;
};
}

// The wheel moves the watch camera three units a notch in a station, ten
// times that in a star system.
TEST_F(WatchCamWheel, ANotchMovesTheCameraThreeUnitsInAStation)
{
    MakeScene<Station>();
    const auto steps = WheelSteps();
    EXPECT_NEAR(steps.first, 6.0f, 1e-3f);
    EXPECT_NEAR(steps.second, -3.0f, 1e-3f);
}

// In a star system the step is ten times longer; L lights the view with a
// white light carried by the camera's node.
TEST_F(WatchCamWheel, InAStarSystemANotchMovesItThirtyAndLLightsTheView)
{
    MakeScene<Stellar>();
    const auto steps = WheelSteps();
    EXPECT_NEAR(steps.first, 60.0f, 1e-3f);
    EXPECT_NEAR(steps.second, -30.0f, 1e-3f);

    m_controller.OnKey(OIS::KeyEvent(nullptr, OIS::KC_L, 'l'));
    ASSERT_TRUE(m_manager->hasLight("WatchCam light"));
    const Ogre::Light* light = m_manager->getLight("WatchCam light");
    EXPECT_EQ(light->getType(), Ogre::Light::LT_POINT);
    EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue::White);
    EXPECT_EQ(light->getParentSceneNode(), Cameras()->GetCameraNode());
}

// O on the developer's watch camera takes it back before its node: in three
// seconds, easing in, to 100 away with camera and node turned straight; then
// it turns as it is told again.
TEST_F(CameraSceneFixture, OTakesTheWatchCameraBackBeforeItsNodeInThreeSeconds)
{
    MakeScene<Stellar>();
    AddObject<Ship>(7001, Ogre::Vector3::ZERO);
    WatchCam* watch = static_cast<WatchCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Watch));
    watch->SetTarget(7001);
    Ogre::SceneNode* camera = Cameras()->GetCameraNode();
    ASSERT_NE(camera, nullptr);
    Ogre::SceneNode* node = camera->getParentSceneNode();
    ASSERT_NE(node, nullptr);
    const Ogre::Quaternion turned(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y);
    node->setOrientation(turned);
    watch->SetOrientation(turned);
    camera->setPosition(0.0f, 0.0f, 40.0f);
    watch->Tick(0.1f);
    const auto degreesFromStraight = [](const Ogre::SceneNode* n) {
        Ogre::Radian angle;
        Ogre::Vector3 axis;
        n->getOrientation().ToAngleAxis(angle, axis);
        return std::fabs(angle.valueDegrees());
    };
    ASSERT_NEAR(degreesFromStraight(camera), 90.0f, 0.01f);

    WatchCamController().OnKey(OIS::KeyEvent(nullptr, OIS::KC_O, 'o'));
    EXPECT_TRUE(watch->IsMoving());
    watch->Tick(1.5f);
    EXPECT_GT(camera->getPosition().z, 40.5f) << "on its way";
    EXPECT_LT(camera->getPosition().z, 99.5f);
    EXPECT_GT(degreesFromStraight(camera), 1.0f);
    EXPECT_LT(degreesFromStraight(camera), 89.0f);
    EXPECT_NEAR(degreesFromStraight(node), degreesFromStraight(camera), 0.01f) << "node and camera turn together";
    watch->Tick(1.6f);
    EXPECT_FALSE(watch->IsMoving());
    EXPECT_NEAR(camera->getPosition().z, 100.0f, 1e-3f);
    EXPECT_NEAR(degreesFromStraight(camera), 0.0f, 0.01f);
    EXPECT_NEAR(degreesFromStraight(node), 0.0f, 0.01f);

    watch->SetOrientation(turned);
    watch->Tick(0.1f);
    EXPECT_NEAR(degreesFromStraight(camera), 90.0f, 0.01f) << "the move no longer holds the camera";
    Cameras()->CreateCamera(CameraSystem::CameraType_Watch);
}

TEST(DiagnosisText, LivesOneFrameAndIsKeptWithoutGrowingWhileTheGameIsPaused)
{
    TestSystems systems{"OptionSystem", "TimeSystem", "SoundSystem", "DiagnosticsSystem"};
    OptionSystem::Get()->m_enableDiagnostics = true;
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->AppendText("first\n");
    TimeSystem::Get()->SetPaused(true, false);
    diagnostics->Tick();
    diagnostics->AppendText("second\n");
    EXPECT_EQ(diagnostics->GetDiagnosis(), "first\n") << "kept, and nothing added while paused";
    TimeSystem::Get()->SetPaused(false, false);
    diagnostics->Tick();
    EXPECT_EQ(diagnostics->GetDiagnosis(), "");
    OptionSystem::Get()->m_enableDiagnostics = false;
}

TEST(CameraSequenceSound, CuesPlayAsCutSceneStreamsOneAFrame)
{
    soundtest::SoundWorld sound;
    HeadlessRoot root;
    Ogre::MeshManager::getSingleton()._initialise();
    Ogre::SceneManager* manager = root.Get()->createSceneManager();
    {
        Stellar scene;
        scene.SetSceneManager(manager);
        scene.SetActive(true);
        SceneSystem::Get()->SetCurrentScene(&scene);
        SceneCameraWorld::OnSceneActivated(&scene);
        PutInScene(scene, new StandIn<Ship>(7001, manager, Ogre::Vector3::ZERO));

        sound.WriteTone("second.wav", 660.0, 1.0);
        const std::string path = sound.Dir().Write(
            "sequence.xml", "<camera_sequence><name>Sounds</name>"
                            "<camera_transition><pause_only>true</pause_only><seconds_transition>2</seconds_transition>"
                            "</camera_transition>"
                            "<sound><time_begin>0.1</time_begin><sound>tone.wav</sound><volume>0.4</volume></sound>"
                            "<sound><time_begin>0.1</time_begin><sound>second.wav</sound></sound></camera_sequence>");
        WatchCamSequence sequence;
        sequence.LoadXML(XML::OpenDocument(path, "camera_sequence"));
        WatchCam* watch = static_cast<WatchCam*>(CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Watch));
        watch->SetTarget(7001);
        watch->PlaySequence(&sequence);

        watch->Tick(0.05f);
        EXPECT_FALSE(sound.Sound()->IsSoundStreamActive("tone.wav"));
        watch->Tick(0.05f);  // both cues are due: the first starts
        ASSERT_TRUE(sound.Sound()->IsSoundStreamActive("tone.wav"));
        EXPECT_FALSE(sound.Sound()->IsSoundStreamActive("second.wav"));
        const audio::Channel channel = sound.Sound()->GetStreamChannel("tone.wav");
        EXPECT_EQ(channel.GetGroup(), sound.Sound()->GetChannelGroup(SoundSystem::GroupCutscene));
        EXPECT_FLOAT_EQ(channel.GetVolume(), 0.4f);
        EXPECT_NE(channel.GetLoopCount(), -1);
        watch->Tick(0.05f);  // and the second on the next frame
        EXPECT_TRUE(sound.Sound()->IsSoundStreamActive("second.wav"));
        EXPECT_FLOAT_EQ(sound.Sound()->GetStreamChannel("second.wav").GetVolume(), 0.5f);

        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Watch);
        SceneCameraWorld::OnSceneDeactivated();
        SceneSystem::Get()->SetCurrentScene(nullptr);
    }
}
