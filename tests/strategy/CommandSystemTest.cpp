// Faction commands: the checks every command passes in their order, what a
// command costs and what a check leaves, the console's command log, who may
// command a faction, the unlocked technologies, the communications access
// and its reminder, and the command state in the save game.
#include <gtest/gtest.h>

#include <string>

#include "console/ConsoleSystem.h"
#include "core/OptionSystem.h"
#include "missions/MissionData.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "story/IntroSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/StrategySystem.h"
#include "strategy/CommandTestWorld.h"
#include "travel/WormholeSystem.h"

using commandtest::CommandTestWorld;

namespace
{
constexpr MID kCommandPlanet = 1201;

// An Ostravine colony with its barracks on Velmora Prime, and a player.
class Commands : public ::testing::Test
{
protected:
    // The checks in here are EXPECTs because a gtest ASSERT returns from its function and cannot
    // be used in a constructor. A failure therefore does not stop the test, and a test that needs
    // the colony has to check for it.
    Commands()
    {
        planet = game.AddPlanet(kCommandPlanet, "Velmora Prime", "Velmora");
        std::string message;
        game.SetResources(Faction_Ostravine, 1000);
        // The colony is founded through the command itself, so the stock must be set first to pay
        // for it. No unit gives this command, hence the unit 0, and the planet to colonize goes in
        // as the last argument.
        EXPECT_TRUE(
            System()->ExecuteCommand(Faction_Ostravine, 0, Command_ColonizePlanet, message, false, kCommandPlanet));
        playerTemplate.SetTemplate(true);
        player = new Person(playerTemplate);
        player->SetTemplate(false);
        player->SetFaction(Faction_Ostravine);
        // PlayerCanCommandFaction takes no person as an argument, so the player has to be made
        // known here.
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    }
    ~Commands() override
    {
        // The player's MID is withdrawn before the person is deleted, so the IntroSystem singleton
        // does not go on naming someone who is gone into the next test.
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        delete player;
    }

    static CommandSystem* System() { return CommandSystem::Get(); }
    // Gives -1 without a colony, so a missing colony cannot be mistaken for one with empty
    // reserves.
    int TroopsOrdered() const
    {
        const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(kCommandPlanet);
        return colony ? colony->GetReserves().GetNumTroops() : -1;
    }

    // Must stay the first member: members are built in order and destroyed in reverse, so the game
    // data is loaded before playerTemplate is made and outlives it.
    CommandTestWorld game;
    Planet* planet = nullptr;
    Person playerTemplate;
    Person* player = nullptr;
};
}

TEST_F(Commands, EveryCommandPassesItsChecksInOrderAndCostsNothingWhenRefused)
{
    ASSERT_NE(ColonySystem::Get()->GetColonyOnPlanet(kCommandPlanet), nullptr);
    // Each of these three units serves one refusal below: the ship is of the wrong kind, Kesh
    // belongs to Zid, and Tarn belongs to the pirates, who were given no resources.
    game.AddShip(1301, "Velmora", Ogre::Vector3(0, 0, 5000), "Ostravine");
    game.AddPlanet(1202, "Kesh", "Velmora", Ogre::Vector3(0, 0, 900000), "Zid");
    game.AddPlanet(1203, "Tarn", "Velmora", Ogre::Vector3(0, 0, 1800000), "Pirate");
    const int cost = System()->GetCommandCost(Command_Colony_BuildTroop);
    // With a cost of zero the row holding one less than the price would ask for a negative stock,
    // and the last row would prove no payment.
    ASSERT_GT(cost, 0);
    struct Case
    {
        const char* what;
        int faction;
        MID unit;
        int command;
        // Always the stock of Ostravine, even in the row where the pirates give the command.
        int stock;
        bool finalBattle;
        const char* refusal;  // empty: carried out
        int asserts;
    };
    // The first five rows have ample stock and no final battle, so neither can be the cause of
    // their refusal. The next two differ by a single resource: at cost - 1 the shortage is
    // reported although the final battle would refuse too, at the exact cost the final battle is.
    const Case cases[] = {
        {"no description", Faction_Ostravine, kCommandPlanet, Command_None, 1000, false, "UNKNOWN_COMMAND", 1},
        {"no such unit", Faction_Ostravine, 1299, Command_Colony_BuildTroop, 1000, false, "UNIT_NO_LONGER_EXISTS", 1},
        {"a ship for a planet", Faction_Ostravine, 1301, Command_Colony_BuildTroop, 1000, false, "COMMAND_SYS_ERROR",
         1},
        {"another faction's planet", Faction_Ostravine, 1202, Command_Colony_BuildTroop, 1000, false,
         "COMMAND_SYS_ERROR", 1},
        {"a faction without resources", Faction_Pirate, 1203, Command_Colony_BuildTroop, 1000, false,
         "UNIT_NO_LONGER_EXISTS", 1},
        // Resources are tested before the way to the final battle.
        {"too poor on the way to the final battle", Faction_Ostravine, kCommandPlanet, Command_Colony_BuildTroop,
         cost - 1, true, "NOT_ENOUGH_RESOURCES", 0},
        {"on the way to the final battle", Faction_Ostravine, kCommandPlanet, Command_Colony_BuildTroop, cost, true,
         "NO_COMMANDS_DISTANT_GALAXY", 0},
        {"the exact price", Faction_Ostravine, kCommandPlanet, Command_Colony_BuildTroop, cost, false, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Stock and final battle are set anew for each row, so only the troops carry over, and
        // those are compared with a count taken just before the command.
        game.SetResources(Faction_Ostravine, c.stock);
        WormholeSystem::Get()->SetPlayerOnPathToFinalBattle(c.finalBattle);
        const int troops = TroopsOrdered();
        const int asserts = game.Asserts();
        // Filled beforehand, so a refusal that forgot to write its text would show.
        std::string message = "unchanged";
        const bool done = System()->ExecuteCommand(c.faction, c.unit, c.command, message, false);
        EXPECT_EQ(done, !*c.refusal);
        // Commands that name an unknown command or an unsuitable unit or faction raise one assert.
        // Being too poor or on the way to the final battle is ordinary play and raises none.
        EXPECT_EQ(game.Asserts(), asserts + c.asserts);
        if (*c.refusal)
        {
            EXPECT_EQ(message, CommandTestWorld::Text(c.refusal));
            EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(), c.stock);
            EXPECT_EQ(TroopsOrdered(), troops);
        }
        else
        {
            // Stock and cost are equal in this row, so paying leaves exactly zero. A check that
            // demanded more than the price would refuse it.
            EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(), 0);
            EXPECT_EQ(TroopsOrdered(), troops + 1);
        }
    }
    // The last row already clears this. The line keeps the singleton right for later tests if a
    // row that sets it is ever added at the end.
    WormholeSystem::Get()->SetPlayerOnPathToFinalBattle(false);
}

TEST_F(Commands, ACheckChangesNothingAndACarriedOutCommandIsLoggedOnTheConsole)
{
    // Switched on before the mere check, so the unchanged line count below shows that the check
    // itself writes nothing.
    System()->SetCommandLogging(true);
    const size_t lines = ConsoleSystem::Get()->GetOutput().size();
    game.SetResources(Faction_Ostravine, 100);
    game.world.SetGameTime(12.7f);
    std::string message;
    // The last argument asks for a check only: the answer is that of the real command, but stock,
    // reserves, built count and console stay as they were.
    EXPECT_TRUE(System()->ExecuteCommand(Faction_Ostravine, kCommandPlanet, Command_Colony_BuildTroop, message, true));
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetResources(), 100);
    EXPECT_EQ(TroopsOrdered(), 0);
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetBuiltTroops(), 0);
    EXPECT_EQ(ConsoleSystem::Get()->GetOutput().size(), lines);

    EXPECT_TRUE(System()->ExecuteCommand(Faction_Ostravine, kCommandPlanet, Command_Colony_BuildTroop, message, false));
    EXPECT_EQ(game.Resources(Faction_Ostravine)->GetBuiltTroops(), 1);
    ASSERT_EQ(ConsoleSystem::Get()->GetOutput().size(), lines + 1);
    // The time is cut to whole seconds, 12.7 to 12, and the columns are padded with spaces, so a
    // changed column width breaks this comparison.
    EXPECT_EQ(ConsoleSystem::Get()->GetOutput().back(),
              "t=12    Ostravine     Velmora Prime       Colony_BuildTroop             : ");
    // Logging off: carried out, not shown.
    System()->SetCommandLogging(false);
    EXPECT_TRUE(System()->ExecuteCommand(Faction_Ostravine, kCommandPlanet, Command_Colony_BuildTroop, message, false));
    EXPECT_EQ(ConsoleSystem::Get()->GetOutput().size(), lines + 1);
}

TEST_F(Commands, APlayerOfRankEightCommandsHisFactionUnlessItIsDefeated)
{
    RankData* rank = player->GetRankData();
    ASSERT_NE(rank, nullptr);
    // Ranks 7 and 8 lie on either side of the limit, so moving it by one in either direction
    // fails.
    rank->SetRank(7);
    EXPECT_FALSE(System()->PlayerCanCommandFaction());
    rank->SetRank(8);
    EXPECT_TRUE(System()->PlayerCanCommandFaction());
    Ship* own = game.AddShip(1302, "Velmora", Ogre::Vector3(0, 0, 8000), "Ostravine");
    Ship* zid = game.AddShip(1303, "Velmora", Ogre::Vector3(0, 0, 9000), "Zid");
    Ship* nobody = game.AddShip(1304, "Velmora", Ogre::Vector3(0, 0, 10000), "none");
    // Far Shore lies in the other galaxy. The ship is Ostravine's own, so only its distance can
    // explain why it is refused.
    Ship* far = game.AddShip(1305, "Far Shore", Ogre::Vector3(0, 0, 10000), "Ostravine");
    // The second argument asks for the unit's faction to be respected: with it the player commands
    // his own ships and those of no faction, without it Zid's as well. The distant galaxy is
    // refused either way.
    EXPECT_TRUE(System()->PlayerCanCommandUnit(own, true));
    EXPECT_TRUE(System()->PlayerCanCommandUnit(nobody, true));
    EXPECT_FALSE(System()->PlayerCanCommandUnit(zid, true));
    EXPECT_TRUE(System()->PlayerCanCommandUnit(zid, false));
    EXPECT_FALSE(System()->PlayerCanCommandUnit(far, false));
    // The developer setting lets anyone command anything at home, nothing
    // in a distant galaxy.
    OptionSystem::Get()->m_autoFactionCommander = true;
    // Rank 3 is too low to command, so only the setting can explain that the next check passes.
    rank->SetRank(3);
    EXPECT_TRUE(System()->PlayerCanCommandUnit(zid, true));
    EXPECT_FALSE(System()->PlayerCanCommandUnit(far, true));
    OptionSystem::Get()->m_autoFactionCommander = false;

    // Back to a sufficient rank with the setting off, so the refusals that follow come from the
    // defeat alone.
    rank->SetRank(8);
    StrategySystem::Get()->DefeatFaction(Faction_Ostravine);
    EXPECT_FALSE(System()->PlayerCanCommandFaction());
    EXPECT_FALSE(System()->PlayerCanCommandUnit(own, true));
    const int asserts = game.Asserts();
    EXPECT_FALSE(System()->CanCommandFaction(nullptr));
    EXPECT_EQ(game.Asserts(), asserts + 1);
}

TEST_F(Commands, TheCommandStateIsSavedOnlyWhenSetAndAnUnknownTechnologyIsSkipped)
{
    System()->Reset();
    XmlElement fresh = System()->SaveState();
    EXPECT_EQ(fresh.GetName(), "CommandSystem");
    EXPECT_EQ(fresh.CountAllChildren(), 0);

    int asserts = game.Asserts();
    // Unlocked in the opposite order to the one expected in the save: the technologies are kept as
    // a set of ids and written in ascending order, AirSupport before Mech.
    System()->UnlockTech(TechType_Mech);
    System()->UnlockTech(TechType_AirSupport);
    EXPECT_EQ(game.Asserts(), asserts);
    System()->UnlockTech(TechType_Mech);
    EXPECT_EQ(game.Asserts(), asserts + 1);
    System()->GrantComAccess();
    EXPECT_TRUE(player->GetMissionData()->HasStoryFlag(61));
    System()->SetReceivedComAccessMessage(true);
    XmlElement saved = System()->SaveState();
    EXPECT_EQ(ChildText(saved, "faction_com_access"), "true");
    EXPECT_EQ(ChildText(saved, "received_com_access_message"), "true");
    // Update has not run since the reset, so there has been no reminder and its time is left out
    // of the save.
    EXPECT_FALSE(saved.GetChild("m_tmLastComAccessMessage"));
    std::vector<std::string> techs;
    for (const XmlElement& tech : saved.Children("unlocked_tech"))
    {
        std::string name;
        tech.GetText(name);
        techs.push_back(name);
    }
    EXPECT_EQ(techs, (std::vector<std::string>{"AirSupport", "Mech"}));

    // Cleared in between, so that what is found after loading can only have come from the saved
    // element.
    System()->Reset();
    EXPECT_FALSE(System()->HasComAccess());
    EXPECT_TRUE(System()->GetUnlockedTechs().empty());
    System()->LoadState(saved);
    EXPECT_TRUE(System()->HasComAccess());
    EXPECT_TRUE(System()->HasReceivedComAccessMessage());
    EXPECT_EQ(System()->GetUnlockedTechs(), (std::set<int>{TechType_AirSupport, TechType_Mech}));

    // A save of another version names a technology this game lacks.
    asserts = game.Asserts();
    // AirSupport and Mech are still unlocked from the previous load. That only Battleship remains
    // shows that loading replaces the set instead of adding to it.
    System()->LoadState(ParseElement("<CommandSystem><unlocked_tech>WarpGate</unlocked_tech>"
                                     "<unlocked_tech>Battleship</unlocked_tech></CommandSystem>"));
    EXPECT_EQ(System()->GetUnlockedTechs(), std::set<int>{TechType_Battleship});
    EXPECT_NE(game.world.LogText().find("the saved technology \"WarpGate\" is unknown and stays locked"),
              std::string::npos);
    EXPECT_EQ(game.Asserts(), asserts);
}

TEST_F(Commands, TheAccessReminderComesFirstAt29SecondsAndThenEvery30)
{
    System()->Reset();
    System()->GrantComAccess();
    // The time of the last reminder is read from the saved state, where its element is missing
    // until the first reminder. That is the empty text in the first two steps.
    const auto lastReminder = [] { return ChildText(CommandSystem::Get()->SaveState(), "m_tmLastComAccessMessage"); };
    const struct
    {
        float time;
        const char* last;
    } steps[] = {{0.0f, ""}, {28.9f, ""}, {29.0f, "29"}, {58.9f, "29"}, {59.0f, "59"}, {100.0f, "100"}};
    // The steps build on each other and must stay in ascending time. After the reminder at 29,
    // 58.9 is only 29.9 seconds later and 59 is the full 30. At 100 the stored time is 100 and not
    // 89, so the next wait counts from the actual reminder.
    for (const auto& step : steps)
    {
        game.world.SetGameTime(step.time);
        System()->Update();
        EXPECT_EQ(lastReminder(), step.last) << step.time;
    }
    // Once the message is heard, no more reminders.
    System()->SetReceivedComAccessMessage(true);
    // A hundred seconds after the last reminder, far beyond the wait of 30, so only the heard
    // message can keep it silent.
    game.world.SetGameTime(200.0f);
    System()->Update();
    EXPECT_EQ(lastReminder(), "100");
}
