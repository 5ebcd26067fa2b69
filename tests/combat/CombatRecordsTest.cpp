// The records of a fighter: the combat part of a person keeps the pacing of
// its look for targets and its missile attacks with its other tuning, saved
// where it differs from the template; a weapon's statistics keep their
// defaults for keys the spreadsheet leaves out.
#include <gtest/gtest.h>

#include <string>

#include "combat/CombatData.h"
#include "combat/WeaponStats.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "support/ObjectWorld.h"
#include "support/PersonWorld.h"
#include "support/TestSupport.h"

namespace
{
const char* const kScout = "<people><person><template>scout</template><mesh>Person.mesh</mesh><combat_data>"
                           "<detect_interval>2</detect_interval><time_min_switch_target>4</time_min_switch_target>"
                           "</combat_data></person></people>";

std::string Saved(Person* person)
{
    return xmlp::FormatDocument(person->GetCombatData()->SaveXML("combat_data"));
}
}

// A scout looks for targets every 2 s, as its template says; a copy takes
// the pacing from the template, and a save holds only what changed since.
TEST(CombatRecords, TheLookForTargetsIsPacedByTheTemplatesIntervalAndSavedWhereItChanged)
{
    PersonWorld world;
    world.LoadTemplates(kScout);
    Person* scout = world.Spawn("scout");
    ASSERT_NE(scout, nullptr);
    CombatData& combat = *scout->GetCombatData();
    EXPECT_FLOAT_EQ(combat.GetDetectInterval(), 2.0f);
    EXPECT_FLOAT_EQ(combat.GetTimeMinSwitchTarget(), 4.0f);
    EXPECT_TRUE(combat.IsTargetDetectionDue()) << "never looked";
    const std::string fresh = Saved(scout);
    for (const char* key : {"detect_interval", "time_min_switch_target", "time_last_target_detect",
                            "time_last_missile_attack", "chargeup_particles"})
        EXPECT_EQ(fresh.find(key), std::string::npos) << key << " in " << fresh;

    const float now = TimeSystem::Get()->GetGameTime();
    combat.SetTimeLastTargetDetect(now);
    EXPECT_FALSE(combat.IsTargetDetectionDue());
    combat.SetTimeLastMissileAttack(now - 1.0f);
    const XmlElement saved = combat.SaveXML("combat_data");
    const std::string text = xmlp::FormatDocument(saved);
    EXPECT_NE(text.find("time_last_target_detect"), std::string::npos) << text;
    EXPECT_NE(text.find("time_last_missile_attack"), std::string::npos) << text;
    EXPECT_EQ(text.find("detect_interval"), std::string::npos) << "as the template's";

    // Loaded into another scout, the look is due again 2 s after the last.
    Person* loaded = world.Spawn("scout", Ogre::Vector3(5.0f, 0.0f, 0.0f));
    CombatData& again = *loaded->GetCombatData();
    again.LoadXML(saved);
    EXPECT_FLOAT_EQ(again.GetTimeLastMissileAttack(), now - 1.0f);
    EXPECT_FALSE(again.IsTargetDetectionDue());
    TimeSystem::Get()->SetGameTime(now + 2.0f);
    EXPECT_TRUE(again.IsTargetDetectionDue());
}

// Keys a weapon's row leaves out keep their defaults: a second between
// shots, no empty-trigger sound; one it gives is read.
TEST(CombatRecords, AWeaponRowWithoutAFireDelayWaitsASecondBetweenShots)
{
    WeaponStats bare;
    bare.LoadXML(ParseElement("<weapon_stats><fire_type>Bullet</fire_type><damage>4</damage></weapon_stats>"));
    EXPECT_FLOAT_EQ(bare.GetFireDelay(), 1.0f);
    EXPECT_TRUE(bare.m_handling.m_soundNoAmmo.empty());

    WeaponStats given;
    given.LoadXML(ParseElement("<weapon_stats><fire_type>Bullet</fire_type><fire_delay>0.25</fire_delay>"
                               "<sound_no_ammo>weapon/click.wav</sound_no_ammo></weapon_stats>"));
    EXPECT_FLOAT_EQ(given.GetFireDelay(), 0.25f);
    EXPECT_EQ(given.m_handling.m_soundNoAmmo, "weapon/click.wav");
    WeaponStats copy = given;
    EXPECT_EQ(copy.m_handling.m_soundNoAmmo, "weapon/click.wav") << "a copy keeps it";
}
