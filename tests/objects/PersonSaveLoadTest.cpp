// Persons through a saved game: the save holds what differs from the
// template, and loading copies the template, then applies the save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ObjectWorld.h"
#include "input/InputSystem.h"
#include "items/EquipmentData.h"
#include "items/PossessionData.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "support/TestItems.h"

namespace
{
// The player controls Tomas, as every save has the player control someone.
const char* const kGame = R"(<savegame><file_version>102</file_version><next_MID>1010</next_MID>
    <stellar><name>Velmora</name>
        <person><person_instance>crew</person_instance><name>Ilsa</name><MID>1004</MID></person>
        <person><person_instance>crew</person_instance><name>Tomas</name><MID>1006</MID></person>
    </stellar>
    <TimeSystem><game_time>120</game_time></TimeSystem>
    <InputSystem><controlled_MID>1006</controlled_MID></InputSystem>
    <LoadSaveSystem><save_game_number>1</save_game_number></LoadSaveSystem>
</savegame>)";

// Each test starts from the same templates and the one scene Velmora. Persons appear only once a
// test calls LoadGame, so a test that needs other persons overwrites media/initial_game.xml first.
class PersonSaveLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This initial game holds its player already: no new game is made.
        OptionSystem::Get()->m_skipCharGen = true;
        // The game's control schemes, which the player's control takes up.
        InputSystem::Get()->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        InputSystem::Get()->LoadControlSchemes();
        ActionDirectory::Get()->LoadXML(ParseElement(
            "<action_maps><action_map><template>m</template><action><type>Walk</type><animation>Walk</animation>"
            "<play_full_anim>false</play_full_anim><loop>true</loop></action></action_map></action_maps>"));
        // Items go in before the persons, because the template below equips a knife, and an item
        // name that matches no item template is reported.
        LoadTestItems();
        // The 40 credits are there to be missed: a loaded person with 40 would have taken its
        // money from the template, while the saves used here give 0 or 15.
        PersonFactory::Get()->LoadXML(ParseElement(
            "<people><person><template>crew</template><name>Crew</name><mesh>Person.mesh</mesh>"
            "<action_data><action_map>m</action_map></action_data>"
            "<equipment_data><item>knife</item><slot>weapon 1</slot><num_stacked>1</num_stacked><ammo>0</ammo>"
            "</equipment_data><possession_data><cred>40</cred></possession_data></person></people>"));
        world.LoadUniverse("<universe><stellar><name>Velmora</name><galaxy>Inner Reach</galaxy><skybox>Sky</skybox>"
                           "<allow_pirates>true</allow_pirates></stellar></universe>");
        world.Write("media/initial_game.xml", kGame);
    }
    // TearDown runs before the fixture's members are destroyed, so the loaded persons go while the
    // world they live in still exists.
    void TearDown() override { LoadSaveSystem::Get()->DeleteAllMobiles(); }
    // Looked up by MID on each call, so that checks after a second LoadGame see the person that
    // load made. A pointer kept from before the load would not do.
    static Person* Ilsa() { return UniverseSystem::Get()->GetPerson(1004); }

    ObjectWorld world;
};
}

TEST_F(PersonSaveLoadTest, ASavedPersonComesBackWithItsActionsAndOnlyItsSavedPossessions)
{
    LoadSaveSystem& saves = *LoadSaveSystem::Get();
    saves.LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    ASSERT_NE(nullptr, Ilsa());
    // Money and equipment part ways here. The file lists neither, yet the credits are 0 instead of
    // the template's 40, while the template's knife is kept.
    EXPECT_EQ(0, Ilsa()->GetPossessionData()->GetCredits()) << "the save lists no money";
    ASSERT_EQ(1u, Ilsa()->GetEquipmentData()->GetItems().size()) << "a new game's person starts with its template's";
    EXPECT_EQ("knife", Ilsa()->GetEquipmentData()->GetItems().begin()->second->GetName());

    ActionData& actions = *Ilsa()->GetActionData();
    // The action is both requested and started, since the save has to bring back two separate
    // states, which are checked one by one after the load.
    actions.RequestAction(ActionType_Walk);
    actions.StartAction(ActionType_Walk, false, true);
    // Starting from 0 this makes 15. After the load, 15 rules out the template's money being
    // added, which would give 55.
    Ilsa()->GetPossessionData()->AddCredits(15);
    // The game's camera watches nothing in this world and says so while
    // saving, and once more reading the save back; what matters here is
    // that reading the persons raises nothing.
    EXPECT_EQ(0, world.Asserts());
    ASSERT_EQ(0, saves.SaveGame("walking"));
    // Saving may raise reports of its own, so the count is taken again here. The last check can
    // then allow the load exactly one more.
    const int assertsAfterSave = world.Asserts();
    const std::string saved = ReadTextFile(world.SavedGames() + "/walking.xml");
    // A saved person refers to its template through person_instance. The template key belongs to
    // the templates themselves, and an element with both keys is refused.
    EXPECT_NE(std::string::npos, saved.find("<person_instance>crew</person_instance>"));
    EXPECT_EQ(std::string::npos, saved.find("<template>"));

    saves.LoadGame("walking", false);
    ASSERT_NE(nullptr, Ilsa());
    EXPECT_TRUE(Ilsa()->GetActionData()->IsActionCurrent(ActionType_Walk));
    EXPECT_TRUE(Ilsa()->GetActionData()->IsActionRequested(ActionType_Walk));
    EXPECT_EQ("Walk", Ilsa()->GetActionData()->GetCurrentAnimation(ActionType_Walk));
    EXPECT_EQ(15, Ilsa()->GetPossessionData()->GetCredits());
    EXPECT_EQ("m", Ilsa()->GetActionData()->GetActionMapName());
    // Still one knife: the saved list stands alone and is not added to the one in the template.
    ASSERT_EQ(1u, Ilsa()->GetEquipmentData()->GetItems().size()) << "the save's own list";
    EXPECT_EQ("knife", Ilsa()->GetEquipmentData()->GetItems().begin()->second->GetName());
    EXPECT_EQ(assertsAfterSave + 1, world.Asserts());
}

TEST_F(PersonSaveLoadTest, ANewGamesFileReplacesTheTemplatesEquipmentAndASaveHoldsAllOfIt)
{
    // The pistol takes weapon 2 because the template's knife sits in weapon 1. Both fit at once,
    // so the item count shows whether a list was added or replaced.
    const std::string pistol = "<equipment_data><item>pistol</item><slot>weapon 2</slot><num_stacked>1</num_stacked>"
                               "<ammo>6</ammo></equipment_data>";
    // Made in play, a person adds what it lists to its template's.
    Person made;
    // No game is being loaded here, so the knife from the template and the pistol from the element
    // add up to 2.
    made.LoadXML(ParseElement("<person><person_instance>crew</person_instance>" + pistol + "</person>"));
    EXPECT_EQ(2u, made.GetEquipmentData()->GetItems().size());

    // Ilsa lists a pistol, Bran nothing.
    const std::string game = "<savegame><file_version>102</file_version><next_MID>1010</next_MID>"
                             "<stellar><name>Velmora</name>"
                             "<person><person_instance>crew</person_instance><name>Ilsa</name><MID>1004</MID>" +
                             pistol +
                             "</person>"
                             "<person><person_instance>crew</person_instance><name>Bran</name><MID>1005</MID></person>"
                             "</stellar><TimeSystem><game_time>120</game_time></TimeSystem>"
                             "<IntroSystem><player_mid>1004</player_mid><player_ship_mid>0</player_ship_mid>"
                             "<start_station>0</start_station></IntroSystem>"
                             "<InputSystem><controlled_MID>1004</controlled_MID></InputSystem>"
                             "<LoadSaveSystem><save_game_number>1</save_game_number></LoadSaveSystem></savegame>";
    // The same text is written as the new game's file and as a saved game. Any difference between
    // the two cases below therefore comes from how the file is loaded, not from what it says.
    world.Write("media/initial_game.xml", game);
    std::filesystem::create_directories(world.SavedGames());
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before LoadGame reads it.
    std::ofstream(world.SavedGames() + "/listed.xml", std::ios::binary) << game;
    struct Case
    {
        const char* name;
        std::string file;
        std::vector<std::string> ilsa;
        std::vector<std::string> bran;
        // A saved game, unlike the new game's file, must name what the
        // camera watches: this one names nothing.
        int asserts;
    };
    // Bran tells the two kinds of load apart: with no list of his own he keeps the knife in a new
    // game and has nothing in a saved one. Ilsa ends with just the pistol both times.
    const Case cases[] = {
        {"a new game: the file's list, else the template's",
         OptionSystem::Get()->m_initialGameSavefilePath,
         {"pistol"},
         {"knife"},
         0},
        {"a saved game: the file's list only", "listed", {"pistol"}, {}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both cases share one world and its count keeps growing, so each case is measured from
        // its own start.
        const int assertsBefore = world.Asserts();
        LoadSaveSystem::Get()->LoadGame(c.file, false);
        EXPECT_EQ(assertsBefore + c.asserts, world.Asserts());
        for (const auto& expected : {std::make_pair(MID(1004), c.ilsa), std::make_pair(MID(1005), c.bran)})
        {
            const Person* person = UniverseSystem::Get()->GetPerson(expected.first);
            ASSERT_NE(nullptr, person);
            std::vector<std::string> items;
            // The names are gathered in the container's order, which cannot matter here as no
            // expected list has more than one entry.
            for (const auto& entry : person->GetEquipmentData()->GetItems())
                items.push_back(entry.second->GetName());
            EXPECT_EQ(expected.second, items) << person->GetName();
            EXPECT_EQ(0, person->GetPossessionData()->GetCredits()) << "nor the template's money";
        }
    }
}

TEST_F(PersonSaveLoadTest, ASaveNamingARemovedTemplateIsReportedAndTheGameGoesOn)
{
    // Only the first "crew" is replaced, which is Ilsa's. Tomas keeps a valid template, so the
    // player's control still finds its person.
    world.Write("media/initial_game.xml", std::string(kGame).replace(std::string(kGame).find("crew"), 4, "gone"));
    LoadSaveSystem::Get()->LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    EXPECT_GE(world.Asserts(), 1);
    EXPECT_NE(std::string::npos, world.LogText().find("initial_game.xml: person \"gone\" names no template"));
    ASSERT_NE(nullptr, Ilsa()) << "the rest of the person is read";
    EXPECT_EQ("Ilsa", Ilsa()->GetName());
    // The time stands after the persons in the file, so reading 120 shows that the load went on
    // past the bad one.
    EXPECT_FLOAT_EQ(120.0f, TimeSystem::Get()->GetGameTime()) << "and the rest of the game";
}
