// The ship's ability components on the real libraries (Bullet physics, Ogre
// without a window): the missile bay's launches from its hooks in turn, its
// press delay, ammunition and homing; the EMP's pulse against the missiles
// homing on its ship and its charges; the shield generator's refusal,
// restoration and disruption.
#include <gtest/gtest.h>

#include <vector>

#include <OgreMaterialManager.h>

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "objects/EMP.h"
#include "objects/Hull.h"
#include "objects/MissileBay.h"
#include "objects/ShieldGen.h"
#include "story/TutorialSystem.h"
#include "support/ShipWorld.h"

using shiptest::ShipWorld;

namespace
{
// The game's missile and beam bolt, drawn with a stock material.
const char* const kShots = R"(<bullets>
  <bullet><name>missile</name><head_material>BaseWhiteNoLighting</head_material></bullet>
  <bullet><name>beam bolt</name><head_material>BaseWhiteNoLighting</head_material></bullet>
</bullets>)";

// The tests press a component with SetFiring, let frames run and then read the ship's state or the
// missiles in BulletSystem. All ships of a test share one flight scene and stay in it, so MakeShip
// keeps them well apart.
class ShipAbilities : public ::testing::Test
{
protected:
    ShipAbilities()
    {
        m_scene = world.MakeFlightScene("Velmora");
        // A plain material under the muzzle flash's name, so that a shot looking it up finds one.
        Ogre::MaterialManager::getSingleton().create(CombatSystem::kShipMuzzleFlash, Ogre::RGN_DEFAULT);
        // The path is set before Init, so that the system starts with the two shots described
        // above.
        BulletSystem::Get()->m_descriptionPath = world.Write("media/bullet.xml", kShots);
        BulletSystem::Get()->Init();
        // The difficulty lives in a singleton, so each test starts again from medium whatever the
        // last one set.
        CombatSystem::Get()->SetSpaceDifficulty(CombatSystem::DifficultyMedium);
    }
    // The bullets belong to the BulletSystem singleton, so they are cleared here, while the scene
    // they fly in still exists.
    ~ShipAbilities() override { BulletSystem::Get()->DestroyAllBullets(); }

    // A ship of the game's list facing -Z, far from the last one; with beam
    // hooks when given.
    Ship* MakeShip(const std::string& templateName = "scout", const std::vector<Ogre::Vector3>& hooks = {})
    {
        // Moved before each use: the first ship stands at x = 5000, the second at x = 10000. That
        // is far beyond the EMP's range of 250 and even its long range of 1250, so ships never
        // meet by accident.
        m_nextPlace += Ogre::Vector3(5000.0f, 0.0f, 0.0f);
        Ship* ship = ShipFactory::Get()->Instantiate(templateName);
        if (!ship)
            return nullptr;
        // Without hooks the ship keeps the hull of its template.
        if (!hooks.empty())
        {
            // Each hook becomes three numbers in one element: (-3, 0, -9) is written as -3.000000
            // 0.000000 -9.000000.
            std::string xml = "<hull><name>Test Hull</name><mesh>ShipFighter.mesh</mesh>";
            for (const Ogre::Vector3& hook : hooks)
                xml += "<beam_hook>" + std::to_string(hook.x) + " " + std::to_string(hook.y) + " " +
                       std::to_string(hook.z) + "</beam_hook>";
            auto* hull = new Hull();
            hull->LoadXML(ParseElement(xml + "</hull>"));
            // The ship takes the new hull before it enters the scene; the hull is not deleted
            // here.
            ship->AddComponent(hull);
        }
        SceneSystem::Get()->EnterScene(ship, m_scene, m_nextPlace);
        return ship;
    }

    // Runs the ship's frames (components, flight, physics).
    void Run(float seconds, float dt = 0.01f) const { world.RunFrames(static_cast<int>(seconds / dt + 0.5f), dt); }

    // Runs the shield generator alone (the shield's own regeneration would
    // add to what it restores).
    void RunGenerator(ShieldGen* generator, float seconds, float dt = 0.01f) const
    {
        // Adding 0.5 rounds to the nearest frame, so a quotient that falls just under a whole
        // number does not lose one: 1.5 s at 0.01 s gives 150 updates.
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i)
        {
            // The clock moves before the update, so the generator sees the time at the end of its
            // step.
            world.SetGameTime(world.GameTime() + dt);
            generator->Update(dt);
        }
    }

    // The list is a copy, but its pointers are the system's own: they end with the bullets, as
    // after DestroyAllBullets.
    static std::vector<Bullet*> Shots() { return BulletSystem::Get()->GetBullets(); }
    static std::vector<Bullet*> Missiles()
    {
        // The missiles keep the system's order, and the tests take the last one as the newest.
        std::vector<Bullet*> missiles;
        for (Bullet* shot : Shots())
            if (shot->m_missile)
                missiles.push_back(shot);
        return missiles;
    }
    // A missile of the ship's bay launched at the target, as its bay does.
    static Bullet* Launch(Ship* ship, Mobile* target)
    {
        // This goes straight to CombatSystem, with no press and no frames, so the press delay and
        // the bay's fire delay play no part. A null target is passed as id 0.
        CombatSystem::Get()->FireMissileBay(ship->GetMissileBay(), Ogre::Vector3(0.0f, 0.0f, -20.0f),
                                            target ? target->GetMID() : 0);
        // Null when there is no missile at all, which the callers check before using most
        // launches.
        return Missiles().empty() ? nullptr : Missiles().back();
    }

    ShipWorld world;
    Stellar* m_scene = nullptr;
    Ogre::Vector3 m_nextPlace = Ogre::Vector3::ZERO;
};
}

TEST_F(ShipAbilities, MissilesLeaveFromTheBeamHooksInTurnStartingWithTheSecond)
{
    const Ogre::Vector3 a(-3, 0, -9), b(3, 0, -9), c(0, 2, -12);
    struct Case
    {
        const char* name;
        std::vector<Ogre::Vector3> hooks;
        std::vector<Ogre::Vector3> launches;
    };
    const Case cases[] = {
        {"three hooks: 2, 3, 1", {a, b, c}, {b, c, a}},
        {"a single hook: always it", {c}, {c, c, c}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Ship* ship = MakeShip("scout", k.hooks);
        ASSERT_NE(ship, nullptr);
        MissileBay* bay = ship->GetMissileBay();
        for (const Ogre::Vector3& expected : k.launches)
        {
            // The count is taken before each press, so the check sees what this press added while
            // earlier missiles may still fly.
            const size_t before = Missiles().size();
            // Each missile needs a new press, because the launch ends the last one.
            bay->SetFiring(true);
            Run(1.05f);  // the bay's fire delay is 1 s
            ASSERT_EQ(Missiles().size(), before + 1);
            // The ship is not turned, so the offset from its position in the world can be compared
            // directly with the hook's place on the hull.
            const Ogre::Vector3 from = Missiles().back()->m_startPosition - ship->GetPosition();
            EXPECT_NEAR(from.x, expected.x, 1e-3f);
            EXPECT_NEAR(from.y, expected.y, 1e-3f);
            EXPECT_LE(from.z, expected.z + 1e-3f);  // pushed ahead out of the ship
            EXPECT_FALSE(bay->IsFiring());          // one press, one missile
        }
        // Both cases launch three times, each from a new ship with its own magazine.
        EXPECT_EQ(bay->GetNumMissiles(), bay->GetMaxMissiles() - 3);
        BulletSystem::Get()->DestroyAllBullets();
    }
}

TEST_F(ShipAbilities, ThePlayersMissileNeverLeavesBeforeAPressIsAFractionOfASecondOld)
{
    Ship* ship = MakeShip();
    world.MakePlayers(ship);
    MissileBay* bay = ship->GetMissileBay();
    // The bay is ready already, so only the press delay can hold the missile back.
    ASSERT_TRUE(bay->IsReady());

    // Held 0.14 s and released: nothing leaves.
    bay->SetFiring(true);
    // Fourteen frames of 0.01 s, just short of the delay of 0.15 s.
    Run(0.14f);
    EXPECT_TRUE(Missiles().empty());
    bay->SetFiring(false);
    Run(0.5f);
    EXPECT_TRUE(Missiles().empty());

    // Held on: the missile leaves 0.15 s after the press, not before.
    bay->SetFiring(true);
    const float pressed = world.GameTime();
    // Steps of a millisecond place the launch finely enough for the tolerance of 0.0015 s below.
    // The one-second bound ends the loop if no missile leaves, and the next line then fails.
    while (Missiles().empty() && world.GameTime() < pressed + 1.0f)
        Run(0.001f, 0.001f);
    ASSERT_EQ(Missiles().size(), 1u);
    EXPECT_NEAR(bay->GetLastLaunchTime() - pressed, MissileBay::kPlayerLaunchDelay, 0.0015f);
}

TEST_F(ShipAbilities, AnEmptyMagazineRefusesThePressAndNoLimitNeverRunsOut)
{
    struct Case
    {
        const char* name;
        int maxAmmo;
        int ammo;
        bool launches;
    };
    const Case cases[] = {
        {"limited, empty", 8, 0, false},
        {"limited, one left", 8, 1, true},
        {"no limit (max_ammo 0)", 0, 0, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Ship* ship = MakeShip();
        world.MakePlayers(ship);
        WeaponStats& stats = ship->GetMissileBay()->GetWeaponStats();
        stats.SetAmmo(k.ammo);
        // The bay's own limit: the template's describes the missiles only.
        XmlElement e = ParseElement("<weapon_stats><max_ammo>" + std::to_string(k.maxAmmo) + "</max_ammo><ammo>" +
                                    std::to_string(k.ammo) + "</ammo></weapon_stats>");
        stats.LoadXML(e);
        ship->GetMissileBay()->SetFiring(true);
        // Read straight after the press, before any frame: an empty magazine refuses the press
        // itself, not just the launch.
        EXPECT_EQ(ship->GetMissileBay()->IsFiring(), k.launches);
        // Long enough for the player's press delay of 0.15 s and too short for a second launch
        // after the fire delay of 1 s.
        Run(0.3f);
        EXPECT_EQ(Missiles().size(), k.launches ? 1u : 0u);
        BulletSystem::Get()->DestroyAllBullets();
    }
}

TEST_F(ShipAbilities, MissilesHomeWithTheSteeringOfTheDifficultyAndTheGuidanceTech)
{
    struct Case
    {
        const char* name;
        bool player;
        int difficulty;
        bool guidance;
        float steering;
    };
    // The player's missiles steer less the harder the game is, and the guidance tech doubles the
    // factor, from 1.4 to 2.8 on easy. The last row shows that another ship gets no such help.
    const Case cases[] = {
        {"player, easy", true, CombatSystem::DifficultyEasy, false, 1.4f},
        {"player, easy, advanced guidance", true, CombatSystem::DifficultyEasy, true, 2.8f},
        {"player, medium", true, CombatSystem::DifficultyMedium, false, 1.2f},
        {"player, hard", true, CombatSystem::DifficultyHard, false, 1.1f},
        {"another ship, easy", false, CombatSystem::DifficultyEasy, false, 1.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Set before the launch, because the steering is checked on the missile as soon as it
        // exists.
        CombatSystem::Get()->SetSpaceDifficulty(k.difficulty);
        Ship* ship = MakeShip();
        Ship* target = MakeShip("fighter");
        if (k.player)
            world.MakePlayers(ship);
        if (k.guidance)
            ship->AddExperimentalTech(ShipTech_AdvMissileGuidance);
        Bullet* missile = Launch(ship, target);
        ASSERT_NE(missile, nullptr);
        EXPECT_FLOAT_EQ(missile->m_steeringFactor, k.steering);
        EXPECT_EQ(missile->m_targetMID, target->GetMID());
        EXPECT_EQ(missile->m_homingTargetMID, target->GetMID());
        BulletSystem::Get()->DestroyAllBullets();
        // The player's role moves to a fresh ship, so no ship of this case carries it into the
        // next.
        world.MakePlayers(MakeShip());
    }
}

TEST_F(ShipAbilities, ThePlayersMissileFliesAtItsTargetExceptABattleshipWhichItMeetsAhead)
{
    Ship* player = MakeShip();
    world.MakePlayers(player);
    struct Case
    {
        const char* name;
        const char* target;
        bool straightAhead;
    };
    const Case cases[] = {{"a fighter", "fighter", false}, {"a battleship", "battleship", true}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Ship* target = MakeShip(k.target);
        ASSERT_NE(target, nullptr);
        // Makes sure the template really is of the class the case is about, since that decides the
        // expected course.
        ASSERT_EQ(target->IsBattleship(), k.straightAhead);
        Bullet* missile = Launch(player, target);
        ASSERT_NE(missile, nullptr);
        // Taken from where the missile starts, not from the ship's centre. The targets stand
        // thousands of units along +X while the player faces -Z, so the two possible courses are
        // almost at right angles and cannot be confused.
        const Ogre::Vector3 toward = (target->GetPosition() - missile->m_startPosition).normalisedCopy();
        const Ogre::Vector3 flight = missile->m_initialVelocity.normalisedCopy();
        if (k.straightAhead)
            EXPECT_TRUE(flight.positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Z, 1e-3f));
        else
            EXPECT_TRUE(flight.positionEquals(toward, 1e-3f));
        BulletSystem::Get()->DestroyAllBullets();
    }
}

TEST_F(ShipAbilities, OnEasyAMissileAtThePlayerFliesAtThreeQuartersOfItsSpeed)
{
    Ship* player = MakeShip();
    world.MakePlayers(player);
    Ship* pirate = MakeShip("fighter");
    // The bay is added by hand, because Launch fires from the ship's own bay.
    pirate->AddComponent(ComponentFactory::Get()->CreateMissileBay("Missile Bay"));
    Ship* other = MakeShip();
    struct Case
    {
        const char* name;
        int difficulty;
        Ship* target;
        float share;
    };
    const Case cases[] = {
        {"easy, at the player", CombatSystem::DifficultyEasy, player, 0.75f},
        {"medium, at the player", CombatSystem::DifficultyMedium, player, 1.0f},
        {"easy, at another ship", CombatSystem::DifficultyEasy, other, 1.0f},
    };
    const float speed = pirate->GetMissileBay()->GetWeaponStats().m_speed;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        CombatSystem::Get()->SetSpaceDifficulty(k.difficulty);
        Bullet* missile = Launch(pirate, k.target);
        ASSERT_NE(missile, nullptr);
        // Read before any frame runs, so homing has not changed the launch speed yet.
        EXPECT_NEAR(missile->m_velocity.length(), k.share * speed, 1e-2f);
        BulletSystem::Get()->DestroyAllBullets();
    }
}

TEST_F(ShipAbilities, TheEMPDestroysOnlyTheMissilesHomingOnItsShipWithinItsRange)
{
    Ship* ship = MakeShip();
    Ship* wingman = MakeShip();
    Ship* pirate = MakeShip("fighter");
    pirate->AddComponent(ComponentFactory::Get()->CreateMissileBay("Missile Bay"));
    EMP* emp = ship->GetEMP();
    const float range = emp->GetRange();
    ASSERT_FLOAT_EQ(range, 250.0f);
    // Two missiles inside the range aimed at the ship, one aimed at the
    // wingman beside them, one at the ship beyond the range.
    std::vector<Bullet*> near;
    // Missiles 0 and 1 aim at the ship and 2 at the wingman. They are set 50, 100 and 150 above
    // the ship, all within the range of 250, so only the target can spare the third.
    for (int i = 0; i < 3; ++i)
    {
        Bullet* missile = Launch(pirate, i < 2 ? ship : wingman);
        missile->SetPosition(ship->GetPosition() + Ogre::Vector3(0.0f, 50.0f * (i + 1), 0.0f));
        near.push_back(missile);
    }
    Bullet* far = Launch(pirate, ship);
    // This one aims at the ship from 260 away, so only the distance can spare it.
    far->SetPosition(ship->GetPosition() + Ogre::Vector3(0.0f, 0.0f, range + 10.0f));
    // Serials are noted before the pulse, because a destroyed missile can no longer be asked
    // through its pointer.
    const uint32_t wingmansMissile = near[2]->m_serial, farMissile = far->m_serial;

    emp->SetFiring(true);
    // Only two frames run, so the missiles have little time to leave the places they were given.
    Run(0.02f);
    std::vector<uint32_t> left;
    for (Bullet* missile : Missiles())
        left.push_back(missile->m_serial);
    EXPECT_EQ(left, (std::vector<uint32_t>{wingmansMissile, farMissile}));
    EXPECT_EQ(emp->GetCharges(), emp->GetMaxCharges() - 1);
    EXPECT_FALSE(emp->IsFiring());

    // With the long-range EMP it reaches five times as far.
    ship->AddExperimentalTech(ShipTech_LongRangeEMP);
    // The range grows from 250 to 1250 as soon as the tech is added.
    EXPECT_FLOAT_EQ(emp->GetRange(), 5.0f * range);
}

TEST_F(ShipAbilities, APressDuringTheEMPsResetTimeFiresWhenItIsOverAndChargesStayInBounds)
{
    Ship* ship = MakeShip();
    EMP* emp = ship->GetEMP();
    const int max = emp->GetMaxCharges();
    emp->SetFiring(true);
    // A single frame is enough for the first pulse, as the EMP starts out ready.
    Run(0.01f);
    EXPECT_EQ(emp->GetCharges(), max - 1);
    // The reset time is 1 s: a press now waits for it.
    emp->SetFiring(true);
    // Half a second into the reset time the press is still held and has cost no charge.
    Run(0.5f);
    EXPECT_TRUE(emp->IsFiring());
    EXPECT_EQ(emp->GetCharges(), max - 1);
    // With the 0.5 s before, 1.05 s have now passed, so the waiting press fires without being made
    // again.
    Run(0.55f);
    EXPECT_FALSE(emp->IsFiring());
    EXPECT_EQ(emp->GetCharges(), max - 2);

    // Each pair is the number set and the number kept: too many is cut to the maximum, a negative
    // one becomes 0, and one within the bounds stays.
    const std::pair<int, int> cases[] = {{max + 5, max}, {-3, 0}, {1, 1}};
    for (const auto& k : cases)
    {
        emp->SetCharges(k.first);
        EXPECT_EQ(emp->GetCharges(), k.second) << "set to " << k.first;
    }
    emp->SetCharges(0);
    // Using a charge at zero leaves it at zero, not at -1.
    emp->UseCharge();
    EXPECT_EQ(emp->GetCharges(), 0);
    // Out of charges, a press uses nothing and is over.
    emp->SetFiring(true);
    // Longer than the reset time, so the press is dealt with for want of charges and not just left
    // waiting.
    Run(1.1f);
    EXPECT_FALSE(emp->IsFiring());
    EXPECT_EQ(emp->GetCharges(), 0);
}

TEST_F(ShipAbilities, ThePlayersShieldGeneratorRefusesAPressAbove90PercentOnly)
{
    Ship* ship = MakeShip();
    world.MakePlayers(ship);
    HealthData* health = ship->GetHealthData();
    // The limit itself still counts as allowed: 0.91 is refused, 0.90 accepted.
    const std::pair<float, bool> cases[] = {{0.91f, false}, {0.90f, true}, {0.5f, true}};
    for (const auto& k : cases)
    {
        health->m_health = k.first * health->m_maxHealth;
        ship->GetShieldGen()->SetFiring(true);
        EXPECT_EQ(ship->GetShieldGen()->IsFiring(), k.second) << "at " << k.first;
        // Released, so that the next share is tested with a press of its own.
        ship->GetShieldGen()->SetFiring(false);
    }
    // During the flight instruction every press counts.
    TutorialSystem::Get()->SetInstructorShipMID(ship->GetMID());
    // At full health the same press would be refused outside the instruction.
    health->m_health = health->m_maxHealth;
    ship->GetShieldGen()->SetFiring(true);
    EXPECT_TRUE(ship->GetShieldGen()->IsFiring());
    // The tutorial is a singleton, so the instructor is cleared for the tests that follow.
    TutorialSystem::Get()->SetInstructorShipMID(0);
}

TEST_F(ShipAbilities, OneActivationRestoresItsHealthOverTheResetTimeHalfAsMuchAgainForThePlayer)
{
    // The scout's generator restores 100 over 3 s; the player's own ship
    // gets half as much again, also while the autopilot flies it, and a ship
    // the player only steers does not.
    struct Case
    {
        const char* name;
        bool own;
        bool steered;
        float restored;
    };
    const Case cases[] = {{"other", false, false, 100.0f},
                          {"player", true, true, 150.0f},
                          {"the player's, on autopilot", true, false, 150.0f},
                          {"steered, not the player's", false, true, 100.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* ship = MakeShip();
        // When the ship is not to be the player's own, a fresh ship takes that role.
        world.MakePlayers(c.own ? ship : MakeShip());
        // Who steers is set after MakePlayers, so that this choice holds: own but not steered
        // means id 0, the autopilot.
        if (c.steered)
            InputSystem::Get()->SetControlledMID(ship->GetMID());
        else if (c.own)
            InputSystem::Get()->SetControlledMID(0);
        HealthData* health = ship->GetHealthData();
        // Low enough that the full amount fits below the scout's 200: even the player's 150 ends
        // at 160, so the maximum never hides a difference.
        health->m_health = 10.0f;
        ShieldGen* generator = ship->GetShieldGen();
        const int charges = generator->GetCharges();
        generator->SetFiring(true);
        // Half of the 3 s, so half the amount: 10 becomes about 60, or about 85 for the player's
        // own ship.
        RunGenerator(generator, 1.5f);
        EXPECT_NEAR(health->m_health, 10.0f + c.restored / 2.0f, 2.0f);
        // The total is now 4.5 s, well past the 3 s, so this also shows that nothing more is added
        // once the amount is restored.
        RunGenerator(generator, 3.0f);
        EXPECT_NEAR(health->m_health, 10.0f + c.restored, 2.5f);
        // The whole restoration costs one charge, however many updates it takes.
        EXPECT_EQ(generator->GetCharges(), charges - 1);
        world.MakePlayers(MakeShip());
    }
}

TEST_F(ShipAbilities, ADisruptionStopsTheRestorationAtOnceAndDropsAPendingPress)
{
    Ship* ship = MakeShip();
    HealthData* health = ship->GetHealthData();
    health->m_health = 10.0f;
    ShieldGen* generator = ship->GetShieldGen();
    generator->SetFiring(true);
    RunGenerator(generator, 1.0f);
    const float restored = health->m_health;
    // A third of the 3 s should bring about 33 on top of the 10, so the restoration is clearly
    // under way when it is cut off.
    EXPECT_GT(restored, 30.0f);
    // Disrupted mid-way, with a press waiting for the restoration to end.
    generator->SetDisruptedUntil(world.GameTime() + 15.0f);
    generator->SetFiring(true);
    RunGenerator(generator, 0.5f);
    // Not one more point is added after the disruption, and what was restored before it stays.
    EXPECT_FLOAT_EQ(health->m_health, restored);
    EXPECT_FALSE(generator->IsFiring());
    EXPECT_FALSE(generator->IsReady());
    // 15.5 s have now passed since the disruption, which was set to last 15.
    RunGenerator(generator, 15.0f);
    EXPECT_TRUE(generator->IsReady());
}

TEST_F(ShipAbilities, TheDisruptorEMPShutsDownTheShieldGeneratorsOfHostileShipsNearby)
{
    Ship* ship = MakeShip();
    ship->SetFaction(Faction_Ostravine);
    ship->AddExperimentalTech(ShipTech_ShieldGenDisruptor);
    struct Case
    {
        const char* name;
        int faction;
        float distance;
        bool disrupted;
    };
    // The EMP reaches 250, so the first two rows differ only in distance, and the first and last
    // only in faction.
    const Case cases[] = {
        {"a pirate 200 away", Faction_Pirate, 200.0f, true},
        {"a pirate 400 away", Faction_Pirate, 400.0f, false},
        {"a friend 200 away", Faction_Ostravine, 200.0f, false},
    };
    std::vector<Ship*> others;
    for (const Case& k : cases)
    {
        // MakeShip would put the ship thousands of units away, so it is made and placed here by
        // hand.
        Ship* other = ShipFactory::Get()->Instantiate("scout");
        other->SetFaction(k.faction);
        SceneSystem::Get()->EnterScene(other, m_scene, ship->GetPosition() + Ogre::Vector3(k.distance, 0, 0));
        others.push_back(other);
    }
    Run(0.02f);
    ship->GetEMP()->SetFiring(true);
    Run(0.02f);
    for (size_t i = 0; i < others.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // A generator that was not disrupted still holds -1. For the others the tolerance of 0.05
        // s covers the frames that pass between the pulse and this check.
        const float until = others[i]->GetShieldGen()->GetDisruptedUntil();
        if (cases[i].disrupted)
            EXPECT_NEAR(until, world.GameTime() + 15.0f, 0.05f);
        else
            EXPECT_FLOAT_EQ(until, -1.0f);
    }
}
