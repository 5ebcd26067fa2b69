// What item use leaves behind goes through a saved game: when each person
// last used a skill through its skill item, and which items that work once
// in a place have been used there. Leaving the place forgets the latter.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/LoadSaveSystem.h"
#include "core/OptionSystem.h"
#include "world/UniverseSystem.h"
#include "items/ItemFactory.h"
#include "missions/Skill.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "objects/Person.h"
#include "support/TestItems.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"

namespace
{
// Saves and loads games in a test world and checks that skill use times and activated items make
// the round trip. The fixture sets up item templates, skills and a universe, then loads kGame, so
// a test starts with Ilsa in Velmora at game time 120. The state under test sits in singletons and
// in Ilsa's SkillData. As a load brings its own Ilsa, the tests look her up again after LoadGame
// instead of keeping what they held before.
const char* const kItemUseSaveItems = R"(<items>
  <stim><name>beacon</name><description>d</description><item_type>stim</item_type><cost>1</cost>
    <usable_once_per_landscape>true</usable_once_per_landscape></stim>
  <stim><name>flare</name><description>d</description><item_type>stim</item_type><cost>1</cost>
    <usable_once_per_landscape>true</usable_once_per_landscape></stim>
</items>)";

// The two reset periods differ, 60 s against 30 s, and the test uses the skills at different
// times, so a mix-up between the two entries shows.
const char* const kSkills = R"(<skills>
    <skill><name>Linking</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
        <ui_slot>s</ui_slot><usage_reset_period>60</usage_reset_period></skill>
    <skill><name>Mending</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
        <ui_slot>s</ui_slot><usage_reset_period>30</usage_reset_period></skill>
</skills>)";

// Ilsa, in a star system, two minutes into the game.
const char* const kGame = R"(<savegame><file_version>102</file_version><next_MID>1010</next_MID>
    <stellar><name>Velmora</name>
        <person><person_instance>marine</person_instance><name>Ilsa</name><MID>1004</MID></person></stellar>
    <TimeSystem><game_time>120</game_time></TimeSystem>
    <LoadSaveSystem><save_game_number>1</save_game_number></LoadSaveSystem>
</savegame>)";

class ItemUseSave : public ::testing::Test
{
protected:
    // The order matters: templates, skills and the universe with Velmora are in place before the
    // game that refers to them is loaded, and kGame has to be on disk before LoadGame reads it.
    ItemUseSave()
    {
        LoadTestItems(kItemUseSaveItems);
        SkillDirectory::Get()->LoadXML(scenetest::Parse(kSkills));
        world.LoadUniverse("<universe><stellar><name>Velmora</name></stellar></universe>");
        world.Write("media/initial_game.xml", kGame);
        OptionSystem::Get()->m_skipCharGen = true;
        LoadSaveSystem::Get()->LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    }

    // 1004 is Ilsa's MID in kGame. The lookup returns whoever the universe holds now, so call it
    // again after a load.
    static Person* Ilsa() { return UniverseSystem::Get()->GetPerson(1004); }
    static const Skill* FindSkill(const std::string& name) { return SkillDirectory::Get()->FindSkill(name); }
    static const Item* FindItem(const std::string& name) { return ItemFactory::Get()->FindTemplate(name); }
    // Asks about the template, not about a single item: activation is recorded here by kind of
    // item.
    static bool Activated(const std::string& item) { return SkillSystem::Get()->IsItemActivated(FindItem(item)); }
    // Reads the whole save as text. A file that cannot be opened gives an empty string, so the
    // searches in it fail.
    std::string SavedText(const std::string& name) const
    {
        std::ifstream file(LoadSaveSystem::Get()->GetSavedGamesFolder() + "/" + name + ".xml");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // As a member it is built before the constructor's body, which already needs it.
    scenetest::SceneWorld world{true, true};
};
}

TEST_F(ItemUseSave, SkillUsesAndItemsUsedHereComeBackFromASave)
{
    ASSERT_NE(nullptr, Ilsa());
    SkillData& skills = *Ilsa()->GetSkillData();
    // Takes no time argument: the use is stamped with the game clock, which stands at 120 here,
    // the value expected after the load.
    skills.SetSkillUsageTime(FindSkill("Linking"));
    // Moves the clock on so that Mending gets a stamp of its own, 150, which is also the time the
    // game is saved at.
    world.SetGameTime(150.0f);
    skills.SetSkillUsageTime(FindSkill("Mending"));
    SkillSystem::Get()->SetItemActivated(FindItem("beacon"));
    ASSERT_EQ(0, LoadSaveSystem::Get()->SaveGame("used"));
    const std::string saved = SavedText("used");
    EXPECT_NE(std::string::npos, saved.find("<used_skill>Linking</used_skill>"));
    EXPECT_NE(std::string::npos, saved.find("<skill_usage_time>"));
    EXPECT_NE(std::string::npos, saved.find("<activated_item>beacon</activated_item>"));

    // Played on: both skills ready again, the other item used too.
    world.SetGameTime(400.0f);
    // Used after the save, so the load has to replace the list of activated items; merging the two
    // would leave flare in it.
    SkillSystem::Get()->SetItemActivated(FindItem("flare"));
    // 400 - 120 = 280 s have passed, well over 60. This proves that the load, not the state before
    // it, makes the skill unready again.
    ASSERT_TRUE(skills.IsSkillReady(FindSkill("Linking")));

    LoadSaveSystem::Get()->LoadGame("used", false);
    ASSERT_NE(nullptr, Ilsa());
    // The earlier reference belongs to the Ilsa of before the load, so her data is fetched anew.
    const SkillData& loaded = *Ilsa()->GetSkillData();
    EXPECT_FLOAT_EQ(120.0f, loaded.GetSkillUsageTime(FindSkill("Linking")));
    EXPECT_FLOAT_EQ(150.0f, loaded.GetSkillUsageTime(FindSkill("Mending")));
    EXPECT_FALSE(loaded.IsSkillReady(FindSkill("Linking"))) << "30 s of its 60 have passed";
    // Mending was used at 150 and the clock is back at 150, so none of its 30 s have passed.
    EXPECT_FALSE(loaded.IsSkillReady(FindSkill("Mending")));
    EXPECT_TRUE(Activated("beacon"));
    EXPECT_FALSE(Activated("flare")) << "used after the save";

    // A game that used nothing brings nothing back from the one before.
    LoadSaveSystem::Get()->LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    ASSERT_NE(nullptr, Ilsa());
    // -1 is the answer for a skill with no recorded use.
    EXPECT_FLOAT_EQ(-1.0f, Ilsa()->GetSkillData()->GetSkillUsageTime(FindSkill("Linking")));
    EXPECT_FALSE(Activated("beacon"));
}

// Names and times are paired by position. In the last case Flying takes 3 and is dropped together
// with it, so Linking still gets 4 and not 3.
TEST_F(ItemUseSave, ABadListOfSkillUsesLoadsOnlyTheKnownPairs)
{
    struct Case
    {
        const char* what;
        const char* xml;
        // The expected use times after loading; -1 means that no use was kept.
        float linking;
        float mending;
    } cases[] = {
        {"more names than times",
         "<used_skill>Linking</used_skill><skill_usage_time>12</skill_usage_time><used_skill>Mending</used_skill>",
         12.0f, -1.0f},
        {"more times than names",
         "<used_skill>Mending</used_skill><skill_usage_time>7</skill_usage_time><skill_usage_time>9</skill_usage_time>",
         -1.0f, 7.0f},
        {"a skill nobody knows",
         "<used_skill>Flying</used_skill><skill_usage_time>3</skill_usage_time>"
         "<used_skill>Linking</used_skill><skill_usage_time>4</skill_usage_time>",
         4.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new SkillData for every case, apart from Ilsa's own, so that pairs from one case
        // cannot turn up in the next.
        SkillData data(Ilsa());
        // The assert count keeps running through the cases, so the rise is what is checked.
        const int before = world.Asserts();
        data.LoadXML(scenetest::Parse(std::string("<skill_data>") + c.xml + "</skill_data>"));
        EXPECT_GT(world.Asserts(), before);
        EXPECT_FLOAT_EQ(c.linking, data.GetSkillUsageTime(FindSkill("Linking")));
        EXPECT_FLOAT_EQ(c.mending, data.GetSkillUsageTime(FindSkill("Mending")));
        // What was kept is all a save writes.
        const XmlElement saved = data.SaveXML("skill_data");
        // In all three cases exactly one pair survives, and names and times come out in equal
        // number again.
        EXPECT_EQ(1, saved.CountChildren("used_skill"));
        EXPECT_EQ(1, saved.CountChildren("skill_usage_time"));
    }
}

TEST_F(ItemUseSave, LeavingAPlaceForgetsTheItemsUsedThere)
{
    // A scene has to be active first, or there would be none to leave.
    SceneSystem::Get()->ActivateScene(UniverseSystem::Get()->GetStellar("Velmora", false));
    SkillSystem::Get()->SetItemActivated(FindItem("beacon"));
    ASSERT_TRUE(Activated("beacon"));
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_FALSE(Activated("beacon"));
}
