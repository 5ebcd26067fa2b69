// What each fighting kind sets up for the target choice when it begins
// (row by row) and clears when it ends, and the kinds' scores: the fire
// creatures' kinds without the ring, ChargeTarget at wimp-out and in a
// crowd, the rocket and bomb clock of a faction, and the summons by health;
// when each kind asks to stop, and with which ban.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/PathData.h"
#include "ai/TacticData.h"
#include "ai/TacticDirectory.h"
#include "ai/TacticSequence.h"
#include "ai/TacticSystem.h"
#include "combat/CombatData.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "items/EquipmentData.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "core/MobileType.h"
#include "world/SceneSystem.h"
#include "support/SceneSupport.h"
#include "support/TacticGround.h"

using tactictest::FighterTemplate;
using tactictest::TacticGround;

namespace
{
// One template for each of three factions, because several kinds choose their bands, chances or
// score by the faction of the person using them.
const std::string kKindFighters = FighterTemplate("ostra", "Ostravine", {"StandAndFire"}) +
                                  FighterTemplate("zid", "Zid", {"StandAndFire"}) +
                                  FighterTemplate("alien", "Alien", {"StandAndFire"});

// Dereferences the lookup without a check, so a TacticGround must be alive and the kind must be in
// its directory. The returned object is shared by everyone using that kind; what belongs to one
// person is kept in his TacticData.
TacticSequence& Kind(TacticType type)
{
    return *TacticDirectory::Get()->GetTacticSequence(type);
}

// The target settings a begin leaves, in one comparable record.
struct Row
{
    // RowOf and the rows of the test fill this record by position. A field added or moved here has
    // to be added or moved in those places as well.
    int weapon;
    float closest, update;
    // Seven flags in one run: the compiler accepts any two of them swapped in a row, so the order
    // has to be checked by eye when a row is edited.
    bool radar, direction, distance, damage, sticky, noFriendlies;
    float nearCut, farCut;
    // Compared as a whole map, so a chance that a kind sets without the row naming it fails the
    // test just as a missing one does.
    std::map<int, float> mods;
    bool mech, noBuildings;
    int close;
    float obstacle;
    // In ascending order: too close, close, far, too far. Equal neighbours are allowed and leave
    // no room between them, as in the 0, 0, 100, 100 of FireLine.
    std::vector<float> bands;
    bool burst;
};

// Copies the values out, including the map of chances, so the record stays as Begin left it even
// after End has cleared the person's data.
Row RowOf(const TacticData& d)
{
    return {d.m_currentTacticWeaponType,
            d.m_distPickClosestTargetThreshold,
            d.m_secUpdateTarget,
            d.m_hasRadar,
            d.m_considerDirection,
            d.m_considerDistance,
            d.m_considerDamage,
            d.m_stickyTarget,
            d.m_noNearbyFriendlies,
            d.m_distNearCutoff,
            d.m_distFarCutoff,
            d.m_chanceMods,
            d.m_targetMech,
            d.m_noBuildingsIfTroopsPresent,
            d.m_closeTargetReactionType,
            d.m_percentDistObstacleThreshold,
            {d.m_distTooClose, d.m_distClose, d.m_distFar, d.m_distTooFar},
            d.m_useFireBurst};
}

// Uses EXPECT for the single fields so that one run lists every setting that differs, with the
// kind's name attached to each failure.
void ExpectRow(const Row& got, const Row& want, const char* kind)
{
    SCOPED_TRACE(kind);
    EXPECT_EQ(got.weapon, want.weapon);
    EXPECT_FLOAT_EQ(got.closest, want.closest);
    EXPECT_FLOAT_EQ(got.update, want.update);
    EXPECT_EQ(got.radar, want.radar);
    EXPECT_EQ(got.direction, want.direction);
    EXPECT_EQ(got.distance, want.distance);
    EXPECT_EQ(got.damage, want.damage);
    EXPECT_EQ(got.sticky, want.sticky);
    EXPECT_EQ(got.noFriendlies, want.noFriendlies);
    EXPECT_FLOAT_EQ(got.nearCut, want.nearCut);
    EXPECT_FLOAT_EQ(got.farCut, want.farCut);
    EXPECT_EQ(got.mods, want.mods);
    EXPECT_EQ(got.mech, want.mech);
    EXPECT_EQ(got.noBuildings, want.noBuildings);
    EXPECT_EQ(got.close, want.close);
    EXPECT_FLOAT_EQ(got.obstacle, want.obstacle);
    // Guards the indexing below. A failure here leaves this function only; the calling test goes
    // on with its next case.
    ASSERT_EQ(got.bands.size(), 4u);
    // The tolerance is needed because some bands are products, such as 0.7 and 0.99 times a
    // person's melee range.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got.bands[i], want.bands[i], 1e-4f) << "band " << i;
    EXPECT_EQ(got.burst, want.burst);
}

// Keys of the chance maps in the rows. A key a kind does not set must be missing from its row,
// since zero is a setting of its own.
constexpr int kB = 2, kDev = 3, kF = 5, kS = 8, kT = 10;
}

TEST(TacticKindsTest, EachFightingKindBeginsWithItsRowOfTargetSettingsAndEndsClearingThem)
{
    TacticGround ground(kKindFighters);
    Person* ostra = ground.Add("ostra", 40, 40);
    Person* zid = ground.Add("zid", 60, 40);
    Person* alien = ground.Add("alien", 80, 40);
    // Asked of the person whose rows use it, so the expected bands follow his own reach instead of
    // a fixed number.
    const float melee = DamageSystem::GetMeleeRange(zid);
    const std::map<int, float> gunner = {{kT, 2.0f}, {kB, 0.25f}, {kF, 10000.0f}};
    // The Alien's row differs from the shared gunner chances by one more entry, a zero for kS. The
    // copy keeps the other rows unaffected.
    std::map<int, float> alienGunner = gunner;
    alienGunner[kS] = 0.0f;
    struct Case
    {
        TacticType kind;
        Person* person;
        Row row;
    };
    // Untouched values keep what the person had: weapon None, reaction 0,
    // obstacle threshold 0 and bursts off.
    const Case cases[] = {
        {TacticType_MeleeMonster,
         zid,
         {0,
          -1,
          5,
          false,
          true,
          true,
          true,
          false,
          false,
          -1,
          -1,
          {{kS, 0}, {kB, 0}, {kF, 0}},
          true,
          false,
          1,
          0.66f,
          {0, 50, 70, 100},
          false}},
        {TacticType_ChargeTarget,
         ostra,
         {7,
          150,
          5,
          true,
          true,
          true,
          true,
          false,
          false,
          -1,
          -1,
          {{kT, 0}, {kB, 0}},
          false,
          false,
          1,
          0.66f,
          {0, 9.5f, 11.5f, 20},
          false}},
        {TacticType_ChargeTarget,
         zid,
         {7,
          150,
          5,
          true,
          true,
          true,
          true,
          false,
          false,
          -1,
          -1,
          {{kT, 0}, {kB, 0}},
          false,
          false,
          1,
          0,
          {0, 0, 0.7f * melee, 0.99f * melee},
          false}},
        {TacticType_TakeCoverAndAttack,
         zid,
         {1,
          -1,
          5,
          true,
          true,
          false,
          true,
          false,
          false,
          -1,
          -1,
          gunner,
          true,
          true,
          3,
          0.5f,
          {0, 15, 50, 125},
          false}},
        {TacticType_PursueAndAttack,
         alien,
         {1,
          150,
          5,
          true,
          true,
          true,
          true,
          false,
          false,
          -1,
          -1,
          alienGunner,
          true,
          true,
          1,
          0.5f,
          {0, 15, 50, 100},
          true}},
        {TacticType_StandAndFire,
         zid,
         {1, -1, 5, true, true, true, true, false, false, -1, -1, gunner, true, true, 1, 0, {0, 15, 50, 125}, true}},
        {TacticType_StandAndMelee,
         zid,
         {7,
          -1,
          9999,
          true,
          true,
          true,
          false,
          true,
          false,
          -1,
          -1,
          {},
          false,
          false,
          1,
          0,
          {0, 0, melee, melee},
          false}},
        {TacticType_StrafeAndFire,
         zid,
         {1, -1, 3, true, true, true, true, false, false, -1, -1, gunner, true, false, 1, 0, {0, 15, 50, 125}, true}},
        {TacticType_ShootRocket,
         zid,
         {2,
          -1,
          3,
          true,
          false,
          false,
          true,
          false,
          true,
          30,
          150,
          {{kT, 4}, {kB, 0.25f}},
          true,
          false,
          0,
          0.5f,
          {10, 20, 150, 200},
          false}},
        {TacticType_ThrowBomb,
         zid,
         {3,
          -1,
          3,
          true,
          false,
          false,
          true,
          false,
          true,
          35,
          -1,
          {{kT, 4}, {kB, 0.25f}},
          true,
          false,
          0,
          0.5f,
          {10, 25, 150, 200},
          false}},
        {TacticType_MechLaunchRocket,
         zid,
         {2,
          -1,
          3,
          true,
          true,
          false,
          true,
          false,
          true,
          30,
          200,
          {{kT, 4}, {kB, 0.25f}},
          true,
          false,
          0,
          0,
          {15, 30, 100, 200},
          false}},
        {TacticType_FireLine,
         zid,
         {0,
          -1,
          5,
          false,
          true,
          true,
          true,
          false,
          false,
          -1,
          -1,
          {{kS, 0}, {kDev, 0}},
          true,
          false,
          1,
          0,
          {0, 0, 100, 100},
          false}},
        {TacticType_RayBeam,
         zid,
         {0,
          -1,
          5,
          false,
          true,
          true,
          true,
          false,
          false,
          -1,
          -1,
          {{kS, 0}},
          true,
          false,
          1,
          0,
          {0, 0, 100, 100},
          false}},
    };
    // Each case runs a full Begin and End on the same three people, so nothing may carry over from
    // one row to the next.
    for (const Case& c : cases)
    {
        TacticData& data = *c.person->GetTacticData();
        // Assigns a new TacticData into the existing object, which keeps the reference valid and
        // clears what the previous kind left. What the row shows then comes from this Begin or
        // from the defaults.
        data = TacticData(c.person);
        // Set to true on purpose, so that the false expected after Begin can only have been
        // written by Begin.
        data.m_correctWeaponEquipped = true;
        data.m_lastLineOfFire = 4;
        Kind(c.kind).Begin(c.person);
        ExpectRow(RowOf(data), c.row, TacticTypeName[c.kind]);
        // The three kinds excepted here are those whose rows have weapon 0. The flag is not
        // checked for them, because they ask for no weapon type that would need equipping.
        if (c.kind != TacticType_MeleeMonster && c.kind != TacticType_FireLine && c.kind != TacticType_RayBeam)
        {
            EXPECT_FALSE(data.m_correctWeaponEquipped) << TacticTypeName[c.kind] << " re-equips";
        }
        Kind(c.kind).End(c.person);
        // One band stands for the clearing of the settings. For the Alien's PursueAndAttack, for
        // example, End takes the too-far limit from 100 to 0, turns bursts off, empties three
        // gunner chances plus his own, and resets the reaction from 1.
        EXPECT_EQ(data.m_distTooFar, 0.0f) << TacticTypeName[c.kind];
        EXPECT_FALSE(data.m_useFireBurst);
        EXPECT_TRUE(data.m_chanceMods.empty());
        EXPECT_EQ(data.m_closeTargetReactionType, 0);
    }
    // An Alien charging has no bands of its own: reported, bands kept.
    const int before = ground.Asserts();
    // The table has ChargeTarget rows for an Ostravine and a Zid only. A third faction is not
    // refused: Begin runs and adds one report.
    Kind(TacticType_ChargeTarget).Begin(alien);
    EXPECT_EQ(ground.Asserts(), before + 1);
}

TEST(TacticKindsTest, ScoresOfTheFireKindsChargingRocketsBombsAndSummons)
{
    TacticGround ground(kKindFighters);
    Person* ostra = ground.Add("ostra", 40, 40);
    Person* zid = ground.Add("zid", 60, 40);
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    TacticData& data = *ostra->GetTacticData();
    // Both arrived long ago.
    ostra->SetTimeEnteredScene(0.0f);
    zid->SetTimeEnteredScene(0.0f);
    // Without a fire ring: the line waits for one, the ring and the ray and
    // the monster are ready.
    EXPECT_FLOAT_EQ(Kind(TacticType_FireLine).Score(ostra, scene), 0.0f);
    EXPECT_FLOAT_EQ(Kind(TacticType_FireRing).Score(ostra, scene), 0.5f);
    EXPECT_FLOAT_EQ(Kind(TacticType_RayBeam).Score(ostra, scene), 0.5f);
    EXPECT_FLOAT_EQ(Kind(TacticType_MeleeMonster).Score(ostra, scene), 0.5f);

    // ChargeTarget: nothing at wimp-out health; a crowd of 40 around the
    // nearest enemy makes it 0 too (and stamps the kind as just finished).
    data.m_enemies = {{zid->GetMID(), 20.0f * 20.0f}};
    EXPECT_GT(Kind(TacticType_ChargeTarget).Score(ostra, scene), 0.0f);
    // Sets health exactly to the limit, so the zero below shows that the limit itself already
    // counts as too weak.
    ostra->GetHealthData()->SetHealthFraction(data.m_wimpOutHealthPercent);
    EXPECT_FLOAT_EQ(Kind(TacticType_ChargeTarget).Score(ostra, scene), 0.0f);
    ostra->GetHealthData()->SetHealthFraction(1.0f);
    // The crowd is read from the target's own list of enemies, not from the charger's. That is why
    // the entries are added to zid while ostra is the one scored.
    TacticData& theirs = *zid->GetTacticData();
    // The MIDs are made up and belong to nobody added here. The entries count merely by being in
    // the list.
    for (int i = 0; i < 27; ++i)
        theirs.m_enemies.push_back({MID(5000 + i), 10.0f});
    EXPECT_GT(Kind(TacticType_ChargeTarget).Score(ostra, scene), 0.0f) << "27 of 40 is no crowd yet";
    for (int i = 27; i < 40; ++i)
        theirs.m_enemies.push_back({MID(5000 + i), 10.0f});
    EXPECT_FLOAT_EQ(Kind(TacticType_ChargeTarget).Score(ostra, scene), 0.0f);
    // Score is not a pure query for this kind: turning away from a crowd also writes the finished
    // time into the charger's data. Calling it more often or in another order can therefore change
    // later results.
    EXPECT_FLOAT_EQ(data.GetTacticFinishedTime(TacticType_ChargeTarget), GameNow());

    // Rockets and bombs share their faction's clock: after a rocket, bombs
    // wait 4 s and rockets 6 s (less half a second a rank of the player).
    data.m_enemies = {{zid->GetMID(), 60.0f * 60.0f}};
    // Both kinds must score before the rocket, otherwise the zeros further down would prove
    // nothing about the clock.
    ASSERT_GT(Kind(TacticType_ThrowBomb).Score(ostra, scene), 0.0f);
    ASSERT_GT(Kind(TacticType_ShootRocket).Score(ostra, scene), 0.0f);
    // Begin is what starts the shared clock; no rocket has to leave the launcher first.
    Kind(TacticType_ShootRocket).Begin(ostra);
    EXPECT_FLOAT_EQ(TacticSystem::Get()->GetLastRocketTime(2), GameNow());
    // The steps add up to 3.9, 4.1 and 6.1 seconds after the rocket. At 3.9 a bomb is still
    // refused, at 4.1 a bomb is allowed but a rocket is not, and at 6.1 the rocket is allowed too.
    TimeSystem::Get()->AddGameTime(3.9f);
    EXPECT_FLOAT_EQ(Kind(TacticType_ThrowBomb).Score(ostra, scene), 0.0f);
    TimeSystem::Get()->AddGameTime(0.2f);
    EXPECT_GT(Kind(TacticType_ThrowBomb).Score(ostra, scene), 0.0f);
    EXPECT_FLOAT_EQ(Kind(TacticType_ShootRocket).Score(ostra, scene), 0.0f);
    TimeSystem::Get()->AddGameTime(2.0f);
    EXPECT_GT(Kind(TacticType_ShootRocket).Score(ostra, scene), 0.0f);
    EXPECT_FLOAT_EQ(Kind(TacticType_ShootRocket).Score(zid, scene), 0.0f) << "no enemy in its picture";

    // The n-th summon below 3/4, 1/2, 1/4 of health; never a fourth.
    const struct
    {
        // The number of summons already begun, which picks the limit: 0.75 for none, 0.5 for one,
        // 0.25 for two. With one behind him, 0.45 is below 0.5 and scores 1000, while 0.55 scores
        // 0.
        int n;
        float health, score;
    } summons[] = {{0, 0.7f, 1000}, {0, 0.8f, 0},    {1, 0.45f, 1000}, {1, 0.55f, 0},
                   {2, 0.3f, 0},    {2, 0.2f, 1000}, {3, 0.01f, 0}};
    for (const auto& s : summons)
    {
        data.m_numExecTacticSummon = s.n;
        ostra->GetHealthData()->SetHealthFraction(s.health);
        EXPECT_FLOAT_EQ(Kind(TacticType_Summon).Score(ostra, scene), s.score) << s.n << " at " << s.health;
    }
    // Begin uses up one of the three summons and sets how many creatures this one calls. Starting
    // from two, the third summon asks for four creatures and leaves the count at 3, after which
    // Score stays at 0.
    data.m_numExecTacticSummon = 2;
    Kind(TacticType_Summon).Begin(ostra);
    EXPECT_EQ(data.m_numCreaturesToSummon, 4);
    EXPECT_EQ(data.m_numExecTacticSummon, 3);
}

TEST(TacticKindsTest, EachKindAsksToStopOnceItsWorkIsDoneOrItsWayOfFightingNoLongerFits)
{
    // A second Alien template is needed for the watching kind, which ends when no legionary is
    // left in the scene.
    const std::string templates = kKindFighters + FighterTemplate("alienlegion", "Alien", {"StandAndFire"});
    TacticGround ground(templates);
    Person* ostra = ground.Add("ostra", 40, 40);
    Person* zid = ground.Add("zid", 60, 40);
    Person* legion = ground.Add("alienlegion", 40, 90);
    // Keeps these people from choosing tactics of their own during the run below, which would
    // replace the kinds and settings the cases put in place.
    for (Person* person : {ostra, zid, legion})
        person->GetTacticData()->m_tacticsDisabled = true;
    ground.Run(0.2f);
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    TacticData& data = *ostra->GetTacticData();
    HealthData& health = *ostra->GetHealthData();
    // The squared form of 20, matching how sightings store distance and the places where ostra and
    // zid stand.
    const float near = 20.0f * 20.0f;
    ActionData& actions = *ostra->GetActionData();
    // A real body in the scene for the bump case: that kind stops for an obstacle that is still
    // there, so the crate has to outlast the table.
    physics::Actor* crate =
        ground.world.AddBox(TacticGround::Ground(40, 20), Ogre::Vector3(1, 1, 1), CollisionGroup_CollidableEnvironment);
    // The far and too-far limits (the close one at 0).
    const auto bands = [&](float far, float tooFar) {
        data.m_distTooClose = 0.0f;
        data.m_distClose = 0.0f;
        data.m_distFar = far;
        data.m_distTooFar = tooFar;
    };
    struct Case
    {
        const char* what;
        TacticType kind;
        // Runs after the defaults are restored and after the kind has been made current, so it
        // needs to state only what is special about its case. It may advance the clock to make the
        // kind older.
        std::function<void()> setup;
        bool stops;
        // The value ShouldStop must write, checked for kinds that go on as well as for those that
        // stop.
        bool longBan;
    };
    const std::vector<Case> cases = {
        {"no rocket gone yet", TacticType_ShootRocket, [&] { data.m_numRocketsFired = 0; }, false, false},
        {"a rocket gone", TacticType_ShootRocket, [&] { data.m_numRocketsFired = 1; }, true, false},
        {"a bomb gone", TacticType_ThrowBomb, [&] { data.m_numRocketsFired = 1; }, true, false},
        {"a mech's third rocket just gone", TacticType_MechLaunchRocket,
         [&] {
             // The mech goes on until four rockets are gone, where the rocket and bomb kinds stop
             // after one. The last launch is set to now so that waiting too long cannot be the
             // cause.
             data.m_numRocketsFired = 3;
             data.m_timeLastRocketFired = GameNow();
         },
         false, false},
        {"a mech's fourth rocket", TacticType_MechLaunchRocket,
         [&] {
             data.m_numRocketsFired = 4;
             data.m_timeLastRocketFired = GameNow();
         },
         true, false},
        {"a mech without a rocket for 6.5 s since it began", TacticType_MechLaunchRocket,
         [&] {
             // Both the kind's start and its last rocket end up 6.5 seconds back, since the clock
             // moves after they are set. Running dry like this brings the long ban; firing all
             // four does not.
             data.m_numRocketsFired = 1;
             data.m_timeLastRocketFired = GameNow();
             TimeSystem::Get()->AddGameTime(6.5f);
         },
         true, true},
        {"the turret not yet built", TacticType_ConstructTurret, [&] { data.m_constructionComplete = false; }, false,
         false},
        {"the turret built", TacticType_ConstructTurret, [&] { data.m_constructionComplete = true; }, true, false},
        {"one more creature to summon", TacticType_Summon,
         [&] {
             data.m_numCreaturesToSummon = 2;
             data.m_numCreaturesSummoned = 1;
         },
         false, false},
        {"every creature summoned", TacticType_Summon,
         [&] {
             data.m_numCreaturesToSummon = 2;
             data.m_numCreaturesSummoned = 2;
         },
         true, false},
        {"the summoned fight on", TacticType_WatchSummonFight,
         [&] {
             // Inside both limits: 100 seconds is under the two minutes, and health fell by only
             // 0.04, from 0.80 to 0.76. The later case with 0.74 is a fall of 0.06 and stops the
             // watching.
             data.m_timeSummonComplete = GameNow() - 100.0f;
             data.m_healthPercentSummonComplete = 0.8f;
             health.SetHealthFraction(0.76f);
         },
         false, false},
        {"two minutes after the summon", TacticType_WatchSummonFight,
         [&] {
             // Health is the same as at the summon, so the time alone ends this one: 121 seconds
             // is just past two minutes.
             data.m_timeSummonComplete = GameNow() - 121.0f;
             data.m_healthPercentSummonComplete = 0.8f;
             health.SetHealthFraction(0.8f);
         },
         true, false},
        {"hurt since the summon", TacticType_WatchSummonFight,
         [&] {
             data.m_timeSummonComplete = GameNow() - 10.0f;
             data.m_healthPercentSummonComplete = 0.8f;
             health.SetHealthFraction(0.74f);
         },
         true, false},
        {"in cover, the enemy within reach", TacticType_TakeCoverAndAttack,
         [&] {
             // The time of taking cover is set to now in the cover cases, which leaves the enemy's
             // presence and distance as the only difference between them.
             data.m_timeTookCover = GameNow();
             data.m_distTooFar = 125.0f;
             data.m_enemies = {{zid->GetMID(), near}};
         },
         false, false},
        {"in cover, no enemy left", TacticType_TakeCoverAndAttack,
         [&] {
             data.m_timeTookCover = GameNow();
             data.m_enemies.clear();
         },
         true, true},
        // Cover is left when the enemy is out of the kind's reach (kept on
        // purpose: see the kind).
        {"in cover, the nearest enemy beyond reach", TacticType_TakeCoverAndAttack,
         [&] {
             // 130 is past the 125 set as the too-far limit. The earlier case with the enemy at 20
             // differs from this one in distance alone and stays in cover.
             data.m_timeTookCover = GameNow();
             data.m_distTooFar = 125.0f;
             data.m_enemies = {{zid->GetMID(), 130.0f * 130.0f}};
         },
         true, true},
        {"a friend in the line of fire, not bailing out", TacticType_PursueAndAttack,
         [&] {
             // The line-of-fire result is the same in this case and the next; only the flag
             // differs, which shows that the obstacle by itself does not end the kind.
             data.m_bailOutIfFriendlyObstacle = false;
             data.m_lastLineOfFire = 4;
         },
         false, false},
        {"a friend in the line of fire, bailing out", TacticType_PursueAndAttack,
         [&] {
             data.m_bailOutIfFriendlyObstacle = true;
             data.m_lastLineOfFire = 4;
         },
         true, false},
        {"standing and firing with nobody to fire at", TacticType_StandAndFire,
         [&] { ostra->GetCombatData()->SetTarget(0); }, true, false},
        {"charging, the target gone in the tick it began", TacticType_ChargeTarget,
         [&] { ostra->GetCombatData()->SetTarget(0); }, false, false},
        {"charging, the target gone a tick later", TacticType_ChargeTarget,
         [&] {
             // The tick matters: in the case above the target is just as absent, but the charge
             // began at this very moment and is allowed to go on.
             ostra->GetCombatData()->SetTarget(0);
             TimeSystem::Get()->AddGameTime(TacticGround::kDt);
         },
         true, false},
        {"charging a target running off the same way", TacticType_ChargeTarget,
         [&] {
             // Running is not enough to end the charge. This case turns zid to ostra's own
             // heading, so he is moving away; the next adds a half turn about the vertical axis,
             // so he comes closer and the charge goes on.
             zid->GetActionData()->StartAction(ActionType_Run, true, true);
             PhysicsSystem::Get()->SetMobileOrientation(zid, ostra->GetOrientation());
         },
         true, false},
        {"charging a target running at him", TacticType_ChargeTarget,
         [&] {
             zid->GetActionData()->StartAction(ActionType_Run, true, true);
             PhysicsSystem::Get()->SetMobileOrientation(
                 zid, ostra->GetOrientation() * Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Y));
         },
         false, false},
        {"charging below wimp-out health", TacticType_ChargeTarget,
         [&] { health.SetHealthFraction(data.m_wimpOutHealthPercent - 0.01f); }, true, false},
        {"melee with nobody to strike", TacticType_StandAndMelee, [&] { ostra->GetCombatData()->SetTarget(0); }, true,
         false},
        {"melee, the target out of reach", TacticType_StandAndMelee, [&] { bands(5.0f, 10.0f); }, true, false},
        {"melee, just begun", TacticType_StandAndMelee, [&] { bands(50.0f, 125.0f); }, false, false},
        {"melee, 4.5 s without a blow", TacticType_StandAndMelee,
         [&] {
             // The same bands as in the case just begun, so the 4.5 seconds without a blow are
             // what ends it.
             bands(50.0f, 125.0f);
             TimeSystem::Get()->AddGameTime(4.5f);
         },
         true, false},
        {"melee, a blow under way", TacticType_StandAndMelee,
         [&] {
             bands(50.0f, 125.0f);
             TimeSystem::Get()->AddGameTime(4.5f);
             // The blow starts after the clock has moved, so it is still current when ShouldStop
             // looks, and it outweighs the 4.5 seconds.
             actions.StartAction(ActionType_FastRepeatingWeapon, true, true);
         },
         false, false},
        {"strafing, nothing bumped into", TacticType_StrafeAndFire, [] {}, false, false},
        {"strafing, bumped into a crate still there", TacticType_StrafeAndFire,
         [&] { ostra->GetPathData()->SetBump(crate, ostra->GetPosition()); }, true, false},
        {"a ray reflected 2 s ago", TacticType_RayBeam, [&] { data.m_timeRayReflectDamage = GameNow() - 2.0f; }, false,
         false},
        {"a ray reflected 3.5 s ago", TacticType_RayBeam, [&] { data.m_timeRayReflectDamage = GameNow() - 3.5f; }, true,
         false},
        {"shielding, bullets seen a moment ago", TacticType_UseShieldGun,
         [&] { data.m_timeLastDetectedBullets = GameNow(); }, false, false},
        {"shielding, no bullets for 2.5 s", TacticType_UseShieldGun,
         [&] { data.m_timeLastDetectedBullets = GameNow() - 2.5f; }, true, false},
        {"shielding, an enemy within 8", TacticType_UseShieldGun,
         [&] {
             // Bullets were seen just now, which by itself would keep the shield up. The enemy at
             // 7, inside 8, ends it all the same.
             data.m_timeLastDetectedBullets = GameNow();
             data.m_enemies = {{zid->GetMID(), 7.0f * 7.0f}};
         },
         true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Restores what earlier setups may have changed: health, target, sightings, running
        // actions and the bump. A setup that touches anything else other cases read needs its own
        // line here.
        health.SetHealthFraction(1.0f);
        ostra->GetCombatData()->SetTarget(zid->GetMID());
        data.m_enemies = {{zid->GetMID(), near}};
        if (zid->GetActionData()->IsActionCurrent(ActionType_Run))
            zid->GetActionData()->FinishAction(ActionType_Run, GameNow());
        // The blow is recorded as finished 10 seconds ago, so it does not look recent to the kinds
        // tested afterwards.
        if (actions.IsActionCurrent(ActionType_FastRepeatingWeapon))
            actions.FinishAction(ActionType_FastRepeatingWeapon, GameNow() - 10.0f);
        ostra->GetPathData()->ClearBump();
        // Has to come before the setup. It marks the kind as begun now, and a setup that adds 4.5
        // seconds then makes it 4.5 seconds old.
        data.SetCurrentTactic(c.kind);
        c.setup();
        // Starts as the opposite of what is expected, so the check below fails unless ShouldStop
        // writes the value itself, even when it answers no.
        bool longBan = !c.longBan;
        EXPECT_EQ(Kind(c.kind).ShouldStop(ostra, scene, longBan), c.stops);
        EXPECT_EQ(longBan, c.longBan);
    }

    // The rocket count starts again, and the summon's end is written down
    // for the watching that follows, which forgets it when it stops.
    data.m_numRocketsFired = 2;
    bool longBan = false;
    ASSERT_TRUE(Kind(TacticType_ThrowBomb).ShouldStop(ostra, scene, longBan));
    // ShouldStop changes the data when it answers yes: two rockets counted before the call are
    // none after it. Without that, the next rocket or bomb kind would stop at once.
    EXPECT_EQ(data.m_numRocketsFired, 0);
    health.SetHealthFraction(0.6f);
    data.m_numCreaturesToSummon = 3;
    data.m_numCreaturesSummoned = 3;
    // A time of -1 means that no summon is on record. ShouldStop of the Summon kind replaces it
    // with the present time and notes the health beside it, and those two values are what
    // WatchSummonFight scores and stops by.
    data.m_timeSummonComplete = -1.0f;
    ASSERT_TRUE(Kind(TacticType_Summon).ShouldStop(ostra, scene, longBan));
    EXPECT_FLOAT_EQ(data.m_timeSummonComplete, GameNow());
    EXPECT_FLOAT_EQ(data.m_healthPercentSummonComplete, 0.6f);
    EXPECT_FLOAT_EQ(Kind(TacticType_WatchSummonFight).Score(ostra, scene), 500.0f);
    // No frame is run after this, so a person queued for deletion already no longer counts as a
    // legionary. Time and health are unchanged since the summon, which leaves this as the only
    // reason to stop.
    legion->QueueDelete(0.0f);
    ASSERT_TRUE(Kind(TacticType_WatchSummonFight).ShouldStop(ostra, scene, longBan)) << "no legionary left";
    EXPECT_FLOAT_EQ(data.m_timeSummonComplete, -1.0f);
    EXPECT_FLOAT_EQ(Kind(TacticType_WatchSummonFight).Score(ostra, scene), 0.0f);
}

TEST(TacticKindsTest, AKindTimesOutAfterItsSecondsAndMidAttackOnlyWhenItDoesNotWaitForTheAttack)
{
    TacticGround ground(kKindFighters);
    Person* ostra = ground.Add("ostra", 40, 40);
    ground.Run(0.2f);
    TacticData& data = *ostra->GetTacticData();
    data.m_tacticsDisabled = true;
    ActionData& actions = *ostra->GetActionData();
    // StandAndFire waits for an attack to end; the game's ConstructTurret
    // does not.
    for (const TacticType type : {TacticType_StandAndFire, TacticType_ConstructTurret})
    {
        SCOPED_TRACE(TacticTypeName[type]);
        const TacticSequence& kind = Kind(type);
        const bool waits = type == TacticType_StandAndFire;
        data.SetCurrentTactic(type);
        // In the second pass the deadline of the first kind has already gone by, so this also
        // shows that making a kind current drops the old deadline. Until StartTimeout is called
        // there is nothing to run out.
        EXPECT_FALSE(kind.HasTimedOut(ostra)) << "no timeout started";
        kind.StartTimeout(ostra);
        EXPECT_FLOAT_EQ(data.GetTimeCurrentTacticTimeout(), GameNow() + kind.GetTimeout());
        // Stops 0.1 seconds short of the deadline; the 0.2 added afterwards lands 0.1 seconds past
        // it.
        TimeSystem::Get()->AddGameTime(kind.GetTimeout() - 0.1f);
        EXPECT_FALSE(kind.HasTimedOut(ostra));
        TimeSystem::Get()->AddGameTime(0.2f);
        actions.StartAction(ActionType_FastRepeatingWeapon, true, true);
        // If the attack had not started, the next check would pass for the wrong reason with
        // ConstructTurret, so the test stops here instead.
        ASSERT_TRUE(actions.IsActionCurrent(ActionType_FastRepeatingWeapon));
        // StandAndFire answers no although its time is over, because an attack is running.
        // ConstructTurret answers yes at the same moment.
        EXPECT_EQ(kind.HasTimedOut(ostra), !waits) << "in the middle of an attack";
        actions.FinishAction(ActionType_FastRepeatingWeapon, GameNow());
        EXPECT_TRUE(kind.HasTimedOut(ostra)) << "the attack over";
    }
}

TEST(TacticKindsTest, APersonFightsByTacticsInAStationOnlyWhenHeIsOutForThePlayer)
{
    TacticGround ground(kKindFighters);
    Person* ostra = ground.Add("ostra", 40, 40);
    const TacticData& data = *ostra->GetTacticData();
    // Without ground kinds the landscape check below could not succeed, and with pilot kinds the
    // stellar one could not fail, so both are settled first.
    ASSERT_FALSE(data.m_groundTactics.empty());
    ASSERT_TRUE(data.m_pilotTactics.empty());
    EXPECT_TRUE(data.HasTacticSequences(SceneType_Landscape));
    EXPECT_FALSE(data.HasTacticSequences(SceneType_Stellar)) << "no pilot kinds";
    EXPECT_FALSE(data.HasTacticSequences(SceneType_Station));
    // The answer for a station depends on this flag in the combat data, not on a third list of
    // kinds. It is read at each call, so the same TacticData answers differently right after the
    // load.
    ostra->GetCombatData()->LoadXML(
        ParseElement("<combat_data><m_bTargetPlayerOnly>true</m_bTargetPlayerOnly></combat_data>"));
    EXPECT_TRUE(data.HasTacticSequences(SceneType_Station));
    const int asserts = ground.Asserts();
    // A value that is no scene type is answered with false and one report.
    EXPECT_FALSE(data.HasTacticSequences(-1));
    EXPECT_EQ(ground.Asserts(), asserts + 1);
}

TEST(TacticKindsTest, APersonGoneWhileInCoverGivesItBack)
{
    TacticGround ground(kKindFighters);
    const Person* tmpl = PersonFactory::Get()->FindTemplate("zid");
    ASSERT_TRUE(tmpl);
    // Made by hand instead of through TacticGround::Add, because the test has to own the object in
    // order to delete it.
    Person* trooper = new Person(*tmpl);
    // The copy is taken from a template, so it is marked as an ordinary person before it is used
    // as one.
    trooper->SetTemplate(false);
    ASSERT_GT(trooper->GetMID(), MID(0));
    const Ogre::Vector3 rock = TacticGround::Ground(64, 64);
    // The claim is held in two places: PathSystem knows who has the rock, and the person remembers
    // which rock he took. His destruction can hand back only what his own data names, so both must
    // be set.
    PathSystem::Get()->ClaimCover(trooper->GetMID(), rock);
    trooper->GetTacticData()->m_coverPosition = rock;
    // Makes sure the rock is taken before the delete; otherwise finding it free afterwards would
    // show nothing.
    ASSERT_TRUE(PathSystem::Get()->IsCoverClaimed(rock));
    delete trooper;
    EXPECT_FALSE(PathSystem::Get()->IsCoverClaimed(rock));
}

TEST(TacticKindsTest, ScoresOfTheGunnersAndTheMeleeKindFollowHealthTheLastHitAndTheEnemiesAround)
{
    TacticGround ground(kKindFighters);
    Person* ostra = ground.Add("ostra", 40, 40);
    Person* zid = ground.Add("zid", 60, 40);
    ground.Run(0.2f);
    for (Person* person : {ostra, zid})
        person->GetTacticData()->m_tacticsDisabled = true;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    TacticData& data = *ostra->GetTacticData();
    HealthData& health = *ostra->GetHealthData();
    const float wimp = data.m_wimpOutHealthPercent;
    // Records one point of damage at the present game time. A setup that also wants a certain
    // health sets it after this call, so the damage does not shift the value.
    const auto hitNow = [&] { health.OnDamaged(zid->GetMID(), zid->GetFaction(), 1.0f, 0, Ogre::ColourValue::White); };
    bool carrying = false;
    const auto carry = [&] {
        if (carrying)
            return;
        // The items are handed over once and stay with him, since the loop does not take them
        // back. The cases that expect him to carry nothing must therefore stand above the first
        // one using carry.
        carrying = true;
        EquipmentData& equipment = *ostra->GetEquipmentData();
        equipment.AddItemToSlot(EquipmentSlot_Inventory1, ItemFactory::Get()->CreateItem("Turret Kit"));
        equipment.AddItemToSlot(EquipmentSlot_Weapon2, ItemFactory::Get()->CreateItem("deflector shield gun"));
    };
    using Sighting = TacticData::Sighting;
    struct Case
    {
        const char* what;
        TacticType kind;
        std::function<void()> setup;
        float score;
    };
    const std::vector<Case> cases = {
        {"cover, healthy, hit long ago", TacticType_TakeCoverAndAttack, [] {}, (0.5f + 0.2f) / 2.0f},
        {"cover, healthy, hit now", TacticType_TakeCoverAndAttack, hitNow, (0.5f + 1.0f) / 2.0f},
        {"cover, weak, hit now", TacticType_TakeCoverAndAttack,
         [&] {
             // Hit first, then health, so the fraction ends exactly 0.05 below the limit. Both
             // parts of the score are then at 1 and so is their mean.
             hitNow();
             health.SetHealthFraction(wimp - 0.05f);
         },
         1.0f},
        {"pursuit, healthy, hit long ago", TacticType_PursueAndAttack, [] {}, 1.0f},
        {"pursuit, hit now at half health", TacticType_PursueAndAttack,
         [&] {
             // At half health with a fresh hit the score is 0.25, against 1 for a healthy man not
             // hit lately.
             hitNow();
             health.SetHealthFraction(0.5f);
         },
         0.25f},
        {"pursuit, an enemy within 20", TacticType_PursueAndAttack,
         [&] {
             data.m_enemies = {{zid->GetMID(), 15.0f * 15.0f}};
         },
         0.0f},
        {"pursuit, an enemy flier", TacticType_PursueAndAttack,
         [&] {
             // The enemy is at the same 15 that gave 0 in the case before. The one enemy flier in
             // the counts lifts that refusal and the score is back at 1.
             data.m_enemies = {{zid->GetMID(), 15.0f * 15.0f}};
             data.m_counts.enemyFliers = 1;
         },
         1.0f},
        {"strafing, not hit lately", TacticType_StrafeAndFire, [] {}, 0.0f},
        {"strafing, hit now in the open", TacticType_StrafeAndFire, hitNow, 1.0f},
        {"melee, a person in the medium band", TacticType_StandAndMelee, [] {}, 1.0f},
        {"melee, weak", TacticType_StandAndMelee, [&] { health.SetHealthFraction(wimp); }, 0.0f},
        {"melee, the melee weapon already chosen", TacticType_StandAndMelee,
         [&] { data.m_currentTacticWeaponType = data.m_meleeWeaponFireType; }, 0.0f},
        {"melee, the target too far", TacticType_StandAndMelee,
         [&] { PhysicsSystem::Get()->SetMobilePosition(TacticGround::Ground(200, 40), zid); }, 0.0f},
        {"standing and firing, no colony to defend", TacticType_StandAndFire, [] {}, 0.1f},
        {"a shield gun not carried", TacticType_UseShieldGun, [] {}, 0.0f},
        {"a turret kit not carried", TacticType_ConstructTurret, [] {}, 0.0f},
        {"fighter pilot", TacticType_FighterPilot, [] {}, 1.0f},
        {"battleship pilot", TacticType_BattleShipPilot, [] {}, 1.0f},
        {"stims", TacticType_UseStim, [] {}, 0.0f},
        // From here on he carries a turret kit and a shield gun.
        {"a turret kit, here long, one enemy within 125", TacticType_ConstructTurret, carry, (0.25f + 0.75f) / 2.0f},
        {"a turret kit, four enemies within 125", TacticType_ConstructTurret,
         [&] {
             // The same sighting four times is enough, as entries are counted and not different
             // people. Four give 1 and one gives 0.25; averaged with the 0.75 of the other part
             // that makes 0.875 and 0.5.
             const Sighting foe{zid->GetMID(), 30.0f * 30.0f};
             data.m_enemies = {foe, foe, foe, foe};
         },
         (1.0f + 0.75f) / 2.0f},
        {"a turret kit, an enemy within 5", TacticType_ConstructTurret,
         [&] {
             // The enemy at 4 is inside the 5 within which no turret is begun, so the averaging
             // above does not apply.
             data.m_enemies = {{zid->GetMID(), 4.0f * 4.0f}};
         },
         0.0f},
        {"a turret kit, here 20 s", TacticType_ConstructTurret, [&] { ostra->SetTimeEnteredScene(GameNow() - 20.0f); },
         0.0f},
        {"a turret kit, hit a moment ago", TacticType_ConstructTurret, hitNow, 0.0f},
        {"a shield gun, hit a moment ago", TacticType_UseShieldGun, hitNow, 1.0f},
        {"a shield gun, no hit, no bullets", TacticType_UseShieldGun, [] {}, 0.0f},
        {"a shield gun, hit, but it was used 2 s ago", TacticType_UseShieldGun,
         [&] {
             // The hit alone would score 1, as two cases earlier. The finished time of 2 seconds
             // ago is what brings it to 0.
             hitNow();
             data.SetTacticFinishedTime(TacticType_UseShieldGun, GameNow() - 2.0f);
         },
         0.0f},
        {"a shield gun, hit, an enemy within 8", TacticType_UseShieldGun,
         [&] {
             hitNow();
             data.m_enemies = {{zid->GetMID(), 7.0f * 7.0f}};
         },
         0.0f},
    };
    // Remembered because one case moves zid far off; the loop puts him back before each setup.
    const Ogre::Vector3 zidAt = zid->GetPosition();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Hit long ago, healthy, one enemy 30 away, bands of a gunner.
        TimeSystem::Get()->AddGameTime(100.0f);
        PhysicsSystem::Get()->SetMobilePosition(zidAt, zid);
        health.SetHealthFraction(1.0f);
        // At 30 the enemy lies between the close limit of 15 and the far limit of 50, which is the
        // medium band the melee case asks for.
        data.m_enemies = {{zid->GetMID(), 30.0f * 30.0f}};
        data.m_counts = TacticData::Counts();
        data.m_currentTacticWeaponType = 0;
        data.m_distTooClose = 0.0f;
        data.m_distClose = 15.0f;
        data.m_distFar = 50.0f;
        data.m_distTooFar = 125.0f;
        ostra->GetCombatData()->SetTarget(zid->GetMID());
        ostra->SetTimeEnteredScene(0.0f);
        // Comes last, so a case can override any of the defaults above.
        c.setup();
        EXPECT_NEAR(Kind(c.kind).Score(ostra, scene), c.score, 1e-4f);
    }
}

TEST(TacticKindsTest, AColonyDefenderStandsAndFiresUntilHitOrTwoAndAHalfMinutesHavePassed)
{
    TacticGround ground(kKindFighters);
    Person* defender = ground.Add("ostra", 40, 40);
    Person* raider = ground.Add("zid", 60, 40);
    ground.Run(0.2f);
    for (Person* person : {defender, raider})
        person->GetTacticData()->m_tacticsDisabled = true;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // His faction's colony, with a flier and an air-support building in
    // reserve; the surface woke up at 0.
    auto* planet = new Planet();
    planet->LoadXML(ParseElement("<planet><name>Velmora Prime</name><MID>600</MID></planet>"));
    Colony* colony = ColonySystem::Get()->CreateColony(planet, Faction_Ostravine);
    ASSERT_TRUE(colony);
    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine, false);
    ASSERT_TRUE(ostravine);
    const std::string airSupport = ostravine->GetBuildingTemplate(6);
    // An empty name would put no usable building in reserve, and the scores below would then fail
    // for a reason that has nothing to do with the kind.
    ASSERT_FALSE(airSupport.empty());
    colony->GetReserves().AddUnits(MobileType_Building, airSupport, 1);
    defender->SetColonyId(colony->GetId());
    TacticSequence& kind = Kind(TacticType_StandAndFire);
    // Asks with a ban flag of its own each time, as only the yes or no matters in this test.
    const auto stops = [&] {
        bool longBan = false;
        return kind.ShouldStop(defender, scene, longBan);
    };
    // Having no target would make an ordinary fighter stop StandAndFire, which is how the stops()
    // checks tell a defender from one.
    defender->GetCombatData()->SetTarget(0);
    EXPECT_FLOAT_EQ(kind.Score(defender, scene), 0.1f) << "no flier to call on";
    // The air-support building alone left the score at 0.1. With a flier in reserve as well, the
    // defender's score of 2 applies.
    colony->GetReserves().AddUnits(MobileType_Flier, "flier", 1);
    EXPECT_FLOAT_EQ(kind.Score(defender, scene), 2.0f);
    EXPECT_FALSE(stops()) << "a defender holds even without a target";

    // Hit once since the surface woke: an ordinary fighter for the visit.
    defender->GetHealthData()->OnDamaged(raider->GetMID(), Faction_Zid, 1.0f, 0, Ogre::ColourValue::White);
    EXPECT_FLOAT_EQ(kind.Score(defender, scene), 0.1f);
    EXPECT_TRUE(stops()) << "nobody to fire at";
    // Time alone does not give him back his defender's score: the hit still lies after the moment
    // the surface woke, which is 0.
    TimeSystem::Get()->AddGameTime(60.0f);
    EXPECT_FLOAT_EQ(kind.Score(defender, scene), 0.1f) << "still that visit";

    // Another visit, woken after that hit and unhurt since: only for 150 s.
    TimeSystem::Get()->AddGameTime(200.0f);
    // The hit is now 260 seconds old, so waking 149 seconds ago puts it before this visit and he
    // counts as unhurt. Two seconds more, at 151, is past the limit of 150 and the score falls to
    // 0.1.
    scene->SetTimeActivated(GameNow() - 149.0f);
    EXPECT_FLOAT_EQ(kind.Score(defender, scene), 2.0f);
    scene->SetTimeActivated(GameNow() - 151.0f);
    EXPECT_FLOAT_EQ(kind.Score(defender, scene), 0.1f);
    // A player of another side within 150 is fought as anyone would be.
    scene->SetTimeActivated(GameNow() - 10.0f);
    // The raider becomes the player while standing at (60, 40), 20 from the defender. Moving him
    // to (40, 200) makes it 160, outside the 150, and the defender's score returns.
    IntroSystem::Get()->SetPlayerMIDs(raider->GetMID(), 0);
    EXPECT_FLOAT_EQ(kind.Score(defender, scene), 0.1f) << "the player 20 away";
    PhysicsSystem::Get()->SetMobilePosition(TacticGround::Ground(40, 200), raider);
    EXPECT_FLOAT_EQ(kind.Score(defender, scene), 2.0f) << "the player 160 away";

    // Undone from the outside in: first the man's link to the colony, then the colony, then the
    // planet it was founded on.
    defender->SetColonyId(0);
    ColonySystem::Get()->RemoveColony(colony);
    delete planet;
}

TEST(TacticKindsTest,
     ChargingAnOstravineOrAsAZozarOvizoWeighsMoreAndStopsAtAMechOrABuildingAndAMechRocketWaitsTwoMinutesBelow80Percent)
{
    std::string mech = FighterTemplate("mech", "Zid", {"StandAndFire"});
    // Inserts the mech flag by replacing the opening tag with itself plus the flag. The 13 is the
    // length of that tag, and the tag must be present in the template text, as replace throws when
    // the search finds nothing.
    mech.replace(mech.find("<combat_data>"), 13, "<combat_data><is_mech>true</is_mech>");
    TacticGround ground(kKindFighters + FighterTemplate("ovizo", "Zozar Ovizo", {"StandAndFire"}) + mech);
    Person* ostra = ground.Add("ostra", 40, 40);
    Person* zid = ground.Add("zid", 60, 40);
    Person* ovizo = ground.Add("ovizo", 60, 60);
    Person* walker = ground.Add("mech", 90, 90);
    for (Person* person : {ostra, zid, ovizo, walker})
        person->GetTacticData()->m_tacticsDisabled = true;
    ground.Run(0.2f);
    Scene* scene = SceneSystem::Get()->GetCurrentScene();

    // At full health, the nearest enemy 20 away and alone: s = 0.6 + 1 over
    // r = 2; an Ostravine charged at adds 1 to both, and so does a Zozar
    // Ovizo charging.
    struct Charge
    {
        const char* what;
        Person* charger;
        Person* nearest;
        float score;
    };
    // The fractions come to 0.8, 0.867, 0.867 and 0.9. Adding 1 to both sum and divisor pulls the
    // score towards 1, so each of the two conditions raises it and both together raise it most.
    const Charge charges[] = {{"an Ostravine charging a Zid", ostra, zid, 1.6f / 2.0f},
                              {"a Zid charging an Ostravine", zid, ostra, 2.6f / 3.0f},
                              {"a Zozar Ovizo charging a Zid", ovizo, zid, 2.6f / 3.0f},
                              {"a Zozar Ovizo charging an Ostravine", ovizo, ostra, 3.6f / 4.0f}};
    for (const Charge& c : charges)
    {
        // Everybody's lists are emptied, not just the charger's, because the score also looks at
        // the enemies gathered around the target. Sightings left from the run or an earlier case
        // would count as a crowd.
        for (Person* person : {ostra, zid, ovizo})
        {
            person->GetTacticData()->m_enemies.clear();
            person->GetTacticData()->m_friends.clear();
        }
        c.charger->GetTacticData()->m_enemies = {{c.nearest->GetMID(), 20.0f * 20.0f}};
        EXPECT_NEAR(Kind(TacticType_ChargeTarget).Score(c.charger, scene), c.score, 1e-5f) << c.what;
    }

    // A mech's rocket: only at 80 % of health or less, by the time since the
    // last one over two minutes.
    TacticData& mechData = *walker->GetTacticData();
    struct Rocket
    {
        float health, since, score;
    };
    // The time is divided by 120 seconds and held at 1: 60 seconds give 0.5 and 200 give 1. Health
    // of 0.8 still qualifies, while 0.81 gives 0 even after 200 seconds.
    for (const Rocket& r :
         {Rocket{0.81f, 200.0f, 0.0f}, Rocket{0.8f, 60.0f, 0.5f}, Rocket{0.5f, 200.0f, 1.0f}, Rocket{0.5f, 0.0f, 0.0f}})
    {
        walker->GetHealthData()->SetHealthFraction(r.health);
        mechData.m_timeLastRocketFired = GameNow() - r.since;
        EXPECT_NEAR(Kind(TacticType_MechLaunchRocket).Score(walker, scene), r.score, 1e-4f)
            << r.health << ", " << r.since << " s after the last";
    }

    // A charge stops at a mech or a building; a ray beam stops once its target is gone,
    // but not in the tick it began.
    TacticData& data = *ostra->GetTacticData();
    bool longBan = true;
    ostra->GetCombatData()->SetTarget(walker->GetMID());
    data.SetCurrentTactic(TacticType_ChargeTarget);
    // Moves past the tick in which the charge began, so the answers below do not depend on the
    // allowance for that first moment.
    TimeSystem::Get()->AddGameTime(TacticGround::kDt);
    EXPECT_TRUE(Kind(TacticType_ChargeTarget).ShouldStop(ostra, scene, longBan)) << "a mech";
    EXPECT_FALSE(longBan);
    ostra->GetCombatData()->SetTarget(zid->GetMID());
    // The contrast to the mech and the building: same kind, same age, but a person who is not
    // running away.
    EXPECT_FALSE(Kind(TacticType_ChargeTarget).ShouldStop(ostra, scene, longBan)) << "a person standing";
    BuildingFactory::Get()->LoadXML(
        ParseElement("<buildings><building><template>hut</template><name>Hut</name>"
                     "<mesh>Beacon.mesh</mesh><physics_mesh>Beacon.mesh</physics_mesh>"
                     "<building_type>Barracks</building_type><offset_from_ground>0</offset_from_ground>"
                     "</building></buildings>"));
    std::unique_ptr<Building> hut(BuildingFactory::Get()->Instantiate("hut"));
    ASSERT_TRUE(hut);
    hut->SetFaction(Faction_Zid);
    // The place is stored before the building enters the scene, so that it is set up there.
    hut->SetStoredPosition(TacticGround::Ground(40, 60));
    PutInScene(*scene, hut.get());
    ASSERT_TRUE(hut->AddToScene(scene));
    ostra->GetCombatData()->SetTarget(hut->GetMID());
    // Set to true again so that the false checked below must have been written by this call.
    longBan = true;
    EXPECT_TRUE(Kind(TacticType_ChargeTarget).ShouldStop(ostra, scene, longBan)) << "a building";
    EXPECT_FALSE(longBan);
    // Taken out before the pointer goes out of scope and destroys the building, in the reverse
    // order of putting it in, so the scene is not left holding it.
    hut->RemoveFromScene();
    TakeFromScene(*scene, hut.get());
    ostra->GetCombatData()->SetTarget(0);
    // Makes the ray current at the present time with the target already gone. The first call falls
    // in that same tick and lets it go on; one tick later the same state stops it.
    data.SetCurrentTactic(TacticType_RayBeam);
    EXPECT_FALSE(Kind(TacticType_RayBeam).ShouldStop(ostra, scene, longBan)) << "the tick it began";
    TimeSystem::Get()->AddGameTime(TacticGround::kDt);
    longBan = true;
    EXPECT_TRUE(Kind(TacticType_RayBeam).ShouldStop(ostra, scene, longBan)) << "its target gone";
    EXPECT_FALSE(longBan);
}

TEST(TacticKindsTest, FleeingIsNoKindToChooseAndEveryUseOfItIsReported)
{
    TacticGround ground(kKindFighters);
    Person* ostra = ground.Add("ostra", 40, 40);
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    const auto asserts = [] { return LogSystem::Get()->GetCountedAssertTotal(); };
    const int before = asserts();
    EXPECT_FLOAT_EQ(Kind(TacticType_Flee).Score(ostra, scene), 0.0f);
    // Starts as true, so the false expected afterwards shows that the flag is written even by a
    // kind that is not meant to be asked.
    bool longBan = true;
    EXPECT_FALSE(Kind(TacticType_Flee).ShouldStop(ostra, scene, longBan));
    EXPECT_FALSE(longBan);
    Kind(TacticType_Flee).Begin(ostra);
    Kind(TacticType_Flee).End(ostra);
    // One report for each of the four calls: Score, ShouldStop, Begin and End. The calls still
    // return, with a score of 0 and an answer of no.
    EXPECT_EQ(asserts(), before + 4);
}
