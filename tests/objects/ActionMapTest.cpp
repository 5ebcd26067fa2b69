// Action maps read from action.xml: definitions, lookups, animation choice,
// the body-part masks on the generated skeleton, and bad data reported with
// the file's name.
#include <gtest/gtest.h>

#include <OgreBone.h>
#include <OgreSkeletonInstance.h>

#include "core/MathUtil.h"
#include "objects/Action.h"
#include "objects/ActionMap.h"
#include "objects/Ship.h"
#include "support/PersonWorld.h"

namespace
{
// The inner XML is pasted in unchecked, so a test can leave out required keys or add broken hooks.
std::string ActionXml(const std::string& type, const std::string& inner)
{
    return "<action><type>" + type + "</type>" + inner + "</action>";
}

// Enough for an action to load without a report, whatever its type. play_full_anim has to be there
// because its absence is reported.
const std::string kPlain = "<animation>Walk</animation><play_full_anim>false</play_full_anim><loop>true</loop>";

// Takes the map first and the type second, the reverse of FindAction. A type that a known map
// lacks gives null quietly; an unknown map gives null and an assertion.
const ::Action* Find(const std::string& map, int type)
{
    return ActionDirectory::Get()->FindAction(type, map);
}
}

// Works on the game's own action.xml, so a new action type or hook function that no map uses yet
// makes it fail. That is the reminder to extend the data along with the enum.
TEST(ActionMapRead, TheGameMapsDefineTheirActionsAndEveryHookFunction)
{
    PersonWorld world;
    // Built from the source directory given by the build, so the result does not depend on the
    // directory the tests run in.
    const std::string path = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/action.xml";
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(path, "action_maps"));
    EXPECT_EQ(0, world.Asserts());
    // Collected over both maps, since a hook function needs to be used by only one of them.
    std::set<int> functions;
    for (int type = ActionType_Walk; type < ActionType_Count; ++type)
    {
        // Humans do not roar: a person whose map has Roar roars at the use
        // and aim controls instead of using and aiming. Beasts roar.
        const ::Action* action = Find(type == ActionType_Roar ? "creature" : "human", type);
        // Stops the test here on a missing action, because the pointer is followed on the next
        // line.
        ASSERT_NE(nullptr, action) << ActionTypeName[type];
        EXPECT_FALSE(action->GetAnimations().empty()) << ActionTypeName[type];
        // The null check is needed: one map may lack a type that the other has, such as Roar for
        // "human" or Reload for "creature".
        for (const char* map : {"human", "creature"})
            if (const ::Action* mapped = Find(map, type))
                for (const AnimHook& hook : mapped->GetHooks())
                    functions.insert(hook.GetFunction());
    }
    EXPECT_EQ(nullptr, Find("human", ActionType_Roar));
    // Walks the enum by number from the first footstep function to the count, so the values in
    // between must stay contiguous.
    for (int function = AnimHookFunction_FootstepSoundLeft; function < AnimHookFunction_Count; ++function)
        EXPECT_TRUE(functions.count(function)) << AnimHookFunctionName[function];
    const ActionMap* human = ActionDirectory::Get()->GetActionMap("human");
    EXPECT_TRUE(human->UsesBodyPartBlending());
    EXPECT_EQ("RightHand", human->GetPrimaryHandBone());
    EXPECT_EQ("LeftHand", human->GetSecondaryHandBone());
    EXPECT_FALSE(ActionDirectory::Get()->GetActionMap("creature")->UsesBodyPartBlending());
    EXPECT_EQ(nullptr, Find("creature", ActionType_Reload)) << "a map without the type: no assertion";
    EXPECT_EQ(0, world.Asserts());
}

// SlowChargedWeapon sets a long list of keys away from their defaults, while Walk has only the
// plain ones and so shows what a missing key becomes.
TEST(ActionMapRead, DefinitionKeysAndDefaults)
{
    PersonWorld world;
    world.LoadMaps(
        "<action_maps><action_map><template>m</template>" +
        ActionXml("SlowChargedWeapon",
                  "<animation>ChargedShot</animation><animation_combat_override>Kick</animation_combat_override>"
                  "<animation_speed>1.5</animation_speed><animation_start_time>0.1</animation_start_time>"
                  "<max_blend_factor>0.5</max_blend_factor><play_full_anim>true</play_full_anim>"
                  "<loop>false</loop><hold_at_end>true</hold_at_end><upper_body_anim>true</upper_body_anim>"
                  "<reset_interval>2</reset_interval><one_time_action_request>true</one_time_action_request>"
                  "<immediate_only>true</immediate_only><charge_up_time>1.5</charge_up_time>"
                  "<anim_hold_charge_time>0.7</anim_hold_charge_time>"
                  "<anim_hold_while_requested>0.8</anim_hold_while_requested><steer>StrafeLeft</steer>"
                  "<hook><time>0.3</time><sound>a.wav</sound><sound>b.wav</sound><function>Fire</function>"
                  "<ignore_if>Walk</ignore_if></hook>"
                  "<hook><trigger_on_action_stop>true</trigger_on_action_stop></hook>"
                  "<overridden_by>Walk</overridden_by><overridden_by>Run</overridden_by>"
                  "<overridden_by>Walk</overridden_by><suppress_animation>Idle</suppress_animation>"
                  "<use_spline_interpolation>true</use_spline_interpolation>") +
        ActionXml("Walk", kPlain) + "</action_map></action_maps>");
    // Checked before use, as the lines below all read through this pointer.
    const ::Action* a = Find("m", ActionType_SlowChargedWeapon);
    ASSERT_NE(nullptr, a);
    EXPECT_FLOAT_EQ(1.5f, a->GetAnimationSpeed());
    EXPECT_FLOAT_EQ(0.1f, a->GetAnimationStartTime());
    EXPECT_FLOAT_EQ(0.5f, a->GetMaxBlendFactor());
    EXPECT_TRUE(a->GetPlayFullAnim() && !a->GetLoop() && a->GetHoldAtEnd() && a->IsUpperBodyAnim());
    EXPECT_FALSE(a->IsLowerBodyAnim());
    EXPECT_FLOAT_EQ(2.0f, a->GetResetInterval());
    EXPECT_TRUE(a->IsOneTimeActionRequest() && a->IsImmediateOnly() && a->GetUseSplineInterpolation());
    EXPECT_FLOAT_EQ(0.7f, a->GetAnimHoldChargeTime());
    EXPECT_FLOAT_EQ(0.8f, a->GetAnimHoldWhileRequested());
    EXPECT_EQ(SteerCommand_StrafeLeft, a->GetSteer());
    // Walk, Run, Walk ends up as a set of two. Run has no definition in this map, yet naming it
    // here causes no report, as the final count of 0 shows.
    EXPECT_EQ((std::set<int>{ActionType_Walk, ActionType_Run}), a->GetOverriddenBy()) << "a repeated name collapses";
    EXPECT_EQ(1u, a->GetSuppressAnimation().count("Idle"));
    // The second hook has no time. That is accepted because it is triggered by the action's stop;
    // a hook with neither is reported, as the bad data test shows.
    ASSERT_EQ(2u, a->GetHooks().size());
    EXPECT_EQ(2u, a->GetHooks()[0].GetSounds().size());
    EXPECT_EQ(AnimHookFunction_Fire, a->GetHooks()[0].GetFunction());
    EXPECT_EQ(std::vector<int>{ActionType_Walk}, a->GetHooks()[0].GetIgnoreIf());
    EXPECT_TRUE(a->GetHooks()[1].GetTriggerOnActionStop());

    // Left out, speed and blend factor become 1, which changes nothing when multiplied. The two
    // hold times become -1, which cannot be mistaken for a real time such as 0.
    const ::Action* walk = Find("m", ActionType_Walk);
    EXPECT_FLOAT_EQ(1.0f, walk->GetAnimationSpeed());
    EXPECT_FLOAT_EQ(1.0f, walk->GetMaxBlendFactor());
    EXPECT_FLOAT_EQ(-1.0f, walk->GetAnimHoldChargeTime());
    EXPECT_FLOAT_EQ(-1.0f, walk->GetAnimHoldWhileRequested());
    EXPECT_EQ(SteerCommand_None, walk->GetSteer());
    // A hook built without any XML shows the defaults of the sound and particle values.
    const AnimHook none;
    EXPECT_FLOAT_EQ(1.0f, none.GetSoundVolume());
    EXPECT_FLOAT_EQ(10.0f, none.GetSoundDistFullVolume());
    EXPECT_FLOAT_EQ(-1.0f, none.GetParticlesMaxRenderDist());
    EXPECT_EQ(0, world.Asserts());
}

TEST(ActionMapRead, TheLaterOfTwoDefinitionsWinsWithOneReport)
{
    PersonWorld world;
    world.LoadMaps(
        "<action_maps><action_map><template>m</template>" + ActionXml("Walk", kPlain) +
        ActionXml("Walk", "<animation>Run</animation><play_full_anim>false</play_full_anim><loop>true</loop>") +
        "</action_map></action_maps>");
    // One assertion for the repeated type, and the animation list holds just "Run": the later
    // definition takes the place of the earlier one and is not merged with it.
    EXPECT_EQ(1, world.Asserts());
    EXPECT_EQ(std::vector<std::string>{"Run"}, Find("m", ActionType_Walk)->GetAnimations());

    // A second map of a loaded name replaces the first, with a report.
    world.LoadMaps("<action_maps><action_map><template>m</template>" + ActionXml("Run", kPlain) +
                   "</action_map></action_maps>");
    // The count runs on from the first load, so 2 means one more report. The old map goes as a
    // whole, which is why Walk, absent from the new one, can no longer be found.
    EXPECT_EQ(2, world.Asserts());
    EXPECT_EQ(nullptr, Find("m", ActionType_Walk));
    EXPECT_NE(nullptr, Find("m", ActionType_Run));
}

// Separates a normal miss from a misuse. A known map without the type is an ordinary answer and
// stays silent, while a wrong map name or an object that is not a person is reported and then
// answered with null or false.
TEST(ActionMapRead, LookupsOfUnknownMapsAndOfOtherKindsAreReported)
{
    PersonWorld world;
    world.LoadMaps("<action_maps><action_map><template>m</template>" + ActionXml("Walk", kPlain) +
                   "</action_map></action_maps>");
    EXPECT_EQ(nullptr, Find("m", ActionType_Die));
    EXPECT_EQ(0, world.Asserts());
    EXPECT_EQ(nullptr, Find("missing", ActionType_Walk));
    EXPECT_EQ(1, world.Asserts());
    // A ship has no action map to look in, so the answer is false together with an assertion.
    Ship ship;
    EXPECT_FALSE(ActionDirectory::Get()->HasAction(&ship, ActionType_Walk));
    EXPECT_EQ(2, world.Asserts());
}

TEST(ActionMapRead, TheCombatOverrideWinsOverTheNoGunOverride)
{
    PersonWorld world;
    world.LoadMaps(
        "<action_maps><action_map><template>m</template>" +
        ActionXml("Walk", "<animation>Walk</animation><animation_combat_override>Run</animation_combat_override>"
                          "<animation_no_gun_override>Strafe</animation_no_gun_override>"
                          "<play_full_anim>false</play_full_anim><loop>true</loop>") +
        ActionXml("Run", "<play_full_anim>false</play_full_anim><loop>true</loop>") + "</action_map></action_maps>");
    const ::Action* walk = Find("m", ActionType_Walk);
    struct Case
    {
        bool inCombat;
        bool hasGun;
        const char* expected;
    };
    // In combat the gun makes no difference: without one both overrides would apply, and "Run"
    // still wins. Out of combat the missing gun picks "Strafe", and only combat off with a gun in
    // hand leaves the action's own "Walk".
    for (const Case& c :
         {Case{true, false, "Run"}, Case{true, true, "Run"}, Case{false, false, "Strafe"}, Case{false, true, "Walk"}})
        EXPECT_EQ(c.expected, walk->GetAnimationName(c.inCombat, c.hasGun)) << c.inCombat << c.hasGun;
    EXPECT_EQ(0, world.Asserts());
    // An action without animations loads quietly and asserts when it starts.
    EXPECT_EQ("", Find("m", ActionType_Run)->GetAnimationName(false, true));
    EXPECT_EQ(1, world.Asserts());
}

// Masks are made from the bone lists of the map and the skeleton of an entity. "m" lists bones for
// both body parts, with Spine in each list; "one part" has a lower body only.
TEST(ActionMapMasks, BodyPartMasksOnTheGeneratedSkeleton)
{
    PersonWorld world;
    world.LoadMaps("<action_maps><action_map><template>m</template>" + ActionXml("Walk", kPlain) +
                   "<lower_body_bone>Root</lower_body_bone><lower_body_bone>Pelvis</lower_body_bone>"
                   "<lower_body_bone>LeftLeg</lower_body_bone><lower_body_bone>RightLeg</lower_body_bone>"
                   "<lower_body_bone>Spine</lower_body_bone><lower_body_bone>Bone09</lower_body_bone>"
                   "<upper_body_bone>Spine</upper_body_bone>"
                   "<upper_body_bone>Head</upper_body_bone><upper_body_bone>LeftArm</upper_body_bone>"
                   "<upper_body_bone>RightArm</upper_body_bone><upper_body_bone>LeftHand</upper_body_bone>"
                   "<upper_body_bone>RightHand</upper_body_bone></action_map>"
                   "<action_map><template>one part</template>" +
                   ActionXml("Walk", kPlain) + "<lower_body_bone>Root</lower_body_bone></action_map></action_maps>");
    world.LoadTemplates("<people><person><template>p</template><mesh>Person.mesh</mesh></person></people>");
    // Spawned because the masks need a real entity with a skeleton.
    Person* person = world.Spawn("p");
    ActionMap* map = ActionDirectory::Get()->GetActionMap("m");
    EXPECT_EQ(nullptr, map->GetFullBodyMask()) << "made on first need";
    map->BuildBlendMasks(person->GetEntity());
    ASSERT_NE(nullptr, map->GetLowerBodyMask());
    Ogre::SkeletonInstance* skeleton = person->GetEntity()->getSkeleton();
    // Reads one bone's weight in the lower, upper and full mask, in that order. The masks are
    // indexed by the bone's handle. It follows all three mask pointers, so it may be called only
    // after BuildBlendMasks has made them.
    auto weights = [&](const char* bone) {
        const size_t i = skeleton->getBone(bone)->getHandle();
        return std::vector<float>{(*map->GetLowerBodyMask())[i], (*map->GetUpperBodyMask())[i],
                                  (*map->GetFullBodyMask())[i]};
    };
    // A bone in both lists is shared half and half, so lower and upper still add up to 1: 0.5 +
    // 0.5 here, 1 + 0 for LeftLeg and 0 + 1 for RightHand. Without the split, a spine moved by
    // both parts would count twice.
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f, 1.0f}), weights("Spine")) << "listed in both";
    EXPECT_EQ((std::vector<float>{1.0f, 0.0f, 1.0f}), weights("LeftLeg"));
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f, 1.0f}), weights("RightHand"));
    EXPECT_EQ(0, world.Asserts());

    // With upper body bones missing, building leaves the full mask null as well, so users of the
    // masks have to check for null even after the call.
    ActionMap* onePart = ActionDirectory::Get()->GetActionMap("one part");
    onePart->BuildBlendMasks(person->GetEntity());
    EXPECT_EQ(nullptr, onePart->GetFullBodyMask()) << "no blending without both parts";
}

// Each kind of fault sits in its own place, so one report cannot hide another: an unknown type, a
// missing required key, a charge without a hold time, a hook without a time and a hook with an
// unknown function.
TEST(ActionMapRead, BadDataIsReportedWithTheFileNameAndLoadingGoesOn)
{
    PersonWorld world;
    // Names the file for the reports as long as this object lives, so it has to stay in scope
    // while the maps load. The XML itself comes from the string below.
    XML::ReadingFile reading("../../media/spreadsheet/action.xml");
    world.LoadMaps(
        "<action_maps><action_map><template>m</template>" + ActionXml("Flyy", kPlain) +
        ActionXml("Walk", "<animation>Walk</animation><loop>true</loop>") +
        ActionXml("SlowChargedWeapon",
                  "<animation>Kick</animation><play_full_anim>true</play_full_anim><loop>false</loop>"
                  "<charge_up_time>1</charge_up_time>") +
        ActionXml("Run",
                  kPlain +
                      "<hook><sound>a.wav</sound></hook><hook><time>0.2</time><function>Teleport</function></hook>") +
        "</action_map></action_maps>");
    const std::string log = world.LogText();
    // The texts begin at the bare file name and are searched for inside the log, so whatever
    // stands before the name in a log line does not matter.
    for (const char* line :
         {"action.xml: unknown name \"Flyy\" in \"type\"",
          "action.xml: \"action\" lacks the required \"play_full_anim\"",
          "action.xml: action SlowChargedWeapon charges but has no \"anim_hold_charge_time\"",
          "action.xml: a hook has no \"time\"", "action.xml: unknown name \"Teleport\" in \"function\""})
        EXPECT_NE(std::string::npos, log.find(line)) << line;
    // A lower bound, since one fault may cause more than one report; the exact texts are checked
    // above.
    EXPECT_GE(world.Asserts(), 5);
    // What could be read is there.
    EXPECT_NE(nullptr, Find("m", ActionType_Run));
    // Walk survives although a required key is missing, and Run survives although both its hooks
    // are faulty.
    EXPECT_NE(nullptr, Find("m", ActionType_Walk));
}
