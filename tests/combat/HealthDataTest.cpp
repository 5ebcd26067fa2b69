// Health, the record of the last hits, and how both are saved.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"

namespace
{
// Checks hit points, the ring of recent hits and their saved form by driving HealthData,
// DamageRecord and DamageSystem directly, mostly on objects built from short XML texts. The tests
// set the game clock first, then deal hits, because a recorded hit carries the clock's time and
// the queries measure age against it. Saved state is turned into text and parsed into a second
// object, which is then compared with the first. Fields such as m_health are often written
// directly to set up a starting state that the methods under test then have to handle.
class HealthTest : public ::testing::Test
{
protected:
    // Sets the shared game clock, so it has to be called before AddEntry or OnDamaged for the hit
    // to carry that time.
    void At(float time) { TimeSystem::Get()->SetGameTime(time); }

    // A record read from the text of its element.
    XmlElement Reload(DamageRecord& record, DamageRecord& into)
    {
        // The record goes through formatted text rather than being handed over as an element, so
        // number formatting and parsing are tested along with the fields.
        const std::string text = xmlp::FormatDocument(record.SaveXML("m_pDamageRecord"));
        XmlElement e = ParseElement(text);
        into.LoadXML(e);
        return e;
    }

    // GoogleTest builds a new fixture for each test, so each starts with its own world. Its assert
    // counter tells whether bad input was reported.
    ObjectWorld world;
};

// Leaves the root element open: the caller appends m_iNextEntry and the closing tag. Entry i has
// damager 2000 + i, damage 1 and time i, so a count of 2 gives damagers 2000 and 2001.
std::string EntriesXml(int count)
{
    std::string xml = "<m_pDamageRecord>";
    for (int i = 0; i < count; ++i)
        xml += "<damage_record_entry><m_midDamager>" + std::to_string(2000 + i) +
               "</m_midDamager><m_fDamage>1</m_fDamage><m_tmDamage>" + std::to_string(i) +
               "</m_tmDamage></damage_record_entry>";
    return xml;
}
}

TEST_F(HealthTest, HealthStaysWithinItsLimitsAndANewMaximumKeepsThePart)
{
    HealthData health(nullptr);
    health.m_maxHealth = 100.0f;
    health.m_health = 30.0f;
    // The part is kept, not the amount: 30 of 100 is 0.3, and 0.3 of 200 is 60.
    health.SetMaxHealth(200.0f);
    EXPECT_FLOAT_EQ(health.m_health, 60.0f);
    EXPECT_FLOAT_EQ(health.m_maxHealth, 200.0f);
    // A maximum of 0 or less is refused.
    health.SetMaxHealth(0.0f);
    EXPECT_FLOAT_EQ(health.m_maxHealth, 200.0f);
    EXPECT_FLOAT_EQ(health.m_health, 60.0f);

    // Both calls return the health that results, not the amount applied: 60 + 500 is capped at
    // 200, and 200 - 500 stops at 0.
    EXPECT_FLOAT_EQ(health.AddHealth(500.0f), 200.0f);
    EXPECT_FLOAT_EQ(health.m_health, health.m_maxHealth);
    EXPECT_FLOAT_EQ(health.SubtractHealth(500.0f), 0.0f);
    EXPECT_TRUE(health.IsDead());

    // From a maximum of 0 there is no part to keep: the health stays as it
    // was, within the new maximum, and is a number.
    HealthData empty(nullptr);
    empty.m_maxHealth = 0.0f;
    // With a maximum of 0 the fraction is defined as 0, which avoids a division by zero.
    EXPECT_EQ(empty.GetHealthFraction(), 0.0f);
    empty.m_health = 40.0f;
    empty.SetMaxHealth(50.0f);
    EXPECT_FLOAT_EQ(empty.m_health, 40.0f);
    empty.m_maxHealth = 0.0f;
    // 90 is above the new maximum of 50, so it is cut to 50, where the 40 before it fitted and
    // stayed.
    empty.m_health = 90.0f;
    empty.SetMaxHealth(50.0f);
    EXPECT_FLOAT_EQ(empty.m_health, 50.0f);
    EXPECT_FALSE(std::isnan(empty.GetHealthFraction()));
}

TEST_F(HealthTest, TheRingKeepsTheLastTenHits)
{
    DamageRecord record;
    // Eleven hits go into ten slots: hit 1 lands in slot 0, hit 10 in slot 9, and hit 11 wraps
    // round to overwrite slot 0, leaving the cursor at 1.
    for (int hit = 1; hit <= 11; ++hit)
    {
        At(static_cast<float>(hit));
        record.AddEntry(2000 + hit, Faction_Zid, static_cast<float>(hit), FireType_Bullet, Ogre::ColourValue::Red);
    }
    EXPECT_EQ(record.GetNextEntry(), 1);
    EXPECT_EQ(record.GetEntry(0).m_damager, 2011);
    // Slots 1 to 9 still hold hits 2 to 10, so slot 1 has damager 2002 and slot 9 has 2010.
    for (int i = 1; i < DamageRecord::kNumEntries; ++i)
        EXPECT_EQ(record.GetEntry(i).m_damager, 2000 + i + 1) << i;
    // A window of -1 sets no time limit, so 0 here means the hit of 2001 was overwritten, not that
    // it is too old.
    EXPECT_EQ(record.GetDamageBy(2001, -1.0f), 0.0f);
    EXPECT_EQ(record.GetMostRecentEntry()->m_damager, 2011);
    EXPECT_EQ(record.GetMostRecentDamageTime(), 11.0f);

    // Saved and read back, the ring is the same, in place.
    DamageRecord loaded;
    Reload(record, loaded);
    EXPECT_EQ(loaded.GetNextEntry(), 1);
    for (int i = 0; i < DamageRecord::kNumEntries; ++i)
    {
        EXPECT_EQ(loaded.GetEntry(i).m_damager, record.GetEntry(i).m_damager) << i;
        EXPECT_EQ(loaded.GetEntry(i).m_damage, record.GetEntry(i).m_damage) << i;
        EXPECT_EQ(loaded.GetEntry(i).m_time, record.GetEntry(i).m_time) << i;
        EXPECT_EQ(loaded.GetEntry(i).m_fireType, FireType_Bullet) << i;
        EXPECT_EQ(loaded.GetEntry(i).m_damagerFaction, Faction_Zid) << i;
        EXPECT_EQ(loaded.GetEntry(i).m_colour, Ogre::ColourValue::Red) << i;
    }
    EXPECT_EQ(loaded.GetMostRecentDamageTime(), 11.0f);

    // A record never hit writes nothing.
    DamageRecord fresh;
    // With no hits the most recent entry is null, so callers have to check it before reading.
    EXPECT_EQ(fresh.SaveXML("m_pDamageRecord").CountAllChildren(), 0u);
    EXPECT_EQ(fresh.GetTopDamagerFaction(), 0);
    EXPECT_EQ(fresh.GetMostRecentEntry(), nullptr);
}

TEST_F(HealthTest, QueriesCountTheRightHits)
{
    DamageRecord record;
    At(1.0f);
    record.AddEntry(2001, Faction_Zid, 10.0f, FireType_Bullet, Ogre::ColourValue::White);
    At(8.0f);
    record.AddEntry(2001, Faction_Pirate, 4.0f, FireType_Melee, Ogre::ColourValue::White);
    record.AddEntry(2002, 0, 3.0f, FireType_Bullet, Ogre::ColourValue::White);
    // Seen from time 10, the hit of 10 is 9 s old and the hits of 4 and 3 are 2 s old.
    At(10.0f);

    // Without a limit both hits of 2001 count, 10 + 4; a window of 5 s leaves just the 4.
    EXPECT_FLOAT_EQ(record.GetDamageBy(2001, -1.0f), 14.0f);
    EXPECT_FLOAT_EQ(record.GetDamageBy(2001, 5.0f), 4.0f);
    // Faction 0 counts every recent hit; Neutral only the hits from damagers
    // without a faction.
    EXPECT_FLOAT_EQ(record.GetHostileDamage(0, 100.0f, 0), 17.0f);
    // The first hit is too old for 5 s, which leaves 4 + 3.
    EXPECT_FLOAT_EQ(record.GetHostileDamage(0, 5.0f, 0), 7.0f);
    EXPECT_FLOAT_EQ(record.GetHostileDamage(Faction_Neutral, 100.0f, 0), 3.0f);
    // The third argument picks a fire type and 0 accepts any. Bullets alone give 10 + 3, without
    // the melee 4.
    EXPECT_FLOAT_EQ(record.GetHostileDamage(0, 100.0f, FireType_Bullet), 13.0f);
    // The top faction goes by damage, not by the latest hit: Zid dealt 10, Pirate 4.
    EXPECT_EQ(record.GetTopDamagerFaction(), Faction_Zid);
    // The rate divides all 17 points by the time from the oldest hit to now, 10 - 1 = 9 s.
    EXPECT_FLOAT_EQ(record.GetRecentDamageRate(), 17.0f / 9.0f);
    EXPECT_NE(record.ToString().find("Damager:  MID 2002\nWeaponFireType:  Bullet\nDamage:  3\nTime:  8\n"),
              std::string::npos);
}

TEST_F(HealthTest, AMalformedRecordIsRefused)
{
    // nextEntry and firstDamager are the expected results; a firstDamager of 0 marks a record that
    // must be refused whole, entries as well as cursor.
    struct Case
    {
        const char* what;
        std::string xml;
        int nextEntry;
        MID firstDamager;
    };
    // Ten entries just fill the ring, eleven are one too many. The cursor must be 0 to 9, so 10 is
    // the first value past the end.
    const Case cases[] = {
        {"ten entries", EntriesXml(10) + "<m_iNextEntry>3</m_iNextEntry></m_pDamageRecord>", 3, 2000},
        {"eleven entries", EntriesXml(11) + "<m_iNextEntry>3</m_iNextEntry></m_pDamageRecord>", 0, 0},
        {"next entry 10", EntriesXml(2) + "<m_iNextEntry>10</m_iNextEntry></m_pDamageRecord>", 0, 0},
        {"next entry -1", EntriesXml(2) + "<m_iNextEntry>-1</m_iNextEntry></m_pDamageRecord>", 0, 0},
        {"next entry huge", EntriesXml(2) + "<m_iNextEntry>2147483647</m_iNextEntry></m_pDamageRecord>", 0, 0},
    };
    for (const Case& c : cases)
    {
        // The counter keeps running across the cases, so each one compares against its own
        // starting value.
        const int assertsBefore = world.Asserts();
        DamageRecord record;
        record.LoadXML(ParseElement(c.xml));
        EXPECT_EQ(record.GetNextEntry(), c.nextEntry) << c.what;
        EXPECT_EQ(record.GetEntry(0).m_damager, c.firstDamager) << c.what;
        EXPECT_EQ(world.Asserts() > assertsBefore, c.firstDamager == 0) << c.what;
        // The next hit lands inside the ring, where the cursor says.
        record.AddEntry(3000, 0, 1.0f, 0, Ogre::ColourValue::White);
        EXPECT_EQ(record.GetEntry(c.nextEntry).m_damager, 3000) << c.what;
    }
}

TEST_F(HealthTest, HitsAreRecordedWithTheOverrideColour)
{
    HealthData health(nullptr);
    health.LoadXML(ParseElement("<health_data><m_rgbDamageShaderOverride>0 1 0 1</m_rgbDamageShaderOverride>"
                                "</health_data>"));
    At(4.0f);
    // The hit arrives red, but the entry must hold the green loaded above.
    health.OnDamaged(0, 0, 5.0f, FireType_Flame, Ogre::ColourValue::Red);
    EXPECT_EQ(health.GetDamageRecord().GetEntry(0).m_colour, Ogre::ColourValue::Green);
    EXPECT_EQ(health.GetLastDamageTime(), 4.0f);
    EXPECT_GE(health.GetDamagerAimRating(), -1.0f);
    EXPECT_LE(health.GetDamagerAimRating(), 1.0f);
}

TEST_F(HealthTest, RegenerationFillsTheBarInItsTime)
{
    struct Case
    {
        const char* what;
        int faction;
        bool controlled;
        float expected;  // health after one second from 100 of 150
    };
    // Out of 150, 0.5 a second fills an empty bar in 300 s and 0.25 in 600 s. The wild case is
    // controlled too, yet gains nothing: its faction outweighs control.
    const Case cases[] = {
        {"controlled", Faction_Ostravine, true, 100.5f},
        {"other person", Faction_Ostravine, false, 100.25f},
        {"wild", Faction_Wild, true, 100.0f},
    };
    for (const Case& c : cases)
    {
        Person person;
        person.LoadXML(ParseElement("<person><MID>4242</MID></person>"));
        person.SetFaction(c.faction);
        person.GetHealthData()->m_maxHealth = 150.0f;
        person.GetHealthData()->m_health = 100.0f;
        if (c.controlled)
            InputSystem::Get()->SetControlledMID(person.GetMID());
        DamageSystem::Get()->UpdateRegeneration(&person, 1.0f);
        EXPECT_FLOAT_EQ(person.GetHealthData()->m_health, c.expected) << c.what;
        // Each person loads the same MID, so without this reset the "other person" case would
        // still count as controlled.
        InputSystem::Get()->SetControlledMID(0);
    }
    // Never above the maximum.
    Person full;
    full.GetHealthData()->m_maxHealth = 150.0f;
    // Even 0.25 a second would add 2.5 in ten seconds, well past the 0.1 that is missing.
    full.GetHealthData()->m_health = 149.9f;
    DamageSystem::Get()->UpdateRegeneration(&full, 10.0f);
    EXPECT_FLOAT_EQ(full.GetHealthData()->m_health, 150.0f);
}

TEST_F(HealthTest, TheFactionBonusRaisesTheMaximumAndKeepsThePart)
{
    // The bonus must be loaded before UpdateMaxHealth, which applies it: 100 * 1.35 = 135, and the
    // half-full bar becomes 67.5.
    FactionSystem::Get()->LoadFactions(ParseElement(
        "<factions><faction><name>Zid</name><race>Lizard</race><faction_imageset_name>zid</faction_imageset_name>"
        "<health_bonus>0.35</health_bonus><faction_leader_template>a</faction_leader_template>"
        "<new_troop_template>a</new_troop_template><new_ship_template>a</new_ship_template>"
        "<new_pilot_template>a</new_pilot_template><new_dropship_template>a</new_dropship_template>"
        "</faction></factions>"));
    Person person;
    person.SetFaction(Faction_Zid);
    HealthData& health = *person.GetHealthData();
    health.m_baseHealth = 100.0f;
    health.m_maxHealth = 100.0f;
    health.m_health = 50.0f;
    DamageSystem::Get()->UpdateMaxHealth(&person);
    EXPECT_FLOAT_EQ(health.m_maxHealth, 135.0f);
    EXPECT_FLOAT_EQ(health.m_health, 67.5f);
}

TEST_F(HealthTest, NamesThatLeaveTheMediaFoldersAreRefused)
{
    HealthData read(nullptr);
    read.LoadXML(ParseElement(
        "<health_data><sound_damaged>../../../home/secret.wav</sound_damaged><sound_damaged>hit.wav</sound_damaged>"
        "<sound_damaged>/etc/passwd</sound_damaged>"
        "<damage_particle_desc><damage_type>Impact</damage_type><particles>Sparks/Hit</particles></"
        "damage_particle_desc>"
        "<damage_particle_desc><damage_type>Energy</damage_type><particles>../x</particles></damage_particle_desc>"
        "</health_data>"));
    // The sound is picked at random, so one draw could miss a refused name left in the list; ten
    // make that unlikely.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(read.GetRandomDamageSound(), "hit.wav");
    HealthData safe(nullptr);
    safe.LoadXML(ParseElement("<health_data><sound_damaged>hit.wav</sound_damaged><damage_particle_desc>"
                              "<damage_type>Impact</damage_type><particles>Sparks/Hit</particles>"
                              "</damage_particle_desc></health_data>"));
    // The second object was given the accepted names alone, so equality means the refused ones
    // left nothing that Equals can see.
    EXPECT_TRUE(read.Equals(safe));
}

TEST_F(HealthTest, ADamagedObjectSavesItsHitsAgainstItsTemplate)
{
    Ship tmpl;
    tmpl.LoadXML(ParseElement("<ship><name>Scout</name><health_data><health>200</health><max_health>200</max_health>"
                              "</health_data></ship>"));
    HealthData copy(*tmpl.GetHealthData(), nullptr);
    // Equal to the template's: nothing is written.
    EXPECT_TRUE(copy.Equals(*tmpl.GetHealthData()));
    At(3.0f);
    // Losing health and recording the hit are separate steps. OnDamaged takes nothing off itself,
    // or the result below would be 160 instead of 180.
    copy.SubtractHealth(20.0f);
    copy.OnDamaged(0, Faction_Pirate, 20.0f, FireType_Rocket, Ogre::ColourValue::Red);
    EXPECT_FALSE(copy.Equals(*tmpl.GetHealthData()));
    const std::string text = xmlp::FormatDocument(copy.SaveXML("health_data"));
    // This copy starts with the template's 200 health and no hits, so the 180 and the entry can
    // come from the saved text alone.
    HealthData loaded(*tmpl.GetHealthData(), nullptr);
    loaded.LoadXML(ParseElement(text));
    EXPECT_FLOAT_EQ(loaded.m_health, 180.0f);
    EXPECT_EQ(loaded.GetLastDamageTime(), 3.0f);
    const DamageRecordEntry& entry = loaded.GetDamageRecord().GetEntry(0);
    EXPECT_EQ(entry.m_damagerFaction, Faction_Pirate);
    EXPECT_EQ(entry.m_fireType, FireType_Rocket);
    EXPECT_EQ(entry.m_colour, Ogre::ColourValue::Red);
    EXPECT_EQ(loaded.GetDamageRecord().GetNextEntry(), 1);
}
