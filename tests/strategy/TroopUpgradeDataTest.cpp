// What each faction's troops carry per troop upgrade level, as the faction
// file gives it: seven levels in order, each naming items the game has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fleets/TroopConfig.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/TestSupport.h"

namespace
{
// Checks troop upgrade levels in two ways: short XML strings show how each field is read, and the
// game's own sheets show that the factions' levels fit together. In the second test the item sheet
// is loaded as well, so that weapon and armour names can be looked up among the item templates.
// Each test makes its own ObjectWorld first and counts assertions through it.
const std::string kTroopUpgradeDataSpreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
}

TEST(TroopUpgrades, ALevelReadsItsWeaponsInOrderItsArmourAndItsStims)
{
    ObjectWorld world;
    struct Case
    {
        const char* xml;
        std::vector<std::string> weapons;
        std::string armor;
        int stims;
    };
    // The first case lists b before a, so sorted weapons would fail. The second leaves out armour
    // and stims, which must read as empty and 0 without an assertion.
    const Case cases[] = {
        {"<troop_upgrade><ID>t</ID><weapon>b</weapon><weapon>a</weapon><armor>vest</armor>"
         "<num_nano_surgery_stims>3</num_nano_surgery_stims><skill>Fast Regen</skill></troop_upgrade>",
         {"b", "a"},
         "vest",
         3},
        {"<troop_upgrade><ID>t</ID><weapon>b</weapon></troop_upgrade>", {"b"}, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        TroopConfig config;
        config.LoadXML(ParseElement(c.xml));
        EXPECT_EQ(c.weapons, config.GetWeapons());
        EXPECT_EQ(c.armor, config.GetArmor());
        EXPECT_EQ(c.stims, config.GetNumNanoSurgeryStims());
    }
    EXPECT_EQ(0, world.Asserts());

    // Every weapon names an item: an empty one is reported.
    TroopConfig empty;
    empty.LoadXML(ParseElement("<troop_upgrade><ID>t</ID><weapon>b</weapon><weapon/></troop_upgrade>"));
    // The count was 0 up to here, so the empty weapon element alone adds the one.
    EXPECT_EQ(1, world.Asserts());
}

TEST(TroopUpgrades, EveryFactionEquipsSevenLevelsWithItemsOfTheGame)
{
    ObjectWorld world;
    ItemFactory::Get()->LoadXML(XML::OpenDocument(kTroopUpgradeDataSpreadsheets + "item.xml", "items"));
    FactionSystem::Get()->LoadFactions(XML::OpenDocument(kTroopUpgradeDataSpreadsheets + "faction.xml", "factions"));
    // Runs over the None and Neutral records too, which need their seven levels like the others;
    // only Alien is passed over.
    for (int faction = Faction_None; faction <= Faction_Neutral; ++faction)
    {
        if (faction == Faction_Alien)
            continue;
        SCOPED_TRACE(faction);
        const Faction* record = FactionSystem::Get()->GetFaction(faction);
        ASSERT_NE(nullptr, record);
        const std::vector<TroopConfig>& levels = record->GetTroopUpgrades();
        ASSERT_EQ(7u, levels.size());
        // Starts again at 0 for each faction and then holds the level before: 1, 1, 2 would pass,
        // 2 followed by 1 would not.
        int stims = 0;
        for (const TroopConfig& level : levels)
        {
            EXPECT_GE(level.GetWeapons().size(), 1u);
            EXPECT_LE(level.GetWeapons().size(), 3u);
            for (const std::string& weapon : level.GetWeapons())
            {
                const Item* item = ItemFactory::Get()->FindTemplate(weapon);
                ASSERT_NE(nullptr, item) << weapon;
                EXPECT_EQ(ItemType_Equipment, item->GetItemType()) << weapon;
            }
            // Armour is optional. When named, it is looked up with its type, so a weapon of that
            // name would not do.
            if (!level.GetArmor().empty())
            {
                EXPECT_NE(nullptr, ItemFactory::Get()->FindTemplateByType(level.GetArmor(), ItemType_Equipment,
                                                                          EquipmentType_BodyArmor));
            }
            // A higher level never carries fewer stims.
            EXPECT_GE(level.GetNumNanoSurgeryStims(), stims);
            stims = level.GetNumNanoSurgeryStims();
        }
        // As the number never falls from level to level, this gives every level at least one.
        EXPECT_GE(levels.front().GetNumNanoSurgeryStims(), 1);
    }
    // The first Zid level, as written.
    const TroopConfig& zid1 = FactionSystem::Get()->GetFaction(Faction_Zid)->GetTroopUpgrades().front();
    EXPECT_EQ(std::vector<std::string>{"pulse rifle"}, zid1.GetWeapons());
    EXPECT_EQ(1, zid1.GetNumNanoSurgeryStims());
    EXPECT_EQ(0, world.Asserts());
}
