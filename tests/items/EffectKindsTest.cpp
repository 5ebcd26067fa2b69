// What the kinds of effects do to their persons: speed, healing, armour,
// focus under berserk, the berserker's cannon, the stim belt's injector
// meter, burning, the fire ring, ghosts and the last stand with its
// heartbeat over a silenced soundtrack (OpenAL on the loopback device).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameStoryWorld.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "items/Effect.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "screens/UITextMessage.h"
#include "strategy/Faction.h"
#include "items/LastStandEffect.h"
#include "sound/SoundSystem.h"
#include "sound/SoundTestWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "ui/UISystem.h"
#include "support/PhysicsProbe.h"

namespace
{
const char* const kTemplates = R"(<effects>
    <effect><ID>quick</ID><type>Speed</type><modifier>0.5</modifier><duration>10</duration></effect>
    <effect><ID>focus</ID><type>Focus</type><modifier>0.25</modifier><duration>10</duration></effect>
    <effect><ID>rage</ID><type>Berserk</type><duration>10</duration></effect>
    <effect><ID>Flame</ID><type>Flame</type><modifier>4</modifier><duration>5</duration></effect>
    <effect><ID>ring</ID><type>FireRing</type><duration>3.2</duration></effect>
    <effect><ID>ghost</ID><type>Ghost</type><duration>10</duration></effect>
    <effect><ID>stand</ID><type>LastStand</type><duration>10</duration></effect>
    <effect><ID>heal</ID><type>Health</type><modifier>10</modifier><duration>10</duration></effect>
    <effect><ID>plate</ID><type>Armor</type><modifier>3</modifier><duration>10</duration></effect>
    <effect><ID>speed stim</ID><type>Speed</type><modifier>0.5</modifier><duration>10</duration>
      <is_stim_effect>true</is_stim_effect><stim_texture>stim.dds</stim_texture></effect>
    <effect><ID>heal stim</ID><type>Health</type><modifier>10</modifier><duration>10</duration>
      <is_stim_effect>true</is_stim_effect><stim_texture>stim.dds</stim_texture></effect>
    <effect><ID>armor stim</ID><type>Armor</type><modifier>3</modifier><duration>10</duration>
      <is_stim_effect>true</is_stim_effect><stim_texture>stim.dds</stim_texture></effect>
    <effect><ID>focus stim</ID><type>Focus</type><modifier>0.25</modifier><duration>10</duration>
      <is_stim_effect>true</is_stim_effect><stim_texture>stim.dds</stim_texture></effect>
</effects>)";

// Two cannons (rapid-fire guns) and a gun of a higher level that fires shot by shot.
const char* const kGuns = R"(<items>
  <gun><name>cannon</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <tech_level>2</tech_level><weapon_stats><fire_type>Bullet</fire_type>
    <attack_action>FastRepeatingWeapon</attack_action><max_ammo>50</max_ammo><ammo>50</ammo></weapon_stats></gun>
  <gun><name>heavy cannon</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <tech_level>3</tech_level><weapon_stats><fire_type>Bullet</fire_type>
    <attack_action>FastRepeatingWeapon</attack_action><max_ammo>50</max_ammo><ammo>50</ammo></weapon_stats></gun>
  <gun><name>pistol</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <tech_level>5</tech_level><weapon_stats><fire_type>Bullet</fire_type>
    <attack_action>NonRepeatingWeapon</attack_action><max_ammo>12</max_ammo><ammo>12</ammo></weapon_stats></gun>
</items>)";

// Game time is moved by hand here: a test applies a template, steps the clock with Frames and
// reads the outcome from the person, the selected weapon or the screen. The world is a member, so
// it is already built when SetUp loads the templates and guns and adds the player.
class EffectKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Effects().LoadXML(ParseXml(kTemplates));
        LoadTestItems(kGuns);
        m_player = m_world.AddPlayer();
    }

    static EffectSystem& Effects() { return *EffectSystem::Get(); }
    static float Now() { return TimeSystem::Get()->GetGameTime(); }
    // The result is false when the effect is refused. The flame and ring tests pass a source MID
    // and faction, which decide who is credited with the damage and who counts as hostile; the
    // others leave both at 0.
    bool Apply(const std::string& name, Mobile* target, MID from = 0, int faction = 0)
    {
        return Effects().ApplyEffect(target, name, from, faction);
    }
    // Frames of dt of the persons' effect updates.
    static void Frames(const std::vector<Person*>& persons, int frames, float dt)
    {
        for (int i = 0; i < frames; ++i)
        {
            // The clock moves before the updates, so everyone in one frame sees the same time. A
            // long dt is one big update and not many small ones: two frames of 5 s update an
            // effect at 5 s and 10 s and nowhere between. Persons are updated in the order of the
            // list, which the meter test relies on.
            TimeSystem::Get()->AddGameTime(dt);
            for (Person* person : persons)
                Effects().UpdateEffects(person);
        }
    }

    // The person holds exactly these guns, by slot.
    static void Arm(Person* person, const std::vector<std::pair<int, std::string>>& guns)
    {
        // Emptying the person first keeps guns of an earlier case from counting. The pairs hold
        // slot then name, while the call below takes name then slot. The helper returns void
        // because the ASSERT macros need that.
        person->GetEquipmentData()->RemoveAllItems();
        for (const auto& gun : guns)
            ASSERT_NE(nullptr, EquipmentSystem::Get()->CreateItemInSlotByName(person, gun.second, gun.first));
    }
    static void Select(Person* person, int slot)
    {
        // The text that comes back with a refused selection is printed if the assertion fails.
        std::string message;
        bool show = false;
        ASSERT_TRUE(EquipmentSystem::Get()->SelectWeaponSlot(person, slot, message, show)) << message;
    }
    static int Selected(const Person* person) { return EquipmentSystem::Get()->GetSelectedWeaponSlot(person); }
    std::string Message() const { return m_world.GetScreen<UITextMessage>()->GetText(); }

    PersonHudWorld m_world{Scene::KindNone};
    Person* m_player = nullptr;
};
}

TEST_F(EffectKindsTest, SpeedMakesWalkingAndRunningFasterUntilItEnds)
{
    ASSERT_TRUE(Apply("quick", m_player));
    const ActionData& actions = *m_player->GetActionData();
    // The modifier 0.5 makes 1 + 0.5 = 1.5, both in the movement data and in the walk and run
    // action speeds. Jump must stay at 1.0, which shows that the effect does not speed up every
    // action.
    EXPECT_FLOAT_EQ(1.5f, m_player->GetMovementData()->walk_speed_mult);
    EXPECT_FLOAT_EQ(1.5f, actions.GetActionSpeed(ActionType_Walk, false));
    EXPECT_FLOAT_EQ(1.5f, actions.GetActionSpeed(ActionType_Run, false));
    EXPECT_FLOAT_EQ(1.0f, actions.GetActionSpeed(ActionType_Jump, false));
    // The second update falls on the full 10 s duration, and the effect must already be over then,
    // with each factor back at exactly 1.
    Frames({m_player}, 2, 5.0f);
    EXPECT_FALSE(Effects().HasEffect(m_player, EffectType_Speed));
    EXPECT_FLOAT_EQ(1.0f, m_player->GetMovementData()->walk_speed_mult);
    EXPECT_FLOAT_EQ(1.0f, actions.GetActionSpeed(ActionType_Walk, false));
    EXPECT_FLOAT_EQ(1.0f, actions.GetActionSpeed(ActionType_Run, false));
}

TEST_F(EffectKindsTest, FocusIsRefusedUnderBerserkAndBerserkEndsFocus)
{
    // Berserk is refused without a cannon in a weapon slot, so the player needs one before rage
    // can end his focus.
    Arm(m_player, {{EquipmentSlot_Weapon1, "cannon"}});
    const ActionData& actions = *m_player->GetActionData();
    ASSERT_TRUE(Apply("focus", m_player));
    // All these attacks, shooting as well as melee, get 1 + 0.25 = 1.25 from the focus template.
    for (int type : {ActionType_FastRepeatingWeapon, ActionType_NonRepeatingWeapon, ActionType_SlowChargedWeapon,
                     ActionType_FastAttack, ActionType_SlowAttack, ActionType_SpecialAttack1})
        EXPECT_FLOAT_EQ(1.25f, actions.GetActionSpeed(type, false)) << ActionTypeName[type];
    ASSERT_TRUE(Apply("rage", m_player));
    // Applying rage is not enough for the check: focus ends in an update, so one frame has to pass
    // first.
    Frames({m_player}, 1, 0.1f);
    EXPECT_FALSE(Effects().HasEffect(m_player, EffectType_Focus)) << "ended in the next update";
    EXPECT_FLOAT_EQ(1.0f, actions.GetActionSpeed(ActionType_FastAttack, false));

    // Only 0.1 s of the berserk's 10 s has passed, so it is still running and focus must be
    // refused with its message on screen.
    EXPECT_FALSE(Apply("focus", m_player));
    EXPECT_FALSE(Effects().HasEffect(m_player, EffectType_Focus));
    EXPECT_EQ(TextDirectory::Get()->LookupText("CANT_FOCUS_AND_BERSERK_AT_SAME_TIME"),
              m_world.GetScreen<UITextMessage>()->GetText());
}

TEST_F(EffectKindsTest, BerserkNeedsACannonAndHoldsTheWatchedPlayerToHisBestOne)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, std::string>> guns;
        int cannon;  // the slot the berserker is held to; 0: refused
    };
    // The pistol's level 5 is above both cannons' 2 and 3, so choosing by level alone would
    // wrongly take it. In the last case the heavy cannon's 3 beats the plain cannon's 2 although
    // its slot comes later; with equal levels the first slot wins. A cannon in the inventory does
    // not count.
    const Case cases[] = {
        {"no gun", {}, 0},
        {"a gun that fires shot by shot", {{EquipmentSlot_Weapon2, "pistol"}}, 0},
        {"a cannon in the inventory",
         {{EquipmentSlot_Inventory1, "heavy cannon"}, {EquipmentSlot_Weapon2, "pistol"}},
         0},
        {"cannons of one level: the earlier slot",
         {{EquipmentSlot_Weapon1, "cannon"}, {EquipmentSlot_Weapon2, "pistol"}, {EquipmentSlot_Weapon3, "cannon"}},
         EquipmentSlot_Weapon1},
        {"the higher level",
         {{EquipmentSlot_Weapon1, "cannon"},
          {EquipmentSlot_Weapon2, "pistol"},
          {EquipmentSlot_Weapon3, "heavy cannon"}},
         EquipmentSlot_Weapon3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Arm(m_player, c.guns);
        // Starting from the pistol makes the switch visible: had the cannon been selected already,
        // the check after the first frame would pass without any switch. The case with no gun
        // skips this, having nothing in the slot.
        if (EquipmentSystem::Get()->HasItemInSlot(m_player, EquipmentSlot_Weapon2))
            Select(m_player, EquipmentSlot_Weapon2);
        // Clears the text left by the case before, so that the refusal message found below must
        // come from this case's attempt.
        UITextMessage::Show("", 0.0f);

        EXPECT_EQ(c.cannon != 0, Apply("rage", m_player));
        if (c.cannon == 0)
        {
            EXPECT_FALSE(Effects().HasEffect(m_player, EffectType_Berserk));
            EXPECT_EQ(TextDirectory::Get()->LookupText("BERSERK_NEED_CANNON"), Message());
            continue;
        }
        // The weapon is changed in the effect's update, so each check of the selected slot needs a
        // frame before it. The frames are 0.1 s long, far from the 10 s at which the berserk would
        // run out by itself.
        Frames({m_player}, 1, 0.1f);
        EXPECT_EQ(c.cannon, Selected(m_player));
        Select(m_player, EquipmentSlot_Weapon2);
        Frames({m_player}, 1, 0.1f);
        EXPECT_EQ(c.cannon, Selected(m_player)) << "back to the cannon";
        // After this call the next update ends the berserk, which saves running the whole 10 s.
        // That frame must come before the pistol is selected, or the player could still be pulled
        // back to the cannon. It also leaves him without berserk for the next case.
        Effects().RestartEffectTimers(m_player);
        Frames({m_player}, 1, 0.1f);
        Select(m_player, EquipmentSlot_Weapon2);
        Frames({m_player}, 1, 0.1f);
        EXPECT_EQ(EquipmentSlot_Weapon2, Selected(m_player)) << "free again once it ends";
    }

    // Someone the camera does not watch picks his weapons himself.
    Person* other = m_world.Add(Faction_Ostravine, Ogre::Vector3(4, 0, 0));
    Arm(other, {{EquipmentSlot_Weapon1, "cannon"}, {EquipmentSlot_Weapon2, "pistol"}});
    // The pistol is selected before rage and must still be selected two updates later, although a
    // cannon is at hand in the first slot.
    Select(other, EquipmentSlot_Weapon2);
    ASSERT_TRUE(Apply("rage", other));
    Frames({other}, 2, 0.1f);
    EXPECT_EQ(EquipmentSlot_Weapon2, Selected(other));
}

TEST_F(EffectKindsTest, HealthHealsItsModifierASecondOnlyWhileThePersonLivesScaledByItsSidesTroops)
{
    // The troops of Dade Ruvizuz, Zid and Zozar Ovizo ("marine troop") have half
    // as much health again as Ostravine's: their heals are half as strong
    // again, so that a stim lasts them as long.
    m_world.LoadTemplates("<people><person><template>marine troop</template><mesh>Person.mesh</mesh>"
                          "<person_movement_data></person_movement_data>"
                          "<health_data><base_health>150</base_health></health_data></person>"
                          "<person><template>ostravine troop</template><mesh>Person.mesh</mesh>"
                          "<person_movement_data></person_movement_data>"
                          "<health_data><base_health>100</base_health></health_data></person></people>");
    // The two base healths loaded above give the factor 150 / 100 = 1.5, so the template's 10 a
    // second becomes 15 for the three marine factions.
    DamageSystem::Get()->Init();
    struct Case
    {
        int faction;
        float health;  // at the start, of 100
        float gain;    // per second; the maximum caps it
    };
    // The pirate gets the plain 10, as Ostravine does. The row starting at 95 reaches the maximum,
    // and the row starting at 0 is a dead person, who must gain nothing.
    const Case cases[] = {
        {Faction_Ostravine, 10.0f, 10.0f},   {Faction_Zid, 10.0f, 15.0f},    {Faction_ZozarOvizo, 10.0f, 15.0f},
        {Faction_DadeRuvizuz, 10.0f, 15.0f}, {Faction_Pirate, 10.0f, 10.0f}, {Faction_Ostravine, 95.0f, 10.0f},
        {Faction_Zid, 0.0f, 0.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.faction) + " at " + std::to_string(c.health));
        // Each patient is a new person standing 3 further along x, so no effect or health is
        // carried over from the case before.
        Person* patient = m_world.Add(c.faction, Ogre::Vector3(x += 3.0f, 0, 0));
        HealthData& health = *patient->GetHealthData();
        // The maximum is set to 100 for everyone, whatever the person was created with, so that
        // one cap fits all the rows.
        health.m_maxHealth = 100.0f;
        health.m_health = c.health;
        ASSERT_TRUE(Apply("heal", patient));
        // Two frames of 1.5 s make 3 s of healing. Zid goes from 10 to 10 + 15 * 3 = 55 and
        // Ostravine to 40; from 95 the sum would be 125 and is capped at 100.
        Frames({patient}, 2, 1.5f);
        EXPECT_NEAR(std::min(100.0f, c.health + c.gain * 3.0f), health.m_health, 1e-3f);
    }
}

TEST_F(EffectKindsTest, TheInjectorMeterEmptiesAsTheWatchedPersonsEffectRunsOut)
{
    CEGUI::Window* fill = UISystem::FindWindow("StimBelt/Injector/Meter/Fill");
    ASSERT_NE(nullptr, fill);
    // The meter fills from the bottom: its top edge is 1 - the fraction.
    auto meter = [fill] { return 1.0f - fill->getArea().d_min.d_y.d_scale; };
    Person* other = m_world.Add(Faction_Ostravine, Ogre::Vector3(4, 0, 0));
    for (const char* name : {"quick", "heal", "plate", "focus", "speed stim", "heal stim", "armor stim", "focus stim"})
    {
        SCOPED_TRACE(name);
        const bool stim = Effects().FindTemplate(name)->m_isStimEffect;
        ASSERT_TRUE(Apply(name, m_player));
        // After 2.5 of 10 s, 1 - 0.25 = 0.75 of the effect is left.
        Frames({m_player}, 1, 2.5f);
        EXPECT_NEAR(0.75f, meter(), 1e-4f);
        ASSERT_TRUE(Apply(name, other));
        // The player is now at 7.5 s, so 0.25 is left, while the other person is at 5 s and would
        // show 0.5. The different fractions reveal whose effect the meter follows, even though the
        // other is updated last.
        Frames({m_player, other}, 1, 5.0f);
        EXPECT_NEAR(0.25f, meter(), 1e-4f) << "another person's effect leaves it alone";
        // This brings the player to 12.5 s and the other person to 10 s, so both effects are over
        // and the next name starts with neither running.
        Frames({m_player, other}, 1, 5.0f);
        EXPECT_FALSE(Effects().HasEffect(m_player, Effects().FindTemplate(name)->m_type));
        // The empty meter is checked for stims alone; the plain effects are only required to have
        // ended.
        if (stim)
        {
            EXPECT_EQ(0.0f, meter()) << "a stim that has run out empties it";
        }
    }
    // Any stim running out empties the meter, another person's too; the
    // player's running stim fills it again in its next update.
    ASSERT_TRUE(Apply("heal stim", other));
    Frames({m_player, other}, 1, 5.0f);
    ASSERT_TRUE(Apply("heal stim", m_player));
    // The other's stim reaches 11 s and ends, while the player's is at 6 s with 0.4 left. The
    // order of the list matters: the player's update comes first and the other's ending empties
    // the meter after it.
    Frames({m_player, other}, 1, 6.0f);
    ASSERT_FALSE(Effects().HasEffect(other, EffectType_Health));
    EXPECT_EQ(0.0f, meter());
    // The player's stim is now at 7 of 10 s, so his update puts 0.3 back on the meter.
    Frames({m_player}, 1, 1.0f);
    EXPECT_NEAR(0.3f, meter(), 1e-4f);

    // A story sequence that ends the player's effects empties it too.
    GameStoryWorld::Install();
    // The player's stim still has 3 s to run, so both its end and the empty meter must come from
    // this call and not from time running out.
    StoryWorld::Get()->EndEffectsAndRay(m_player->GetMID());
    EXPECT_FALSE(Effects().HasEffect(m_player, EffectType_Health));
    EXPECT_EQ(0.0f, meter());
}

TEST_F(EffectKindsTest, FlameBurnsItsModifierForEverySecondPassed)
{
    // Not the player: the damage rules raise the player's hits.
    Person* burner = m_world.Add(Faction_Ostravine, Ogre::Vector3(-4, 0, 0));
    Person* victim = m_world.Add(Faction_Zid, Ogre::Vector3(4, 0, 0));
    HealthData& health = *victim->GetHealthData();
    const float start = health.m_health;
    ASSERT_TRUE(Apply("Flame", victim, burner->GetMID(), Faction_Ostravine));
    // Damage waits until a full second has gathered, then covers all the time gathered and not
    // just whole seconds. At 0.9 s nothing is due; at 1.2 s it is 4 * 1.2 = 4.8, not 4. The count
    // then starts again, so another 1.2 s brings the total to 9.6.
    Frames({victim}, 1, 0.9f);
    EXPECT_FLOAT_EQ(start, health.m_health) << "under a second: nothing yet";
    Frames({victim}, 1, 0.3f);
    EXPECT_NEAR(start - 4.8f, health.m_health, 1e-3f);
    Frames({victim}, 1, 1.2f);
    EXPECT_NEAR(start - 9.6f, health.m_health, 1e-3f);
    // The hits are credited to the MID that was given when the flame was applied.
    EXPECT_EQ(burner->GetMID(), health.GetLastDamager());
}

TEST_F(EffectKindsTest, AFireRingBurnsHostilePersonsNearbyFromOneAndAHalfSecondsEveryHalfSecond)
{
    // The ring burns on a person who is not the player: the damage rules
    // raise the player's hits.
    Person* bearer = m_world.Add(Faction_Ostravine, Ogre::Vector3(20, 0, 0));
    // This enemy stands 3 from the bearer and the next one 12 away, out of the ring's reach. The
    // friendly person is also 3 away, so only his faction can spare him.
    Person* enemy = m_world.Add(Faction_Zid, Ogre::Vector3(23, 0, 0));
    Person* far = m_world.Add(Faction_Zid, Ogre::Vector3(32, 0, 0));
    Person* friendly = m_world.Add(Faction_Ostravine, Ogre::Vector3(20, 0, 3));
    m_world.Run(0.1f);
    // The start is read after the world has run, so that the 0.1 s above does not shift the pulse
    // times.
    const float start = Now();
    ASSERT_TRUE(Apply("ring", bearer, bearer->GetMID(), Faction_Ostravine));
    EXPECT_TRUE(m_world.GetScene().Graph().HasLight("FireRingLight"));
    EXPECT_FALSE(Apply("ring", friendly)) << "one ring burns at a time";

    std::vector<float> hits;
    float last = enemy->GetHealthData()->m_health;
    // Fourteen frames of 0.25 s last 3.5 s. That is past the ring's end at 3.2 s and just reaches
    // the moment when a fifth pulse would come if the ring failed to stop.
    for (int frame = 1; frame <= 14; ++frame)
    {
        Frames({bearer, enemy, far, friendly}, 1, 0.25f);
        const float health = enemy->GetHealthData()->m_health;
        if (health < last)
        {
            hits.push_back(Now() - start);
            // A flame needs a full second before its first damage. Pulses 0.5 s apart keep
            // restarting it, and only 0.5 s follows the last one, so each loss is the pulse's 10
            // with nothing from the flame.
            EXPECT_NEAR(10.0f, last - health, 1e-3f) << "10 a pulse (the flame restarts every pulse)";
            EXPECT_TRUE(Effects().HasEffect(enemy, EffectType_Flame));
        }
        last = health;
    }
    // The four pulses fall at 1.5, 2.0, 2.5 and 3.0 s. The frame length divides these times
    // evenly, so each is seen in the very frame it is due.
    ASSERT_EQ(4u, hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_NEAR(1.5f + 0.5f * i, hits[i], 1e-3f);
    EXPECT_FALSE(Effects().HasEffect(far, EffectType_Flame));
    EXPECT_FALSE(Effects().HasEffect(friendly, EffectType_Flame));
    EXPECT_EQ(friendly->GetHealthData()->m_maxHealth, friendly->GetHealthData()->m_health);
    EXPECT_FALSE(Effects().HasEffect(bearer, EffectType_FireRing)) << "ended at 3.2 s";
    EXPECT_FALSE(m_world.GetScene().Graph().HasLight("FireRingLight"));
}

TEST_F(EffectKindsTest, AGhostMovesThePersonsShapesToTheGhostGroupAndBack)
{
    ASSERT_EQ(uint32_t(CollisionGroup_CollidablePerson), physicsprobe::CollisionGroup(m_player));
    ASSERT_TRUE(Apply("ghost", m_player));
    for (physics::Shape* shape : m_player->Body().GetActor()->Shapes())
        EXPECT_EQ(uint32_t(CollisionGroup_CollidableGhost), shape->Group());
    // As in the berserk test, the effect ends in the update after this call, and every shape must
    // then be back in the group checked at the start.
    Effects().RestartEffectTimers(m_player);
    Frames({m_player}, 1, 0.1f);
    for (physics::Shape* shape : m_player->Body().GetActor()->Shapes())
        EXPECT_EQ(uint32_t(CollisionGroup_CollidablePerson), shape->Group());
}

TEST_F(EffectKindsTest, ALastStandKeepsThePlayerAliveUntilItEnds)
{
    ASSERT_TRUE(Apply("stand", m_player));
    EXPECT_TRUE(m_player->GetHealthData()->m_neverDie);
    // A single frame covers the whole 10 s duration, so the flag has to be cleared in the same
    // update that finds the time used up.
    Frames({m_player}, 1, 10.0f);
    EXPECT_FALSE(m_player->GetHealthData()->m_neverDie);
}

// The effect is started and ended directly here, without EffectSystem or the fixture. Both files
// are pure tones, so the level at 440 Hz stands for the music and the level at 880 Hz for the
// heartbeat.
TEST(LastStandSound, TheHeartbeatPlaysAndTheSoundtrackIsSilentUntilTheStandEnds)
{
    constexpr double kMusicHz = 440.0;
    constexpr double kHeartbeatHz = 880.0;
    soundtest::SoundWorld sound;
    sound.WriteTone("stim/heartbeat_loop.ogg", kHeartbeatHz, 6.0);
    sound.WriteTone("music/theme.ogg", kMusicHz, 10.0);
    // Every measurement steps the sound world by 0.1 s and renders the next stretch of output, so
    // the calls are not free of effect and their order matters.
    auto level = [&](double hz) {
        sound.Step(0.1f);
        return audiotest::ToneLevel(audiotest::Render(*sound.Sound()->GetDevice(), 4410), hz);
    };
    sound.Sound()->PlaySoundStream("music/theme.ogg", SoundSystem::GroupSoundtrack, true, 1.0f);
    // The music's level before the stand is the yardstick for later checks. The heartbeat's pitch
    // must be below 5 % of it, which also shows that the 440 Hz tone is not mistaken for 880 Hz.
    const double music = level(kMusicHz);
    ASSERT_GT(music, 0.01);
    EXPECT_LT(level(kHeartbeatHz), music * 0.05);

    Person person;
    LastStandEffect stand;
    ASSERT_TRUE(stand.Start(&person));
    const double heartbeat = level(kHeartbeatHz);
    EXPECT_GT(heartbeat, 0.01);
    EXPECT_LT(level(kMusicHz), music * 0.05);

    stand.End(&person);
    // One second of steps passes before measuring, so the check does not ask for an instant
    // change. The music then has to be above half its first level, not exactly at it.
    for (int i = 0; i < 10; ++i)
        sound.Step(0.1f);
    EXPECT_LT(level(kHeartbeatHz), heartbeat * 0.05);
    EXPECT_GT(level(kMusicHz), music * 0.5);
}
