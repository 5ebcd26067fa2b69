// A battleship's gun array in a star system on real Bullet and Ogre: the
// turrets stand on the mount points (turned with the ship, a mount's own turn
// applied to its place when asked) and battleship turrets move with the ship;
// a lost turret comes back after the regeneration time and never without
// one; the ship's explosion and a cleared scene take the turrets away, and
// the mounts are armed again on the next update; a save keeps the losses and
// their schedule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreHardwareBufferManager.h>
#include <OgreRoot.h>

#include "objects/MountedGunArray.h"
#include "objects/SpaceTurret.h"
#include "objects/SpaceTurretAutoControl.h"
#include "objects/SpaceTurretFactory.h"
#include "support/ShipWorld.h"

namespace
{
constexpr float kMountedGunArrayDt = 1.0f / 60.0f;

// Three mounts: (10, 0, 0) turned 90 degrees about y with the turn applied to
// the place, the same without, and a cone turret above the deck.
const char* const kThreeMounts = R"(<mounted_gun_array>
  <name>Test Guns</name><description>TEST_GUNS</description><item_type>ship component</item_type><cost>1</cost>
  <mount_point><pos>10 0 0</pos><rot_angle>90</rot_angle><rot_axis>0 1 0</rot_axis>
    <apply_rot_to_pos>true</apply_rot_to_pos></mount_point>
  <mount_point><pos>10 0 0</pos><rot_angle>90</rot_angle><rot_axis>0 1 0</rot_axis></mount_point>
  <mount_point><pos>0 5 0</pos><rot>1 0 0 0</rot><space_turret_override>cone turret</space_turret_override></mount_point>
  %REGEN%
  <space_turret_template>battleship turret</space_turret_template>
</mounted_gun_array>)";

class GunArrayWorld : public ::testing::Test
{
protected:
    GunArrayWorld()
    {
        m_scene = world.MakeFlightScene("Testing");
        SpaceTurretFactory::Get()->LoadXML(
            XML::OpenDocument(shiptest::SpreadsheetPath("spaceturret.xml"), "spaceturrets"));
        m_ship = world.EnterShip("battleship", m_scene, Ogre::Vector3(100.0f, 0.0f, 0.0f));
    }

    // Fits the battleship with the three mounts and that regeneration time
    // (-1: the key is left out).
    MountedGunArray* FitThreeMounts(float regen) const
    {
        std::string xml = kThreeMounts;
        const std::string key =
            regen == -1.0f ? "" : "<sec_space_turret_regen>" + std::to_string(regen) + "</sec_space_turret_regen>";
        xml.replace(xml.find("%REGEN%"), 7, key);
        auto* guns = new MountedGunArray();
        guns->LoadXML(ParseElement(xml));
        EXPECT_TRUE(m_ship->AddComponent(guns));
        return guns;
    }

    // One update of the ship at that game time.
    void UpdateAt(Ship* ship, float time) const
    {
        world.SetGameTime(time);
        ship->Update(kMountedGunArrayDt);
    }

    static SpaceTurret* TurretOn(const MountedGunArray* guns, size_t mount)
    {
        const MID mid = guns->GetMountPoints().at(mount).GetSpaceTurret();
        Mobile* mobile = mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
        return mobile && mobile->IsMobileType(MobileType_SpaceTurret) ? static_cast<SpaceTurret*>(mobile) : nullptr;
    }

    // A turret shot to pieces: it goes through the scene's delete queue.
    void Destroy(Mobile* turret) const
    {
        SceneSystem::Get()->QueueDelete(turret, 0.0f);
        m_scene->ProcessDeleteQueue(0.0f, true);
    }

    shiptest::ShipWorld world;
    Stellar* m_scene = nullptr;
    Ship* m_ship = nullptr;
};

void ExpectNear(const Ogre::Vector3& actual, const Ogre::Vector3& expected)
{
    EXPECT_LT(actual.distance(expected), 0.01f) << "at " << actual.x << " " << actual.y << " " << actual.z;
}
}

TEST_F(GunArrayWorld, TurretsStandOnTheMountsTurnedWithTheShipAndBattleshipTurretsMoveWithIt)
{
    MountedGunArray* guns = FitThreeMounts(-1.0f);
    const Ogre::Quaternion turned(Ogre::Degree(180.0f), Ogre::Vector3::UNIT_Y);
    SceneSystem::PlaceMobile(m_ship, Ogre::Vector3(100.0f, 0.0f, 0.0f), turned);
    ASSERT_EQ(TurretOn(guns, 0), nullptr) << "no turret before the ship's first update";
    UpdateAt(m_ship, 100.0f);

    const Ogre::Quaternion quarter(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y);
    const struct
    {
        Ogre::Vector3 local;  // where the turret stands in the ship's frame
        Ogre::Quaternion rotation;
        const char* name;
        bool followsShip;
    } cases[] = {
        {Ogre::Vector3(0.0f, 0.0f, -10.0f), quarter, "Battleship Turret", true},
        {Ogre::Vector3(10.0f, 0.0f, 0.0f), quarter, "Battleship Turret", true},
        {Ogre::Vector3(0.0f, 5.0f, 0.0f), Ogre::Quaternion::IDENTITY, "Cone Turret", false},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("mount " + std::to_string(i));
        ExpectNear(MountedGunArray::LocalPosition(guns->GetMountPoints()[i]), cases[i].local);
        SpaceTurret* turret = TurretOn(guns, i);
        ASSERT_NE(turret, nullptr);
        EXPECT_EQ(turret->GetName(), cases[i].name);
        EXPECT_EQ(turret->GetScene(), m_scene);
        EXPECT_TRUE(turret->IsEntityInScene());
        EXPECT_EQ(turret->GetMountedToShip(), m_ship->GetMID());
        EXPECT_EQ(turret->GetFaction(), m_ship->GetFaction());
        EXPECT_EQ(turret->GetHomeBaseMID(), m_ship->GetMID()) << "it belongs to the ship";
        EXPECT_EQ(turret->GetSceneNode()->getParentSceneNode() == m_ship->GetSceneNode(), cases[i].followsShip);
        ExpectNear(turret->GetPosition(), Ogre::Vector3(100.0f, 0.0f, 0.0f) + turned * cases[i].local);
        EXPECT_TRUE(turret->GetOrientation().equals(turned * cases[i].rotation, Ogre::Degree(0.1f)));
    }

    // The ship flies off and turns back: its own turrets go along.
    const Ogre::Vector3 before = TurretOn(guns, 2)->GetPosition();
    SceneSystem::PlaceMobile(m_ship, Ogre::Vector3(300.0f, 50.0f, 0.0f), Ogre::Quaternion::IDENTITY);
    world.RunFrames(1, kMountedGunArrayDt);
    // The frame's scene graph update, as drawing does.
    m_scene->GetSceneManager()->getRootSceneNode()->_update(true, false);
    ASSERT_LT(m_ship->GetPosition().distance(Ogre::Vector3(300.0f, 50.0f, 0.0f)), 1.0f);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("mount " + std::to_string(i));
        const Ogre::Vector3 expected =
            cases[i].followsShip ? m_ship->GetPosition() + m_ship->GetOrientation() * cases[i].local : before;
        ExpectNear(TurretOn(guns, i)->GetPosition(), expected);
    }
    // Standing turrets are not built again.
    const MID first = guns->GetMountPoints()[0].GetSpaceTurret();
    UpdateAt(m_ship, 101.0f);
    EXPECT_EQ(guns->GetMountPoints()[0].GetSpaceTurret(), first);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(GunArrayWorld, ALostTurretComesBackAfterTheRegenerationTimeAndNeverWithoutOne)
{
    const struct
    {
        float regen;
        float notYet;  // an update at this time leaves the mount empty
        float backAt;  // the first update that rebuilds it; -1 never
    } cases[] = {{30.0f, 129.9f, 130.0f}, {-1.0f, 5000.0f, -1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("regeneration " + std::to_string(c.regen));
        MountedGunArray* guns = FitThreeMounts(c.regen);
        UpdateAt(m_ship, 90.0f);
        SpaceTurret* lost = TurretOn(guns, 1);
        ASSERT_NE(lost, nullptr);
        const MID lostMID = lost->GetMID();
        world.SetGameTime(100.0f);
        Destroy(lost);
        EXPECT_EQ(UniverseSystem::Get()->GetMobile(lostMID), nullptr);
        const MountPoint& mount = guns->GetMountPoints()[1];
        EXPECT_EQ(mount.GetSpaceTurret(), 0);
        EXPECT_FLOAT_EQ(mount.GetTimeDestroyed(), 100.0f);
        EXPECT_NE(TurretOn(guns, 0), nullptr) << "the other mounts keep theirs";

        UpdateAt(m_ship, c.notYet);
        EXPECT_EQ(mount.GetSpaceTurret(), 0);
        if (c.backAt > 0.0f)
        {
            UpdateAt(m_ship, c.backAt);
            SpaceTurret* back = TurretOn(guns, 1);
            ASSERT_NE(back, nullptr);
            EXPECT_NE(back->GetMID(), lostMID);
            EXPECT_FLOAT_EQ(mount.GetTimeDestroyed(), -1.0f);
            ExpectNear(back->GetPosition(), m_ship->GetPosition() + m_ship->GetOrientation() * Ogre::Vector3(10, 0, 0));
        }
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// A lost turret tells the gun array of the ship it stood on; a ship that
// carries no gun array is reported once and nothing else happens.
TEST_F(GunArrayWorld, ALostTurretIsReportedToItsShipsGunArrayOrAsAShipWithoutOne)
{
    MountedGunArray* guns = FitThreeMounts(30.0f);
    UpdateAt(m_ship, 90.0f);
    Ship* scout = world.EnterShip("scout", m_scene, Ogre::Vector3(-100.0f, 0.0f, 0.0f));
    ASSERT_FALSE(scout->HasComponent(ShipComponent_MountedGunArray));
    SpaceTurret* stray = SpaceTurretFactory::Get()->Instantiate("battleship turret");
    stray->SetMountedToShip(scout->GetMID());
    SceneSystem::Get()->EnterScene(stray, m_scene, Ogre::Vector3(-100.0f, 10.0f, 0.0f));
    const struct
    {
        SpaceTurret* turret;
        int asserts;
    } cases[] = {{TurretOn(guns, 2), 0}, {stray, 1}};
    world.SetGameTime(100.0f);
    for (const auto& c : cases)
    {
        ASSERT_NE(c.turret, nullptr);
        SCOPED_TRACE(c.turret->GetDebugName());
        const int before = world.Asserts();
        Destroy(c.turret);
        EXPECT_EQ(world.Asserts(), before + c.asserts);
    }
    EXPECT_EQ(guns->GetMountPoints()[2].GetSpaceTurret(), 0);
    EXPECT_FLOAT_EQ(guns->GetMountPoints()[2].GetTimeDestroyed(), 100.0f);
    EXPECT_NE(TurretOn(guns, 0), nullptr) << "the other mounts keep theirs";
    EXPECT_FALSE(scout->IsDestroyed());
}

TEST_F(GunArrayWorld, TheShipsExplosionAndAClearedSceneTakeTheTurretsAwayAndTheMountsAreArmedAgain)
{
    // No regeneration: only the mounts whose turrets were taken away (not
    // destroyed) are armed again.
    MountedGunArray* guns = FitThreeMounts(-1.0f);
    UpdateAt(m_ship, 100.0f);
    MID taken[3];
    for (size_t i = 0; i < 3; ++i)
        taken[i] = guns->GetMountPoints()[i].GetSpaceTurret();

    guns->OnSceneCleared();
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(guns->GetMountPoints()[i].GetSpaceTurret(), 0);
        EXPECT_FLOAT_EQ(guns->GetMountPoints()[i].GetTimeDestroyed(), -1.0f);
        Mobile* turret = UniverseSystem::Get()->GetMobile(taken[i]);
        ASSERT_NE(turret, nullptr);
        EXPECT_TRUE(turret->IsDeleteQueued());
    }
    m_scene->ProcessDeleteQueue(0.0f, true);
    for (MID mid : taken)
        EXPECT_EQ(UniverseSystem::Get()->GetMobile(mid), nullptr);
    UpdateAt(m_ship, 101.0f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(TurretOn(guns, i), nullptr) << "mount " << i;

    // The ship explodes: its turrets go with it and no loss is recorded.
    for (size_t i = 0; i < 3; ++i)
        taken[i] = guns->GetMountPoints()[i].GetSpaceTurret();
    m_ship->Explode();
    ASSERT_TRUE(m_ship->IsDestroyed());
    for (MID mid : taken)
    {
        Mobile* turret = UniverseSystem::Get()->GetMobile(mid);
        ASSERT_NE(turret, nullptr);
        EXPECT_TRUE(turret->IsDeleteQueued());
    }
    for (MID mid : taken)
        if (Mobile* turret = UniverseSystem::Get()->GetMobile(mid))
        {
            TakeFromScene(*m_scene, turret);
            turret->RemoveFromScene();
            delete turret;
        }
    for (const MountPoint& mount : guns->GetMountPoints())
    {
        EXPECT_EQ(mount.GetSpaceTurret(), 0);
        EXPECT_FLOAT_EQ(mount.GetTimeDestroyed(), -1.0f);
    }
}

TEST_F(GunArrayWorld, ASavedLossIsRebuiltOnItsScheduleAfterLoading)
{
    // The game's battleship: two mounts, turrets regenerate after 120 s.
    MountedGunArray* guns = m_ship->GetMountedGunArray();
    ASSERT_FLOAT_EQ(guns->GetRegenerationTime(), 120.0f);
    UpdateAt(m_ship, 90.0f);
    world.SetGameTime(100.0f);
    Destroy(TurretOn(guns, 0));
    world.SetGameTime(110.0f);
    Destroy(TurretOn(guns, 1));
    const std::string saved = xmlp::FormatDocument(m_ship->SaveXML("ship"));
    m_ship->RemoveFromScene();
    TakeFromScene(*m_scene, m_ship);
    delete m_ship;

    auto* loaded = new Ship();
    loaded->LoadXML(ParseElement(saved));
    SceneSystem::Get()->EnterScene(loaded, m_scene, Ogre::Vector3(0.0f, 0.0f, 0.0f));
    m_ship = loaded;
    guns = loaded->GetMountedGunArray();
    ASSERT_EQ(guns->GetMountPoints().size(), 2u);
    EXPECT_FLOAT_EQ(guns->GetMountPoints()[0].GetTimeDestroyed(), 100.0f);
    EXPECT_FLOAT_EQ(guns->GetMountPoints()[1].GetTimeDestroyed(), 110.0f);

    const struct
    {
        float time;
        bool first, second;
    } schedule[] = {{200.0f, false, false}, {220.0f, true, false}, {229.0f, true, false}, {230.0f, true, true}};
    for (const auto& s : schedule)
    {
        SCOPED_TRACE("at " + std::to_string(s.time));
        UpdateAt(loaded, s.time);
        EXPECT_EQ(TurretOn(guns, 0) != nullptr, s.first);
        EXPECT_EQ(TurretOn(guns, 1) != nullptr, s.second);
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// Every corner of a turret's foot (16 units square about its mount, across
// the turret's up direction) is a corner of a pad of the generated hull.
TEST_F(GunArrayWorld, TheArmedBattleshipStandsItsThreeTurretsOnThePadsOfItsHull)
{
    Ship* armed = world.EnterShip("armed battleship", m_scene, Ogre::Vector3(-500.0f, 0.0f, 0.0f));
    ASSERT_NE(armed, nullptr);
    MountedGunArray* guns = armed->GetMountedGunArray();
    ASSERT_EQ(guns->GetMountPoints().size(), 3u);
    UpdateAt(armed, 100.0f);

    const Ogre::MeshPtr hull = armed->GetEntity()->getMesh();
    EXPECT_EQ(hull->getName(), "ShipBattleshipArmed.mesh");
    std::vector<Ogre::Vector3> corners;
    for (const Ogre::SubMesh* sub : hull->getSubMeshes())
    {
        const Ogre::VertexData* data = sub->useSharedVertices ? hull->sharedVertexData : sub->vertexData;
        const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(position->getSource());
        auto* bytes = static_cast<unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
        for (size_t v = 0; v < data->vertexCount; ++v)
        {
            float* xyz = nullptr;
            position->baseVertexPointerToElement(bytes + (data->vertexStart + v) * buffer->getVertexSize(), &xyz);
            corners.emplace_back(xyz[0], xyz[1], xyz[2]);
        }
        buffer->unlock();
    }
    const Ogre::Vector3 expectedPlaces[] = {{0, 34, -150}, {0, -34, 100}, {44, 0, -60}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("mount " + std::to_string(i));
        const MountPoint& mount = guns->GetMountPoints()[i];
        SpaceTurret* turret = TurretOn(guns, i);
        ASSERT_NE(turret, nullptr);
        const Ogre::Vector3 local = armed->GetOrientation().Inverse() * (turret->GetPosition() - armed->GetPosition());
        ExpectNear(local, expectedPlaces[i]);
        const Ogre::Vector3 across = mount.GetOrientation() * Ogre::Vector3::UNIT_X * 8.0f;
        const Ogre::Vector3 along = mount.GetOrientation() * Ogre::Vector3::UNIT_Z * 8.0f;
        for (const Ogre::Vector3& corner :
             {local + across + along, local + across - along, local - across + along, local - across - along})
        {
            bool onPad = false;
            for (const Ogre::Vector3& vertex : corners)
                onPad = onPad || vertex.distance(corner) < 0.01f;
            EXPECT_TRUE(onPad) << "no pad corner at " << corner.x << " " << corner.y << " " << corner.z;
        }
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// The fight is judged by the mounting ship's pilot: a battleship without one
// counts its side as even and is reported at every fetch, as is a ship that
// carries no turrets at all.
TEST_F(GunArrayWorld, AForceRatioWithoutAPilotOrOnAWrongMountIsEvenAndReported)
{
    const struct
    {
        const char* ship;
        int reports;
    } cases[] = {{"battleship", 1}, {"scout", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ship);
        Ship* mounting = world.EnterShip(c.ship, m_scene, Ogre::Vector3(0.0f, 300.0f, 0.0f));
        SpaceTurret* turret = SpaceTurretFactory::Get()->Instantiate("cone turret");
        turret->SetMountedToShip(mounting->GetMID());
        turret->SetFaction(mounting->GetFaction());
        SceneSystem::Get()->EnterScene(turret, m_scene, Ogre::Vector3(0.0f, 320.0f, 0.0f));
        const int before = world.Asserts();
        // Three fetches, 4 to 5 s apart.
        for (float t : {100.0f, 105.1f, 110.2f})
        {
            world.SetGameTime(t);
            EXPECT_FLOAT_EQ(turret->GetAutoControl()->GetForceRatio(), 1.0f);
        }
        EXPECT_EQ(world.Asserts() - before, 3 * c.reports);
    }
}

// The battleship jumps to another star system and back: its turrets leave
// the system on show with it (none stays behind without its ship, hung on
// nothing), and it arms itself again where it next updates, at its new place.
TEST_F(GunArrayWorld, AShipThatChangesSceneTakesItsTurretsAlongAndIsArmedAgainWhereItUpdates)
{
    MountedGunArray* guns = FitThreeMounts(-1.0f);
    UpdateAt(m_ship, 100.0f);
    std::vector<MID> left;
    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(TurretOn(guns, i), nullptr);
        left.push_back(TurretOn(guns, i)->GetMID());
    }
    Stellar* far = world.MakeScene<Stellar>("Far", false);
    SceneSystem::Get()->EnterScene(m_ship, far, Ogre::Vector3::ZERO);
    m_scene->ProcessDeleteQueue(kMountedGunArrayDt, false);
    for (MID mid : left)
        EXPECT_EQ(UniverseSystem::Get()->GetMobile(mid), nullptr) << "MID " << mid << " stayed behind";
    for (const auto& entry : m_scene->GetMobiles())
        EXPECT_FALSE(entry.second->IsMobileType(MobileType_SpaceTurret)) << entry.second->GetName();
    for (const MountPoint& mount : guns->GetMountPoints())
    {
        EXPECT_EQ(mount.GetSpaceTurret(), 0);
        EXPECT_FLOAT_EQ(mount.GetTimeDestroyed(), -1.0f) << "taken along, not lost";
    }

    // Back in the system on show, somewhere else and turned about.
    const Ogre::Quaternion turned(Ogre::Degree(180.0f), Ogre::Vector3::UNIT_Y);
    SceneSystem::Get()->EnterScene(m_ship, m_scene, Ogre::Vector3(-400.0f, 20.0f, 0.0f), turned);
    UpdateAt(m_ship, 101.0f);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("mount " + std::to_string(i));
        SpaceTurret* turret = TurretOn(guns, i);
        ASSERT_NE(turret, nullptr);
        EXPECT_EQ(turret->GetScene(), m_scene);
        EXPECT_TRUE(turret->IsEntityInScene());
        ExpectNear(turret->GetPosition(),
                   m_ship->GetPosition() + turned * MountedGunArray::LocalPosition(guns->GetMountPoints()[i]));
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// The star system on show is cleared while an armed battleship stands in it:
// its scene manager and physics world are freed and the turrets wait in the
// delete queue. Then the array goes (taken off the ship, or with the ship)
// and the queue is worked: nothing of the cleared system is reached into
// again (valgrind on this test shows no invalid access) and no turret reports
// its end to an array that is gone.
TEST_F(GunArrayWorld, AfterTheSceneIsClearedTheArrayAndItsTurretsGoWithoutTouchingWhatWasFreed)
{
    for (bool withShip : {false, true})
    {
        SCOPED_TRACE(withShip ? "the ship deleted" : "the array taken off");
        Stellar* shown = m_scene;
        Ship* ship = world.EnterShip("battleship", shown, Ogre::Vector3(0.0f, 0.0f, -1000.0f));
        MountedGunArray* guns = ship->GetMountedGunArray();
        UpdateAt(ship, 100.0f);
        std::vector<MID> turrets;
        for (size_t i = 0; i < guns->GetMountPoints().size(); ++i)
        {
            ASSERT_NE(TurretOn(guns, i), nullptr);
            ASSERT_NE(TurretOn(guns, i)->GetSceneNode(), nullptr);
            turrets.push_back(TurretOn(guns, i)->GetMID());
        }
        ASSERT_EQ(turrets.size(), 2u);

        shown->Deactivate();
        SceneSystem::Get()->SetCurrentScene(nullptr);
        ASSERT_EQ(shown->GetSceneManager(), nullptr);
        for (MID mid : turrets)
        {
            Mobile* turret = UniverseSystem::Get()->GetMobile(mid);
            ASSERT_NE(turret, nullptr);
            EXPECT_TRUE(turret->IsDeleteQueued());
        }
        if (withShip)
        {
            TakeFromScene(*shown, ship);
            delete ship;
        }
        else
        {
            ASSERT_TRUE(ship->RemoveComponent(guns));
            delete guns;
        }
        shown->ProcessDeleteQueue(kMountedGunArrayDt, false);
        for (MID mid : turrets)
            EXPECT_EQ(UniverseSystem::Get()->GetMobile(mid), nullptr);
        EXPECT_EQ(world.Asserts(), 0);

        // The system is shown again.
        shown->SetSceneManager(Ogre::Root::getSingleton().createSceneManager());
        shown->SetPhysicsScene(PhysicsFactory::Get()->CreatePhysicsScene(0.0f));
        shown->SetActive(true);
        SceneSystem::Get()->SetCurrentScene(shown);
    }
}
