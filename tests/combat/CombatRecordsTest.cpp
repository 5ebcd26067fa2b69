// The records of a fighter: the combat part of a person keeps the pacing of
// its look for targets and its missile attacks with its other tuning, saved
// where it differs from the template; a weapon's statistics keep their
// defaults for keys the spreadsheet leaves out.
#include <gtest/gtest.h>

#include <string>

#include "combat/CombatData.h"
#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "support/ObjectWorld.h"
#include "support/PersonWorld.h"
#include "support/TestSupport.h"

namespace
{
const char* const kScout = "<people><person><template>scout</template><mesh>Person.mesh</mesh><combat_data>"
                           "<detect_interval>2</detect_interval><time_min_switch_target>4</time_min_switch_target>"
                           "<bullet_offset>-1 1 -1</bullet_offset><bullet_offset>1 1 -1</bullet_offset>"
                           "<next_bullet_offset>1</next_bullet_offset>"
                           "</combat_data></person></people>";

std::string Saved(Person* person)
{
    return xmlp::FormatDocument(person->GetCombatData()->SaveXML("combat_data"));
}
}

// A scout looks for targets every 2 s, as its template says; a copy takes
// the pacing from the template, and a save holds only what changed since.
TEST(CombatRecords, TheLookForTargetsPacingComesFromTheTemplateAndIsSavedWhereItChanged)
{
    PersonWorld world;
    world.LoadTemplates(kScout);
    Person* scout = world.Spawn("scout");
    ASSERT_NE(scout, nullptr);
    CombatData& combat = *scout->GetCombatData();
    EXPECT_FLOAT_EQ(combat.GetTimeMinSwitchTarget(), 4.0f);
    // A save writes what differs from the template: a copy that had not
    // taken the template's interval would write it.
    const std::string fresh = Saved(scout);
    for (const char* key :
         {"detect_interval", "time_min_switch_target", "time_last_target_detect", "time_last_missile_attack",
          "chargeup_particles", "is_troop", "is_mech", "in_combat", "ship_kills"})
        EXPECT_EQ(fresh.find(key), std::string::npos) << key << " in " << fresh;

    const float now = TimeSystem::Get()->GetGameTime();
    combat.LoadXML(ParseElement("<combat_data><time_last_target_detect>" + std::to_string(now) +
                                "</time_last_target_detect></combat_data>"));
    combat.SetTimeLastMissileAttack(now - 1.0f);
    const XmlElement saved = combat.SaveXML("combat_data");
    const std::string text = xmlp::FormatDocument(saved);
    EXPECT_NE(text.find("time_last_target_detect"), std::string::npos) << text;
    EXPECT_NE(text.find("time_last_missile_attack"), std::string::npos) << text;
    EXPECT_EQ(text.find("detect_interval"), std::string::npos) << "as the template's";

    Person* loaded = world.Spawn("scout", Ogre::Vector3(5.0f, 0.0f, 0.0f));
    CombatData& again = *loaded->GetCombatData();
    again.LoadXML(saved);
    EXPECT_FLOAT_EQ(again.GetTimeLastMissileAttack(), now - 1.0f);
}

// A copy fires from its first barrel whichever the template names next.
TEST(CombatRecords, ACopyStartsAtItsFirstBulletOffset)
{
    PersonWorld world;
    world.LoadTemplates(kScout);
    Person* scout = world.Spawn("scout");
    ASSERT_NE(scout, nullptr);
    const Ogre::Bone* bone = nullptr;
    EXPECT_EQ(scout->GetCombatData()->GetBulletOffset(&bone, true, false), Ogre::Vector3(-1.0f, 1.0f, -1.0f));
}

// Without a template to compare with, nothing is written, and that is
// reported.
TEST(CombatRecords, ACombatPartWithoutATemplateSavesNothing)
{
    PersonWorld world;
    world.LoadTemplates(kScout);
    Person* scout = world.Spawn("scout");
    ASSERT_NE(scout, nullptr);
    scout->GetCombatData()->LoadXML(
        ParseElement("<combat_data><time_last_target_detect>5</time_last_target_detect></combat_data>"));
    scout->SetTemplateName("no such template");
    const int before = LogSystem::Get()->GetCountedAssertTotal();
    const std::string text = Saved(scout);
    // The missing template is reported by its look-up and by the save.
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), before + 2);
    EXPECT_EQ(text.find("time_last_target_detect"), std::string::npos) << text;
    scout->SetTemplateName("scout");
}

// A scout a save made a troop and a mech stays both through the next save
// and load: the flags are kept where they differ from the template.
TEST(CombatRecords, ATroopAndMechFlagAwayFromTheTemplateSurvivesTheNextSave)
{
    PersonWorld world;
    world.LoadTemplates(kScout);
    Person* scout = world.Spawn("scout");
    ASSERT_NE(scout, nullptr);
    ASSERT_FALSE(scout->GetCombatData()->IsTroop());
    scout->GetCombatData()->LoadXML(
        ParseElement("<combat_data><is_troop>true</is_troop><is_mech>true</is_mech></combat_data>"));
    ASSERT_TRUE(scout->GetCombatData()->IsTroop());
    const XmlElement saved = scout->GetCombatData()->SaveXML("combat_data");

    Person* loaded = world.Spawn("scout", Ogre::Vector3(5.0f, 0.0f, 0.0f));
    loaded->GetCombatData()->LoadXML(saved);
    EXPECT_TRUE(loaded->GetCombatData()->IsTroop()) << xmlp::FormatDocument(saved);
    EXPECT_TRUE(loaded->GetCombatData()->IsMech()) << xmlp::FormatDocument(saved);
}

// A veteran's template is in combat with two kills: a copy out of combat
// with three is saved as such, and loads back so, not as the template.
TEST(CombatRecords, InCombatAndShipKillsAreSavedAgainstTheTemplate)
{
    PersonWorld world;
    world.LoadTemplates("<people><person><template>veteran</template><mesh>Person.mesh</mesh><combat_data>"
                        "<in_combat>true</in_combat><ship_kills>2</ship_kills></combat_data></person></people>");
    Person* veteran = world.Spawn("veteran");
    ASSERT_NE(veteran, nullptr);
    CombatData& combat = *veteran->GetCombatData();
    const std::string same = Saved(veteran);
    EXPECT_EQ(same.find("in_combat"), std::string::npos) << same;
    EXPECT_EQ(same.find("ship_kills"), std::string::npos) << same;
    combat.SetInCombat(false);
    combat.AddShipKill();
    const XmlElement saved = combat.SaveXML("combat_data");
    Person* loaded = world.Spawn("veteran", Ogre::Vector3(5.0f, 0.0f, 0.0f));
    loaded->GetCombatData()->LoadXML(saved);
    EXPECT_FALSE(loaded->GetCombatData()->IsInCombat()) << xmlp::FormatDocument(saved);
    EXPECT_EQ(loaded->GetCombatData()->GetShipKills(), 3) << xmlp::FormatDocument(saved);
}

namespace
{
// What every weapon row gives, and what each kind of fire adds.
const std::string kCommonWeaponKeys = "<fire_delay>0.25</fire_delay><damage>4</damage><damage_type>Energy</damage_type>"
                                      "<sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol>"
                                      "<sound_dist_impact_full_vol>5</sound_dist_impact_full_vol>";
const std::string kShotKeys = "<bullet_desc>slug</bullet_desc><speed>50</speed><range>100</range>";
const std::string kBombKeys = kShotKeys + "<bullet_radius>0.3</bullet_radius><bomb_particles>Bomb</bomb_particles>"
                                          "<bomb_attach_bone>Hand</bomb_attach_bone>"
                                          "<bomb_max_render_distance>30</bomb_max_render_distance>";
const std::string kFlameKeys = "<flame_particles>Flame</flame_particles><flame_spread_degrees>20</flame_spread_degrees>"
                               "<flame_distance>8</flame_distance><flame_duration_sec>2</flame_duration_sec>"
                               "<flame_detect_pulses>4</flame_detect_pulses>";
const std::string kTendrilKeys =
    "<tendril_material>Tendril</tendril_material><tendril_particles>Sparks</tendril_particles>"
    "<sec_tendril_pulse>0.5</sec_tendril_pulse><max_tendrils>2</max_tendrils>"
    "<sound_tendril_activate>a.ogg</sound_tendril_activate><sound_tendril_loop>l.ogg</sound_tendril_loop>"
    "<sound_tendril_drain>d.ogg</sound_tendril_drain><stored_effect_name>Energy Drain</stored_effect_name>"
    "<range>33</range>";

std::string WeaponRow(const std::string& fireType, const std::string& keys)
{
    return "<weapon_stats><fire_type>" + fireType + "</fire_type>" + keys + "</weapon_stats>";
}

// Removes one key (with its value) from a row's keys.
std::string Without(std::string keys, const std::string& key)
{
    const size_t from = keys.find("<" + key + ">");
    const std::string close = "</" + key + ">";
    keys.erase(from, keys.find(close, from) + close.size() - from);
    return keys;
}

int Asserts()
{
    return LogSystem::Get()->GetCountedAssertTotal();
}
}  // namespace

// A row of every kind of fire with all it needs loads silently; one that
// lacks a key its kind needs is reported as it loads and keeps the default.
TEST(CombatRecords, AWeaponRowWithoutAKeyItsKindNeedsIsReported)
{
    ObjectWorld world;
    struct Row
    {
        const char* what;
        std::string row;
        bool reported;
    };
    const Row rows[] = {
        {"a complete gun (no bullet radius)", WeaponRow("Bullet", kCommonWeaponKeys + kShotKeys), false},
        {"a complete rocket", WeaponRow("Rocket", kCommonWeaponKeys + kShotKeys), false},
        {"a complete bomb", WeaponRow("Bomb", kCommonWeaponKeys + kBombKeys), false},
        {"a complete flame", WeaponRow("Flame", kCommonWeaponKeys + kFlameKeys), false},
        {"a complete tendril gun", WeaponRow("Tendril", kCommonWeaponKeys + kTendrilKeys), false},
        {"a complete shield gun", WeaponRow("Shield", kCommonWeaponKeys), false},
        {"a complete blade", WeaponRow("Melee", kCommonWeaponKeys), false},
        {"no fire delay", WeaponRow("Shield", Without(kCommonWeaponKeys, "fire_delay")), true},
        {"no damage", WeaponRow("Melee", Without(kCommonWeaponKeys, "damage")), true},
        {"no damage type", WeaponRow("Melee", Without(kCommonWeaponKeys, "damage_type")), true},
        {"no impact sound", WeaponRow("Shield", Without(kCommonWeaponKeys, "sound_impact")), true},
        {"no impact distance", WeaponRow("Shield", Without(kCommonWeaponKeys, "sound_dist_impact_full_vol")), true},
        {"a rocket without a bullet", WeaponRow("Rocket", kCommonWeaponKeys + Without(kShotKeys, "bullet_desc")), true},
        {"a bomb without a radius", WeaponRow("Bomb", kCommonWeaponKeys + Without(kBombKeys, "bullet_radius")), true},
        {"a flame without a reach", WeaponRow("Flame", kCommonWeaponKeys + Without(kFlameKeys, "flame_distance")),
         true},
        {"a tendril gun without a range", WeaponRow("Tendril", kCommonWeaponKeys + Without(kTendrilKeys, "range")),
         true},
        {"no fire type", "<weapon_stats>" + kCommonWeaponKeys + "</weapon_stats>", true},
        {"fire type None", WeaponRow("None", kCommonWeaponKeys), true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        const int before = Asserts();
        WeaponStats stats;
        stats.LoadXML(ParseElement(r.row));
        EXPECT_EQ(r.reported, Asserts() > before);
    }

    WeaponStats bare;
    bare.LoadXML(ParseElement(WeaponRow("Shield", Without(kCommonWeaponKeys, "fire_delay"))));
    EXPECT_FLOAT_EQ(bare.GetFireDelay(), 1.0f) << "a second between shots";
    WeaponStats gun;
    gun.LoadXML(ParseElement(WeaponRow("Bullet", kCommonWeaponKeys + kShotKeys)));
    EXPECT_FLOAT_EQ(gun.m_bulletRadius, 0.0f);
    EXPECT_FLOAT_EQ(gun.GetFireDelay(), 0.25f);
    EXPECT_TRUE(gun.m_handling.m_soundNoAmmo.empty());
}

// Only the keys of the weapon's own kind of fire are read: the others keep
// their defaults. A copy takes every key of its template.
TEST(CombatRecords, AWeaponReadsOnlyTheKeysOfItsOwnKindOfFire)
{
    const std::string foreign = "<melee_range_multiplier>3</melee_range_multiplier><max_tendrils>3</max_tendrils>"
                                "<flame_distance>9</flame_distance><stored_effect_name>Drain</stored_effect_name>"
                                "<sound_no_ammo>click.ogg</sound_no_ammo>";
    WeaponStats gun;
    gun.LoadXML(ParseElement(WeaponRow("Bullet", kCommonWeaponKeys + kShotKeys + foreign)));
    EXPECT_FLOAT_EQ(gun.m_meleeRangeMultiplier, 1.0f);
    EXPECT_EQ(gun.m_handling.m_maxTendrils, 1);
    EXPECT_FLOAT_EQ(gun.m_handling.m_flameDistance, 0.0f);
    EXPECT_TRUE(gun.m_storedEffectName.empty());
    EXPECT_FLOAT_EQ(gun.GetRange(), 100.0f);
    EXPECT_EQ(gun.m_handling.m_soundNoAmmo, "click.ogg") << "every kind has an empty-trigger sound";

    WeaponStats blade;
    blade.LoadXML(ParseElement(WeaponRow("Melee", kCommonWeaponKeys + kShotKeys + foreign)));
    EXPECT_FLOAT_EQ(blade.m_meleeRangeMultiplier, 3.0f);
    EXPECT_EQ(blade.m_storedEffectName, "Drain");
    EXPECT_FLOAT_EQ(blade.GetRange(), 0.0f) << "a blade's reach is its wielder's";
    EXPECT_TRUE(blade.m_bulletDesc.empty());
    EXPECT_FLOAT_EQ(blade.m_speed, 0.0f);

    WeaponStats tendril;
    tendril.LoadXML(ParseElement(WeaponRow("Tendril", kCommonWeaponKeys + kTendrilKeys)));
    WeaponStats copy = tendril;
    EXPECT_EQ(copy.m_handling.m_maxTendrils, 2);
    EXPECT_EQ(copy.m_handling.m_soundTendrilDrain, "d.ogg");
    EXPECT_EQ(copy.m_storedEffectName, "Energy Drain");
    EXPECT_FLOAT_EQ(copy.GetRange(), 33.0f);
}

// A shot from a limited magazine takes one round; an empty one is a fault
// reported and left at nought. An unlimited one never changes.
TEST(CombatRecords, AShotTakesOneRoundAndAnEmptyMagazineIsReported)
{
    ObjectWorld world;
    WeaponStats limited;
    limited.LoadXML(
        ParseElement(WeaponRow("Bullet", kCommonWeaponKeys + kShotKeys + "<max_ammo>5</max_ammo><ammo>1</ammo>")));
    ASSERT_TRUE(limited.HasAmmo());
    int before = Asserts();
    limited.UseAmmo();
    EXPECT_EQ(0, limited.GetAmmo());
    EXPECT_FALSE(limited.HasAmmo());
    EXPECT_EQ(before, Asserts());
    limited.UseAmmo();
    EXPECT_EQ(0, limited.GetAmmo());
    EXPECT_GT(Asserts(), before);

    WeaponStats unlimited;
    unlimited.LoadXML(ParseElement(WeaponRow("Bullet", kCommonWeaponKeys + kShotKeys + "<max_ammo>0</max_ammo>")));
    before = Asserts();
    for (int shot = 0; shot < 3; ++shot)
        unlimited.UseAmmo();
    EXPECT_TRUE(unlimited.HasAmmo());
    EXPECT_EQ(0, unlimited.GetAmmo());
    EXPECT_EQ(before, Asserts());

    // A magazine without "ammo" starts empty.
    WeaponStats empty;
    empty.LoadXML(ParseElement(WeaponRow("Bullet", kCommonWeaponKeys + kShotKeys + "<max_ammo>5</max_ammo>")));
    EXPECT_EQ(0, empty.GetAmmo());
    EXPECT_FALSE(empty.HasAmmo());
}
