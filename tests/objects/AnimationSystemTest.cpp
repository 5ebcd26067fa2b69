// Animations of current actions on the generated person skeleton's real
// animation states (Ogre without a window): blending, fading, restarts,
// holds, ends, shared animations, body-part masks, and the hooks they fire.
#include <gtest/gtest.h>

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonInstance.h>

#include "ai/PathData.h"
#include "items/EquipmentData.h"
#include "items/ItemFactory.h"
#include "objects/Action.h"
#include "support/PersonWorld.h"
#include "support/TestItems.h"
#include "sound/SoundTestWorld.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include <OgreBone.h>

namespace
{
// Builds one action element of an action map. The last argument is pasted in unchanged after the
// loop flag, so it has to be well-formed XML by itself; hooks, charge times and blend limits all
// come in this way.
std::string AnimationSystemAct(const char* type, const char* animation, bool full, bool loop,
                               const std::string& more = "")
{
    return std::string("<action><type>") + type + "</type><animation>" + animation + "</animation><play_full_anim>" +
           (full ? "true" : "false") + "</play_full_anim><loop>" + (loop ? "true" : "false") + "</loop>" + more +
           "</action>";
}

// A hook that starts the test's particle effect on the right hand: each
// firing leaves one effect behind to count.
std::string Mark(const std::string& when)
{
    // The caller's fragment says when the hook fires: a time, or the end trigger. The effect name
    // has to match both the template made in the AnimationTest constructor and the prefix that
    // Marks() looks for, or the counts stay at 0.
    return "<hook>" + when +
           "<particles>Test/Spark</particles><particles_attach_bone>RightHand</particles_attach_bone></hook>";
}

// Spine stands in both lists on purpose: the body-part test expects a bone named in both to be
// masked out. This string must stay above kAnimationSystemMaps, which reads it while it is itself
// being initialised; within one source file such globals are built in order of definition.
const std::string kBones = "<lower_body_bone>Root</lower_body_bone><lower_body_bone>Pelvis</lower_body_bone>"
                           "<lower_body_bone>LeftLeg</lower_body_bone><lower_body_bone>RightLeg</lower_body_bone>"
                           "<lower_body_bone>Spine</lower_body_bone><upper_body_bone>Spine</upper_body_bone>"
                           "<upper_body_bone>Head</upper_body_bone><upper_body_bone>LeftArm</upper_body_bone>"
                           "<upper_body_bone>RightArm</upper_body_bone><upper_body_bone>LeftHand</upper_body_bone>"
                           "<upper_body_bone>RightHand</upper_body_bone>";

// The tests take their numbers from these entries, so changing one changes expected values further
// down. Walk and TurnLeft play the same Walk animation, each with its own hook at 0.5, for the
// sharing test. Walk and FastRepeatingWeapon are both capped at 0.5, so together they make a full
// weight of 1. The second template splits the same two actions into lower and upper body.
const std::string kAnimationSystemMaps =
    "<action_maps><action_map><template>plain</template>" +
    AnimationSystemAct("Walk", "Walk", false, true,
                       "<max_blend_factor>0.5</max_blend_factor>" + Mark("<time>0.5</time>")) +
    AnimationSystemAct("TurnLeft", "Walk", false, true, Mark("<time>0.5</time>")) +
    AnimationSystemAct("FastRepeatingWeapon", "Shoot", false, true, "<max_blend_factor>0.5</max_blend_factor>") +
    AnimationSystemAct("SlowChargedWeapon", "ChargedShot", true, false,
                       "<charge_up_time>2</charge_up_time><anim_hold_charge_time>0.5</anim_hold_charge_time>") +
    AnimationSystemAct("FastAttack", "Punch", true, false, Mark("<trigger_on_anim_end>true</trigger_on_anim_end>")) +
    AnimationSystemAct("Roar", "Roar", true, false, "<anim_hold_while_requested>0.8</anim_hold_while_requested>") +
    AnimationSystemAct("Die", "Die", true, false,
                       "<hold_at_end>true</hold_at_end>" + Mark("<trigger_on_anim_end>true</trigger_on_anim_end>")) +
    AnimationSystemAct("Construct", "Construct", true, true,
                       "<animation_start_time>0.25</animation_start_time>" +
                           Mark("<trigger_on_anim_end>true</trigger_on_anim_end>")) +
    AnimationSystemAct("SlowAttack", "Kick", false, false) + AnimationSystemAct("Idle", "Idle", false, true) +
    AnimationSystemAct("Jump", "Jump", false, false, "<animation_start_time>0.25</animation_start_time>") +
    AnimationSystemAct("Sleep", "Sleep", false, true, "<suppress_animation>Idle</suppress_animation>") +
    "</action_map><action_map><template>bodies</template>" +
    AnimationSystemAct("Walk", "Walk", false, true, "<lower_body_anim>true</lower_body_anim>") +
    AnimationSystemAct("FastRepeatingWeapon", "Shoot", false, true, "<upper_body_anim>true</upper_body_anim>") +
    kBones + "</action_map></action_maps>";

// The gun the persons hold: weapon actions start only with a weapon.
const char* const kAnimationSystemGuns = R"(<items>
  <gun><name>carbine</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><fire_delay>1</fire_delay><damage>10</damage>
      <damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol>
      <sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed>
      <range>100</range><max_ammo>0</max_ammo></weapon_stats></gun>
</items>)";

// Gives each test a fresh world with one armed person on the "plain" map. Tests request or cancel
// actions through Data(), advance time with Step() or Run(), then read the animation state's
// weight and time or count hook firings with Marks().
class AnimationTest : public ::testing::Test
{
protected:
    AnimationTest()
    {
        Ogre::ParticleSystem* spark =
            Ogre::ParticleSystemManager::getSingleton().createTemplate("Test/Spark", Ogre::RGN_DEFAULT);
        // The template gets an emitter so that effects made from it have something to emit; the
        // particle test later asks its effects whether they are emitting.
        spark->addEmitter("Point")->setEmissionRate(5);
        m_world.LoadMaps(kAnimationSystemMaps);
        m_world.LoadTemplates("<people><person><template>p</template><mesh>Person.mesh</mesh>"
                              "<action_data><action_map>plain</action_map></action_data></person>"
                              "<person><template>b</template><mesh>Person.mesh</mesh>"
                              "<action_data><action_map>bodies</action_map></action_data></person></people>");
        // The items have to be loaded before Armed() runs, since it creates the carbine by name.
        LoadTestItems(kAnimationSystemGuns);
        m_person = Armed(m_world.Spawn("p", Ogre::Vector3(0, 1, 0)));
    }

    // Puts a carbine in slot 1 and selects that slot; both are needed for the carbine to be the
    // weapon in use. The same person is handed back so the call can wrap Spawn().
    static Person* Armed(Person* person)
    {
        person->GetEquipmentData()->AddItemToSlot(1, ItemFactory::Get()->CreateItem("carbine"));
        person->GetEquipmentData()->SetSelectedWeaponSlot(1);
        return person;
    }
    // gtest builds a new fixture for every test and Ogre refuses to create a particle template
    // under a name already taken. A Test/Spark left registered would make the next constructor
    // throw if the manager outlives the test.
    ~AnimationTest() override { Ogre::ParticleSystemManager::getSingleton().removeAllTemplates(); }

    // The helpers are const although they change the person: constness covers the m_person
    // pointer, not the object it points to.
    ActionData& Data() const { return *m_person->GetActionData(); }
    // The default step of 0.05 s is a quarter of the 0.2 s blend, so weights move by 0.25 a step
    // and the expected values stay round numbers.
    void Step(float dt = 0.05f) const { PersonWorld::Step(m_person, dt); }
    void Run(float seconds, float dt = 0.05f) const { PersonWorld::Run(m_person, seconds, dt); }
    float Weight(const char* name) const { return PersonWorld::Weight(m_person, name); }
    float Time(const char* name) const { return PersonWorld::State(m_person, name)->getTimePosition(); }
    // Particle effects the hooks started so far.
    int Marks() const
    {
        int count = 0;
        // A find result of 0 means the name begins with this prefix, so other things attached to
        // the entity are not counted. The result is the number of effects attached now, so it
        // falls again when a hook removes one.
        for (Ogre::MovableObject* object : m_person->GetEntity()->getAttachedObjects())
            count += object->getName().find("Test/Spark TriggeredParticles") == 0;
        return count;
    }

    PersonWorld m_world;
    Person* m_person = nullptr;
};
}

TEST_F(AnimationTest, OneActionBlendsInOverAFifthOfASecondAndIdleOverTwo)
{
    Data().RequestAction(ActionType_SlowAttack);
    // Each step adds 0.05 / 0.2 = 0.25. The fifth entry checks that the weight stops at 1 instead
    // of climbing on to 1.25.
    for (float expected : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f})
    {
        Step();
        EXPECT_NEAR(expected, Weight("Kick"), 1e-5f);
    }
    // A second person is used because the first still has its kick running, and a second current
    // action would affect the blend. Idle takes 0.4 s, so 0.2 s gives 0.5 and another 0.2 s gives
    // 1.
    Person* idler = m_world.Spawn("p", Ogre::Vector3(3, 1, 0));
    idler->GetActionData()->RequestAction(ActionType_Idle);
    PersonWorld::Run(idler, 0.2f, 0.05f);
    EXPECT_NEAR(0.5f, PersonWorld::Weight(idler, "Idle"), 1e-5f);
    PersonWorld::Run(idler, 0.2f, 0.05f);
    EXPECT_NEAR(1.0f, PersonWorld::Weight(idler, "Idle"), 1e-5f);
}

TEST_F(AnimationTest, ClimbingSlowsTheMovementAnimationsWithTheSlope)
{
    // The template's steepest walkable slope is 35 degrees.
    struct Case
    {
        int action;
        const char* animation;
        float slope;
        bool uphill;
        float factor;
    };
    // At 35 degrees, the limit, the factor is 0.5. 26.25 lies midway between 17.5 and 35 and
    // expects 0.75, midway between 1 and 0.5. 70 degrees expects the same 0.5 as 35, so the
    // slowdown has a floor. Going downhill, or kicking instead of walking, leaves the speed alone.
    const Case cases[] = {{ActionType_Walk, "Walk", 35.0f, true, 0.5f},
                          {ActionType_Walk, "Walk", 26.25f, true, 0.75f},
                          {ActionType_Walk, "Walk", 70.0f, true, 0.5f},
                          {ActionType_Walk, "Walk", 35.0f, false, 1.0f},
                          {ActionType_SlowAttack, "Kick", 35.0f, true, 1.0f}};
    // Each case spawns a new pair 3 units further along, so that nobody is placed on top of a pair
    // from an earlier case.
    float x = 3.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.animation) + " " + std::to_string(c.slope) + (c.uphill ? " up" : " down"));
        Person* flat = m_world.Spawn("p", Ogre::Vector3(x, 1, 0));
        Person* climber = m_world.Spawn("p", Ogre::Vector3(x, 1, 3));
        x += 3.0f;
        flat->GetActionData()->RequestAction(c.action);
        climber->GetActionData()->RequestAction(c.action);
        for (int frame = 0; frame < 3; ++frame)
        {
            // Slope and direction are written before every step, so the result does not depend on
            // the values surviving the step before.
            climber->GetPathData()->m_slope = c.slope;
            climber->GetPathData()->m_uphill = c.uphill;
            PersonWorld::Step(flat, 0.05f);
            PersonWorld::Step(climber, 0.05f);
        }
        // The climber is measured against a person on the flat who took the same steps, so the
        // ratio isolates the slope factor whatever the animation's normal speed is. The assertion
        // keeps the division below from dividing by zero.
        const float reference = PersonWorld::State(flat, c.animation)->getTimePosition();
        ASSERT_GT(reference, 0.0f);
        EXPECT_NEAR(PersonWorld::State(climber, c.animation)->getTimePosition() / reference, c.factor, 1e-4f);
    }
}

// Checks that weights are shared while two actions run and handed over when one stops. During the
// handover one weight rises by as much as the other falls, 0.05 / 0.2 = 0.25 a step, so the sum
// stays 1: 0.5 + 0.5, then 0.75 + 0.25, then 1 + 0.
TEST_F(AnimationTest, TwoActionsSettleAtTheirBlendFactorAndTheSurvivorRisesToOne)
{
    Data().RequestAction(ActionType_Walk);
    Data().RequestAction(ActionType_FastRepeatingWeapon);
    Run(0.5f);
    EXPECT_NEAR(0.5f, Weight("Walk"), 1e-5f);
    EXPECT_NEAR(0.5f, Weight("Shoot"), 1e-5f);
    Data().CancelRequest(ActionType_FastRepeatingWeapon);
    Step();
    EXPECT_NEAR(0.75f, Weight("Walk"), 1e-5f) << "the frame that stops the weapon raises Walk by 0.25";
    EXPECT_NEAR(0.25f, Weight("Shoot"), 1e-5f) << "and fades the weapon";
    Step();
    EXPECT_NEAR(1.0f, Weight("Walk"), 1e-5f);
}

TEST_F(AnimationTest, AStoppedAnimationFadesOutInAFifthOfASecondAndIsForgotten)
{
    Data().RequestAction(ActionType_SlowAttack);
    Run(0.3f);
    Data().CancelRequest(ActionType_SlowAttack);
    // The kick does not play in full, so this step carries out the cancel and already takes the
    // first 0.25 off the weight. Three more steps then bring it from 0.75 to 0.
    Step();
    Ogre::AnimationState* kick = PersonWorld::State(m_person, "Kick");
    EXPECT_TRUE(m_person->GetAnimationData()->IsFading(kick));
    EXPECT_NEAR(0.75f, kick->getWeight(), 1e-5f) << "fading from the frame of the stop";
    for (float expected : {0.5f, 0.25f})
    {
        Step();
        EXPECT_NEAR(expected, kick->getWeight(), 1e-5f);
        EXPECT_TRUE(kick->getEnabled());
    }
    // The fourth step reaches weight 0. Only then is the state disabled and dropped from the
    // fading ones; at 0.25 it was still enabled.
    Step();
    EXPECT_FALSE(kick->getEnabled());
    EXPECT_FALSE(m_person->GetAnimationData()->IsFading(kick));
}

TEST_F(AnimationTest, ARestartWhileFadingContinuesALoopAndStartsOverAnythingElse)
{
    // Looping: the fading state blends back up from its time and weight.
    Data().RequestAction(ActionType_Idle);
    // Longer than Idle's 0.4 s blend, so the fade starts from full weight. The two steps after the
    // cancel then leave it partly faded, which is what the restart needs to find.
    Run(0.6f);
    Data().CancelRequest(ActionType_Idle);
    Step();
    Step();
    Ogre::AnimationState* idle = PersonWorld::State(m_person, "Idle");
    const float time = idle->getTimePosition();
    const float weight = idle->getWeight();
    ASSERT_TRUE(m_person->GetAnimationData()->IsFading(idle));
    Data().RequestAction(ActionType_Idle);
    // An update of 0 s carries out the restart without moving time or weight, so the values saved
    // above can be compared directly.
    ActionSystem::Get()->Update(m_person, 0.0f);
    EXPECT_FALSE(m_person->GetAnimationData()->IsFading(idle));
    EXPECT_FLOAT_EQ(time, idle->getTimePosition());
    EXPECT_FLOAT_EQ(weight, idle->getWeight());

    // Not looping: back to its start time at weight 0.
    Data().RequestAction(ActionType_Jump);
    Run(0.3f);
    Data().CancelRequest(ActionType_Jump);
    Step();
    Ogre::AnimationState* jump = PersonWorld::State(m_person, "Jump");
    ASSERT_TRUE(m_person->GetAnimationData()->IsFading(jump));
    Data().RequestAction(ActionType_Jump);
    ActionSystem::Get()->Update(m_person, 0.0f);
    // The restart goes to the 0.25 that the map gives Jump as its start time, not to 0. Weight 0
    // with the state enabled means that it blends in afresh.
    EXPECT_FLOAT_EQ(0.25f, jump->getTimePosition());
    EXPECT_FLOAT_EQ(0.0f, jump->getWeight());
    EXPECT_TRUE(jump->getEnabled());
}

TEST_F(AnimationTest, AChargedShotWaitsAtItsHoldTimeUntilReleased)
{
    Data().RequestAction(ActionType_SlowChargedWeapon);
    // The animation reaches its hold at 0.5 after five of the ten steps and waits there for the
    // other five, while the charge goes on counting: 1 s / 2 s = 0.5.
    Run(1.0f, 0.1f);
    EXPECT_FLOAT_EQ(0.5f, Time("ChargedShot")) << "held while charging";
    EXPECT_NEAR(0.5f, Data().GetChargeProgress(ActionType_SlowChargedWeapon), 1e-4f) << "1 s of a 2 s charge";
    Data().CancelRequest(ActionType_SlowChargedWeapon);
    Step(0.1f);
    EXPECT_NEAR(0.6f, Time("ChargedShot"), 1e-5f) << "plays on from the hold";
    // Releasing the request does not end the action, because it plays in full. The charge
    // therefore still names it while the shot plays out, and is cleared only when the action
    // stops.
    EXPECT_EQ(ActionType_SlowChargedWeapon, Data().GetChargeAction());
    Run(0.5f, 0.1f);
    EXPECT_FALSE(Data().IsActionCurrent(ActionType_SlowChargedWeapon));
    EXPECT_EQ(ActionType_None, Data().GetChargeAction()) << "the stop clears the charge";
}

TEST_F(AnimationTest, AnAnimationHeldWhileRequestedStopsAtItsHoldAndPlaysOnAfterRelease)
{
    Data().RequestAction(ActionType_Roar);
    Run(1.0f, 0.1f);
    EXPECT_FLOAT_EQ(0.8f, Time("Roar")) << "of 1.2 s";
    Data().CancelRequest(ActionType_Roar);
    Run(0.3f, 0.1f);
    EXPECT_NEAR(1.1f, Time("Roar"), 1e-5f);
    Run(0.2f, 0.1f);
    EXPECT_FALSE(Data().IsActionCurrent(ActionType_Roar)) << "it ended";
}

// FastAttack plays in full, so the cancel after the first step only keeps it from going on past
// its end. At 0.1 + 0.4 = 0.5 s nothing has fired yet; the step to 0.65 crosses the end, fires the
// hook and starts the fade. The last run covers the fade, during which the hook must not fire
// again.
TEST_F(AnimationTest, EndHooksFireOnceAtTheEndOfAnAnimationThatStops)
{
    Data().RequestAction(ActionType_FastAttack);
    Step(0.1f);
    Data().CancelRequest(ActionType_FastAttack);
    Run(0.4f, 0.1f);
    EXPECT_EQ(0, Marks());
    Step(0.15f);
    EXPECT_FALSE(Data().IsActionCurrent(ActionType_FastAttack)) << "stopped in the frame of its end";
    EXPECT_EQ(1, Marks());
    EXPECT_TRUE(m_person->GetAnimationData()->IsFading(PersonWorld::State(m_person, "Punch")));
    Run(0.5f, 0.1f);
    EXPECT_EQ(1, Marks());
}

// A hook's effect hangs on its bone and turns with it and with the body: a
// muzzle flash sprays the way the shooter faces.
TEST_F(AnimationTest, AHooksEffectTurnsWithItsBoneAndTheBody)
{
    // The body is turned by 90 degrees so that its rotation matters. With no turn the expected
    // value would equal the bone's own orientation, and an effect that ignored the body would pass
    // too.
    const Ogre::Quaternion facing(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    SceneSystem::PlaceMobile(m_person, Ogre::Vector3(0, 1, 0), facing);
    Data().RequestAction(ActionType_FastAttack);
    Step(0.1f);
    Data().CancelRequest(ActionType_FastAttack);
    // Together with the first step this makes 0.65 s, past the end of the punch, so the end hook
    // has left its effect on the hand.
    Run(0.55f, 0.05f);
    Ogre::MovableObject* mark = nullptr;
    for (Ogre::MovableObject* object : m_person->GetEntity()->getAttachedObjects())
        if (object->getName().find("Test/Spark TriggeredParticles") == 0)
            mark = object;
    ASSERT_NE(mark, nullptr);
    // Ogre hangs an object attached to a bone on a tag point whose parent is that bone. Going up
    // from the effect thus reaches the bone without naming it here.
    Ogre::Node* tag = mark->getParentNode();
    ASSERT_NE(tag, nullptr);
    ASSERT_NE(tag->getParent(), nullptr);
    const Ogre::Quaternion bone = tag->getParent()->_getDerivedOrientation();
    // A bone's derived orientation is relative to the skeleton, so the scene node's orientation
    // has to be multiplied in front to get the direction in the world. The tag point's derived
    // orientation already includes the body.
    const Ogre::Quaternion expected = m_person->GetSceneNode()->_getDerivedOrientation() * bone;
    EXPECT_TRUE(tag->_getDerivedOrientation().equals(expected, Ogre::Degree(0.5f)))
        << tag->_getDerivedOrientation() << " against " << expected;
}

// Die is held at its end, so it stays current although its time no longer moves. After 0.9 s
// nothing has fired; the next three steps, to 1.0, 1.1 and 1.2 s, each count as being at the end,
// which makes three marks.
TEST_F(AnimationTest, AnActionHeldAtItsEndFiresItsEndHooksEveryFrame)
{
    Data().RequestAction(ActionType_Die);
    Run(0.9f, 0.1f);
    EXPECT_EQ(0, Marks());
    Run(0.3f, 0.1f);
    EXPECT_TRUE(Data().IsActionCurrent(ActionType_Die));
    EXPECT_FLOAT_EQ(1.0f, Time("Die")) << "pinned to its last frame";
    EXPECT_EQ(3, Marks());
}

// While requested, the loop wraps without counting as ended: starting at 0.25, 1.9 s of play
// brings it to 2.15 s. After the cancel it finishes the pass it is in, fires its end hook once and
// stops, well inside the second that follows.
TEST_F(AnimationTest, ALoopingActionFiresItsEndHooksOnlyAtTheEndOfThePassItIsReleasedIn)
{
    Data().RequestAction(ActionType_Construct);
    Run(1.9f, 0.1f);
    EXPECT_EQ(0, Marks()) << "it wrapped twice without firing";
    EXPECT_TRUE(Data().IsActionCurrent(ActionType_Construct));
    Data().CancelRequest(ActionType_Construct);
    Run(1.0f, 0.1f);
    EXPECT_FALSE(Data().IsActionCurrent(ActionType_Construct));
    EXPECT_EQ(1, Marks());
}

// Were the shared state moved once per action, it would stand at 0.8 after 0.4 s and the hooks at
// 0.5 would have fired already. Moved once, it goes from 0.4 to 0.6 in the last step, and both
// actions have to see that same interval for two marks to appear.
TEST_F(AnimationTest, AnAnimationSharedByTwoActionsAdvancesOnceAndBothSeeTheSameStep)
{
    Data().RequestAction(ActionType_Walk);
    Data().RequestAction(ActionType_TurnLeft);
    Run(0.4f, 0.1f);
    EXPECT_NEAR(0.4f, Time("Walk"), 1e-5f) << "not 0.8";
    EXPECT_EQ(0, Marks());
    Step(0.2f);
    EXPECT_EQ(2, Marks()) << "both actions' hooks at 0.5";
}

TEST_F(AnimationTest, BodyPartsFadeApartInThreeTenthsOfASecondAndBack)
{
    // The "bodies" template is used here, and the person is armed because the weapon action needs
    // a weapon to start.
    Person* person = Armed(m_world.Spawn("b", Ogre::Vector3(3, 1, 0)));
    ActionData& data = *person->GetActionData();
    Ogre::SkeletonInstance* skeleton = person->GetEntity()->getSkeleton();
    // Ogre indexes a blend mask by bone handle, so the names are turned into handles once.
    const size_t leg = skeleton->getBone("LeftLeg")->getHandle();
    const size_t arm = skeleton->getBone("RightArm")->getHandle();
    const size_t spine = skeleton->getBone("Spine")->getHandle();
    Ogre::AnimationState* walk = PersonWorld::State(person, "Walk");
    Ogre::AnimationState* shoot = PersonWorld::State(person, "Shoot");

    data.RequestAction(ActionType_Walk);
    PersonWorld::Step(person, 0.1f);
    // With only a lower-body action running there is nothing to divide, so Walk moves the whole
    // skeleton and has no mask.
    EXPECT_FALSE(walk->hasBlendMask()) << "one body part alone";
    data.RequestAction(ActionType_FastRepeatingWeapon);
    PersonWorld::Step(person, 0.1f);
    ASSERT_TRUE(shoot->hasBlendMask());
    // The two sides are treated differently. The starting weapon animation has its mask complete
    // from the first frame, while Walk, already visible, gives up its arms gradually: 0.1 / 0.3 is
    // one third gone, leaving about 0.667.
    EXPECT_FLOAT_EQ(0.0f, shoot->getBlendMaskEntry(leg)) << "the weapon's legs leave at once";
    EXPECT_FLOAT_EQ(1.0f, shoot->getBlendMaskEntry(arm));
    EXPECT_NEAR(1.0f - 1.0f / 3.0f, walk->getBlendMaskEntry(arm), 1e-4f);
    PersonWorld::Run(person, 0.2f, 0.1f);
    EXPECT_NEAR(0.0f, walk->getBlendMaskEntry(arm), 1e-4f) << "Walk's arms gone after 0.3 s";
    EXPECT_NEAR(0.0f, walk->getBlendMaskEntry(spine), 1e-4f) << "a bone of both parts belongs to neither";
    EXPECT_FLOAT_EQ(1.0f, walk->getBlendMaskEntry(leg));

    data.CancelRequest(ActionType_FastRepeatingWeapon);
    // Half of the 0.3 s brings the arm half way back. The mask returns at the same rate at which
    // it was taken away.
    PersonWorld::Step(person, 0.15f);
    EXPECT_NEAR(0.5f, walk->getBlendMaskEntry(arm), 1e-4f);
    PersonWorld::Step(person, 0.15f);
    EXPECT_NEAR(1.0f, walk->getBlendMaskEntry(arm), 1e-4f) << "back over 0.3 s";
}

// Sleep names Idle's animation as suppressed. Suppression acts on the animation and not on the
// action, so Idle stays current with its state disabled after the 0.2 s fade, and comes back by
// itself once Sleep stops, without a new request.
TEST_F(AnimationTest, ASuppressedAnimationFadesWhileItsActionStaysCurrent)
{
    Data().RequestAction(ActionType_Idle);
    Run(0.4f);
    Data().RequestAction(ActionType_Sleep);
    Run(0.2f);
    EXPECT_TRUE(Data().IsActionCurrent(ActionType_Idle));
    EXPECT_FALSE(PersonWorld::State(m_person, "Idle")->getEnabled());
    Data().CancelRequest(ActionType_Sleep);
    Run(0.4f);
    EXPECT_GT(Weight("Idle"), 0.5f) << "blends back in";
}

TEST_F(AnimationTest, APersonWithoutAnEntityInTheSceneGetsNoAnimation)
{
    // Detaching leaves the entity in existence but without a parent scene node. The run of 1 s is
    // longer than the punch, which ends within 0.65 s in the end-hook test, so an animation that
    // still advanced would have moved and ended by now.
    m_person->GetEntity()->getParentSceneNode()->detachObject(m_person->GetEntity());
    Data().RequestAction(ActionType_FastAttack);
    Run(1.0f, 0.1f);
    EXPECT_TRUE(Data().IsActionCurrent(ActionType_FastAttack)) << "its animation never ends";
    EXPECT_FLOAT_EQ(0.0f, Time("Punch"));
}

TEST(AnimHookRule, WhenAHookFires)
{
    PersonWorld world;
    // The hooks are picked by index further down, so their order matters: 0 fires at 0.5, 1 at
    // time 0, 2 at the animation's end, 3 when the action stops, and 4 at 0.5 unless SlowAttack is
    // current.
    world.LoadMaps("<action_maps><action_map><template>m</template>" +
                   AnimationSystemAct("Walk", "Walk", false, true,
                                      "<hook><time>0.5</time></hook><hook><time>0</time></hook>"
                                      "<hook><trigger_on_anim_end>true</trigger_on_anim_end></hook>"
                                      "<hook><trigger_on_action_stop>true</trigger_on_action_stop></hook>"
                                      "<hook><time>0.5</time><ignore_if>SlowAttack</ignore_if></hook>") +
                   AnimationSystemAct("SlowAttack", "Kick", false, false) + "</action_map></action_maps>");
    world.LoadTemplates("<people><person><template>p</template><mesh>Person.mesh</mesh>"
                        "<action_data><action_map>m</action_map></action_data></person></people>");
    Person* person = world.Spawn("p");
    const std::vector<AnimHook>& hooks = ActionDirectory::Get()->FindAction(ActionType_Walk, "m")->GetHooks();
    const AnimHook& half = hooks[0];
    const AnimHook& zero = hooks[1];
    AnimationSystem& animation = *AnimationSystem::Get();
    // The fields are not in the order of ShouldFireHook's parameters: the call below passes ended
    // and wholeLoop before the two times. Keep the two in step when adding a case.
    struct Case
    {
        const AnimHook* hook;
        float t0, t1;
        bool ended, wholeLoop, atEnd, fires;
        const char* what;
    };
    // A step covers the times after t0 up to and including t1, so a hook reached exactly fires
    // then and not again in the next step. On a wrap it covers what lies after t0 or up to t1:
    // from 0.9 to 0.2 misses 0.5, from 0.8 to 0.6 catches it. Time 0 is thus reached only by
    // wrapping. A step longer than the loop passes every time, even when t0 equals t1.
    const Case cases[] = {
        {&half, 0.0f, 0.3f, false, false, false, false, "before"},
        {&half, 0.3f, 0.6f, false, false, false, true, "passing 0.5"},
        {&half, 0.6f, 0.9f, false, false, false, false, "after"},
        {&half, 0.9f, 0.2f, true, false, false, false, "a wrap that skips 0.5"},
        {&half, 0.2f, 0.5f, false, false, false, true, "reaching 0.5 exactly"},
        {&half, 0.8f, 0.6f, true, false, false, true, "past the end and on to 0.6"},
        {&half, 0.4f, 0.4f, true, true, false, true, "a step longer than the loop"},
        {&zero, 0.0f, 0.3f, false, false, false, false, "time 0 not at the first start"},
        {&zero, 0.9f, 0.2f, true, false, false, true, "time 0 on a wrap"},
        {&hooks[2], 0.9f, 1.0f, false, false, true, true, "at the end"},
        {&hooks[2], 0.3f, 0.6f, false, false, false, false, "an end hook elsewhere"},
        {&hooks[3], 0.3f, 0.6f, false, false, true, false, "stop hooks never while running"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fires, animation.ShouldFireHook(*c.hook, person, c.ended, c.wholeLoop, c.t0, c.t1, c.atEnd))
            << c.what;
    EXPECT_TRUE(animation.ShouldFireHook(hooks[4], person, false, false, 0.3f, 0.6f, false));
    // The action is started directly, without a request or a step, so the hook's condition is the
    // only thing that differs from the check just before.
    person->GetActionData()->StartAction(ActionType_SlowAttack, false, true);
    EXPECT_FALSE(animation.ShouldFireHook(hooks[4], person, false, false, 0.3f, 0.6f, false))
        << "ignored while kicking";
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(AnimationTest, AHookOnALoopFiresOncePerPass)
{
    // Walk's hook at 0.5 of a 1 s loop, in steps of 0.3 s: 0.3, 0.6 (fires),
    // 0.9, 0.2 (wraps past it without), 0.5 (fires), 0.8, 0.1, 0.4, 0.7 (fires).
    Data().RequestAction(ActionType_Walk);
    // One running total per step. The effects stay attached, so a number that repeats means that
    // nothing fired in that step.
    const int expected[] = {0, 1, 1, 1, 2, 2, 2, 2, 3};
    for (int marks : expected)
    {
        Step(0.3f);
        EXPECT_EQ(marks, Marks()) << Time("Walk");
    }
}

// The question has a side effect: when the answer is "not delayed", the current time is stored for
// the hook's sounds on that person, and the next question is measured from it.
TEST(AnimHookSound, AHookSoundWaitsOutItsDelayPerPerson)
{
    PersonWorld world;
    world.LoadMaps("<action_maps><action_map><template>m</template>" +
                   AnimationSystemAct("Walk", "Walk", false, true,
                                      "<hook><time>0.5</time><sound>a.wav</sound><sound>b.wav</sound>"
                                      "<sec_sound_delay>2</sec_sound_delay></hook>") +
                   "</action_map></action_maps>");
    world.LoadTemplates("<people><person><template>p</template><mesh>Person.mesh</mesh>"
                        "<action_data><action_map>m</action_map></action_data></person></people>");
    Person* person = world.Spawn("p");
    Person* other = world.Spawn("p", Ogre::Vector3(4, 0, 0));
    const AnimHook& hook = ActionDirectory::Get()->FindAction(ActionType_Walk, "m")->GetHooks()[0];
    AnimationSystem& animation = *AnimationSystem::Get();
    TimeSystem& time = *TimeSystem::Get();
    struct Case
    {
        float at;
        bool delayed;
    };
    // The first call stores 100. At 101 only 1 of the 2 seconds has passed, and the stored time
    // must stay as it is: 102.5 is 2.5 s after 100 and so allowed, but would be only 1.5 s after
    // 101 and refused.
    for (const Case& c : {Case{100.0f, false}, Case{101.0f, true}, Case{102.5f, false}})
    {
        time.SetGameTime(c.at);
        EXPECT_EQ(c.delayed, animation.IsHookSoundDelayed(person, hook, "a.wav")) << c.at;
    }
    // Only a.wav was asked about, yet b.wav carries the time too, so the delay holds for the hook
    // as a whole whichever of its sounds is picked.
    EXPECT_FLOAT_EQ(102.5f, person->GetActionData()->GetSoundTime("b.wav")) << "every sound of the hook is stamped";
    EXPECT_FALSE(animation.IsHookSoundDelayed(other, hook, "a.wav")) << "another person's own times";
}

// Calls FireHook directly, so no animation has to play. Both persons are placed relative to the
// camera, which therefore has to be started before its position is read.
TEST(AnimHookShake, OnlyPersonsWithinNinetyUnitsShakeTheCamera)
{
    PersonWorld world(Scene::KindNone, 0.0f);
    world.LoadMaps("<action_maps><action_map><template>m</template>" +
                   AnimationSystemAct("SlowAttack", "Kick", false, false,
                                      "<hook><time>0.1</time><function>CameraShake</function></hook>") +
                   "</action_map></action_maps>");
    world.LoadTemplates("<people><person><template>p</template><mesh>Person.mesh</mesh>"
                        "<action_data><action_map>m</action_map></action_data></person></people>");
    world.StartCamera();
    const Ogre::Vector3 camera = CameraSystem::Get()->GetCameraPosition();
    const AnimHook& hook = ActionDirectory::Get()->FindAction(ActionType_SlowAttack, "m")->GetHooks()[0];
    Person* far = world.Spawn("p");
    // 95 units is just beyond the limit of 90. The far person comes first, while nothing has
    // shaken the camera yet; after the near one the check for no shaking would fail.
    PhysicsSystem::Get()->SetMobilePosition(camera + Ogre::Vector3(0, 0, -95), far);
    AnimationSystem::Get()->FireHook(far, hook);
    EXPECT_FALSE(CameraSystem::Get()->GetShake().IsShaking());
    Person* near = world.Spawn("p");
    PhysicsSystem::Get()->SetMobilePosition(camera + Ogre::Vector3(0, 0, -50), near);
    AnimationSystem::Get()->FireHook(near, hook);
    EXPECT_TRUE(CameraSystem::Get()->GetShake().IsShaking());
    EXPECT_NEAR(0.15f, CameraSystem::Get()->GetShake().GetDegrees(), 1e-4f);
    EXPECT_NEAR(TimeSystem::Get()->GetGameTime() + 1.3f, CameraSystem::Get()->GetShake().GetEnd(), 1e-4f);
}

// The game's own person walking on a station's metal floor, on the
// loopback device: near the camera each stride's footsteps start on the
// person's node and are heard; beyond fifteen times their full-volume
// distance (8 for metal) nothing starts and all is silent.
TEST(AnimHookFootstep, StepsAreHeardNearTheCameraAndSilentBeyondTheirRange)
{
    PersonWorld world(Scene::KindNone, 0.0f);
    soundtest::SoundWorld sound;
    // The sound files are replaced by tones of one known frequency, written under the footstep
    // names for metal, so that ToneLevel can find a footstep in the mixed output.
    for (const char* side : {"left", "right"})
        for (const char* n : {"1", "2"})
            sound.WriteTone(std::string("footstep_metal_") + side + "_" + n + ".wav", soundtest::kToneHz, 0.2);
    world.LoadGameTemplates();
    ActionDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/action.xml", "action_maps"));
    world.GetScene().SetSurface(SurfaceMaterial_Metal);
    // The game's sounds are let out once a scene is entered.
    sound.Sound()->MuteChannelGroup(false, SoundSystem::Group3D);
    world.StartCamera();
    const Ogre::Vector3 camera = CameraSystem::Get()->GetCameraPosition();
    struct Case
    {
        float distance;
        bool heard;
    };
    // Fifteen times 8 is 120, so 130 lies outside the range and 5 well inside it.
    for (const Case& c : {Case{5.0f, true}, Case{130.0f, false}})
    {
        SCOPED_TRACE(c.distance);
        // Clears what the case before may have left playing; otherwise its tones could be measured
        // in the case that must be silent.
        sound.Silence();
        Person* walker = world.Spawn("colonist");
        PhysicsSystem::Get()->SetMobilePosition(camera + Ogre::Vector3(0, 0, -c.distance), walker);
        double loudest = 0.0;
        int steps = 0;
        // Two strides of the one-second walk.
        for (int frame = 0; frame < 40; ++frame)
        {
            walker->GetActionData()->RequestAction(ActionType_Walk);
            PersonWorld::Step(walker, 0.05f);
            // A sound still listed in a later frame is counted again, so the total only tells none
            // from some; the checks below ask no more than that.
            for (const Sound3DInstance* record : sound.Started3DSounds())
                if (record->node == walker->GetSceneNode())
                    ++steps;
            // The sound is advanced by the same 0.05 s as the person, and the loudest frame is
            // kept because each tone lasts only 0.2 s and most of a stride may be quiet.
            loudest = std::max(loudest, audiotest::ToneLevel(sound.Step(0.05f), soundtest::kToneHz));
        }
        if (c.heard)
        {
            EXPECT_GT(steps, 0) << "footsteps started on the walker";
            EXPECT_GT(loudest, 0.02) << "and heard";
        }
        else
        {
            EXPECT_EQ(0, steps);
            EXPECT_LT(loudest, 0.001);
        }
    }
}

TEST_F(AnimationTest, HookParticlesStartOnTheirBoneAndAreFadedOrRemoved)
{
    // The person keeps its "plain" map; these hooks are only looked up and fired by hand. Their
    // order matters: 0 starts an effect, 1 stops on the other hand, 2 has both the stop and delete
    // flags, 3 only deletes, 4 names a missing bone.
    m_world.LoadMaps(
        "<action_maps><action_map><template>fx</template>" +
        AnimationSystemAct(
            "Walk", "Walk", false, true,
            "<hook><time>0.1</time><particles>Test/Spark</particles><particles_attach_bone>RightHand</"
            "particles_attach_bone>"
            "<particles_max_render_dist>40</particles_max_render_dist></hook>"
            "<hook><time>0.1</time><particles>Test/Spark</particles><particles_attach_bone>LeftHand</"
            "particles_attach_bone>"
            "<stop_particles>true</stop_particles></hook>"
            "<hook><time>0.1</time><particles>Test/Spark</particles><particles_attach_bone>RightHand</"
            "particles_attach_bone>"
            "<stop_particles>true</stop_particles><delete_particles>true</delete_particles></hook>"
            "<hook><time>0.1</time><particles>Test/Spark</particles><particles_attach_bone>RightHand</"
            "particles_attach_bone>"
            "<delete_particles>true</delete_particles></hook>"
            "<hook><time>0.1</time><particles>Test/Spark</particles><particles_attach_bone>Tail</particles_attach_bone>"
            "<function>CameraShake</function></hook>") +
        "</action_map></action_maps>");
    const std::vector<AnimHook>& hooks = ActionDirectory::Get()->FindAction(ActionType_Walk, "fx")->GetHooks();
    AnimationSystem& animation = *AnimationSystem::Get();
    particles::ParticleManager& effects = particles::ParticleManager::Instance();

    animation.FireHook(m_person, hooks[0]);
    animation.FireHook(m_person, hooks[0]);
    ASSERT_EQ(2, Marks());
    std::vector<particles::ParticleEffect*> started;
    // Every attached object is looked up as an effect, so the indexes 0 and 1 below rely on the
    // two effects being all that hangs on the entity.
    for (Ogre::MovableObject* object : m_person->GetEntity()->getAttachedObjects())
        started.push_back(effects.Find(object->getName()));
    ASSERT_TRUE(started[0] && started[1]);
    EXPECT_NE(started[0]->GetName(), started[1]->GetName());
    for (particles::ParticleEffect* effect : started)
    {
        EXPECT_EQ("RightHand", effect->GetAttachedBone());
        EXPECT_EQ("Test/Spark", effect->GetTemplateName());
        EXPECT_EQ(93, effect->GetSystem()->getRenderQueueGroup());
        EXPECT_FLOAT_EQ(40.0f, effect->GetSystem()->getRenderingDistance());
        EXPECT_TRUE(effect->IsEmitting());
    }

    // A stopping hook looks for a running effect on its own bone. This one names the left hand, so
    // the two effects on the right hand have to go on emitting.
    animation.FireHook(m_person, hooks[1]);
    EXPECT_TRUE(started[0]->IsEmitting() && started[1]->IsEmitting()) << "nothing on the left hand";
    animation.FireHook(m_person, hooks[2]);
    // Two effects match, but a single firing stops one. Which of them is left open, so the sum is
    // checked. The faded effect remains attached, hence still two marks.
    EXPECT_EQ(1, (started[0]->IsFading() ? 1 : 0) + (started[1]->IsFading() ? 1 : 0))
        << "both flags: the first found only fades";
    EXPECT_EQ(2, Marks());
    // Without the stop flag the hook removes an effect immediately instead of fading it. The
    // pointers in started are not used after this, as one of them may now refer to a removed
    // effect.
    animation.FireHook(m_person, hooks[3]);
    EXPECT_EQ(1, Marks()) << "removed at once";

    m_world.StartCamera();
    // The count is taken just before the firing, so exactly one new assertion can be attributed to
    // the missing bone.
    const int before = m_world.Asserts();
    animation.FireHook(m_person, hooks[4]);
    EXPECT_EQ(before + 1, m_world.Asserts()) << "no such bone";
    EXPECT_FALSE(CameraSystem::Get()->GetShake().IsShaking()) << "and its function is not called";
}

// Two current actions sharing an animation of no length: it ends at once and
// stays at its start (wrapped round a length of 0, its time was no number),
// and the second one's step back from the shared time ends too.
TEST(AnimationOfNoLength, TwoActionsSharingItStepOnWithoutWrappingForEver)
{
    PersonWorld world;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load("Person.mesh", Ogre::RGN_DEFAULT);
    ASSERT_TRUE(mesh->hasSkeleton());
    // The animation has to be added to the skeleton before the person is spawned, because Ogre
    // builds an entity's animation states from the animations its skeleton has at that moment.
    mesh->getSkeleton()->createAnimation("Still", 0.0f);
    world.LoadMaps("<action_maps><action_map><template>still</template>" +
                   AnimationSystemAct("Walk", "Still", false, true) +
                   AnimationSystemAct("TurnLeft", "Still", false, true) + "</action_map></action_maps>");
    world.LoadTemplates("<people><person><template>s</template><mesh>Person.mesh</mesh>"
                        "<action_data><action_map>still</action_map></action_data></person></people>");
    Person* person = world.Spawn("s", Ogre::Vector3(0, 1, 0));
    ASSERT_NE(person, nullptr);
    person->GetActionData()->RequestAction(ActionType_Walk);
    person->GetActionData()->RequestAction(ActionType_TurnLeft);
    // Coming back from this call is part of the check: wrapping by subtracting a length of 0 would
    // never finish.
    PersonWorld::Run(person, 0.3f, 0.1f);
    ASSERT_NE(PersonWorld::State(person, "Still"), nullptr);
    // Compared exactly and not within a tolerance: the time must not have moved at all, and a
    // value that is not a number is unequal to 0 and fails here.
    EXPECT_EQ(PersonWorld::State(person, "Still")->getTimePosition(), 0.0f);
}
