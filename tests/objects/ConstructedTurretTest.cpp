// The gun turret a player builds from a kit, on the game's own device and
// gun templates, its generated mesh and skeleton, real physics and shots.
#include <gtest/gtest.h>

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeletonInstance.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/ActivitySystem.h"
#include "ai/TacticData.h"
#include "ai/TacticType.h"
#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/HealthData.h"
#include "core/XML.h"
#include "missions/RankData.h"
#include "objects/ConstructedTurretCustomScript.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "physics/PhysicsSystem.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"

namespace
{
constexpr float kConstructedTurretDt = 1.0f / 30.0f;
const char* const kTurret = "ZidConstructedTurret";
// Plain stand-ins for the looks of the kit gun's shots and flash, which an
// engine without a window cannot load.
const char* const kShots = R"(<bullets>
  <bullet><name>rifle shot</name><head_material>BaseWhiteNoLighting</head_material></bullet>
</bullets>)";
const char* const kFlash = "material bullet/muzzle_flash_orange\n{\n technique\n {\n  pass\n  {\n  }\n }\n}\n";

// Degrees from a to b, into (-180, 180].
float Turn(float a, float b)
{
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}

// A Zid player on a planet with the game's devices, guns and shots; kit
// turrets are put down at the origin facing -z.
class KitTurret : public ::testing::Test
{
protected:
    KitTurret()
    {
        const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        // The game's templates come with the objects' particle effects.
        m_world.LoadGameTemplates();
        DeviceFactory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "device.xml", "devices"));
        m_media.Write("shots.xml", kShots);
        m_media.Write("flash.material", kFlash);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_media.Path(), "FileSystem", "KitTurret");
        groups.initialiseResourceGroup("KitTurret");
        BulletSystem::Get()->m_descriptionPath = m_media.Path() + "/shots.xml";
        BulletSystem::Get()->Init();
        m_player = m_world.AddPlayer(Faction_Zid, Ogre::Vector3(0.0f, 0.0f, 15.0f));
    }

    ~KitTurret() override
    {
        BulletSystem::Get()->DestroyAllBullets();
        ActivitySystem::Get()->SetAIDisabled(false);
        for (Device* turret : m_turrets)
        {
            turret->RemoveFromScene();
            TakeFromScene(m_world.GetScene(), turret);
            delete turret;
        }
    }

    // A turret put down now, as the kit does.
    Device* PlaceTurret()
    {
        Device* turret = DeviceFactory::Get()->Instantiate(kTurret);
        EXPECT_TRUE(turret);
        m_turrets.push_back(turret);
        turret->SetStoredPosition(Ogre::Vector3::ZERO);
        PutInScene(m_world.GetScene(), turret);
        EXPECT_TRUE(turret->AddToScene(&m_world.GetScene()));
        SceneSystem::PlaceMobile(turret, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        turret->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
        turret->OnSceneActivated(&m_world.GetScene());
        return turret;
    }
    static ConstructedTurretCustomScript* Script(Device* turret)
    {
        return dynamic_cast<ConstructedTurretCustomScript*>(turret->GetCustomScript());
    }
    static Ogre::Bone* Bone(Device* turret, const char* name)
    {
        return turret->GetEntity()->getSkeleton()->getBone(name);
    }
    // The turn of the yoke about the upright, in degrees.
    static float Yaw(Device* turret)
    {
        return Bone(turret, "Horizontal_Rot")->getOrientation().getYaw().valueDegrees();
    }
    // The tilt of the gun housing from its rest, in degrees (about its -y).
    static float Pitch(Device* turret)
    {
        Ogre::Bone* head = Bone(turret, "Vertical_Rot");
        const Ogre::Quaternion turn = head->getInitialOrientation().Inverse() * head->getOrientation();
        Ogre::Radian angle;
        Ogre::Vector3 axis;
        turn.ToAngleAxis(angle, axis);
        return axis.dotProduct(Ogre::Vector3::NEGATIVE_UNIT_Y) < 0.0f ? -angle.valueDegrees() : angle.valueDegrees();
    }
    // Whether the newest shot of the turret flies at the object.
    static bool NewestShotFliesAt(const Device* turret, const Mobile* target)
    {
        const std::vector<Bullet*> shots = ShotsOf(turret);
        if (shots.empty())
            return false;
        const Ogre::Vector3 to = (target->GetPosition() - shots.back()->m_startPosition).normalisedCopy();
        return shots.back()->m_velocity.normalisedCopy().dotProduct(to) > 0.95f;
    }
    void Run(Device* turret, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kConstructedTurretDt)
        {
            TimeSystem::Get()->AddGameTime(kConstructedTurretDt);
            turret->Update(kConstructedTurretDt);
        }
    }
    // The shots the turret has fired.
    static std::vector<Bullet*> ShotsOf(const Device* turret)
    {
        std::vector<Bullet*> shots;
        for (Bullet* bullet : BulletSystem::Get()->GetBullets())
            if (bullet->m_shooterMID == turret->GetMID())
                shots.push_back(bullet);
        return shots;
    }

    PersonHudWorld m_world;
    TempDir m_media;
    Person* m_player = nullptr;
    std::vector<Device*> m_turrets;
};
}

TEST_F(KitTurret, ItShootsTheNearestHostileInTheClearElseTheNextOne)
{
    Device* turret = PlaceTurret();
    ConstructedTurretCustomScript* script = Script(turret);
    ASSERT_TRUE(script);
    // The nearest pirate stands behind one of the player's own side; the
    // next is in the clear to the east.
    Person* nearest = m_world.Add(Faction_Pirate, Ogre::Vector3(0.0f, 0.0f, -30.0f));
    Person* friendInTheWay = m_world.Add(Faction_Zid, Ogre::Vector3(0.0f, 0.0f, -15.0f));
    Person* next = m_world.Add(Faction_Pirate, Ogre::Vector3(40.0f, 0.0f, 0.0f));

    Run(turret, 3.0f);
    EXPECT_NEAR(Turn(Yaw(turret), -90.0f), 0.0f, 5.0f) << "turned to the east";
    EXPECT_TRUE(NewestShotFliesAt(turret, next));

    // Once the way is clear, the next search takes the nearest.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(-20.0f, 0.0f, 20.0f), friendInTheWay);
    Run(turret, 2.5f);
    EXPECT_NEAR(Turn(Yaw(turret), 0.0f), 0.0f, 5.0f) << "turned back north";
    EXPECT_TRUE(NewestShotFliesAt(turret, nearest));
}

TEST_F(KitTurret, ItLeavesAloneWhoeverSummonsOrWatchesTheSummonedFight)
{
    Device* turret = PlaceTurret();
    ASSERT_TRUE(Script(turret));
    // The nearest pirate summons creatures to the north; the next stands in
    // the clear to the east.
    Person* summoner = m_world.Add(Faction_Pirate, Ogre::Vector3(0.0f, 0.0f, -20.0f));
    Person* next = m_world.Add(Faction_Pirate, Ogre::Vector3(40.0f, 0.0f, 0.0f));
    for (const TacticType busy : {TacticType_Summon, TacticType_WatchSummonFight})
    {
        SCOPED_TRACE(static_cast<int>(busy));
        summoner->GetTacticData()->SetCurrentTactic(busy);
        Run(turret, 2.5f);
        EXPECT_NEAR(Turn(Yaw(turret), -90.0f), 0.0f, 5.0f) << "turned to the east";
        EXPECT_TRUE(NewestShotFliesAt(turret, next));
    }
    // Done summoning, it is the nearest hostile again.
    summoner->GetTacticData()->ClearCurrentTactic();
    Run(turret, 2.5f);
    EXPECT_NEAR(Turn(Yaw(turret), 0.0f), 0.0f, 5.0f) << "turned north";
    EXPECT_TRUE(NewestShotFliesAt(turret, summoner));
}

TEST_F(KitTurret, WithTheAIOffItNeitherAimsNorShootsButStillGoesAfterThreeMinutes)
{
    Device* turret = PlaceTurret();
    ConstructedTurretCustomScript* script = Script(turret);
    ASSERT_TRUE(script);
    m_world.Add(Faction_Pirate, Ogre::Vector3(30.0f, 0.0f, 0.0f));
    ActivitySystem::Get()->SetAIDisabled(true);

    Run(turret, 3.0f);
    EXPECT_NEAR(Yaw(turret), 0.0f, 1e-4f);
    EXPECT_TRUE(ShotsOf(turret).empty());
    EXPECT_FALSE(turret->IsDeleteQueued());

    TimeSystem::Get()->AddGameTime(ConstructedTurretCustomScript::kLifeSeconds);
    turret->Update(kConstructedTurretDt);
    EXPECT_TRUE(turret->IsDeleteQueued());
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem("Deconstruct MID:" + std::to_string(turret->GetMID())));
}

TEST_F(KitTurret, DamageJoltsTheAimByOneAndAHalfTimesItUpToFifteenDegrees)
{
    Device* turret = PlaceTurret();
    ConstructedTurretCustomScript* script = Script(turret);
    ASSERT_TRUE(script);
    Run(turret, kConstructedTurretDt);
    const struct
    {
        float damage;
        float jolt;
    } cases[] = {{4.0f, 6.0f}, {20.0f, 15.0f}, {100.0f, 15.0f}, {-3.0f, 0.0f}};
    for (const auto& c : cases)
    {
        const float yaw = Yaw(turret);
        const float pitch = Pitch(turret);
        script->OnDamage(c.damage);
        EXPECT_NEAR(std::fabs(Turn(yaw, Yaw(turret))), c.jolt, 1e-2f) << c.damage;
        EXPECT_NEAR(std::fabs(Turn(pitch, Pitch(turret))), c.jolt, 1e-2f) << c.damage;
    }
}

TEST_F(KitTurret, ItsHealthGrowsWithThePlayersRank)
{
    const struct
    {
        int rank;
        float maximum;
    } cases[] = {{0, 150.0f}, {1, 172.0f}, {4, 240.0f}};
    for (const auto& c : cases)
    {
        m_player->GetRankData()->SetRank(c.rank);
        Device* turret = PlaceTurret();
        EXPECT_EQ(turret->GetHealthData()->m_maxHealth, c.maximum) << c.rank;
        EXPECT_EQ(turret->GetHealthData()->GetHealthFraction(), 1.0f) << c.rank;
    }
}
