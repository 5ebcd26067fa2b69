// Vendors' lists as a save keeps them (only what differs from the vendor's
// template), and the prices of the ship repair: health, charges, missiles.
#include <gtest/gtest.h>

#include <string>

#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "items/Item.h"
#include "missions/ShopData.h"
#include "missions/ShopSystem.h"
#include "objects/Person.h"
#include "support/PersonWorld.h"

namespace
{
// Spawns vendors from one template and follows their ShopData through saving and loading, then
// checks the price functions of ShopSystem. The template is the baseline: SaveXML writes a part
// only when it differs, and LoadXML leaves a part alone when the saved form lacks it. That
// comparison depends on ShopItemDesc's equality, which has its own test.
const char* const kVendorTemplate =
    "<people><person><template>armorer</template><mesh>Person.mesh</mesh><shop_data>"
    "<shop_item><item>pulse rifle</item><type>equipment</type><equipment_type>gun</equipment_type></shop_item>"
    "<shop_item><item>med stim</item><type>stim</type></shop_item>"
    "<shop_item><item>ion torch</item><type>equipment</type><equipment_type>gun</equipment_type>"
    "<gate_skill>Accuracy</gate_skill></shop_item>"
    "<vendor_description>VENDOR_ARMORY</vendor_description></shop_data></person></people>";

class Shops : public ::testing::Test
{
protected:
    // The template has to be loaded before a vendor can be spawned from it by name.
    Shops()
    {
        m_world.LoadTemplates(kVendorTemplate);
        m_vendor = m_world.Spawn("armorer");
    }
    ShopData* Shop() const { return m_vendor->GetShopData(); }
    XmlElement Saved() const { return Shop()->SaveXML("shop_data"); }

    PersonWorld m_world{Scene::KindNone};
    Person* m_vendor = nullptr;
};
}  // namespace

TEST_F(Shops, AVendorTakesItsTemplatesListAndASaveKeepsOnlyWhatDiffers)
{
    ASSERT_EQ(Shop()->GetItems().size(), 3u);
    // A reference into the vendor's own list, so the gate change further down shows through it
    // too.
    const ShopItemDesc& torch = Shop()->GetItems()[2];
    EXPECT_EQ(torch.m_item, "ion torch");
    EXPECT_EQ(torch.m_type, ItemType_Equipment);
    EXPECT_EQ(torch.m_equipmentType, EquipmentType_Gun);
    EXPECT_EQ(torch.m_gateSkill, "Accuracy");
    EXPECT_EQ(Shop()->GetVendorDescription(), "VENDOR_ARMORY");
    EXPECT_TRUE(ShopSystem::Get()->HasItemsForSale(Shop()));

    // No entries here means "as in the template", not an empty shop.
    XmlElement same = Saved();
    EXPECT_EQ(same.CountChildren("shop_item"), 0);
    EXPECT_EQ(same.CountChildren("vendor_description"), 0);

    // One entry's gate changed: the whole list is written, and read back.
    Shop()->GetItems()[2].m_gateSkill = "Fast Regen";
    Shop()->SetVendorDescription("VENDOR_MEDIC");
    XmlElement changed = Saved();
    EXPECT_EQ(changed.CountChildren("shop_item"), 3);
    EXPECT_EQ(changed.CountChildren("vendor_description"), 1);
    // This vendor already holds the template's three entries when it loads. Equal lists afterwards
    // show that loading replaces them; appending would leave six.
    Person* restored = m_world.Spawn("armorer", Ogre::Vector3(3, 0, 0));
    restored->GetShopData()->LoadXML(changed);
    EXPECT_EQ(restored->GetShopData()->GetItems(), Shop()->GetItems());
    EXPECT_EQ(restored->GetShopData()->GetVendorDescription(), "VENDOR_MEDIC");

    // A saved part without a list keeps the template's.
    Person* plain = m_world.Spawn("armorer", Ogre::Vector3(6, 0, 0));
    plain->GetShopData()->LoadXML(ParseXml("<shop_data/>"));
    EXPECT_EQ(plain->GetShopData()->GetItems().size(), 3u);
    EXPECT_EQ(plain->GetShopData()->GetItems()[2].m_gateSkill, "Accuracy");
}

TEST_F(Shops, EntriesAreEqualOnlyWhenAllFiveKeysAre)
{
    const ShopItemDesc base = Shop()->GetItems()[0];
    ShopItemDesc other = base;
    EXPECT_EQ(other, base);
    // Each change is made to a fresh copy of base, so exactly one key differs per call. The
    // lambdas passed in capture nothing, which lets them convert to a plain function pointer.
    const auto differs = [&base](void (*change)(ShopItemDesc&)) {
        ShopItemDesc copy = base;
        change(copy);
        return copy != base;
    };
    EXPECT_TRUE(differs([](ShopItemDesc& d) { d.m_item = "blast bomb"; }));
    EXPECT_TRUE(differs([](ShopItemDesc& d) { d.m_type = ItemType_Stim; }));
    EXPECT_TRUE(differs([](ShopItemDesc& d) { d.m_equipmentType = EquipmentType_Weapon; }));
    EXPECT_TRUE(differs([](ShopItemDesc& d) { d.m_componentType = 3; }));
    EXPECT_TRUE(differs([](ShopItemDesc& d) { d.m_gateSkill = "Accuracy"; }));
}

TEST_F(Shops, RepairsArePricedByWhatIsMissing)
{
    HealthData* health = m_vendor->GetHealthData();
    struct Case
    {
        float health, maxHealth;
        int cost;
    };
    // The costs fit half of the missing health, rounded down, plus 1: 7 missing gives 3 + 1 = 4,
    // 0.5 gives 0 + 1 = 1, and 100 gives 50 + 1 = 51. Full health is the exception and costs 0.
    const Case cases[] = {{100.0f, 100.0f, 0}, {93.0f, 100.0f, 4}, {99.5f, 100.0f, 1}, {0.0f, 100.0f, 51}};
    for (const Case& c : cases)
    {
        health->m_maxHealth = c.maxHealth;
        health->m_health = c.health;
        EXPECT_EQ(ShopSystem::Get()->GetHealCost(m_vendor), c.cost) << c.health;
    }
    // Without a person the cost is 0 and one assert is raised.
    const int asserts = m_world.Asserts();
    EXPECT_EQ(ShopSystem::Get()->GetHealCost(nullptr), 0);
    EXPECT_EQ(m_world.Asserts(), asserts + 1);

    EXPECT_EQ(ShopSystem::GetShieldGenChargeCost(2), 100);
    // The two missile prices fit 20 plus 10 times the argument: 20 for 0 and 50 for 3.
    EXPECT_EQ(ShopSystem::GetMissileCost(0), 20);
    EXPECT_EQ(ShopSystem::GetMissileCost(3), 50);
    EXPECT_EQ(ShopSystem::GetEmpChargeCost(1), 15);
}
