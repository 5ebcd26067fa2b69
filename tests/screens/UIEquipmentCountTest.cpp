// The item windows of the stim belt on the game's layout: a stack shows its
// count, which follows the stack as units are picked up, merged and used up,
// and an item's sub-text sits in its window's corner.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <memory>
#include <string>

#include "core/UIText.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "screens/UIEquipment.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "support/TestSystems.h"
#include "ui/UIStimBelt.h"

namespace
{
const char* const kCountItems = R"(<items>
  <stim><name>med stim</name><description>med stim</description><item_type>stim</item_type><cost>1</cost>
    <destroyed_on_use>true</destroyed_on_use><icon_sub_text>MK2</icon_sub_text></stim>
  <skill_item><name>Lost Art</name><description>Lost Art</description><item_type>skill</item_type>
    <cost>0</cost><associated_skill>Lost Art</associated_skill></skill_item>
</items>)";

class ItemCount : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTestItems(kCountItems);
        TestSystems::FinishStartUp();
        m_player = m_world.AddPlayer();
        UISystem::Get()->SetScreenActive(UIScreen_Weapon, true, false);
        ASSERT_TRUE(m_world.GetScreen<UIStimBelt>()->IsActive());
        // Finishing start-up without a window reports what it cannot load.
        m_assertsAfterSetUp = m_world.NewAsserts();
    }

    int NewAsserts() const { return m_world.NewAsserts() - m_assertsAfterSetUp; }

    EquipmentData* Equipment() const { return m_player->GetEquipmentData(); }
    // The item window in a belt slot (1 to 8); null without one.
    static CEGUI::Window* ItemWindow(int k)
    {
        CEGUI::Window* slot = UISystem::FindWindow("StimBelt/Slot" + std::to_string(k));
        for (size_t i = 0; slot && i < slot->getChildCount(); ++i)
            if (slot->getChildAtIdx(i)->getType() == "DragContainer")
                return slot->getChildAtIdx(i);
        return nullptr;
    }
    // The item window's child named after it with that ending; null without.
    static CEGUI::Window* Part(CEGUI::Window* window, const std::string& ending)
    {
        const std::string name = window ? window->getName().c_str() : "";
        return window && window->isChild(ToCEGUIString(name + ending)) ? window->getChild(ToCEGUIString(name + ending))
                                                                       : nullptr;
    }
    static std::string Count(int k)
    {
        CEGUI::Window* window = ItemWindow(k);
        CEGUI::Window* count = Part(window, " stack text");
        return count ? count->getText().c_str() : "none";
    }

    PersonHudWorld m_world;
    Person* m_player = nullptr;
    int m_assertsAfterSetUp = 0;
};
}

TEST_F(ItemCount, AStackShowsItsCountAsUnitsComeAndGo)
{
    EquipmentSystem& equipment = *EquipmentSystem::Get();
    ASSERT_NE(nullptr, equipment.AddItemByName(m_player, "med stim", 1));
    ASSERT_NE(nullptr, Equipment()->GetItem(EquipmentSlot_Belt1));
    EXPECT_EQ("1", Count(1));

    // Picked-up units join the stack already on the belt.
    equipment.AddItemByName(m_player, "med stim", 2);
    EXPECT_EQ(nullptr, Equipment()->GetItem(EquipmentSlot_Belt1 + 1));
    EXPECT_EQ("3", Count(1));

    // A second stack merged into it.
    Equipment()->AddItemToSlot(EquipmentSlot_Belt1 + 1, ItemFactory::Get()->CreateItem("med stim"));
    Equipment()->GetItem(EquipmentSlot_Belt1 + 1)->AddToStack(3);
    ASSERT_TRUE(equipment.MergeStacks(EquipmentSlot_Belt1, m_player, EquipmentSlot_Belt1 + 1));
    EXPECT_EQ("7", Count(1));

    // One used up.
    Item* stim = Equipment()->GetItem(EquipmentSlot_Belt1);
    equipment.ConsumeItem(m_player, stim);
    EXPECT_EQ("6", Count(1));
    EXPECT_EQ(0, NewAsserts());
}

TEST_F(ItemCount, TheWindowShowsTheSubTextAndOnlyStacksShowACount)
{
    EquipmentSystem& equipment = *EquipmentSystem::Get();
    equipment.CreateItemInSlotByName(m_player, "med stim", EquipmentSlot_Belt1);
    equipment.CreateItemInSlotByName(m_player, "Lost Art", EquipmentSlot_Belt1 + 1);
    ASSERT_NE(nullptr, ItemWindow(1));
    ASSERT_NE(nullptr, Part(ItemWindow(1), " subtext"));
    EXPECT_EQ("MK2", std::string(Part(ItemWindow(1), " subtext")->getText().c_str()));
    ASSERT_NE(nullptr, ItemWindow(2));
    EXPECT_EQ("none", Count(2)) << "a skill item does not stack";
    EXPECT_EQ(nullptr, Part(ItemWindow(2), " subtext"));
    EXPECT_EQ(0, NewAsserts());

    // An item the watched person does not hold has no window to update.
    std::unique_ptr<Item> loose = ItemFactory::Get()->CreateItem("med stim");
    m_world.GetScreen<UIEquipment>()->UpdateItemCount(loose.get());
    EXPECT_EQ(1, NewAsserts());
}
