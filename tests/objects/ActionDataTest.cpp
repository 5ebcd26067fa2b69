// A person's action state: requests, current actions, charge, speed-ups and
// its saved form.
#include <gtest/gtest.h>

#include "core/TimeSystem.h"
#include "objects/Action.h"
#include "support/PersonWorld.h"

namespace
{
// Three actions differ in reset_interval: FastAttack has 2, Walk 0, and SlowAttack leaves the key
// out. SlowChargedWeapon gives charge_up_time together with anim_hold_charge_time, since a
// charging action without the latter is reported at loading. Roar is left out on purpose of the
// refusal test, so adding it here would break that test.
const char* const kMaps =
    "<action_maps><action_map><template>m</template>"
    "<action><type>Walk</type><animation>Walk</animation><play_full_anim>false</play_full_anim><loop>true</loop>"
    "<reset_interval>0</reset_interval></action>"
    "<action><type>FastAttack</type><animation>Punch</animation><play_full_anim>true</play_full_anim>"
    "<loop>false</loop><reset_interval>2</reset_interval></action>"
    "<action><type>SlowAttack</type><animation>Kick</animation><play_full_anim>true</play_full_anim>"
    "<loop>false</loop></action>"
    "<action><type>SlowChargedWeapon</type><animation>ChargedShot</animation><play_full_anim>true</play_full_anim>"
    "<loop>false</loop><charge_up_time>1</charge_up_time><anim_hold_charge_time>0.5</anim_hold_charge_time></action>"
    "</action_map></action_maps>";

// The person is built straight from the template and is not spawned, so the tests work on the
// action state alone: they call ActionData directly and set the clock by hand, and no step runs in
// between.
class ActionDataTest : public ::testing::Test
{
protected:
    ActionDataTest()
    {
        // Maps come before the templates, because the template names map "m".
        m_world.LoadMaps(kMaps);
        m_world.LoadTemplates("<people><person><template>p</template><mesh>Person.mesh</mesh>"
                              "<action_data><action_map>m</action_map>"
                              "<m_fMinDamageForDamagedAction>4</m_fMinDamageForDamagedAction>"
                              "<m_bCanRunWhileInvokePower>true</m_bCanRunWhileInvokePower></action_data>"
                              "</person></people>");
        // A copy of the template is changed by the tests, so the template itself stays as loaded
        // and can serve as a fresh start again, as the saving test does.
        m_person = std::make_unique<Person>(*PersonFactory::Get()->FindTemplate("p"));
        m_person->SetTemplate(false);
    }
    ActionData& Data() { return *m_person->GetActionData(); }

    // Declared before m_person, so it is destroyed after it and the person never outlives the
    // world it was made in.
    PersonWorld m_world;
    std::unique_ptr<Person> m_person;
};
}

// The three settings come from the template's action_data. Requests, current actions and finish
// times start empty, and -1 is the finish time given for a type that has not stopped yet.
TEST_F(ActionDataTest, ANewPersonTakesTheTemplateSettingsButNothingThatRuns)
{
    EXPECT_EQ("m", Data().GetActionMapName());
    EXPECT_FLOAT_EQ(4.0f, Data().GetMinDamageForDamagedAction());
    EXPECT_TRUE(Data().CanRunWhileInvokePower());
    EXPECT_TRUE(Data().GetRequested().empty());
    EXPECT_FALSE(Data().HasCurrentActions());
    EXPECT_FLOAT_EQ(-1.0f, Data().GetFinishedActionTime(ActionType_Walk)) << "never stopped";
}

TEST_F(ActionDataTest, RequestsAreRefusedForTypesTheMapLacks)
{
    EXPECT_TRUE(Data().RequestAction(ActionType_Walk));
    EXPECT_TRUE(Data().RequestAction(ActionType_Walk)) << "harmless twice";
    // Roar is not in kMaps. The refusal is told by the return value alone, as the assertion count
    // at the end is still 0.
    EXPECT_FALSE(Data().RequestAction(ActionType_Roar));
    // Requests form a set, not a count: two requests of Walk leave one entry, so a single cancel
    // removes it and the second cancel finds nothing to do.
    EXPECT_EQ(std::set<int>{ActionType_Walk}, Data().GetRequested());
    Data().CancelRequest(ActionType_Walk);
    Data().CancelRequest(ActionType_Walk);
    EXPECT_TRUE(Data().GetRequested().empty());
    EXPECT_EQ(0, m_world.Asserts());
}

TEST_F(ActionDataTest, StartingAnActionTwiceIsReportedAndChangesNothing)
{
    EXPECT_EQ("Punch", Data().StartAction(ActionType_FastAttack, false, true));
    EXPECT_TRUE(Data().IsActionCurrent(ActionType_FastAttack));
    EXPECT_FALSE(Data().IsActionCurrent(ActionType_None));
    // A refused start returns an empty name instead of the animation's, and the running action
    // stays current, as the change to "Kick" below relies on.
    EXPECT_EQ("", Data().StartAction(ActionType_FastAttack, false, true));
    EXPECT_EQ(1, m_world.Asserts());
    // Asking for the animation of an action that is not current gives an empty name and a second
    // assertion. Callers should ask IsActionCurrent first.
    EXPECT_EQ("", Data().GetCurrentAnimation(ActionType_Walk));
    EXPECT_EQ(2, m_world.Asserts());
    // The name is replaced without a restart. "Kick" belongs to SlowAttack in the map, yet it is
    // accepted for FastAttack.
    Data().SetCurrentAnimation(ActionType_FastAttack, "Kick");
    EXPECT_EQ("Kick", Data().GetCurrentAnimation(ActionType_FastAttack));
}

// The interval runs from the time given to FinishAction up to the game clock. FastAttack stops at
// 100 with an interval of 2: at 101.99 only 1.99 have passed, at 102 exactly 2 have, and the limit
// itself counts as elapsed.
TEST_F(ActionDataTest, ResetIntervals)
{
    TimeSystem& time = *TimeSystem::Get();
    time.SetGameTime(100.0f);
    EXPECT_TRUE(Data().IsResetIntervalElapsed(ActionType_FastAttack)) << "never finished";
    Data().StartAction(ActionType_FastAttack, false, true);
    Data().FinishAction(ActionType_FastAttack, 100.0f);
    Data().StartAction(ActionType_Walk, false, true);
    Data().FinishAction(ActionType_Walk, 100.0f);
    EXPECT_FLOAT_EQ(100.0f, Data().GetFinishedActionTime(ActionType_FastAttack));
    EXPECT_TRUE(Data().IsResetIntervalElapsed(ActionType_Walk)) << "interval 0, stopped now";
    time.SetGameTime(101.99f);
    EXPECT_FALSE(Data().IsResetIntervalElapsed(ActionType_FastAttack));
    time.SetGameTime(102.0f);
    EXPECT_TRUE(Data().IsResetIntervalElapsed(ActionType_FastAttack));
}

TEST_F(ActionDataTest, ChargeGrowsToOneAndReleasingStopsCharging)
{
    EXPECT_FLOAT_EQ(0.0f, Data().GetChargeProgress(ActionType_SlowChargedWeapon)) << "no charge set";
    Data().SetChargeAction(ActionType_SlowChargedWeapon);
    Data().RequestAction(ActionType_SlowChargedWeapon);
    EXPECT_TRUE(Data().IsCharging(ActionType_SlowChargedWeapon));
    // The new total is returned and capped: 0 + 0.75 gives 0.75, then 0.75 + 0.5 would be 1.25 but
    // gives 1.
    EXPECT_FLOAT_EQ(0.75f, Data().AddChargeProgress(ActionType_SlowChargedWeapon, 0.75f));
    EXPECT_FLOAT_EQ(1.0f, Data().AddChargeProgress(ActionType_SlowChargedWeapon, 0.5f)) << "exactly 1";
    // Releasing ends the charging but does not forget the charge action. That is why setting
    // another one below is still reported, and why ClearCharge is needed to get back to
    // ActionType_None.
    Data().SetUnleashingChargeup(ActionType_SlowChargedWeapon);
    EXPECT_FALSE(Data().IsCharging(ActionType_SlowChargedWeapon));
    EXPECT_EQ(0, m_world.Asserts());
    Data().SetChargeAction(ActionType_FastAttack);
    EXPECT_EQ(1, m_world.Asserts()) << "a second charge action";
    EXPECT_EQ(ActionType_FastAttack, Data().GetChargeAction());
    Data().ClearCharge();
    EXPECT_EQ(ActionType_None, Data().GetChargeAction());
}

// The flag in GetActionSpeed decides whether the attack speed is counted, and even then it acts on
// the two fast attacks but not on SlowAttack. A speed-up of the action itself multiplies with it:
// 1.75 * 2 = 3.5. With the flag off the speed-up stands alone.
TEST_F(ActionDataTest, AttackSpeedCountsForTheFastAttacksOnly)
{
    Data().SetAttackSpeedMultiplier(1.75f);
    EXPECT_FLOAT_EQ(1.75f, Data().GetActionSpeed(ActionType_FastAttack, true));
    EXPECT_FLOAT_EQ(1.75f, Data().GetActionSpeed(ActionType_FastRepeatingWeapon, true));
    EXPECT_FLOAT_EQ(1.0f, Data().GetActionSpeed(ActionType_FastAttack, false));
    EXPECT_FLOAT_EQ(1.0f, Data().GetActionSpeed(ActionType_SlowAttack, true));
    EXPECT_FLOAT_EQ(1.0f, Data().GetActionSpeed(ActionType_SlowAttack, false));
    Data().AddActionSpeedup(ActionType_FastAttack, 2.0f);
    EXPECT_FLOAT_EQ(3.5f, Data().GetActionSpeed(ActionType_FastAttack, true));
    Data().AddActionSpeedup(ActionType_FastAttack, 3.0f);
    EXPECT_EQ(1, m_world.Asserts()) << "a second speed-up";
    EXPECT_FLOAT_EQ(3.0f, Data().GetActionSpeed(ActionType_FastAttack, false)) << "the new one replaces it";
}

TEST_F(ActionDataTest, TheSavedFormKeepsWhatRunsAndLeavesOutEmptyParts)
{
    XmlElement empty = Data().SaveXML("action_data");
    EXPECT_EQ(0, empty.CountAllChildren()) << "template settings are not saved; no charge, not powered down";

    TimeSystem::Get()->SetGameTime(50.0f);
    Data().StartAction(ActionType_Walk, false, true);
    Data().RequestAction(ActionType_Walk);
    Data().StartAction(ActionType_FastAttack, false, true);
    // The finish time differs from the clock, 42.5 against 50, so a load that filled in the
    // current time would be noticed.
    Data().FinishAction(ActionType_FastAttack, 42.5f);
    Data().SetChargeAction(ActionType_SlowChargedWeapon);
    Data().AddChargeProgress(ActionType_SlowChargedWeapon, 0.25f);
    Data().AddActionSpeedup(ActionType_Walk, 1.5f);
    Data().SetPoweredDown(true);
    XmlElement saved = Data().SaveXML("action_data");
    EXPECT_EQ(1, saved.CountChildren("charge_action"));
    EXPECT_EQ(1, saved.CountChildren("m_bPoweredDown"));

    // The target is a fresh copy of the same template. Settings such as the map name are not in
    // the saved form, so they have to come from there.
    Person copy(*PersonFactory::Get()->FindTemplate("p"));
    copy.SetTemplate(false);
    copy.GetActionData()->LoadXML(saved);
    const ActionData& back = *copy.GetActionData();
    // The name also proves that Walk is current again, because asking for an action that is not
    // current would return an empty name and assert.
    EXPECT_EQ("Walk", back.GetCurrentAnimation(ActionType_Walk));
    EXPECT_TRUE(back.IsActionRequested(ActionType_Walk));
    EXPECT_FLOAT_EQ(42.5f, back.GetFinishedActionTime(ActionType_FastAttack));
    EXPECT_EQ(ActionType_SlowChargedWeapon, back.GetChargeAction());
    EXPECT_FLOAT_EQ(0.25f, back.GetChargeProgress(ActionType_SlowChargedWeapon));
    EXPECT_FLOAT_EQ(1.5f, back.GetActionSpeed(ActionType_Walk, false));
    EXPECT_TRUE(back.IsPoweredDown());
    EXPECT_EQ(0, m_world.Asserts());
}

// Names and times are two parallel lists joined by position: Walk takes 1, FastAttack takes 2, and
// the third time has no name and is dropped. The mismatch gives one assertion for the whole list.
TEST_F(ActionDataTest, UnpairedListsAreReportedOnceAndThePairsKept)
{
    Data().LoadXML(
        ParseXml("<action_data><finished_action>Walk</finished_action>"
                 "<finished_action>FastAttack</finished_action><finished_action_time>1</finished_action_time>"
                 "<finished_action_time>2</finished_action_time><finished_action_time>3</finished_action_time>"
                 "</action_data>"));
    EXPECT_EQ(1, m_world.Asserts());
    EXPECT_FLOAT_EQ(1.0f, Data().GetFinishedActionTime(ActionType_Walk));
    EXPECT_FLOAT_EQ(2.0f, Data().GetFinishedActionTime(ActionType_FastAttack));
}
