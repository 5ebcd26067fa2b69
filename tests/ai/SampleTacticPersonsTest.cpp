// The game's own fighters (person.xml with action.xml, item.xml and
// tactic.xml): every fighting kind is some person's, each sample fighter can
// score the kinds its gear is for, the fire creature lights its ring from its
// own action, and the battle master calls his legion.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ai/TacticData.h"
#include "ai/TacticDirectory.h"
#include "ai/TacticSequence.h"
#include "ai/TacticSupport.h"
#include "ai/TaskDirectory.h"
#include "ai/TaskType.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "objects/Person.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "support/TacticGround.h"

using tactictest::Spreadsheet;
using tactictest::TacticGround;

namespace
{
// The person rows of the game's person.xml, for the ground's templates.
std::string SamplePersonRows()
{
    std::ifstream file(Spreadsheet("person.xml"));
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    const size_t open = all.find("<people>");
    const size_t close = all.rfind("</people>");
    if (open == std::string::npos || close == std::string::npos)
        return "";
    return all.substr(open + 8, close - open - 8);
}

TacticSequence& Kind(TacticType type)
{
    return *TacticDirectory::Get()->GetTacticSequence(type);
}

// Squared distances, as the enemy query keeps them.
TacticData::Sighting Seen(const Person* enemy, float distance)
{
    return {enemy->GetMID(), distance * distance};
}

class SampleTacticPersonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fighters' choices draw on the game's random numbers: each test
        // starts from the same draws, whatever ran before it in the process.
        MathUtil::SeedRandom(1);
        EffectSystem::Get()->LoadTemplates(Spreadsheet("effect.xml"));
        ASSERT_NE(PersonFactory::Get()->FindTemplate("zid troop"), nullptr);
    }
    TacticGround ground{SamplePersonRows()};
};
}

TEST_F(SampleTacticPersonsTest, EveryKindButTheUnusedFleeIsListedBySomeSamplePerson)
{
    const XmlElement people = XML::OpenDocument(Spreadsheet("person.xml"), "people");
    std::map<std::string, std::set<std::string>> listedBy;
    for (const XmlElement& person : people.Children("person"))
    {
        std::string name;
        person.GetChild("name").GetText(name);
        if (const XmlElement tactics = person.GetChild("tactic_data"))
            for (const char* key : {"ground_tactic_sequence", "pilot_tactic_sequence"})
                for (const XmlElement& kind : tactics.Children(key))
                {
                    std::string text;
                    kind.GetText(text);
                    listedBy[text].insert(name);
                }
    }
    for (int type = TacticType_MeleeMonster; type <= TacticType_BattleShipPilot; ++type)
    {
        const std::string name = TacticTypeName[type];
        if (type == TacticType_Flee)
            EXPECT_EQ(listedBy.count(name), 0u) << "Flee is never chosen";
        else
            EXPECT_FALSE(listedBy[name].empty()) << name << " is nobody's";
    }
}

TEST_F(SampleTacticPersonsTest, EachSampleFighterScoresTheKindsItsGearIsFor)
{
    Person* zid = ground.Add("zid troop", 40, 40);
    Person* guardian = ground.Add("dade ruvizuz guardian", 40, 80);
    Person* berserker = ground.Add("zozar ovizo berserker", 80, 40);
    Person* foe = ground.Add("ostravine troop", 100, 100);
    ASSERT_TRUE(zid && guardian && berserker && foe);
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    for (Person* p : {zid, guardian, berserker, foe})
        p->SetTimeEnteredScene(0.0f);

    // The Zid trooper: rockets and bombs at a foe 60 away, and a turret
    // from his kit; with the foe at 4 none of them.
    zid->GetTacticData()->m_enemies = {Seen(foe, 60.0f)};
    EXPECT_GT(Kind(TacticType_ShootRocket).Score(zid, scene), 0.0f);
    EXPECT_GT(Kind(TacticType_ThrowBomb).Score(zid, scene), 0.0f);
    EXPECT_GT(Kind(TacticType_ConstructTurret).Score(zid, scene), 0.0f);
    zid->GetTacticData()->m_enemies = {Seen(foe, 4.0f)};
    EXPECT_FLOAT_EQ(Kind(TacticType_ShootRocket).Score(zid, scene), 0.0f);
    EXPECT_FLOAT_EQ(Kind(TacticType_ThrowBomb).Score(zid, scene), 0.0f);
    EXPECT_FLOAT_EQ(Kind(TacticType_ConstructTurret).Score(zid, scene), 0.0f);
    // The kinds choose the gear they are for.
    Kind(TacticType_ShootRocket).Begin(zid);
    EXPECT_EQ(zid->GetTacticData()->m_currentTacticWeaponType, int(FireType_Rocket));
    Kind(TacticType_ShootRocket).End(zid);

    // The guardian raises his shield gun once a foe's shot hurts him.
    guardian->GetTacticData()->m_enemies = {Seen(foe, 40.0f)};
    EXPECT_FLOAT_EQ(Kind(TacticType_UseShieldGun).Score(guardian, scene), 0.0f) << "nothing aimed at him yet";
    DamageSystem::Get()->ApplyDamage(guardian, 1.0f, DamageType_Impact, foe->GetMID(), MobileType_Person,
                                     foe->GetFaction(), false, guardian->GetPosition(), Ogre::ColourValue::White,
                                     nullptr);
    EXPECT_FLOAT_EQ(Kind(TacticType_UseShieldGun).Score(guardian, scene), 1.0f);
    // ... and takes to his blade against a person near enough, fighting
    // with the rifle's bands: 57 away is Far, 10 away Close.
    Person* near = ground.Add("zozar ovizo berserker", 40, 90);
    ASSERT_NE(near, nullptr);
    Kind(TacticType_StandAndFire).Begin(guardian);
    guardian->GetCombatData()->SetTarget(berserker->GetMID());
    EXPECT_FLOAT_EQ(Kind(TacticType_StandAndMelee).Score(guardian, scene), 0.0f);
    guardian->GetCombatData()->SetTarget(near->GetMID());
    EXPECT_FLOAT_EQ(Kind(TacticType_StandAndMelee).Score(guardian, scene), 1.0f);
    Kind(TacticType_StandAndFire).End(guardian);
    Kind(TacticType_StandAndMelee).Begin(guardian);
    EXPECT_EQ(guardian->GetTacticData()->m_currentTacticWeaponType, int(FireType_Melee));
    Kind(TacticType_StandAndMelee).End(guardian);

    // The berserker charges a foe 20 away, and holds back at wimp-out health.
    berserker->GetTacticData()->m_enemies = {Seen(foe, 20.0f)};
    EXPECT_GT(Kind(TacticType_ChargeTarget).Score(berserker, scene), 0.0f);
    berserker->GetHealthData()->SetHealthFraction(berserker->GetTacticData()->m_wimpOutHealthPercent);
    EXPECT_FLOAT_EQ(Kind(TacticType_ChargeTarget).Score(berserker, scene), 0.0f);
    EXPECT_EQ(ground.Asserts(), 0);
}

TEST_F(SampleTacticPersonsTest, TheFireCreatureLightsItsRingAndThenLaysLinesOfFire)
{
    Person* ember = ground.Add("ember crawler", 40, 40);
    Person* foe = ground.Add("ostravine troop", 40, 300);
    ASSERT_TRUE(ember && foe);
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    EXPECT_FLOAT_EQ(Kind(TacticType_FireRing).Score(ember, scene), 0.5f);
    EXPECT_FLOAT_EQ(Kind(TacticType_FireLine).Score(ember, scene), 0.0f);
    Task* ring = TaskDirectory::Get()->GetTask(TaskType_CreateFireRing);
    ASSERT_NE(ring, nullptr);
    bool lit = false;
    ring->Run(ember, TacticGround::kDt);
    ground.Run(3.0f, [&] { lit = lit || tactic::IsFireRingActive(ember); });
    EXPECT_TRUE(lit) << "its own action puts the ring of fire about it";
    ASSERT_TRUE(tactic::IsFireRingActive(ember)) << "the ring burns for 8 s";
    EXPECT_FLOAT_EQ(Kind(TacticType_FireLine).Score(ember, scene), 1000.0f);
    EXPECT_FLOAT_EQ(Kind(TacticType_FireRing).Score(ember, scene), 0.0f);
    EXPECT_FLOAT_EQ(Kind(TacticType_RayBeam).Score(ember, scene), 0.0f);
    EXPECT_FLOAT_EQ(Kind(TacticType_MeleeMonster).Score(ember, scene), 0.0f);

    // While it burns the ring is not asked for again, its kind stops and the
    // line's goes on; once it is out, the line's kind stops too.
    ember->GetActionData()->GetRequested().clear();
    ring->Run(ember, TacticGround::kDt);
    EXPECT_FALSE(ember->GetActionData()->IsActionRequested(ActionType_SpecialAttack2));
    bool longBan = true;
    EXPECT_TRUE(Kind(TacticType_FireRing).ShouldStop(ember, scene, longBan));
    EXPECT_FALSE(longBan);
    EXPECT_FALSE(Kind(TacticType_FireLine).ShouldStop(ember, scene, longBan));
    bool out = false, lineStopped = false;
    ground.Run(10.0f, [&] {
        if (!out && !tactic::IsFireRingActive(ember))
        {
            out = true;
            lineStopped = Kind(TacticType_FireLine).ShouldStop(ember, scene, longBan);
        }
    });
    EXPECT_TRUE(out) << "the ring burns out";
    EXPECT_TRUE(lineStopped);
}

TEST_F(SampleTacticPersonsTest, TheWoundedBattleMasterCallsHisLegion)
{
    Person* master = ground.Add("battlemaster", 0, 0);
    Person* foe = ground.Add("ostravine troop", 0, 30);
    ASSERT_TRUE(master && foe);
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    master->GetHealthData()->SetHealthFraction(0.8f);
    EXPECT_FLOAT_EQ(Kind(TacticType_Summon).Score(master, scene), 0.0f) << "not below three quarters yet";
    master->GetHealthData()->SetHealthFraction(0.7f);
    EXPECT_FLOAT_EQ(Kind(TacticType_Summon).Score(master, scene), 1000.0f);
    Kind(TacticType_Summon).Begin(master);
    EXPECT_EQ(master->GetTacticData()->m_numCreaturesToSummon, 2);

    // The action his summon asks for holds the summoning hook.
    const XmlElement maps = XML::OpenDocument(Spreadsheet("action.xml"), "action_maps");
    std::vector<std::string> functions;
    for (const XmlElement& map : maps.Children("action_map"))
    {
        std::string name;
        map.GetChild("template").GetText(name);
        if (name != "human")
            continue;
        for (const XmlElement& action : map.Children("action"))
        {
            std::string type;
            action.GetChild("type").GetText(type);
            if (type != "SpecialAttack4")
                continue;
            for (const XmlElement& hook : action.Children("hook"))
            {
                std::string function;
                if (hook.GetChild("function").GetText(function))
                    functions.push_back(function);
            }
        }
    }
    EXPECT_EQ(std::count(functions.begin(), functions.end(), "Summon"), 1);
    EXPECT_EQ(std::count(functions.begin(), functions.end(), "Explode"), 0) << "the summoner outlives his summon";
}

// The whole summon in the scene: the wounded battle master's tactics choose
// it, he turns the summon point to his side and plays his summoning action,
// and its hook brings two of his legion, one at each of the arena's first
// two summon points, on his side, well within the tactic's half minute (the
// action may start again a second after it ends, as the summon waits).
TEST_F(SampleTacticPersonsTest, TheWoundedBattleMastersSummonBringsTwoOfHisLegionIntoTheScene)
{
    Person* master = ground.Add("battlemaster", 0, 0);
    Person* foe = ground.Add("ostravine troop", 0, 30);
    ASSERT_TRUE(master && foe);
    for (Person* p : {master, foe})
        p->SetTimeEnteredScene(0.0f);
    master->GetHealthData()->SetHealthFraction(0.7f);
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    std::vector<Ogre::Vector3> arrivals;
    std::set<MID> legion;
    ground.Run(8.0f, [&] {
        for (const auto& entry : scene->GetMobiles())
        {
            const Mobile* mobile = entry.second;
            if (mobile->GetTemplateName() != "alienlegion" || !legion.insert(mobile->GetMID()).second)
                continue;
            EXPECT_EQ(mobile->GetFaction(), master->GetFaction());
            EXPECT_TRUE(mobile->IsSpawned());
            arrivals.push_back(mobile->GetSpawnPosition());
        }
    });
    ASSERT_EQ(arrivals.size(), 2u) << "two of the legion for the first summon";
    EXPECT_LT(arrivals[0].distance(Ogre::Vector3(389.3f, 41.8f, 1766.8f)), 0.01f);
    EXPECT_LT(arrivals[1].distance(Ogre::Vector3(498.4f, 41.8f, 1734.8f)), 0.01f);
    EXPECT_EQ(master->GetTacticData()->m_numExecTacticSummon, 1);
}

TEST_F(SampleTacticPersonsTest, ATrooperWhoseLastBombIsGoneStandsAndFiresWithHisRifle)
{
    Person* zid = ground.Add("zid troop", 40, 40);
    Person* foe = ground.Add("ostravine troop", 40, 75);
    ASSERT_TRUE(zid && foe);
    for (Person* p : {zid, foe})
        p->SetTimeEnteredScene(0.0f);

    // His bombs in hand, and then the last of them thrown: the hand is empty.
    std::string message;
    bool show = false;
    ASSERT_TRUE(EquipmentSystem::Get()->SelectWeaponSlot(zid, EquipmentSlot_Weapon3, message, show));
    Item* bombs = EquipmentSystem::Get()->GetItemInSlot(zid, EquipmentSlot_Weapon3);
    ASSERT_NE(bombs, nullptr);
    ASSERT_TRUE(EquipmentSystem::Get()->DeleteItem(zid, bombs, EquipmentSlot_Weapon3));
    ASSERT_EQ(CombatSystem::FindWeaponStats(EquipmentSystem::Get()->GetItemInSlot(zid, EquipmentSlot_Weapon3)),
              nullptr);

    zid->GetTacticData()->m_enemies = {Seen(foe, 35.0f)};
    zid->GetCombatData()->SetTarget(foe->GetMID());
    zid->GetTacticData()->SetCurrentTactic(TacticType_StandAndFire);
    Kind(TacticType_StandAndFire).Begin(zid);
    // Until the rifle is in his hand (his shots then flash, which this
    // ground has no pictures for) nothing is reported and the kind goes on.
    bool stoppedWithLongBan = false, rifleInHand = false;
    const int assertsAtStart = ground.Asserts();  // the held bomb's flash
    int assertsBeforeRifle = -1;
    ground.Run(3.0f, [&] {
        if (rifleInHand)
            return;
        stoppedWithLongBan = stoppedWithLongBan || zid->GetTacticData()->GetTacticBanTime(TacticType_StandAndFire) >
                                                       TimeSystem::Get()->GetGameTime() + 10.0f;
        rifleInHand = EquipmentSystem::Get()->GetSelectedWeaponSlot(zid) == int(EquipmentSlot_Weapon1);
        if (rifleInHand)
            assertsBeforeRifle = ground.Asserts() - assertsAtStart;
    });
    EXPECT_TRUE(rifleInHand);
    EXPECT_EQ(assertsBeforeRifle, 0);
    EXPECT_FALSE(stoppedWithLongBan);
}
