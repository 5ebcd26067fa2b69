// Troops carry what their faction gives them for their upgrade level: the
// weapons and armour a troop upgrade installs, the nano-surgery stims on the
// belt, and the turret kits of the Zid; the player and other persons keep
// what they hold. On the game's own faction and item files.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "core/TextDirectory.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "objects/Person.h"
#include "story/IntroSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/PersonHudWorld.h"
#include "support/TestSupport.h"

namespace
{
// Both templates use the same mesh and differ only in is_troop, so when one is stocked and the
// other is not, that flag is the reason.
const char* const kTroopSuppliesPeople = R"(<people>
    <person><template>trooper</template><mesh>Person.mesh</mesh>
        <combat_data><is_troop>true</is_troop></combat_data></person>
    <person><template>settler</template><mesh>Person.mesh</mesh></person>
</people>)";

const char* const kStim = "Stim Capsule: Nano-Surgery";
const char* const kKit = "Turret Kit";

// The tests follow one pattern: Make sets up a person with a faction and a level, Put gives it
// things to hold, one call to EquipmentSystem or CommandSystem does the work, and Contents is
// compared as a whole. Comparing the whole list also catches an item left over or added by
// mistake. Expected stim counts are read from the faction data through Stims, so they follow the
// sheet when its numbers change.
class TroopSupplies : public ::testing::Test
{
protected:
    // The item sheet has to be loaded before a test calls Put, which reads the item's type and
    // equipment type from its template.
    void SetUp() override
    {
        ItemFactory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
        m_world.LoadTemplates(kTroopSuppliesPeople);
    }

    // Sets the level directly and gives no loadout, so the person starts with empty hands at that
    // level. m_placed grows with each call and keeps persons three units apart: the first stands
    // at x = 3, the second at x = 6.
    Person* Make(const char* templateName, int faction, int level)
    {
        Person* person = m_world.Spawn(templateName, Ogre::Vector3(float(m_placed++) * 3.0f, 0.0f, 0.0f));
        person->SetFaction(faction);
        person->SetUpgradeLevel(level);
        return person;
    }
    // The name must be that of a loaded item template, because the template is read right away.
    // Callers assert that the returned item is not null before they go on.
    static Item* Put(Person* person, const std::string& name, int slot, int count)
    {
        const Item* tmpl = ItemFactory::Get()->FindTemplate(name);
        return EquipmentSystem::Get()->CreateItemInSlot(person, name, tmpl->GetItemType(), tmpl->GetEquipmentType(),
                                                        slot, count, false);
    }
    // "slot name xcount" of every held item, in slot order.
    static std::vector<std::string> Contents(const Person* person)
    {
        // A stack of four in slot 5 reads "5 Stim Capsule: Nano-Surgery x4", so one comparison
        // covers place, kind and count.
        std::vector<std::string> held;
        for (const auto& entry : person->GetEquipmentData()->GetItems())
            held.push_back(std::to_string(entry.first) + " " + entry.second->GetName() + " x" +
                           std::to_string(entry.second->GetNumStacked()));
        return held;
    }
    // Levels count from 1 and the list of upgrades from 0: level 3 reads entry 2. The level must
    // therefore be at least 1 and no higher than the number of upgrades.
    static int Stims(int faction, int level)
    {
        return FactionSystem::Get()
            ->GetFaction(faction)
            ->GetTroopUpgrades()[size_t(level - 1)]
            .GetNumNanoSurgeryStims();
    }

    PersonHudWorld m_world{Scene::KindNone};
    int m_placed = 1;
};
}

TEST_F(TroopSupplies, ATroopGetsItsLevelsStimsOnTheBeltOrOnTheStackItHolds)
{
    struct Case
    {
        const char* what;
        int faction;
        int level;
        int heldStimSlot;  // a stack of 9 held before; 0 for none
        std::vector<std::string> expected;
    };
    const int ostravine3 = Stims(Faction_Ostravine, 3);
    const int pirate7 = Stims(Faction_Pirate, 7);
    // A held stack is set to the level's count where it lies. The last case starts with 9 in slot
    // 6 and must end in slot 6 with slot 5 still empty, although the first case, at the same
    // faction and level, opens a new stack in slot 5.
    const Case cases[] = {
        {"no stims yet: a stack in belt slot 5",
         Faction_Ostravine,
         3,
         0,
         {"5 " + std::string(kStim) + " x" + std::to_string(ostravine3)}},
        {"a stack in the inventory is set",
         Faction_Pirate,
         7,
         14,
         {"14 " + std::string(kStim) + " x" + std::to_string(pirate7)}},
        {"a stack on the belt is set",
         Faction_Ostravine,
         3,
         6,
         {"6 " + std::string(kStim) + " x" + std::to_string(ostravine3)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Person* troop = Make("trooper", c.faction, c.level);
        if (c.heldStimSlot)
        {
            ASSERT_NE(nullptr, Put(troop, kStim, c.heldStimSlot, 9));
        }
        // Counted after the setup, so that the comparison below speaks only for the replenishing,
        // which must raise no assert here.
        const int asserts = m_world.Asserts();

        EquipmentSystem::Get()->ReplenishTroopSupplies(troop);
        EXPECT_EQ(c.expected, Contents(troop));
        EXPECT_EQ(asserts, m_world.Asserts());
    }
    // These two guard the cases against the data. A level without stims would make the first case
    // meaningless, and if the pirates got 9 at level 7, a stack left untouched at 9 would pass as
    // one that was set.
    EXPECT_GT(ostravine3, 0);
    EXPECT_NE(9, pirate7);
}

// Slot 5 is where a new stack of stims goes. The four speed stims in it are not moved to another
// slot: the expected list has a single entry.
TEST_F(TroopSupplies, SomethingElseInBeltSlotFiveMakesWayForTheStims)
{
    Person* troop = Make("trooper", Faction_Ostravine, 2);
    ASSERT_NE(nullptr, Put(troop, "Stim Capsule: Speed", EquipmentSlot_Belt1, 4));
    const int asserts = m_world.Asserts();

    EquipmentSystem::Get()->ReplenishTroopSupplies(troop);
    EXPECT_EQ(std::vector<std::string>{"5 " + std::string(kStim) + " x" + std::to_string(Stims(Faction_Ostravine, 2))},
              Contents(troop));
    // An occupied slot 5 raises exactly one assert, where an empty one raises none in the test
    // above, and the stims are placed all the same.
    EXPECT_EQ(asserts + 1, m_world.Asserts());
}

// The number of kits is drawn at random, so each round sets its own seed. A failure prints that
// seed and can be repeated with it.
TEST_F(TroopSupplies, ZidTroopsGetOneToTheirLevelOfTurretKitsInTheInventory)
{
    // Level 1: always exactly one.
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        MathUtil::SeedRandom(seed);
        Person* troop = Make("trooper", Faction_Zid, 1);
        EquipmentSystem::Get()->ReplenishTroopSupplies(troop);
        const Item* kits = EquipmentSystem::Get()->FindItem(troop, kKit, true);
        ASSERT_NE(nullptr, kits) << seed;
        EXPECT_EQ(1, kits->GetNumStacked()) << seed;
        EXPECT_EQ(1, EquipmentSystem::Get()->CountItems(troop, kKit)) << seed;
    }
    // Level 5: any of 1 to 5, one stack, also over a stack held before.
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        MathUtil::SeedRandom(seed);
        Person* troop = Make("trooper", Faction_Zid, 5);
        if (seed % 2 == 0)
        {
            ASSERT_NE(nullptr, Put(troop, kKit, EquipmentSlot_Inventory1 + 3, 20));
        }
        EquipmentSystem::Get()->ReplenishTroopSupplies(troop);
        const Item* kits = EquipmentSystem::Get()->FindItem(troop, kKit, true);
        ASSERT_NE(nullptr, kits) << seed;
        const int count = kits->GetNumStacked();
        EXPECT_GE(count, 1) << seed;
        EXPECT_LE(count, 5) << seed;
        // The total over the whole person equals this one stack, so there is no second one. On
        // even seeds 20 kits were held before, and a draw added to them would give at least 21;
        // staying within 5 shows that the old count is replaced.
        EXPECT_EQ(count, EquipmentSystem::Get()->CountItems(troop, kKit)) << seed;
        seen.insert(count);
    }
    // The bounds alone would also accept a draw that gives the same number every time, so the
    // forty seeds must show at least three different counts.
    EXPECT_GE(seen.size(), 3u);
    // Ends the fixed seeding, so that later tests do not carry on from seed 40.
    MathUtil::ResetRandomSeed();
}

TEST_F(TroopSupplies, OnlyTroopsOtherThanThePlayerAreStocked)
{
    struct Case
    {
        const char* what;
        const char* templateName;
        int faction;
        bool player;
        bool stocked;
    };
    const Case cases[] = {
        {"a Zid troop", "trooper", Faction_Zid, false, true},
        {"a troop of another faction gets no kits", "trooper", Faction_DadeRuvizuz, false, true},
        {"the player's person, though a troop", "trooper", Faction_Zid, true, false},
        {"a person who is no troop", "settler", Faction_Zid, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Person* person = Make(c.templateName, c.faction, 3);
        // With the rifle in hand, the comparison for the two persons who are not stocked also
        // catches something taken away, not just something added.
        ASSERT_NE(nullptr, Put(person, "pulse rifle", EquipmentSlot_Weapon1, 1));
        // This trooper has the same template, faction and level as the first case; being named as
        // the player is the only difference, and it alone must stop the stocking.
        if (c.player)
            IntroSystem::Get()->SetPlayerMIDs(person->GetMID(), 0);
        const std::vector<std::string> before = Contents(person);

        EquipmentSystem::Get()->ReplenishTroopSupplies(person);
        if (c.stocked)
        {
            EXPECT_EQ(Stims(c.faction, 3), EquipmentSystem::Get()->CountItems(person, kStim));
            // Checks both directions in one line: a Zid must have kits, and a troop of another
            // faction must have none.
            EXPECT_EQ(c.faction == Faction_Zid, EquipmentSystem::Get()->CountItems(person, kKit) > 0);
        }
        else
            EXPECT_EQ(before, Contents(person));
        // Clears the player again, so that the mark does not reach the next case.
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }
}

TEST_F(TroopSupplies, AnUpgradeReplacesWhatTheTroopCarriesWithItsLevelsLoadout)
{
    Person* troop = Make("trooper", Faction_Ostravine, 1);
    ASSERT_NE(nullptr, Put(troop, "field scanner", EquipmentSlot_Inventory1, 1));
    ASSERT_NE(nullptr, Put(troop, "combat blade", EquipmentSlot_Weapon3, 1));
    // Entry 3 is level 4, as the list counts from 0.
    const TroopConfig& level4 = FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetTroopUpgrades()[3];
    // The expected list below reads three weapons, so their number is checked before they are
    // indexed.
    ASSERT_EQ(3u, level4.GetWeapons().size());
    ASSERT_FALSE(level4.GetArmor().empty());
    const int asserts = m_world.Asserts();

    CommandSystem::Get()->ApplyTroopUpgrade(troop, 4);
    EXPECT_EQ(4, troop->GetUpgradeLevel());
    // Weapons fill slots 1 to 3 in the order of the level's list, armour goes to 4 and stims to 5.
    // There is no entry for the scanner and none for the blade in its own right: what was held
    // before is gone, from the inventory as well as from the hands.
    const std::vector<std::string> expected = {
        "1 " + level4.GetWeapons()[0] + " x1", "2 " + level4.GetWeapons()[1] + " x1",
        "3 " + level4.GetWeapons()[2] + " x1", "4 " + level4.GetArmor() + " x1",
        "5 " + std::string(kStim) + " x" + std::to_string(level4.GetNumNanoSurgeryStims())};
    EXPECT_EQ(expected, Contents(troop));
    // Reads the armour through the named body slot and checks its type, neither of which the list
    // of names and numbers shows.
    const Item* armor = troop->GetEquipmentData()->GetItem(EquipmentSlot_Body);
    ASSERT_NE(nullptr, armor);
    EXPECT_EQ(EquipmentType_BodyArmor, armor->GetEquipmentType());
    EXPECT_EQ(asserts, m_world.Asserts());
}

TEST_F(TroopSupplies, AnUpgradeToALevelOutsideOneToSevenChangesNothing)
{
    // 0 and 8 lie just outside the valid range at either end, and -1 covers a negative level. Each
    // is refused with one assert, and level and belongings stay as they were.
    for (int level : {0, 8, -1})
    {
        SCOPED_TRACE(level);
        Person* troop = Make("trooper", Faction_Zid, 2);
        ASSERT_NE(nullptr, Put(troop, "field scanner", EquipmentSlot_Inventory1, 1));
        const std::vector<std::string> before = Contents(troop);
        const int asserts = m_world.Asserts();

        CommandSystem::Get()->ApplyTroopUpgrade(troop, level);
        EXPECT_EQ(2, troop->GetUpgradeLevel());
        EXPECT_EQ(before, Contents(troop));
        EXPECT_EQ(asserts + 1, m_world.Asserts());
    }
}

// Level 0 has no entry among the upgrades, since level 1 is the first. Even a Zid, who gets kits
// from level 1 on, receives nothing, and one assert is raised.
TEST_F(TroopSupplies, ATroopOfNoLevelIsNotStocked)
{
    Person* troop = Make("trooper", Faction_Zid, 0);
    const int asserts = m_world.Asserts();

    EquipmentSystem::Get()->ReplenishTroopSupplies(troop);
    EXPECT_TRUE(Contents(troop).empty());
    EXPECT_EQ(asserts + 1, m_world.Asserts());
}

TEST_F(TroopSupplies, AFourthWeaponOfALevelIsNotCarried)
{
    // The game's factions, with a fourth weapon in the first Ostravine level.
    std::string factions = ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml");
    const std::string first = "<ID>Ostravine Troop 1</ID>";
    const size_t at = factions.find(first);
    ASSERT_NE(std::string::npos, at);
    // The three weapons go in directly behind the ID. Together with the one the level has of its
    // own they make the four checked below, one more than there are weapon slots.
    factions.insert(at + first.size(), "<weapon>ion torch</weapon><weapon>combat blade</weapon>"
                                       "<weapon>blast bomb</weapon>");
    FactionSystem::Get()->LoadFactions(ParseXml(factions));
    // Taken after the reload, so that the reference points into the new faction data and not into
    // the data it replaced.
    const std::vector<std::string>& weapons =
        FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetTroopUpgrades().front().GetWeapons();
    ASSERT_EQ(4u, weapons.size());
    // The troop starts at level 3 and is set to 1, so this also shows that a lower level can be
    // applied.
    Person* troop = Make("trooper", Faction_Ostravine, 3);
    const int asserts = m_world.Asserts();

    CommandSystem::Get()->ApplyTroopUpgrade(troop, 1);
    EXPECT_EQ(1, troop->GetUpgradeLevel());
    for (int slot = EquipmentSlot_Weapon1; slot <= EquipmentSlot_Weapon3; ++slot)
    {
        const Item* weapon = troop->GetEquipmentData()->GetItem(slot);
        ASSERT_NE(nullptr, weapon) << slot;
        EXPECT_EQ(weapons[size_t(slot - 1)], weapon->GetName());
    }
    // The surplus weapon does not end up in the inventory either: none is counted on the whole
    // person, and leaving it out raises one assert.
    EXPECT_EQ(0, EquipmentSystem::Get()->CountItems(troop, weapons[3]));
    EXPECT_EQ(asserts + 1, m_world.Asserts());
}

TEST_F(TroopSupplies, AnUpgradedTroopNamedByItsFactionTakesTheTitleOfItsLevel)
{
    Person* troop = Make("trooper", Faction_Ostravine, 2);
    // This flag is what lets the upgrade rename the troop. The second troop has a name of its own
    // without the flag, and keeps it.
    troop->SetAutogeneratedName(true);
    Person* named = Make("trooper", Faction_Ostravine, 2);
    named->SetName("Sergeant Vell");
    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    const RankEntry* rank5 = ostravine->GetRankEntry(5);
    ASSERT_NE(rank5, nullptr);
    CommandSystem::Get()->ApplyTroopUpgrade(troop, 5);
    CommandSystem::Get()->ApplyTroopUpgrade(named, 5);
    EXPECT_EQ(troop->GetName(), CommandSystem::FormatRankTitle(ostravine, 5));
    // The line above compares with FormatRankTitle, which would also hold if that function left
    // out the title. Looking for the title of level 5 inside the name closes that gap.
    EXPECT_NE(troop->GetName().find(TextDirectory::Get()->LookupTextOrSame(rank5->m_title)), std::string::npos);
    EXPECT_EQ(named->GetName(), "Sergeant Vell");
}
