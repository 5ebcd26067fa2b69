// Requests become current actions and end again: blocking, reset intervals,
// ammunition, the Berserk run, running downgraded to walking, one-frame and
// one-time requests, powering down, reloading by fire type, animations that
// follow the weapon in hand, and stops shared with another action.
#include <gtest/gtest.h>

#include "objects/Action.h"
#include "support/PersonWorld.h"
#include "items/EffectData.h"
#include "items/EquipmentData.h"
#include "support/TestItems.h"

namespace
{
// Builds one action element. The extra XML goes in after the loop key, for settings such as steer,
// hooks or overridden_by. The first piece is made a std::string so that + joins text instead of
// adding pointers.
std::string Act(const char* type, const char* animation, bool full, bool loop, const std::string& more = "")
{
    return std::string("<action><type>") + type + "</type><animation>" + animation + "</animation><play_full_anim>" +
           (full ? "true" : "false") + "</play_full_anim><loop>" + (loop ? "true" : "false") + "</loop>" + more +
           "</action>";
}

// The tests lean on these details: Idle is overridden by Walk and Jump, SlowAttack has a reset
// interval of 2, Roar has another animation for a person without a gun, TurnLeft shares the
// animation of Walk and carries a stop hook, Damaged is immediate-only, and Construct is a
// one-time request. Changing one of them changes what its test proves.
const std::string kActionSystemMaps =
    "<action_maps><action_map><template>m</template>" + Act("Walk", "Walk", false, true, "<steer>Forward</steer>") +
    Act("Run", "Run", false, true, "<steer>Forward</steer>") + Act("Jump", "Jump", true, false) +
    Act("FastAttack", "Punch", true, false) +
    Act("SlowAttack", "Kick", true, false, "<reset_interval>2</reset_interval>") +
    Act("FastRepeatingWeapon", "Shoot", false, true) + Act("TendrilWeapon", "Tendril", false, true) +
    Act("Reload", "Reload", true, false) + Act("ReloadAlt", "ReloadBomb", true, false) +
    Act("Roar", "Roar", true, false, "<animation_no_gun_override>InvokePower</animation_no_gun_override>") +
    Act("Idle", "Idle", false, true, "<overridden_by>Walk</overridden_by><overridden_by>Jump</overridden_by>") +
    Act("Damaged", "Damaged", false, false, "<immediate_only>true</immediate_only>") +
    Act("Construct", "Construct", true, false, "<one_time_action_request>true</one_time_action_request>") +
    Act("Sleep", "Sleep", true, false, "<hold_at_end>true</hold_at_end>") + Act("WakeUp", "WakeUp", true, false) +
    Act("TurnLeft", "Walk", false, true,
        "<hook><trigger_on_action_stop>true</trigger_on_action_stop><function>CameraShake</function></hook>") +
    "</action_map></action_maps>";

// A person of the test map carrying the given items (each one of a kind,
// unloaded).
std::string Armed(const char* name, const std::string& items)
{
    // Works on a copy, which the loop lengthens as it goes.
    std::string equipment = items;
    // Puts a stack of 1 and 0 rounds behind each slot, so the item, slot, stack and ammo lists
    // stay equally long: two items get two of each. The 7 is the length of "</slot>". The inserted
    // text holds no such tag, so searching on from at + 1 finds the next original slot and the
    // loop ends.
    for (size_t at = equipment.find("</slot>"); at != std::string::npos; at = equipment.find("</slot>", at + 1))
        equipment.insert(at + 7, "<num_stacked>1</num_stacked><ammo>0</ammo>");
    return std::string("<person><template>") + name +
           "</template><mesh>Person.mesh</mesh><action_data><action_map>m</action_map></action_data>"
           "<equipment_data>" +
           equipment + "</equipment_data></person>";
}

// Each test drives a spawned person through requests and steps: a request only records a wish, and
// Step lets the action system start, stop or replace actions. The checks then read the person's
// ActionData.
class ActionSystemTest : public ::testing::Test
{
protected:
    // Loaded in the order of use: the action maps and items first, then the templates that name
    // them, and last the person made from a template.
    ActionSystemTest()
    {
        m_world.LoadMaps(kActionSystemMaps);
        LoadTestItems();
        // Adds a gun with fire type Bomb to the shared test items, needed for the reload that
        // differs by fire type.
        LoadTestItems(R"(<items>
  <gun><name>launcher</name><description>launcher</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bomb</fire_type><max_ammo>3</max_ammo><ammo>0</ammo><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range><bullet_radius>1</bullet_radius><bomb_particles>p</bomb_particles><bomb_attach_bone>b</bomb_attach_bone><bomb_max_render_distance>100</bomb_max_render_distance></weapon_stats></gun>
</items>)");
        // "p" carries a rifle with 0 rounds, so it cannot shoot until a test gives it ammunition.
        // "mech" has no equipment and is the only one marked is_mech.
        m_world.LoadTemplates("<people><person><template>p</template><mesh>Person.mesh</mesh>"
                              "<action_data><action_map>m</action_map></action_data>"
                              "<person_movement_data><capsule_radius>0.4</capsule_radius>"
                              "<capsule_height>1</capsule_height></person_movement_data>"
                              "<equipment_data><item>rifle</item><slot>weapon 1</slot><num_stacked>1</num_stacked>"
                              "<ammo>0</ammo></equipment_data></person>"
                              "<person><template>mech</template><mesh>Person.mesh</mesh>"
                              "<action_data><action_map>m</action_map></action_data>"
                              "<combat_data><is_mech>true</is_mech></combat_data></person>" +
                              Armed("bomber", "<item>launcher</item><slot>weapon 1</slot>") +
                              Armed("fencer", "<item>knife</item><slot>weapon 1</slot>") +
                              Armed("switcher", "<item>rifle</item><slot>weapon 1</slot><item>knife</item>"
                                                "<slot>weapon 2</slot>") +
                              "</people>");
        m_person = m_world.Spawn("p", Ogre::Vector3(0, 1, 0));
    }
    ActionData& Data() const { return *m_person->GetActionData(); }
    // Advances the given person by one frame of 0.05 s unless told otherwise. Other persons
    // spawned by a test have to be stepped on their own.
    void Step(float dt = 0.05f) const { PersonWorld::Step(m_person, dt); }
    bool Current(int type) const { return Data().IsActionCurrent(type); }

    // The world hands out m_person as a plain pointer, and the fixture does not delete it.
    PersonWorld m_world;
    Person* m_person = nullptr;
};
}

TEST_F(ActionSystemTest, AnOverriderBlocksWhileRequestedAndTheOverriddenStartsAsItIsReleased)
{
    Data().RequestAction(ActionType_Walk);
    Data().RequestAction(ActionType_Idle);
    Step();
    EXPECT_TRUE(Current(ActionType_Walk));
    EXPECT_FALSE(Current(ActionType_Idle)) << "Walk started first in type order and blocks";
    // This request has to last through the blocked step: Idle starts in the step after Walk's
    // release without being asked for again.
    Data().RequestAction(ActionType_Idle);
    Step();
    EXPECT_FALSE(Current(ActionType_Idle));
    // Walk's request released: Idle starts while Walk is still current, and
    // Walk stops later in the same frame.
    Data().CancelRequest(ActionType_Walk);
    Step();
    EXPECT_TRUE(Current(ActionType_Idle));
    EXPECT_FALSE(Current(ActionType_Walk));
    // The finish time equals the clock, so Walk ended in this very frame, the same one in which
    // Idle began.
    EXPECT_FLOAT_EQ(TimeSystem::Get()->GetGameTime(), Data().GetFinishedActionTime(ActionType_Walk));
    EXPECT_EQ(0, m_world.Asserts());
}

// An overrider blocks for as long as it is current and playing in full, even with its request
// gone. Compare the test above, where Walk, which does not play in full, stops blocking the moment
// its request is released.
TEST_F(ActionSystemTest, AnOverriderPlayingItsFullAnimationBlocksWithoutItsRequest)
{
    Data().RequestAction(ActionType_Jump);
    Step();
    Data().CancelRequest(ActionType_Jump);
    Data().RequestAction(ActionType_Idle);
    Step();
    EXPECT_TRUE(Current(ActionType_Jump)) << "play_full_anim keeps it current";
    EXPECT_FALSE(Current(ActionType_Idle));
    // Steps of 0.05 s for 1 s, on top of the two steps above, carry Jump past the end of its
    // animation.
    PersonWorld::Run(m_person, 1.0f, 0.05f);
    EXPECT_FALSE(Current(ActionType_Jump)) << "its 1 s animation ended";
    Data().RequestAction(ActionType_Idle);
    Step();
    EXPECT_TRUE(Current(ActionType_Idle));
}

TEST_F(ActionSystemTest, AnActionWaitsOutItsResetInterval)
{
    Data().RequestAction(ActionType_SlowAttack);
    Step();
    ASSERT_TRUE(Current(ActionType_SlowAttack));
    // Stops the attack but not the request, so from here on only the reset interval keeps it from
    // starting again.
    ActionSystem::Get()->StopAction(m_person, ActionType_SlowAttack);
    const float stopped = TimeSystem::Get()->GetGameTime();
    Step(1.0f);
    EXPECT_FALSE(Current(ActionType_SlowAttack)) << "still requested, but 1 s after its stop";
    // The clock is set close to the limit and two small steps cross it: 1.99 + 0.005 = 1.995 is
    // still under 2, and another 0.01 gives 2.005. Staying off exactly 2 keeps float rounding from
    // deciding the result.
    TimeSystem::Get()->SetGameTime(stopped + 1.99f);
    Step(0.005f);
    EXPECT_FALSE(Current(ActionType_SlowAttack));
    Step(0.01f);
    EXPECT_TRUE(Current(ActionType_SlowAttack));
}

// Ammunition matters at the start of a shooting action and no longer once it is current.
TEST_F(ActionSystemTest, AnEmptyWeaponCannotStartButARunningOneGoesOn)
{
    ActionSystem& actions = *ActionSystem::Get();
    EXPECT_FALSE(actions.CanPerformAction(m_person, ActionType_FastRepeatingWeapon)) << "the rifle holds 0 rounds";
    Data().RequestAction(ActionType_FastRepeatingWeapon);
    Step();
    EXPECT_FALSE(Current(ActionType_FastRepeatingWeapon));

    // With rounds it starts; once running it is not cut off by running dry.
    m_person->GetEquipmentData()->LoadXML(
        ParseXml("<equipment_data><item>rifle</item><slot>weapon 2</slot><num_stacked>1</num_stacked>"
                 "<ammo>12</ammo><selected_weapon_slot>weapon 2</selected_weapon_slot></equipment_data>"));
    // The request made before the rifle had rounds is still there, so the action starts without a
    // new one.
    Step();
    EXPECT_TRUE(Current(ActionType_FastRepeatingWeapon));
    // Turning back to slot 1 takes the 12 rounds out of hand, which stands in for running dry. The
    // action is already current, so it may still be performed and lasts through the next step.
    m_person->GetEquipmentData()->SetSelectedWeaponSlot(1);
    EXPECT_TRUE(actions.CanPerformAction(m_person, ActionType_FastRepeatingWeapon));
    Step();
    EXPECT_TRUE(Current(ActionType_FastRepeatingWeapon));
    // Other actions never ask for rounds.
    EXPECT_TRUE(actions.CanPerformAction(m_person, ActionType_FastAttack));
}

// First the ordinary case, where shooting turns a run into a walk, then the same requests with a
// Berserk effect on the person, where the run goes through.
TEST_F(ActionSystemTest, BerserkRunsWhateverElseHolds)
{
    Data().RequestAction(ActionType_FastRepeatingWeapon);
    m_person->GetEquipmentData()->LoadXML(
        ParseXml("<equipment_data><item>rifle</item><slot>weapon 2</slot><num_stacked>1</num_stacked>"
                 "<ammo>12</ammo><selected_weapon_slot>weapon 2</selected_weapon_slot></equipment_data>"));
    Step();
    ASSERT_TRUE(Current(ActionType_FastRepeatingWeapon));
    Data().RequestAction(ActionType_Run);
    Step();
    EXPECT_FALSE(Current(ActionType_Run)) << "no running while shooting";
    EXPECT_TRUE(Current(ActionType_Walk)) << "the run became a walk";

    m_person->GetEffectData()->LoadXML(
        ParseXml("<effect_data><berserk><ID>rage</ID><type>Berserk</type></berserk></effect_data>"));
    // Undoes the downgrade by hand: Walk is taken out and Run asked for again. The shooting
    // request is left in place, so the effect is what makes the difference.
    Data().CancelRequest(ActionType_Walk);
    Data().RequestAction(ActionType_Run);
    Step();
    EXPECT_TRUE(Current(ActionType_Run));
    EXPECT_TRUE(ActionSystem::Get()->CanPerformAction(m_person, ActionType_Run));
}

// Running during a melee attack depends on the faction: of the three tried, 1 keeps the run, while
// 2 and 6 get a walk instead.
TEST_F(ActionSystemTest, RunningBecomesWalkingInMeleeExceptForDadeRuvizuz)
{
    struct Case
    {
        int faction;
        bool runs;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{6, false}})
    {
        SCOPED_TRACE(c.faction);
        // The faction also sets the place, x = 3, 6 and 18, so the fighters do not stand inside
        // one another or the fixture's person at x = 0.
        Person* fighter = m_world.Spawn("p", Ogre::Vector3(float(c.faction) * 3.0f, 1, 0));
        fighter->SetFaction(c.faction);
        ActionData& data = *fighter->GetActionData();
        // The attack gets a step of its own to become current before the run is requested.
        data.RequestAction(ActionType_FastAttack);
        PersonWorld::Step(fighter, 0.05f);
        data.RequestAction(ActionType_Run);
        PersonWorld::Step(fighter, 0.05f);
        EXPECT_EQ(c.runs, data.IsActionCurrent(ActionType_Run));
        EXPECT_EQ(!c.runs, data.IsActionCurrent(ActionType_Walk));
        // A downgrade also drops the request for Run. Without that check, a run left requested
        // could return as soon as the attack ended.
        EXPECT_EQ(c.runs, data.IsActionRequested(ActionType_Run));
    }
    // Reloading and roaring stop running too; a tendril does not.
    for (int type : {ActionType_Reload, ActionType_Roar, ActionType_TendrilWeapon})
    {
        Person* other = m_world.Spawn("p", Ogre::Vector3(float(type), 1, 5));
        // Faction 1 is the one that may run in melee, so a walk here shows that its exception does
        // not reach reloading and roaring.
        other->SetFaction(1);
        other->GetActionData()->RequestAction(type);
        PersonWorld::Step(other, 0.05f);
        other->GetActionData()->RequestAction(ActionType_Run);
        PersonWorld::Step(other, 0.05f);
        EXPECT_EQ(type == ActionType_TendrilWeapon, other->GetActionData()->IsActionCurrent(ActionType_Run))
            << ActionTypeName[type];
    }
}

TEST_F(ActionSystemTest, OneFrameAndOneTimeRequests)
{
    // Immediate-only without play_full_anim: started and stopped in one frame.
    Data().RequestAction(ActionType_Damaged);
    // A single step takes the request, starts the action and stops it, so IsActionCurrent is
    // already false afterwards. The finish time is the only trace; it would be -1 if the action
    // had not run.
    Step();
    EXPECT_FALSE(Data().IsActionRequested(ActionType_Damaged));
    EXPECT_FALSE(Current(ActionType_Damaged));
    EXPECT_FLOAT_EQ(TimeSystem::Get()->GetGameTime(), Data().GetFinishedActionTime(ActionType_Damaged))
        << "it was current and stopped";

    // One-time with play_full_anim: exactly once per request.
    Data().RequestAction(ActionType_Construct);
    Step();
    EXPECT_TRUE(Current(ActionType_Construct));
    EXPECT_FALSE(Data().IsActionRequested(ActionType_Construct)) << "consumed as it became current";
    // Long enough for the animation to end. The second run below leaves time for another pass,
    // which would show if the request had survived.
    PersonWorld::Run(m_person, 1.1f, 0.05f);
    EXPECT_FALSE(Current(ActionType_Construct));
    PersonWorld::Run(m_person, 1.0f, 0.05f);
    EXPECT_FALSE(Current(ActionType_Construct)) << "no request, no second pass";
}

// Movement comes from the steer key of the current action, Forward for Walk. When the last
// steering action stops, the speed is exactly 0 within the same step and does not fade out.
TEST_F(ActionSystemTest, WalkingMovesThePersonAndStandingStill)
{
    Data().RequestAction(ActionType_Walk);
    Step();
    EXPECT_GT(m_person->Body().GetVelocity(), 0.0f);
    Data().CancelRequest(ActionType_Walk);
    Step();
    EXPECT_EQ(0.0f, m_person->Body().GetVelocity()) << "no steering action: the person stands";
}

// No step is run here: the calls set the powered-down state at once and leave Sleep or WakeUp as a
// request for later frames.
TEST_F(ActionSystemTest, PoweringDownAMech)
{
    Person* mech = m_world.Spawn("mech", Ogre::Vector3(4, 1, 0));
    ActionSystem& actions = *ActionSystem::Get();
    ActionData& data = *mech->GetActionData();
    actions.PowerDown(mech);
    // Taken away so that a request made by the second PowerDown could be told from the first. None
    // appears, because the mech is already down.
    data.CancelRequest(ActionType_Sleep);
    actions.PowerDown(mech);
    EXPECT_FALSE(data.IsActionRequested(ActionType_Sleep)) << "the second power-down requests nothing";
    EXPECT_TRUE(actions.IsPoweredDown(mech));
    actions.PowerUp(mech);
    EXPECT_TRUE(data.IsActionRequested(ActionType_WakeUp));
    EXPECT_FALSE(actions.IsPoweredDown(mech));
    // A person that is no mech never counts as powered down.
    Data().SetPoweredDown(true);
    EXPECT_FALSE(actions.IsPoweredDown(m_person));
}

// Walk and TurnLeft both play "Walk". Stopping one of them ends the action and fires its hook, but
// the animation may not fade out while the other still needs it.
TEST_F(ActionSystemTest, StoppingOneOfTwoActionsOfOneAnimationKeepsItPlaying)
{
    Data().RequestAction(ActionType_Walk);
    Data().RequestAction(ActionType_TurnLeft);
    Step();
    ASSERT_TRUE(Current(ActionType_Walk) && Current(ActionType_TurnLeft));
    // Started before the stop, because the CameraShake hook fires inside StopAction and needs a
    // camera to shake. No step follows, so the checks see what StopAction did by itself.
    m_world.StartCamera();
    ActionSystem::Get()->StopAction(m_person, ActionType_TurnLeft);
    EXPECT_FALSE(Current(ActionType_TurnLeft));
    EXPECT_FLOAT_EQ(TimeSystem::Get()->GetGameTime(), Data().GetFinishedActionTime(ActionType_TurnLeft));
    EXPECT_TRUE(CameraSystem::Get()->GetShake().IsShaking()) << "its stop hook fired";
    EXPECT_FALSE(m_person->GetAnimationData()->IsFading(PersonWorld::State(m_person, "Walk")));
    EXPECT_TRUE(Data().IsActionRequested(ActionType_TurnLeft)) << "the request is left alone";
}

// The two calls cover separate groups: movement takes out Walk and Jump, actions take out
// FastAttack, Reload and Roar. Idle belongs to neither and remains after both.
TEST_F(ActionSystemTest, CancellingRequestsByGroup)
{
    for (int type :
         {ActionType_Walk, ActionType_Jump, ActionType_FastAttack, ActionType_Reload, ActionType_Roar, ActionType_Idle})
        Data().RequestAction(type);
    ActionSystem::Get()->CancelMovementRequests(m_person);
    EXPECT_EQ((std::set<int>{ActionType_FastAttack, ActionType_Reload, ActionType_Roar, ActionType_Idle}),
              Data().GetRequested());
    ActionSystem::Get()->CancelActionRequests(m_person);
    EXPECT_EQ(std::set<int>{ActionType_Idle}, Data().GetRequested());
}

// A rifle asks for Reload and the Bomb launcher for ReloadAlt. A knife or no weapon at all gives
// false and leaves the requests empty.
TEST_F(ActionSystemTest, AGunReloadsByItsFireTypeAndAnythingElseCannotReload)
{
    struct Case
    {
        // Name of the person template to spawn, which decides the weapon in hand.
        const char* person;
        bool reloads;
        int requested;  // ActionType_None: nothing requested
    };
    const Case cases[] = {
        {"p", true, ActionType_Reload},
        {"bomber", true, ActionType_ReloadAlt},
        {"fencer", false, ActionType_None},
        {"mech", false, ActionType_None},
    };
    float x = 4.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.person);
        // The sum is stored back into x, so the four persons stand apart at 6, 8, 10 and 12.
        Person* person = m_world.Spawn(c.person, Ogre::Vector3(x += 2.0f, 1, 0));
        EXPECT_EQ(c.reloads, ActionSystem::Get()->RequestReload(person));
        const std::set<int> expected = c.requested == ActionType_None ? std::set<int>{} : std::set<int>{c.requested};
        EXPECT_EQ(expected, person->GetActionData()->GetRequested());
        // The second argument says whether a mere request counts as reloading. No step has run, so
        // the action is requested but not current, and the two calls have to differ.
        EXPECT_EQ(c.reloads, ActionSystem::Get()->IsReloading(person, true)) << "the request counts";
        EXPECT_FALSE(ActionSystem::Get()->IsReloading(person, false)) << "not yet current";
    }
}

// Roar is played as "Roar" with the rifle of slot 1 and as "InvokePower" with the knife of slot 2,
// which is no gun. The action itself stays current all the time; only its animation is exchanged.
TEST_F(ActionSystemTest, ChangingWeaponsSwapsTheAnimationOfACurrentAction)
{
    Person* person = m_world.Spawn("switcher", Ogre::Vector3(6, 1, 0));
    ActionData& data = *person->GetActionData();
    data.RequestAction(ActionType_Roar);
    PersonWorld::Step(person, 0.05f);
    ASSERT_TRUE(data.IsActionCurrent(ActionType_Roar));
    EXPECT_EQ("Roar", data.GetCurrentAnimation(ActionType_Roar)) << "with a gun in hand";
    // Selects through EquipmentSystem and not by setting the slot in the equipment data, since the
    // swap is part of that selection: no step runs between select and the checks. The message and
    // the show flag are filled for the caller and not needed here.
    const auto select = [&](int slot) {
        std::string message;
        bool show = false;
        return EquipmentSystem::Get()->SelectWeaponSlot(person, slot, message, show);
    };
    ASSERT_TRUE(select(2));
    EXPECT_EQ("InvokePower", data.GetCurrentAnimation(ActionType_Roar)) << "bare-handed";
    const AnimationData& animation = *person->GetAnimationData();
    // The swap is a cross-fade: the old animation fades out while the new one is enabled and not
    // fading.
    EXPECT_TRUE(animation.IsFading(PersonWorld::State(person, "Roar")));
    EXPECT_TRUE(PersonWorld::State(person, "InvokePower")->getEnabled());
    EXPECT_FALSE(animation.IsFading(PersonWorld::State(person, "InvokePower")));
    // Going back works while "Roar" may still be fading from the first swap, and now "InvokePower"
    // is the one to fade.
    ASSERT_TRUE(select(1));
    EXPECT_EQ("Roar", data.GetCurrentAnimation(ActionType_Roar)) << "the gun again";
    EXPECT_TRUE(animation.IsFading(PersonWorld::State(person, "InvokePower")));
}
