// A gun with two attacks, and a Berserk person's gun, under the person
// controller: the player's person with the generated person mesh (its real
// animation states) in a headless scene, no key held.
#include <gtest/gtest.h>

#include <OgreAnimationState.h>

#include <set>
#include <string>

#include "core/TimeSystem.h"
#include "input/ControlScheme.h"
#include "input/InputSystem.h"
#include "input/PersonController.h"
#include "items/Effect.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/Gun.h"
#include "items/ItemFactory.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionSystem.h"
#include "support/InputTestDevices.h"
#include "support/PersonWorld.h"
#include "support/TestItems.h"

namespace
{
// Neither plays its full animation nor loops, so every action in the map shares these settings and
// differs only by type and animation name.
std::string Act(const char* type, const char* animation)
{
    return std::string("<action><type>") + type + "</type><animation>" + animation +
           "</animation><play_full_anim>false</play_full_anim><loop>false</loop></action>";
}

// The gun's attack plays "Shoot", its second attack "Kick".
const std::string kMaps = "<action_maps><action_map><template>gunner</template>" + Act("Walk", "Idle") +
                          Act("Run", "Run") + Act("NonRepeatingWeapon", "Shoot") + Act("SpecialAttack1", "Kick") +
                          Act("Reload", "Reload") + "</action_map></action_maps>";

// The twin has a second attack and a max_ammo of 0, so it has no magazine to empty. The popper has
// a single attack and four rounds, which lets a test run it dry.
const char* const kGuns = R"(<items>
  <gun><name>twin</name><description>twin</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><attack_action>NonRepeatingWeapon</attack_action>
      <alt_attack_action>SpecialAttack1</alt_attack_action><max_ammo>0</max_ammo></weapon_stats></gun>
  <gun><name>popper</name><description>popper</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><attack_action>NonRepeatingWeapon</attack_action>
      <max_ammo>4</max_ammo><ammo>4</ammo></weapon_stats></gun>
</items>)";

// Tests drive the controller directly: they set up the person, a gun or an effect, run Frame or
// DoControl, then read the requested actions back from the person's action data.
class PersonAttacks : public ::testing::Test
{
protected:
    PersonAttacks()
    {
        m_world.LoadMaps(kMaps);
        m_world.LoadTemplates("<people><person><template>gunner</template><mesh>Person.mesh</mesh>"
                              "<action_data><action_map>gunner</action_map></action_data></person></people>");
        LoadTestItems(kGuns);
        m_world.GetScene().SetActive(true);
        m_person = m_world.Spawn("gunner", Ogre::Vector3(0, 1, 0));
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->LoadControlSchemes();
        // Has to come before the first Frame, which casts the active controller to a
        // PersonController and updates it.
        input->SetControlledMobile(m_person, false);
        // The first frame in a scene does nothing.
        Frame();
    }
    // Runs before the members are destroyed, so the input system lets go of the person while
    // m_world still exists.
    ~PersonAttacks() override { InputSystem::Get()->ClearControlledMobile(); }

    // The gun in a weapon slot (1 to 3), selected.
    Gun* Equip(const char* name, int slot = 1)
    {
        EquipmentData* equipment = m_person->GetEquipmentData();
        equipment->AddItemToSlot(slot, ItemFactory::Get()->CreateItem(name));
        equipment->SetSelectedWeaponSlot(slot);
        // The cast is unchecked, so the name must be one of the guns in kGuns.
        return static_cast<Gun*>(equipment->GetItem(slot));
    }

    // A Berserk effect applied that many seconds of game time ago.
    void GoBerserk(float secondsAgo)
    {
        Effect* berserk = EffectSystem::CreateEffectOfKind(EffectType_Berserk);
        // Backdating the start gives the effect an age at once: with 1.0f it is already one second
        // old at the next frame.
        berserk->m_timeApplied = TimeSystem::Get()->GetGameTime() - secondsAgo;
        // Long enough that the effect cannot run out during a test, whose frames add up to little
        // more than a second.
        berserk->m_duration = 60.0f;
        m_person->GetEffectData()->AddEffect(berserk);
    }

    // A frame of the controller with a resting mouse.
    void Frame()
    {
        // Advance takes milliseconds and AddGameTime seconds, so both lines stand for the same 17
        // ms step.
        TimeSystem::Get()->Advance(17);
        TimeSystem::Get()->AddGameTime(0.017f);
        m_mouse.Move(0, 0);
        Controller()->Update(nullptr, &m_mouse, nullptr, 0.017f);
    }

    // Half a second of play time, past the repeat of a control (the clock
    // takes at most a quarter second a frame).
    static void Wait()
    {
        // Only the clock moves here. The controller is not updated, so requests and the held
        // attack stay as they were.
        TimeSystem::Get()->Advance(250);
        TimeSystem::Get()->Advance(250);
    }

    // Valid only while a person is the controlled mobile, as the cast does not check the
    // controller's kind.
    static PersonController* Controller()
    {
        return static_cast<PersonController*>(InputSystem::Get()->GetActiveController());
    }
    // Tests compare the whole set, so an unexpected extra request fails them as well as a missing
    // one.
    std::set<int> Requested() const { return m_person->GetActionData()->GetRequested(); }
    Ogre::AnimationState* State(const char* name) const { return PersonWorld::State(m_person, name); }

    PersonWorld m_world;
    Person* m_person = nullptr;
    TestMouse m_mouse;
};
}

// Each row puts "Kick" into a state by hand and asks whether the first attack may start. Time and
// weight must both pass: 0.37 s at weight 0.3 is refused for its time, 0.5 s at 0.9 for its
// weight, and 0.5 s at 0.6 is allowed.
TEST_F(PersonAttacks, AnAttackWaitsUntilTheOtherAttacksAnimationHasHadItsMomentAndFadedOut)
{
    // The other attack is the second one (SpecialAttack1), playing "Kick".
    const struct
    {
        bool enabled;
        float time;
        float weight;
        bool otherCurrent;
        bool otherHeld;
        bool allowed;
        const char* what;
    } rows[] = {
        {false, 0.0f, 0.0f, false, false, true, "the other attack is not playing"},
        {true, 0.2f, 0.3f, false, false, false, "in its first moments"},
        {true, 0.37f, 0.3f, false, false, false, "just before 0.38 s"},
        {true, 0.5f, 0.9f, false, false, false, "past its moments but still weighing much"},
        {true, 0.5f, 0.6f, false, false, true, "faded to 0.6"},
        {true, 0.5f, 0.3f, false, false, true, "faded well out"},
        {true, 0.5f, 0.3f, true, false, false, "still current: stopped, the switch waits"},
        {false, 0.0f, 0.0f, false, true, false, "the other attack is the held one"},
    };
    for (const auto& row : rows)
    {
        Ogre::AnimationState* kick = State("Kick");
        kick->setEnabled(row.enabled);
        kick->setTimePosition(row.time);
        kick->setWeight(row.weight);
        // The animation stays disabled in this row, so only the held attack can be the reason for
        // the refusal.
        if (row.otherHeld)
            Controller()->StartAttack(ActionType_SpecialAttack1);
        if (row.otherCurrent)
        {
            // A request alone does not make the action current; the action system's update does
            // that.
            m_person->GetActionData()->RequestAction(ActionType_SpecialAttack1);
            ActionSystem::Get()->Update(m_person, 0.017f);
            ASSERT_TRUE(m_person->GetActionData()->IsActionCurrent(ActionType_SpecialAttack1)) << row.what;
            // The action system started the animation afresh: put the row's back.
            kick->setEnabled(true);
            kick->setTimePosition(row.time);
            kick->setWeight(row.weight);
            // With the request withdrawn the action is still current, which is the case this row
            // is about.
            m_person->GetActionData()->CancelRequest(ActionType_SpecialAttack1);
        }
        // The call does more than answer: when the other attack is current it also stops it, which
        // the next check relies on.
        EXPECT_EQ(Controller()->CanSwitchAttack(m_person, ActionType_SpecialAttack1), row.allowed) << row.what;
        if (row.otherCurrent)
        {
            EXPECT_FALSE(m_person->GetActionData()->IsActionCurrent(ActionType_SpecialAttack1))
                << "a current other attack is stopped";
        }
        // Clears the held attack and the animation so that nothing carries over into the next row.
        Controller()->StopAttack();
        kick->setEnabled(false);
    }
}

TEST_F(PersonAttacks, ABerserkPersonFiresItsGunWithoutInputReloadsItWhenEmptyAndRunsAfterTwoSeconds)
{
    Gun* gun = Equip("popper");
    gun->GetWeaponStats().SetAmmo(4);
    Frame();
    EXPECT_EQ(Requested(), std::set<int>{}) << "no key held, no Berserk: nothing";

    // One second old plus one frame is about 1.02 s, enough to fire but short of the two seconds
    // for running.
    GoBerserk(1.0f);
    Frame();
    EXPECT_EQ(Requested(), std::set<int>{ActionType_NonRepeatingWeapon}) << "fires, and does not run yet";
    EXPECT_EQ(Controller()->GetHeldAttack(), ActionType_NonRepeatingWeapon);

    gun->GetWeaponStats().SetAmmo(0);
    Frame();
    EXPECT_EQ(Requested(), std::set<int>{ActionType_Reload}) << "empty: the attack ends and a reload is asked for";
    EXPECT_EQ(Controller()->GetHeldAttack(), ActionType_None);

    // Finishes the reload by hand. A reload request left standing would show up in the set
    // compared below.
    gun->GetWeaponStats().SetAmmo(4);
    m_person->GetActionData()->CancelRequest(ActionType_Reload);
    // 70 frames of 0.017 s add 1.19 s to an effect already more than a second old, which takes it
    // past two seconds.
    for (int i = 0; i < 70; ++i)
        Frame();
    EXPECT_EQ(Requested(), (std::set<int>{ActionType_NonRepeatingWeapon, ActionType_Run}))
        << "past two seconds it runs on its own";
}

TEST_F(PersonAttacks, AimDoesNotToggleForAGunWithASecondAttack)
{
    // The keyboard scheme toggles aiming when asked to; a gun with a second
    // attack keeps Aim a trigger.
    ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    scheme->SetAimIsToggle(true);
    const struct
    {
        const char* gun;
        int slot;
        bool aiming;
    } rows[] = {{"twin", 1, false}, {"popper", 2, true}};
    for (const auto& row : rows)
    {
        Equip(row.gun, row.slot);
        // Keeps this Aim from being dropped as a repeat of the one in an earlier row.
        Wait();
        Controller()->DoControl(Control_Aim);
        EXPECT_EQ(Controller()->IsAiming(scheme), row.aiming) << row.gun;
        if (Controller()->IsAiming(scheme))
        {
            // Aims a second time to switch the toggle off again, after a wait so that the press
            // counts, leaving the next row to start without aiming.
            Wait();
            Controller()->DoControl(Control_Aim);
        }
    }
}
