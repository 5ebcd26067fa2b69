// The alien mother ship's star system on the game's ship, turret, device and
// person templates: the first visit builds the mother ship with its three
// arms and guns; it lies still until the player's ship comes near or hurts
// it, then charges, fires volleys from its guns at the player's ship, sends
// fighters (3 on easy, 4 otherwise, never while 30 are out) and rests (120 s
// on easy, 80 otherwise) before it charges again. It offers scans of its
// core, an arm and a gun; once its shield is down, the player's ship flying
// into the wormhole comes down on the aliens' home world.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "app/LoadSaveSystem.h"
#include "core/XML.h"
#include "input/InputSystem.h"
#include "render/CameraSystem.h"
#include "render/CameraShake.h"
#include "support/ObjectWorld.h"
#include "items/ItemFactory.h"
#include "objects/DeviceFactory.h"
#include "objects/MountedGunArray.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/SpaceTurret.h"
#include "objects/SpaceTurretFactory.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageType.h"
#include "physics/Trigger.h"
#include "story/AlienStellarSceneScript.h"
#include "story/IntroSystem.h"
#include "support/ShipWorld.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/TriggerDesc.h"

namespace
{
// A quarter of a second is exact in binary, so adding it up from 100 gathers no rounding error. A
// stage change is seen only at a frame's end, which is why the time checks below allow one or two
// of these steps.
constexpr float kStagesDt = 0.25f;
// The far point is 30000 from the mother ship along z and the near one 15000, so they lie on
// either side of the 20000 at which it wakes.
const Ogre::Vector3 kStagesMotherAt(0.0f, -4000.0f, -35000.0f);
const Ogre::Vector3 kStagesFarAway(0.0f, -4000.0f, -35000.0f + 30000.0f);
const Ogre::Vector3 kStagesNear(0.0f, -4000.0f, -35000.0f + 15000.0f);
// Must match landing_position in the universe XML of the constructor.
const Ogre::Vector3 kStagesLandingAt(440.0f, 60.0f, 1760.0f);

// Fixture that drives the star system's script by hand. Enter() activates the scene, which lets
// the script build the mother ship; PlacePlayer() gives it someone to attack; Run() and RunUntil()
// then step the clock, the guns and the script. The remaining helpers read back what came of it:
// objects by template, hull materials and the guns with shots in flight.
class AlienStellarStages : public ::testing::Test
{
protected:
    // Loads the universe and the real template sheets but enters no scene, so each test makes the
    // first visit itself. Templates must be in place before that visit, since it builds the ship
    // and its arms from them.
    AlienStellarStages()
    {
        // The landing orientation is written w x y z: cos 45° = sin 45° = 0.7071068 gives a
        // quarter turn about the vertical axis, which the wormhole test checks as 90 degrees.
        world.LoadUniverse("<universe>"
                           "<stellar><name>Velmora</name><galaxy>Virgo</galaxy></stellar>"
                           "<stellar><name>Hive</name><galaxy>Virgo</galaxy><scene_script>AlienStellar</scene_script>"
                           "</stellar>"
                           "<landscape><name>Alien Homeworld</name><entrance_position>1 1 1</entrance_position>"
                           "<landing_position>440 60 1760</landing_position>"
                           "<landing_orientation>0.7071068 0 0.7071068 0</landing_orientation>"
                           "<resource_planet>false</resource_planet></landscape>"
                           "</universe>");
        shiptest::LoadGameShips();
        const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        ItemFactory::Get()->LoadXML(XML::OpenDocument(sheets + "item.xml", "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(sheets + "person.xml", "people"));
        DeviceFactory::Get()->LoadXML(XML::OpenDocument(sheets + "device.xml", "devices"));
        SpaceTurretFactory::Get()->LoadXML(XML::OpenDocument(sheets + "spaceturret.xml", "spaceturrets"));
        UsageDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "usage.xml", "usage"));
        // The game's shots, drawn plain.
        BulletSystem::Get()->m_descriptionPath = sheets + "bullet.xml";
        BulletSystem::Get()->Init();
        for (const char* material :
             {"Bullet/BoltHead", "Bullet/BoltTrail", "bullet/muzzle_flash_ship", "AlienStationCenter",
              "AlienStationCenterGlowPulse", "AlienStationArm", "AlienStationArmGlowPulse"})
            if (!Ogre::MaterialManager::getSingleton().resourceExists(material, Ogre::RGN_DEFAULT))
                Ogre::MaterialManager::getSingleton()
                    .create(material, Ogre::RGN_DEFAULT)
                    ->createTechnique()
                    ->createPass();
        // Starting well above zero keeps every time stamp positive, so RunUntil() can use -1 for
        // failure. It also puts the wormhole time of 50 that the save test loads into the past.
        world.SetGameTime(100.0f);
        hive = UniverseSystem::Get()->GetStellar("Hive", false);
        // Null if the scene carries no script or one of another type, so the tests that use it
        // assert it first.
        script = dynamic_cast<AlienStellarSceneScript*>(hive->GetSceneScript());
    }
    // The systems are singletons and outlast the fixture, so shots, difficulty and player ids are
    // put back for the next test. This body runs before the world member is destroyed.
    ~AlienStellarStages() override
    {
        BulletSystem::Get()->DestroyAllBullets();
        CombatSystem::Get()->SetSpaceDifficulty(CombatSystem::DifficultyMedium);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }

    // The player's ship (and his person aboard) in the star system.
    Ship* PlacePlayer(const Ogre::Vector3& at)
    {
        Ship* ship = ShipFactory::Get()->Instantiate("scout");
        EXPECT_TRUE(ship);
        // The ship enters the system first and the pilot then boards it, so he comes aboard a ship
        // that already has a scene.
        SceneSystem::Get()->EnterScene(ship, hive, at);
        Person* pilot = PersonFactory::Get()->Instantiate("marine");
        SceneSystem::Get()->EnterMobile(ship, pilot);
        // The person's id goes first, the ship's second. The scan test later finds the person
        // again through GetPlayerMID().
        IntroSystem::Get()->SetPlayerMIDs(pilot->GetMID(), ship->GetMID());
        return ship;
    }
    // Moves the active scene as a visit does: the old one is left before the new one starts. The
    // check matters for tests that loop, because they deactivate the scene themselves at the end
    // of a round.
    static void Enter(Scene* place)
    {
        SceneSystem* scenes = SceneSystem::Get();
        if (scenes->HasCurrentScene())
            scenes->DeactivateCurrentScene();
        scenes->ActivateScene(place);
    }
    // Looks the ship up by id on each call instead of keeping a pointer, because the looping tests
    // delete all mobiles between rounds and a kept pointer would dangle.
    Mobile* Mother() const { return UniverseSystem::Get()->GetMobile(script->GetMotherShip()); }
    static float Now() { return TimeSystem::Get()->GetGameTime(); }

    // The objects of the star system made from the template.
    std::vector<Mobile*> OfTemplate(const std::string& templateName) const
    {
        // Null entries and objects already marked destroyed are left out, so the counts in the
        // tests are of live objects.
        std::vector<Mobile*> found;
        for (const auto& [mid, mobile] : hive->GetMobiles())
            if (mobile && mobile->GetTemplateName() == templateName && !mobile->IsDestroyed())
                found.push_back(mobile);
        return found;
    }
    // Game frames: the clock runs, the mother ship grows its guns and the
    // script takes its turn; each frame's stage is passed on.
    void Run(float seconds, const std::function<void(float)>& eachFrame = {})
    {
        // The small slack keeps rounding from adding a frame: 0.25 s gives one frame and 5 s gives
        // twenty. A length that is no multiple of the step is rounded up, so 0.3 s runs two.
        for (float t = 0.0f; t < seconds - 1e-3f; t += kStagesDt)
        {
            // The clock moves first so that guns and script both see the new time. The callback
            // comes last and so sees what the script did in this very frame.
            TimeSystem::Get()->AddGameTime(kStagesDt);
            // The guns are updated here because no scene update runs in these tests; without this
            // call the hull would stay bare. BulletSystem is not updated by this loop, so it does
            // not move the shots along.
            if (Mobile* mother = Mother(); mother && mother->IsMobileType(MobileType_Ship))
                if (MountedGunArray* guns = mother->AsShip()->GetMountedGunArray())
                    guns->Update(kStagesDt);
            script->Update(kStagesDt);
            if (eachFrame)
                eachFrame(Now());
        }
    }
    // Runs until the stage comes (or the seconds are up); when it came.
    float RunUntil(AlienStellarSceneScript::AttackStage stage, float seconds)
    {
        // The stage is tested before the first frame, so a stage already reached returns the
        // present time at once. Otherwise the answer is exact to one frame, and -1 means the time
        // ran out.
        const float until = Now() + seconds;
        while (script->GetAttackStage() != stage && Now() < until)
            Run(kStagesDt);
        return script->GetAttackStage() == stage ? Now() : -1.0f;
    }
    // The materials the mother ship's and its arms' entities wear.
    std::vector<std::string> Looks() const
    {
        // The order is mother ship, arm 0, arm 2, and the expected lists in the cycle test follow
        // it. Only the first sub-entity is read; a missing hull or entity yields a text that fails
        // the comparison instead of a crash.
        std::vector<std::string> looks;
        for (Mobile* hull : {Mother(), UniverseSystem::Get()->GetMobile(script->GetMotherShipArm(0)),
                             UniverseSystem::Get()->GetMobile(script->GetMotherShipArm(2))})
            looks.push_back(hull && hull->GetEntity() ? hull->GetEntity()->getSubEntity(0)->getMaterialName()
                                                      : std::string("no entity"));
        return looks;
    }
    // The shots in flight from the mother ship's guns at the target.
    static std::set<MID> ShootersAt(MID target)
    {
        // A set, so a gun with several shots in the air counts once. Shots by anything but a
        // turret, or whose shooter can no longer be found, are passed over.
        std::set<MID> shooters;
        for (const Bullet* bullet : BulletSystem::Get()->GetBullets())
        {
            const Mobile* shooter = UniverseSystem::Get()->GetMobile(bullet->m_shooterMID);
            if (bullet->m_targetMID == target && shooter && shooter->IsMobileType(MobileType_SpaceTurret))
                shooters.insert(bullet->m_shooterMID);
        }
        return shooters;
    }

    // Built before the constructor's body runs, which needs it, and destroyed only after the
    // destructor's body is done.
    scenetest::SceneWorld world{true, true};
    // Neither this nor the script is owned by the fixture; both are fetched once in the
    // constructor.
    Stellar* hive = nullptr;
    AlienStellarSceneScript* script = nullptr;
};
}

TEST_F(AlienStellarStages, TheFirstVisitBuildsTheMotherShipWithThreeArmsAndLaterVisitsBuildNothing)
{
    ASSERT_TRUE(script);
    Enter(hive);
    Mobile* mother = Mother();
    ASSERT_TRUE(mother);
    EXPECT_EQ(mother->GetTemplateName(), AlienStellarSceneScript::kMotherShipTemplate);
    EXPECT_EQ(mother->GetName(), "Alien Mothership");
    EXPECT_EQ(mother->GetScene(), hive);
    EXPECT_LT(mother->GetPosition().distance(kStagesMotherAt), 0.01f);

    // Three arms about its vertical axis, a third of a turn apart, half
    // their offset out from its centre.
    const Ogre::Vector3 offset(6432.175f, 706.3f, 1452.9075f);
    const std::vector<Mobile*> arms = OfTemplate(AlienStellarSceneScript::kArmTemplate);
    ASSERT_EQ(arms.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // Gives 0, 120 and 240 degrees, and serves both to place the arm and as its expected
        // orientation.
        const Ogre::Quaternion turn(Ogre::Degree(120.0f * static_cast<float>(i)), Ogre::Vector3::UNIT_Y);
        const Mobile* arm = UniverseSystem::Get()->GetMobile(script->GetMotherShipArm(i));
        ASSERT_TRUE(arm);
        EXPECT_EQ(arm->GetScene(), hive);
        // For arm 0 the turn is nothing, so it belongs at half the offset, about (3216, 353, 726)
        // from the centre, which is (3216, -3647, -34274) in the system.
        EXPECT_LT(arm->GetPosition().distance(kStagesMotherAt + turn * (offset * 0.5f)), 0.5f);
        // A quaternion and its negative are the same rotation, hence the absolute value. The limit
        // of 0.9999 lets the arm be off by about 1.6 degrees.
        EXPECT_GT(std::abs(arm->GetOrientation().Dot(turn)), 0.9999f);
    }
    EXPECT_EQ(script->GetAttackStage(), AlienStellarSceneScript::Stage_InitialDelay);
    EXPECT_FALSE(script->AreMotherShipArmsDestroyed());

    // Its guns grow on its hull.
    Run(kStagesDt);
    const std::vector<Mobile*> guns = OfTemplate(AlienStellarSceneScript::kScannedTurretTemplate);
    ASSERT_FALSE(guns.empty());
    for (const Mobile* gun : guns)
        EXPECT_EQ(gun->AsSpaceTurret()->GetMountedToShip(), mother->GetMID());

    // Away and back: nothing new (the guns leave with the player and grow
    // again).
    const auto hulls = [this] {
        // Turrets are left out because their number changes as the player leaves and returns,
        // which would hide whether a hull was built twice.
        size_t count = 0;
        for (const auto& [mid, mobile] : hive->GetMobiles())
            count += mobile && !mobile->IsMobileType(MobileType_SpaceTurret) ? 1 : 0;
        return count;
    };
    const size_t objects = hulls();
    // The mother ship and three arms; no player has been placed in this test.
    EXPECT_EQ(objects, 4u);
    Enter(UniverseSystem::Get()->GetStellar("Velmora", false));
    Enter(hive);
    // Comparing pointers shows that the same object is still there, not one built anew under the
    // same template.
    EXPECT_EQ(Mother(), mother);
    EXPECT_EQ(hulls(), objects);
    EXPECT_EQ(OfTemplate(AlienStellarSceneScript::kArmTemplate).size(), 3u);
    EXPECT_EQ(OfTemplate(AlienStellarSceneScript::kMotherShipTemplate).size(), 1u);
}

TEST_F(AlienStellarStages, TheMotherShipWakesOnlyWhenThePlayerComesNearOrHurtsIt)
{
    ASSERT_TRUE(script);
    // The last two rows keep the player at 30000, outside the waking distance, so that only the
    // damage can account for the stage change.
    const struct
    {
        const char* what;
        Ogre::Vector3 playerAt;
        bool hurtShip;
        bool hurtArm;
        bool wakes;
    } cases[] = {
        {"far and unhurt", kStagesFarAway, false, false, false},
        {"within 20000", kStagesNear, false, false, true},
        {"the ship hurt from afar", kStagesFarAway, true, false, true},
        {"an arm hurt from afar", kStagesFarAway, false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Enter(hive);
        PlacePlayer(c.playerAt);
        ASSERT_EQ(script->GetAttackStage(), AlienStellarSceneScript::Stage_InitialDelay);
        // Deals a twentieth of the target's full health, so it is wounded rather than destroyed,
        // with no shooter named.
        const auto hurt = [](Mobile* target) {
            HealthData* health = target->GetHealthData();
            DamageSystem::Get()->ApplyDamage(target, health->GetMaxHealth() * 0.05f, DamageType_Energy, 0, 0,
                                             Faction_Ostravine, false, target->GetPosition(), Ogre::ColourValue::White,
                                             nullptr);
        };
        if (c.hurtShip)
            hurt(Mother());
        if (c.hurtArm)
            hurt(UniverseSystem::Get()->GetMobile(script->GetMotherShipArm(1)));
        // Five seconds are time enough to wake but well inside the 13 s of charging, so a woken
        // ship must still be in ActivateFire.
        Run(5.0f);
        EXPECT_EQ(script->GetAttackStage(),
                  c.wakes ? AlienStellarSceneScript::Stage_ActivateFire : AlienStellarSceneScript::Stage_InitialDelay);
        // The scene is left, its objects deleted and the script reset, in that order, so the next
        // Enter() counts as a first visit and builds a new ship in its initial stage.
        SceneSystem::Get()->DeactivateCurrentScene();
        LoadSaveSystem::Get()->DeleteAllMobiles();
        script->Reset();
    }
}

TEST_F(AlienStellarStages, EachCycleChargesFiresAtThePlayerLaunchesFightersAndRestsByTheDifficulty)
{
    ASSERT_TRUE(script);
    // The last column is the rest in seconds. Medium and hard share their numbers: only easy
    // differs.
    const struct
    {
        const char* what;
        int difficulty;
        int fighters;
        float rest;
    } cases[] = {
        {"easy", CombatSystem::DifficultyEasy, 3, 120.0f},
        {"medium", CombatSystem::DifficultyMedium, 4, 80.0f},
        {"hard", CombatSystem::DifficultyHard, 4, 80.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CombatSystem::Get()->SetSpaceDifficulty(c.difficulty);
        Enter(hive);
        Ship* player = PlacePlayer(kStagesNear);
        // The player is placed within waking distance from the start, so one second is ample.
        const float woke = RunUntil(AlienStellarSceneScript::Stage_ActivateFire, 1.0f);
        ASSERT_GT(woke, 0.0f);
        // Charging, the hulls glow.
        const std::vector<std::string> glowing = {"AlienStationCenterGlowPulse", "AlienStationArmGlowPulse",
                                                  "AlienStationArmGlowPulse"};
        EXPECT_EQ(Looks(), glowing);

        // 13 s of charging shake the view and fire nothing; then the guns
        // fire at the player's ship, every one of them.
        float firstShot = -1.0f;
        // The two seconds beyond the charge give every gun time to fire. Only the first frame with
        // a shot at the player is noted, and later ones leave the time alone.
        Run(AlienStellarSceneScript::kChargeSeconds + 2.0f, [&](float now) {
            if (firstShot < 0.0f && !ShootersAt(player->GetMID()).empty())
                firstShot = now;
        });
        // If the ship woke at 100.25, the first shot is due at 113.25, give or take a frame.
        EXPECT_NEAR(firstShot - woke, AlienStellarSceneScript::kChargeSeconds, kStagesDt + 1e-3f);
        EXPECT_TRUE(CameraSystem::Get()->GetShake().IsShaking());
        const std::vector<Mobile*> guns = OfTemplate(AlienStellarSceneScript::kScannedTurretTemplate);
        ASSERT_FALSE(guns.empty());
        std::set<MID> all;
        for (const Mobile* gun : guns)
            all.insert(gun->GetMID());
        // Equality works both ways: no gun on the hull may have held its fire, and no other turret
        // may have joined in.
        EXPECT_EQ(ShootersAt(player->GetMID()), all);

        // After 35 s the fighters come, 3 s apart, each by a jump above the
        // mother ship, flown by an alien pilot with half its health.
        const float launching = RunUntil(AlienStellarSceneScript::Stage_SpawnFighters, 30.0f);
        EXPECT_NEAR(launching - woke, AlienStellarSceneScript::kFireStageSeconds, 0.5f + 1e-3f);
        const std::vector<std::string> dark = {"AlienStationCenter", "AlienStationArm", "AlienStationArm"};
        EXPECT_EQ(Looks(), dark) << "the glow goes out with the launch";
        std::vector<float> arrivals;
        size_t count = 0;
        // Runs at once and yields the time the launch stage ended. It goes frame by frame and
        // notes the clock whenever the fighter count grows. Two fighters in one frame would leave
        // a single entry, so the check on the number of arrivals also catches a launch that comes
        // bunched together.
        const float resting = [&] {
            const float until = Now() + 30.0f;
            while (script->GetAttackStage() == AlienStellarSceneScript::Stage_SpawnFighters && Now() < until)
            {
                Run(kStagesDt);
                if (OfTemplate(AlienStellarSceneScript::kFighterTemplate).size() > count)
                    arrivals.push_back(Now());
                count = OfTemplate(AlienStellarSceneScript::kFighterTemplate).size();
            }
            return Now();
        }();
        EXPECT_EQ(script->GetAttackStage(), AlienStellarSceneScript::Stage_Idle);
        ASSERT_EQ(static_cast<int>(arrivals.size()), c.fighters);
        for (size_t i = 1; i < arrivals.size(); ++i)
            EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 3.0f, kStagesDt + 1e-3f) << i;
        const Ship* model = ShipFactory::Get()->FindTemplate(AlienStellarSceneScript::kFighterTemplate);
        ASSERT_TRUE(model);
        for (Mobile* fighter : OfTemplate(AlienStellarSceneScript::kFighterTemplate))
        {
            // Measured from a point 2000 above the mother ship. Taking the largest of the three
            // axes makes the allowed space a cube reaching 250 each way, not a sphere.
            const Ogre::Vector3 above = fighter->GetPosition() - (kStagesMotherAt + Ogre::Vector3(0.0f, 2000.0f, 0.0f));
            EXPECT_LE(std::max({std::abs(above.x), std::abs(above.y), std::abs(above.z)}), 250.0f);
            // The halving is done in whole numbers, so the fraction is dropped: a template health
            // of 125 would give 62, not 62.5.
            EXPECT_FLOAT_EQ(fighter->GetHealthData()->GetMaxHealth(),
                            static_cast<float>(static_cast<int>(model->GetHealthData()->GetMaxHealth()) / 2));
            Person* pilot = FlightSystem::Get()->GetPilotOfShip(fighter->AsShip(), true);
            ASSERT_TRUE(pilot);
            EXPECT_EQ(pilot->GetTemplateName(), "alien pilot");
            EXPECT_EQ(pilot->GetActivityData()->GetActivityType(), ActivityData::Activity_IdleShip);
            const PilotData* flight = pilot->GetPilotData();
            ASSERT_TRUE(flight);
            EXPECT_TRUE(flight->HasTrait(PilotTrait_NoRetreat));
            EXPECT_TRUE(flight->HasTrait(PilotTrait_SpeedyGonzales));
            EXPECT_TRUE(flight->IsDesperateOverride());
            // The first missile is held back 40 to 80 s from a fighter's arrival. Which fighter
            // came when is not tracked here, so the lower bound counts from the start of the
            // launch stage and the upper from its end.
            EXPECT_GE(flight->GetTimeNextMissile(), launching + 40.0f);
            EXPECT_LE(flight->GetTimeNextMissile(), resting + 80.0f);
        }

        // The rest, then the next charge.
        const float charged = RunUntil(AlienStellarSceneScript::Stage_ActivateFire, c.rest + 5.0f);
        // Both ends of the rest are read at frame ends, so two frames of error are allowed.
        EXPECT_NEAR(charged - resting, c.rest, 2.0f * kStagesDt + 1e-3f);

        SceneSystem::Get()->DeactivateCurrentScene();
        // Leftover shots must go too, or ShootersAt() could find them in the next round before its
        // guns have fired.
        BulletSystem::Get()->DestroyAllBullets();
        LoadSaveSystem::Get()->DeleteAllMobiles();
        script->Reset();
    }
}

TEST_F(AlienStellarStages, NoFighterComesWhileThirtyAreOutAndTheCycleRestsAtOnce)
{
    ASSERT_TRUE(script);
    Enter(hive);
    Ship* player = PlacePlayer(kStagesNear);
    // Placed by hand in a row 100 apart, from x = 0 to 2900, so that the limit is reached before
    // the first cycle gets to its launch.
    for (int i = 0; i < 30; ++i)
        SceneSystem::Get()->EnterScene(ShipFactory::Get()->Instantiate(AlienStellarSceneScript::kFighterTemplate), hive,
                                       Ogre::Vector3(100.0f * static_cast<float>(i), 0.0f, 0.0f));
    ASSERT_GT(RunUntil(AlienStellarSceneScript::Stage_SpawnFighters, 40.0f), 0.0f);
    // One frame must do: with no fighter to send, the stage gives way to the rest without the 3 s
    // waits between launches.
    Run(kStagesDt);
    EXPECT_EQ(script->GetAttackStage(), AlienStellarSceneScript::Stage_Idle);
    EXPECT_EQ(OfTemplate(AlienStellarSceneScript::kFighterTemplate).size(), 30u);
    EXPECT_TRUE(player);
}

TEST_F(AlienStellarStages, ItsScansComeOneAtATimeCoreArmThenGun)
{
    ASSERT_TRUE(script);
    Enter(hive);
    // At 30000 the mother ship stays asleep, which shows that the scans do not wait for the attack
    // to begin.
    PlacePlayer(kStagesFarAway);
    Person* person = UniverseSystem::Get()->GetPerson(IntroSystem::Get()->GetPlayerMID());
    ASSERT_TRUE(person);
    UsageData* usages = person->GetUsageData();
    ASSERT_TRUE(usages);
    // Lists the targets of the scans now offered to the player, leaving other kinds of usage out.
    // It reads the live list on every call.
    const auto offered = [usages] {
        std::vector<MID> targets;
        for (const auto& entry : usages->GetEntries())
            if (entry.GetType() == UsageType_Scan)
                targets.push_back(entry.GetTarget());
        return targets;
    };
    Run(5.0f);
    EXPECT_TRUE(offered().empty()) << "nothing in the first 6 s";
    // Brings the time since entry to 7 s, just past the 6 s of silence.
    Run(2.0f);
    ASSERT_EQ(offered(), std::vector<MID>{script->GetMotherShip()});
    Run(5.0f);
    EXPECT_EQ(offered().size(), 1u) << "one scan at a time";

    // Taking the entry away stands for the player having done the scan; the next one must then
    // appear in the following frame.
    usages->RemoveUsage(UsageType_Scan, script->GetMotherShip());
    Run(kStagesDt);
    ASSERT_EQ(offered(), std::vector<MID>{script->GetMotherShipArm(0)});
    usages->RemoveUsage(UsageType_Scan, script->GetMotherShipArm(0));
    Run(kStagesDt);
    const std::vector<Mobile*> guns = OfTemplate(AlienStellarSceneScript::kScannedTurretTemplate);
    ASSERT_FALSE(guns.empty());
    ASSERT_EQ(offered().size(), 1u);
    // Which of the guns is picked does not matter, so only its template is checked.
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(offered()[0])->GetTemplateName(),
              AlienStellarSceneScript::kScannedTurretTemplate);
    usages->RemoveUsage(UsageType_Scan, 0);
    Run(10.0f);
    EXPECT_TRUE(offered().empty()) << "each once";
}

TEST_F(AlienStellarStages, ThePlayersShipInTheOpenedWormholeComesDownOnTheHomeWorld)
{
    ASSERT_TRUE(script);
    Enter(hive);
    Ship* player = PlacePlayer(kStagesNear);
    Ship* other = ShipFactory::Get()->Instantiate("scout");
    SceneSystem::Get()->EnterScene(other, hive, kStagesNear + Ogre::Vector3(100.0f, 0.0f, 0.0f));
    // Reports the arms as lost straight to the script instead of shooting them down, so the test
    // does not depend on damage or on the arms' health.
    for (int i = 0; i < 3; ++i)
        script->OnMotherShipArmDestroyed(script->GetMotherShipArm(i));
    ASSERT_TRUE(script->AreMotherShipArmsDestroyed());
    Trigger* wormhole = nullptr;
    // The trigger is recognised by its function among all those in the system.
    for (const auto& entry : hive->GetTriggers())
        if (entry.second->GetFunction() == TriggerFunction_AlienMotherShipWormhole)
            wormhole = entry.second;
    ASSERT_TRUE(wormhole);

    // Another ship passes; the player's goes down.
    script->OnTriggerEnter(other, wormhole);
    EXPECT_EQ(other->GetScene(), hive);
    // The entry is reported by hand as well, so it makes no difference that both ships are still
    // some 15000 from the mother ship.
    script->OnTriggerEnter(player, wormhole);
    const Landscape* home = UniverseSystem::Get()->GetLandscape("Alien Homeworld", false);
    ASSERT_TRUE(home);
    EXPECT_EQ(player->GetScene(), home);
    EXPECT_LT(player->GetPosition().distance(kStagesLandingAt), 0.01f);
    EXPECT_GT(std::abs(player->GetOrientation().Dot(Ogre::Quaternion(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y))),
              0.9999f);
}

TEST_F(AlienStellarStages, EvenGunsLeadThePlayersShipByItsCourseOddOnesAndOtherTargetsByAStraightLine)
{
    Enter(hive);
    Ship* player = PlacePlayer(kStagesNear);
    // The ship must be the controlled one for the flight system to record its course.
    InputSystem::Get()->SetControlledMID(player->GetMID());
    Ship* other = ShipFactory::Get()->Instantiate("scout");
    SceneSystem::Get()->EnterScene(other, hive, kStagesNear + Ogre::Vector3(300.0f, 0.0f, 0.0f));
    // The player's ship has flown a bend: its recorded course and its
    // heading part ways.
    for (int i = 0; i < 8; ++i)
    {
        TimeSystem::Get()->AddGameTime(0.1f);
        // The steps grow with the square of i, from 10 units at first to 130 at the last, all
        // along x, while the ship's orientation is left as it was.
        player->SetPosition(kStagesNear + Ogre::Vector3(10.0f * static_cast<float>(i * i), 0.0f, 0.0f));
        // Called after every move so that each position enters the recorded course; a single call
        // at the end would miss the bend.
        FlightSystem::Get()->Update();
    }
    // Both ships get the speed of 50 that the straight-line guess below uses.
    for (Ship* ship : {player, other})
        ship->Body().SetVelocity(50.0f);

    SpaceTurret* even = nullptr;
    SpaceTurret* odd = nullptr;
    // Ids are handed out on creation, so turrets are made until both an even and an odd one have
    // turned up. All stand at the mother ship's place, which gives them the same distance to a
    // target.
    while (!even || !odd)
    {
        SpaceTurret* turret = SpaceTurretFactory::Get()->Instantiate(AlienStellarSceneScript::kScannedTurretTemplate);
        ASSERT_TRUE(turret);
        SceneSystem::Get()->EnterScene(turret, hive, kStagesMotherAt);
        (turret->GetMID() % 2 == 0 ? even : odd) = turret;
    }
    // Read from one turret for both, as they share a template.
    const float speed = even->GetWeaponStats().m_speed;
    for (SpaceTurret* turret : {even, odd})
        for (const Ship* target : {player, other})
        {
            SCOPED_TRACE(std::string(turret == even ? "even" : "odd") + (target == player ? ", player" : ", other"));
            // The flight time is taken to where the target is now and not refined. With a shot
            // speed of 3000, a target 15000 away gives 5 s, and the straight guess lies 250 ahead
            // of it.
            const float t = turret->GetPosition().distance(target->GetPosition()) / speed;
            const Ogre::Vector3 straight =
                target->GetPosition() + target->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z * 50.0f * t;
            // The recorded course counts only when both conditions hold; the other three pairings
            // expect the straight line.
            const Ogre::Vector3 expected =
                turret == even && target == player ? FlightSystem::Get()->PredictPlayerShipPosition(t) : straight;
            EXPECT_LT(turret->LeadPoint(*target, 0.0f).distance(expected), 0.01f);
        }
    // Guards the test itself: were the two guesses alike, the checks above would pass whichever
    // one a gun used.
    EXPECT_GT(FlightSystem::Get()->PredictPlayerShipPosition(1.0f).distance(
                  player->GetPosition() + player->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z * 50.0f),
              1.0f)
        << "the two guesses differ";
    // The fixture's destructor does not clear this id, so it is done here.
    InputSystem::Get()->SetControlledMID(0);
}

TEST_F(AlienStellarStages, TheStateIsSavedByItsKeysAndALoadedOpenWormholeShowsLitUnderADarkShield)
{
    ASSERT_TRUE(script);
    Enter(hive);
    PlacePlayer(kStagesNear);
    ASSERT_GT(RunUntil(AlienStellarSceneScript::Stage_ActivateFire, 1.0f), 0.0f);
    const XmlElement saved = script->SaveState("scene_script");
    // The stage is stored by name, not by number.
    EXPECT_EQ(ChildText(saved, "m_eAttackStage"), "ActivateFire");
    float began = -1.0f;
    XML::ReadFloat(saved, "m_tmAttackStageBegan", began, true);
    // Holds because RunUntil() stops in the very frame in which the stage began.
    EXPECT_FLOAT_EQ(began, Now());
    EXPECT_EQ(saved.CountChildren("m_vecArmMID"), 3);
    // A scan not yet offered and a wormhole not yet exposed are left out of the save altogether,
    // not written as zero.
    EXPECT_EQ(saved.CountChildren("m_bDisplayedMotherShipCoreScan"), 0) << "not offered yet";
    EXPECT_EQ(saved.CountChildren("m_tmAlienMotherShipWormholeExposed"), 0);

    // Loaded into a fresh script: the same state, saved the same.
    const auto keys = [](const XmlElement& e) {
        std::vector<std::string> all;
        for (XmlElement child : e.Children())
        {
            std::string text;
            child.GetText(text);
            all.push_back(child.GetName() + "=" + text);
        }
        return all;
    };
    // A second script on the same system, used only to load and save; Run() still drives the
    // system's own one.
    AlienStellarSceneScript copy(hive);
    copy.LoadState(saved);
    EXPECT_EQ(copy.GetAttackStage(), AlienStellarSceneScript::Stage_ActivateFire);
    EXPECT_EQ(copy.GetMotherShip(), script->GetMotherShip());
    EXPECT_EQ(keys(copy.SaveState("scene_script")), keys(saved));

    // The shield and the wormhole as the saved time says.
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // The fixture does not make these two. They must exist before the load below, whose effect is
    // read from their passes.
    for (const char* name : {"AlienStationShield", "AlienStationWormhole"})
        if (!materials.resourceExists(name, Ogre::RGN_DEFAULT))
            materials.create(name, Ogre::RGN_DEFAULT)->createTechnique()->createPass();
    // Reads only the red part of the first pass's self-illumination as the measure of how lit the
    // material is.
    const auto glow = [&materials](const char* name) {
        return materials.getByName(name, Ogre::RGN_DEFAULT)->getTechnique(0)->getPass(0)->getSelfIllumination().r;
    };
    // Holds nothing but the exposure time. At 50 it lies some 50 s back on a clock that started at
    // 100, so the change from shield to wormhole must show as finished.
    XmlElement exposed = XmlElement::Create("scene_script");
    XML::WriteFloat(exposed, "m_tmAlienMotherShipWormholeExposed", 50.0f);
    copy.LoadState(exposed);
    EXPECT_FLOAT_EQ(glow("AlienStationShield"), 0.0f);
    EXPECT_FLOAT_EQ(glow("AlienStationWormhole"), 1.0f);
    copy.Reset();
    // The materials are shared and still carry the opened look, so a load without the exposure
    // time has to set them back itself.
    copy.LoadState(XmlElement::Create("scene_script"));
    EXPECT_FLOAT_EQ(glow("AlienStationShield"), 1.0f);
    EXPECT_FLOAT_EQ(glow("AlienStationWormhole"), 0.0f);

    // An unknown stage is named in the log; the cycle starts from none.
    XmlElement odd = XmlElement::Create("scene_script");
    XML::WriteStdString(odd, "m_eAttackStage", "Sleeping");
    copy.LoadState(odd);
    // The name matches no stage, so the load falls back to Stage_None and goes on instead of
    // failing.
    EXPECT_EQ(copy.GetAttackStage(), AlienStellarSceneScript::Stage_None);
    EXPECT_NE(world.LogText().find("Sleeping"), std::string::npos);
}
