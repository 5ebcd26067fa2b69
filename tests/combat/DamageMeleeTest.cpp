// Melee swings, the damage tint and hits inside a station on real persons
// standing in a physics scene: what a swing reaches, whom it spares, how a
// hit colours the person's entity, and which hits are refused.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreSubEntity.h>

#include "combat/CombatData.h"
#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/TimeSystem.h"
#include "items/EffectData.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "objects/ActionSystem.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/TestItems.h"

namespace
{
// Persons with 100 health stand in a physics scene, are struck through DamageSystem, and are
// judged by the health they lost and the newest entry of their damage record. The melee tests go
// through ApplyMeleeAttack, where weapon or template, facing, faction and control decide who is
// struck. The station tests hand ApplyDamage a finished hit and look at what is refused, recorded
// or woken. Factions, game time and control live in shared singletons, so each fixture's
// constructor sets them up for its test. In the melee tests persons are added first and settled by
// one physics step before the swing.
constexpr float kHealth = 100.0f;

// All three weapons deal 10, so a struck foe drops from 100 to 90 whichever is used. Each adds one
// trait for one check: blade a red tint, pike a threefold reach, drainer a stored effect to
// charge.
const char* const kWeapons = R"(<items>
  <weapon><name>blade</name><description>blade</description><item_type>equipment</item_type><cost>5</cost>
    <weapon_stats><fire_type>Melee</fire_type><damage>10</damage><damage_type>Impact</damage_type>
      <colour_damage_shader>1 0 0 1</colour_damage_shader></weapon_stats></weapon>
  <weapon><name>pike</name><description>pike</description><item_type>equipment</item_type><cost>5</cost>
    <weapon_stats><fire_type>Melee</fire_type><damage>10</damage><damage_type>Impact</damage_type>
      <melee_range_multiplier>3</melee_range_multiplier></weapon_stats></weapon>
  <weapon><name>drainer</name><description>drainer</description><item_type>equipment</item_type><cost>5</cost>
    <weapon_stats><fire_type>Melee</fire_type><damage>10</damage><damage_type>Impact</damage_type>
      <stored_effect_name>Berserk</stored_effect_name></weapon_stats></weapon>
</items>)";

class MeleeTest : public ::testing::Test
{
protected:
    // The items must be loaded before Arm can create one by name, and the attacker is added last,
    // once factions, scene and clock are set.
    MeleeTest()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        LoadTestItems(kWeapons);
        world.GetScene().SetActive(true);
        // The tint test counts its fade from this 50, so a change here must be made there too.
        TimeSystem::Get()->SetGameTime(50.0f);
        // The attacker stands at the origin facing -z, the player's person.
        attacker = Add(kSide, Ogre::Vector3::ZERO);
        // Control matters to the result: a controlled person strikes foes in front without a
        // chosen target, while one run by the computer needs a target first.
        world.Control(attacker);
    }

    // Maximum and current health are both set to 100, so Lost starts at 0 for every person added
    // here.
    Person* Add(int faction, const Ogre::Vector3& at)
    {
        // The person takes its traits from m_walker at this moment. A test that changes the
        // template must do so before it adds the persons that should show the change.
        Person* person = world.AddPerson(*m_walker, at);
        person->SetFaction(faction);
        HealthData& health = *person->GetHealthData();
        health.m_maxHealth = kHealth;
        health.m_health = kHealth;
        return person;
    }

    void Arm(const std::string& weapon) const
    {
        EquipmentData* equipment = attacker->GetEquipmentData();
        // The slot is emptied first because a test may arm the attacker twice, as when the pike
        // takes the blade's place.
        equipment->RemoveSlot(EquipmentSlot_Weapon1);
        equipment->AddItemToSlot(EquipmentSlot_Weapon1, ItemFactory::Get()->CreateItem(weapon));
        equipment->SetSelectedWeaponSlot(EquipmentSlot_Weapon1);
    }

    static float Lost(const Mobile* mobile) { return kHealth - mobile->GetHealthData()->m_health; }
    // One physics step places the persons where they stand.
    void Settle() const { world.Run(1.0f / 60.0f); }

    static constexpr int kSide = Faction_Zid;
    static constexpr int kFoe = Faction_Alien;
    // Without gravity nobody falls while the steps run.
    PersonTestWorld world{Scene::KindNone, 0.0f};
    // Declared after world, so it is built once the world exists and destroyed before it. The
    // constructor body, which runs after both, can therefore already use it in Add.
    std::unique_ptr<Person> m_walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    Person* attacker = nullptr;
};
}

TEST_F(MeleeTest, ASwingHitsTheFoesInFrontWithinReachOnly)
{
    ASSERT_TRUE(FactionSystem::Get()->AreFactionsHostile(kSide, kFoe));
    Arm("blade");
    // The swing's sphere reaches as far behind the attacker as the foe
    // behind stands ahead: only the side it faces counts.
    struct Case
    {
        const char* what;
        int faction;
        Ogre::Vector3 at;
        float lost;
    };
    // The order counts, since later checks pick persons 0, 2 and 4 by index. The friend and the
    // foe to the side stand at mirrored places, both about 1.28 away, so faction alone explains
    // why one is spared.
    const Case cases[] = {
        {"a foe ahead", kFoe, {0.0f, 0.0f, -1.3f}, 10.0f},
        {"a foe ahead to the side", kFoe, {1.0f, 0.0f, -0.8f}, 10.0f},
        {"a foe behind", kFoe, {0.0f, 0.0f, 1.3f}, 0.0f},
        {"a friend ahead", kSide, {-1.0f, 0.0f, -0.8f}, 0.0f},
        {"a foe out of reach", kFoe, {0.0f, 0.0f, -7.0f}, 0.0f},
    };
    std::vector<Person*> persons;
    for (const Case& c : cases)
        persons.push_back(Add(c.faction, c.at));
    Settle();
    DamageSystem::Get()->ApplyMeleeAttack(attacker);
    for (size_t i = 0; i < persons.size(); ++i)
        EXPECT_FLOAT_EQ(Lost(persons[i]), cases[i].lost) << cases[i].what;
    EXPECT_FLOAT_EQ(Lost(attacker), 0.0f) << "never the attacker itself";

    // The blow is on record with the weapon's fire type and colour.
    const DamageRecordEntry* entry = persons[0]->GetHealthData()->GetDamageRecord().GetMostRecentEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_damager, attacker->GetMID());
    EXPECT_EQ(entry->m_fireType, FireType_Melee);
    // The blade's colour_damage_shader of 1 0 0 1 reaches the record as pure red.
    EXPECT_EQ(entry->m_colour, Ogre::ColourValue::Red);

    // A weapon of three times the reach strikes the distant foe as well.
    Arm("pike");
    // The distant foe had lost nothing to the blade, so its loss of 10 comes from this swing
    // alone. It stands 7 away, which the pike covers through its multiplier of 3.
    DamageSystem::Get()->ApplyMeleeAttack(attacker);
    EXPECT_FLOAT_EQ(Lost(persons[4]), 10.0f);
    EXPECT_FLOAT_EQ(Lost(persons[2]), 0.0f) << "still never behind";
}

TEST_F(MeleeTest, AHitChargesTheWeaponsStoredEffectAMissDoesNot)
{
    Arm("drainer");
    // The foe starts behind the attacker, at a distance a swing would cover if it faced that way,
    // so the first swing misses by direction and not by reach.
    Person* foe = Add(kFoe, Ogre::Vector3(0.0f, 0.0f, 1.3f));
    Settle();
    DamageSystem::Get()->ApplyMeleeAttack(attacker);
    EXPECT_FLOAT_EQ(attacker->GetEffectData()->GetStoredEffectCharge(), 0.0f) << "the foe is behind";
    // The stored position and the physics body are moved separately, and both must name the new
    // place before the step and the next swing.
    foe->SetStoredPosition(Ogre::Vector3(0.0f, 0.0f, -1.3f));
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(0.0f, 0.0f, -1.3f), foe);
    Settle();
    DamageSystem::Get()->ApplyMeleeAttack(attacker);
    // A loss of 10 rather than 20 confirms that the first swing did not touch the foe, so the
    // charge checked next comes from one hit.
    EXPECT_FLOAT_EQ(Lost(foe), 10.0f);
    EXPECT_FLOAT_EQ(attacker->GetEffectData()->GetStoredEffectCharge(), 0.2f);
}

TEST_F(MeleeTest, WithoutAWeaponAPersonStrikesWithTheBlowOfItsTemplate)
{
    // Persons of a template that fights with its fists (its melee keys
    // come to every person made from it); its victims show their own tint.
    m_walker->GetCombatData()->LoadXML(
        ParseElement("<combat_data><melee_damage>7</melee_damage><melee_range_multiplier>3</melee_range_multiplier>"
                     "<melee_damage_shader_colour>0 0 1 1</melee_damage_shader_colour></combat_data>"));
    struct Case
    {
        const char* what;
        Ogre::Vector3 at;
        float lost;
    };
    // With a fist damage of 7 and a multiplier of 3, the foes at 1.3 and 7 are struck and the one
    // at 12 is not. The one behind is spared although it stands as close as the first.
    const Case cases[] = {
        {"a foe ahead", {0.0f, 0.0f, -1.3f}, 7.0f},
        {"a foe beyond a bare reach, within three", {0.0f, 0.0f, -7.0f}, 7.0f},
        {"a foe beyond three times the reach", {0.0f, 0.0f, -12.0f}, 0.0f},
        {"a foe behind", {0.0f, 0.0f, 1.3f}, 0.0f},
    };
    // The fixture's attacker was made before the template received its melee keys, so a new person
    // is needed to fight with them. He stands 20 away from it, and the foes are shifted by the
    // same offset.
    Person* brawler = Add(kSide, Ogre::Vector3(0.0f, 0.0f, 20.0f));
    world.Control(brawler);
    const Ogre::Vector3 offset(0.0f, 0.0f, 20.0f);
    std::vector<Person*> foes;
    for (const Case& c : cases)
        foes.push_back(Add(kFoe, c.at + offset));
    Settle();
    // The blow of the template is used for want of a weapon, so the test is pointless if the
    // brawler holds one.
    ASSERT_EQ(EquipmentSystem::Get()->GetEquippedWeapon(brawler), nullptr);
    DamageSystem::Get()->ApplyMeleeAttack(brawler);
    for (size_t i = 0; i < foes.size(); ++i)
        EXPECT_FLOAT_EQ(Lost(foes[i]), cases[i].lost) << cases[i].what;
    // Without a weapon the record carries FireType_None, not FireType_Melee. Brawler and foes come
    // from the same template, so both carry the blue tint of 0 0 1 1.
    const DamageRecordEntry* entry = foes[0]->GetHealthData()->GetDamageRecord().GetMostRecentEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_damager, brawler->GetMID());
    EXPECT_EQ(entry->m_fireType, FireType_None);
    EXPECT_EQ(entry->m_colour, Ogre::ColourValue::Blue);
}

TEST_F(MeleeTest, AComputerRunFighterStrikesOnlyItsCombatTarget)
{
    Arm("blade");
    // Both foes stand ahead at the same distance, about 1.25, so nothing but the chosen target can
    // tell them apart.
    Person* left = Add(kFoe, Ogre::Vector3(-0.6f, 0.0f, -1.1f));
    Person* right = Add(kFoe, Ogre::Vector3(0.6f, 0.0f, -1.1f));
    // Control is taken from the attacker, whom the fixture had made the player's person. Left in
    // control, he would strike foes in front without a target.
    InputSystem::Get()->SetControlledMID(0);
    Settle();
    DamageSystem::Get()->ApplyMeleeAttack(attacker);
    EXPECT_FLOAT_EQ(Lost(left) + Lost(right), 0.0f) << "no target, no blow";
    attacker->GetCombatData()->SetTarget(right->GetMID());
    DamageSystem::Get()->ApplyMeleeAttack(attacker);
    EXPECT_FLOAT_EQ(Lost(left), 0.0f);
    EXPECT_FLOAT_EQ(Lost(right), 10.0f);
}

TEST_F(MeleeTest, AHitTintsThePersonInItsColourFadingOutInHalfASecond)
{
    Person* foe = Add(kFoe, Ogre::Vector3(0.0f, 0.0f, -1.3f));
    Ogre::Entity* entity = foe->GetEntity();
    ASSERT_NE(entity, nullptr);
    ASSERT_GT(entity->getNumSubEntities(), 0u);
    // Each call works the tint out anew for the current game time and then reads it back from the
    // first part of the entity, so the clock must be set before calling.
    const auto tint = [&] {
        DamageSystem::Get()->UpdateDamageShader(foe);
        return entity->getSubEntity(0)->getCustomParameter(0);
    };
    EXPECT_EQ(tint(), Ogre::Vector4(1.0f, 1.0f, 1.0f, 0.0f)) << "white and clear before any hit";

    const Ogre::ColourValue green(0.0f, 1.0f, 0.0f, 1.0f);
    // The hit lands at game time 50, which is the start of the fade. No weapon is passed, so the
    // green comes from the colour argument.
    DamageSystem::Get()->ApplyDamage(foe, 5.0f, DamageType_Impact, attacker->GetMID(), MobileType_Person, kSide, false,
                                     foe->GetPosition(), green, nullptr);
    struct Case
    {
        float after;
        float alpha;
    };
    // Alpha falls evenly from 1 to 0 over half a second: 0.25 s after the hit, half of it is gone
    // and 0.5 remains. At 2 s it stays at 0 instead of turning negative, while the colour itself
    // remains green.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.25f, 0.5f}, Case{0.5f, 0.0f}, Case{2.0f, 0.0f}})
    {
        // The time is set from the fixed 50 and not added up, so each case stands for its own age
        // of the hit.
        TimeSystem::Get()->SetGameTime(50.0f + c.after);
        const Ogre::Vector4 shown = tint();
        EXPECT_EQ(Ogre::Vector3(shown.x, shown.y, shown.z), Ogre::Vector3(0.0f, 1.0f, 0.0f)) << c.after;
        EXPECT_NEAR(shown.w, c.alpha, 1e-4f) << c.after;
        for (size_t i = 1; i < entity->getNumSubEntities(); ++i)
            EXPECT_EQ(entity->getSubEntity(i)->getCustomParameter(0), shown) << "every part of the entity";
    }
}

namespace
{
// The player's person and others inside a station.
class StationDamageTest : public ::testing::Test
{
protected:
    StationDamageTest()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        world.GetScene().SetActive(true);
        TimeSystem::Get()->SetGameTime(50.0f);
        player = Add(Faction_Zid, Ogre::Vector3::ZERO);
        world.Control(player);
        world.Watch(player);
    }

    Person* Add(int faction, const Ogre::Vector3& at)
    {
        Person* person = world.AddPerson(*m_walker, at);
        person->SetFaction(faction);
        person->GetHealthData()->m_maxHealth = kHealth;
        person->GetHealthData()->m_health = kHealth;
        return person;
    }

    // Deals 20 in blue with no weapon, in the name of the attacker's id and current faction. Going
    // straight to ApplyDamage leaves reach and facing out of it.
    void Hit(Person* target, const Person* attacker) const
    {
        DamageSystem::Get()->ApplyDamage(target, 20.0f, DamageType_Impact, attacker->GetMID(), MobileType_Person,
                                         attacker->GetFaction(), false, target->GetPosition(), Ogre::ColourValue::Blue,
                                         nullptr);
    }

    PersonTestWorld world{Scene::KindStation};
    std::unique_ptr<Person> m_walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    Person* player = nullptr;
};
}

TEST_F(StationDamageTest, ThePlayersHitsOnFriendsInAStationOnlyRecordATenth)
{
    Person* friendly = Add(Faction_Zid, Ogre::Vector3(3, 0, 0));
    Person* unaffiliated = Add(Faction_None, Ogre::Vector3(-3, 0, 0));
    Person* foe = Add(Faction_Alien, Ogre::Vector3(0, 0, 3));
    // A person without a faction is spared like one of the player's own side. Health stays at 100,
    // and the record holds kFriendlyFireDamage in place of the 20 dealt.
    for (Person* target : {friendly, unaffiliated})
    {
        Hit(target, player);
        EXPECT_FLOAT_EQ(target->GetHealthData()->m_health, kHealth);
        const DamageRecordEntry* entry = target->GetHealthData()->GetDamageRecord().GetMostRecentEntry();
        ASSERT_NE(entry, nullptr);
        EXPECT_FLOAT_EQ(entry->m_damage, DamageSystem::kFriendlyFireDamage);
        EXPECT_EQ(entry->m_colour, Ogre::ColourValue::Blue);
    }
    // A foe takes the hit, and so does a friend hit by somebody else.
    Hit(foe, player);
    EXPECT_LT(foe->GetHealthData()->m_health, kHealth);
    // The friend is still at full health after the player's refused hit, so a drop below 100 can
    // come only from this one.
    Hit(friendly, foe);
    EXPECT_LT(friendly->GetHealthData()->m_health, kHealth);
}

TEST_F(StationDamageTest, AnyHitWakesAPoweredDownMechEvenARefusedOne)
{
    Person* mech = Add(Faction_Zid, Ogre::Vector3(3, 0, 0));
    mech->GetCombatData()->LoadXML(ParseElement("<combat_data><is_mech>true</is_mech></combat_data>"));
    // The mech has to be powered down before each hit, or finding it awake afterwards would prove
    // nothing.
    ActionSystem::Get()->PowerDown(mech);
    ASSERT_TRUE(ActionSystem::Get()->IsPoweredDown(mech));
    Hit(mech, player);
    EXPECT_FLOAT_EQ(mech->GetHealthData()->m_health, kHealth) << "refused: friendly fire";
    EXPECT_FALSE(ActionSystem::Get()->IsPoweredDown(mech));

    // Immune to the attacker's faction: refused, yet woken.
    Person* foe = Add(Faction_Alien, Ogre::Vector3(0, 0, 3));
    mech->GetHealthData()->LoadXML(
        ParseElement("<health_data><m_eImmuneToDamageFromFaction>Alien</m_eImmuneToDamageFromFaction>"
                     "</health_data>"));
    // The first hit woke the mech, so it is put down again for the second refusal. This time the
    // attacker is a foe, and immunity to its faction keeps the health at 100.
    ActionSystem::Get()->PowerDown(mech);
    Hit(mech, foe);
    EXPECT_FLOAT_EQ(mech->GetHealthData()->m_health, kHealth) << "refused: immune";
    EXPECT_FALSE(ActionSystem::Get()->IsPoweredDown(mech));
}
