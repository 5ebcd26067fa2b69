// The game's own action maps, persons and items (action.xml, person.xml,
// item.xml) agree on the special weapons: the creatures fire their ray from
// an action of their own, and every gun a person can hold names an attack
// that the person's action map plays with the gun's hooks.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreSkeletonInstance.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/WeaponStats.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "items/EquipmentData.h"
#include "items/Gun.h"
#include "items/ItemFactory.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/AnimHook.h"
#include "objects/AnimationSystem.h"
#include "strategy/FactionSystem.h"
#include "support/PersonTestWorld.h"
#include "support/TestSupport.h"

namespace
{
// The sheets are read from the source tree, so the tests do not depend on the working directory.
const std::string kSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

// These tests run on the game's real data: PersonTemplates and HookFunctions reduce the sheets to
// plain lists, which the tests compare with what the combat code expects. A change to the sheets
// alone can therefore make them fail.
class SampleWeaponMaps : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so factions, action maps and templates are loaded
    // again every time.
    SampleWeaponMaps()
    {
        FactionSystem::Get()->LoadXML(XML::OpenDocument(kSheets + "faction.xml", "factions"));
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(kSheets + "action.xml", "action_maps"));
        m_world.LoadGameTemplates();
        m_world.GetScene().SetActive(true);
        TimeSystem::Get()->SetGameTime(50.0f);
    }
    // CombatSystem outlives the fixture, so it is told that the scene ends while m_world and its
    // persons still exist.
    ~SampleWeaponMaps() override { CombatSystem::Get()->OnSceneDeactivated(); }

    // Every person template of person.xml.
    static std::vector<std::string> PersonTemplates()
    {
        std::vector<std::string> names;
        // The names come from the sheet itself, not from the factory, so a person the factory did
        // not load shows up as a failed FindTemplate. A person without a template element is
        // skipped.
        const XmlElement root = XML::OpenDocument(kSheets + "person.xml", "people");
        for (const XmlElement person : root.Children("person"))
            if (const XmlElement name = person.GetChild("template"))
                names.push_back(name.Text());
        return names;
    }

    // The functions of the action's hooks, in the order they fire.
    static std::vector<int> HookFunctions(const Action& action)
    {
        std::vector<AnimHook> hooks = action.GetHooks();
        // The hooks may be listed in another order than they fire, so a copy is sorted by time: an
        // end at 0.9 listed before a start at 0.3 comes out as start, end. The stable sort keeps
        // hooks of equal time in their listed order.
        std::stable_sort(hooks.begin(), hooks.end(),
                         [](const AnimHook& a, const AnimHook& b) { return a.GetTime() < b.GetTime(); });
        std::vector<int> functions;
        // Hooks without a function are left out, so an action may carry others without upsetting
        // the comparisons.
        for (const AnimHook& hook : hooks)
            if (hook.HasFunction())
                functions.push_back(hook.GetFunction());
        return functions;
    }

    PersonTestWorld m_world{Scene::KindNone, 0.0f};
};
}

TEST_F(SampleWeaponMaps, EveryCreatureWithTheRayBoneFiresItsRayFromItsOwnAttackAndEndsIt)
{
    // The whole list is compared, so a missing hook, an additional function or an end before the
    // start fails.
    const std::vector<int> ray = {AnimHookFunction_ShootRayStart, AnimHookFunction_ShootRayEnd};
    int creatures = 0;
    for (const std::string& name : PersonTemplates())
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate(name);
        ASSERT_NE(tmpl, nullptr) << name;
        // The count of ray creatures also sets the place: the first stands at z = 0, the next at z
        // = 10. Persons without the bone do not raise it, so they share a place with the one after
        // them.
        Person* person = m_world.AddPerson(*tmpl, Ogre::Vector3(0.0f, 0.0f, 10.0f * creatures));
        Ogre::Entity* entity = person->GetEntity();
        ASSERT_NE(entity, nullptr) << name;
        // An Ogre entity without a skeleton has none to ask for a bone, so hasSkeleton has to be
        // tested first.
        if (!entity->hasSkeleton() || !entity->getSkeleton()->hasBone("Bone24"))
            continue;
        ++creatures;
        // The AI asks for the ray with SpecialAttack3.
        const Action* attack = ActionDirectory::Get()->GetAction(person, ActionType_SpecialAttack3);
        ASSERT_NE(attack, nullptr) << name;
        EXPECT_EQ(HookFunctions(*attack), ray) << name;
    }
    // Without this check the test would pass even if no person had the bone and the loop compared
    // nothing.
    EXPECT_GE(creatures, 1) << "the sample creatures carry the ray bone";
}

TEST_F(SampleWeaponMaps, ACrawlerAskedForItsSpecialAttackShootsTheRayAtItsTargetAndStops)
{
    Person* crawler = m_world.AddPerson(*PersonFactory::Get()->FindTemplate("crawler"), Ogre::Vector3::ZERO);
    Person* marine =
        m_world.AddPerson(*PersonFactory::Get()->FindTemplate("marine"), Ogre::Vector3(0.0f, 0.0f, -20.0f));
    crawler->SetFaction(FactionSystem::kFactionAlien);
    crawler->GetCombatData()->SetTarget(marine->GetMID());
    crawler->GetActionData()->RequestAction(ActionType_SpecialAttack3);
    // Plays the crawler frame by frame at 60 a second: the clock moves first, then the action,
    // then the animation. Adding 0.5 rounds to whole frames, so 0.1 s is 6 frames and 0.7 s is 42.
    const auto run = [crawler](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
        {
            TimeSystem::Get()->AddGameTime(1.0f / 60.0f);
            ActionSystem::Get()->Update(crawler, 1.0f / 60.0f);
            AnimationSystem::Get()->Update(crawler, 1.0f / 60.0f);
        }
    };
    // The three runs add up: no ray at 0.1 s, a ray at 0.6 s, none at 1.3 s. The start hook must
    // therefore fire between the first two checks and the end hook between the last two.
    run(0.1f);
    EXPECT_FALSE(crawler->GetCombatData()->IsRayActive()) << "not yet";
    run(0.5f);
    EXPECT_TRUE(crawler->GetCombatData()->IsRayActive()) << "the ray shoots";
    run(0.7f);
    EXPECT_FALSE(crawler->GetCombatData()->IsRayActive()) << "and ends with the attack";
}

TEST_F(SampleWeaponMaps, EveryGunOfTheSampleItemsIsPlayedByTheMapOfThePersonsWhoHoldGuns)
{
    // The special guns' attacks carry their start and stop hooks.
    const struct
    {
        const char* gun;
        int fireType;
        std::vector<int> hooks;
    } rows[] = {
        {"leech tendril gun", FireType_Tendril, {AnimHookFunction_StartTendril, AnimHookFunction_StopTendril}},
        {"deflector shield gun", FireType_Shield, {AnimHookFunction_StartShield, AnimHookFunction_StopShield}},
    };
    for (const auto& row : rows)
    {
        const Item* item = ItemFactory::Get()->FindTemplate(row.gun);
        ASSERT_NE(item, nullptr) << row.gun;
        // The static_cast below is not checked at run time, so the item's type has to be settled
        // first.
        ASSERT_EQ(item->GetEquipmentType(), EquipmentType_Gun) << row.gun;
        const WeaponStats& stats = static_cast<const Gun*>(item)->GetWeaponStats();
        EXPECT_EQ(stats.GetFireType(), row.fireType) << row.gun;
        const Action* attack = ActionDirectory::Get()->FindAction(stats.m_handling.m_attackAction, "human");
        ASSERT_NE(attack, nullptr) << row.gun;
        std::vector<int> functions = HookFunctions(*attack);
        // Both lists are sorted, so here only the set of functions and how often each occurs
        // matter, not their order as in the ray test.
        std::sort(functions.begin(), functions.end());
        std::vector<int> wanted = row.hooks;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(functions, wanted) << row.gun;
    }

    // Every person template that holds a gun has its gun's attack.
    for (const std::string& name : PersonTemplates())
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate(name);
        for (const auto& entry : tmpl->GetEquipmentData()->GetItems())
        {
            const Item* item = entry.second.get();
            if (item->GetEquipmentType() != EquipmentType_Gun)
                continue;
            // The attack is taken from the stats of the gun's shot, which is what firing it would
            // use.
            const int attack = CombatSystem::GetShotStats(*static_cast<const Gun*>(item)).m_handling.m_attackAction;
            // A gun that names no attack has nothing to look up in a map.
            if (attack == ActionType_None)
                continue;
            // The lookup uses the person's own action map, which need not be the human one used
            // for the rows above.
            EXPECT_TRUE(ActionDirectory::Get()->FindAction(attack, tmpl->GetActionData()->GetActionMapName()))
                << name << " holds " << item->GetName();
        }
    }
}

TEST_F(SampleWeaponMaps, TheCombatBladeStrikesWithAnAttackOfTheHumanMapThatDealsTheBlow)
{
    // Every character starts with the blade: Fire with it in hand plays this
    // attack, whose hook strikes the foes in front.
    const Item* item = ItemFactory::Get()->FindTemplate("combat blade");
    ASSERT_NE(item, nullptr);
    const WeaponStats* stats = CombatSystem::GetWeaponStats(item, false);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetFireType(), FireType_Melee);
    const Action* attack = ActionDirectory::Get()->FindAction(stats->m_handling.m_attackAction, "human");
    ASSERT_NE(attack, nullptr) << "the blade names no attack of the human map";
    const std::vector<int> functions = HookFunctions(*attack);
    // The blow only has to be among the functions; unlike for the special guns, the attack may
    // carry others too.
    EXPECT_NE(std::find(functions.begin(), functions.end(), AnimHookFunction_MeleeAttack), functions.end());
}

// A power's effect is the item's own: a person invoking one gains nothing
// more from the animation.
TEST_F(SampleWeaponMaps, InvokingAPowerAppliesNoEffectOfItsOwn)
{
    const Action* invoke = ActionDirectory::Get()->FindAction(ActionType_InvokePower, "human");
    ASSERT_NE(invoke, nullptr);
    // The time in the message tells which hook failed. An action without hooks passes.
    for (const AnimHook& hook : invoke->GetHooks())
        EXPECT_EQ(hook.GetEffect(), "") << "at " << hook.GetTime();
}
