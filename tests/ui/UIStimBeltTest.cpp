// The stim belt of a person on foot on the game's layout: the unlocked slots
// and the slider, the items in the slots and the selected one, the recharge
// overlays redrawn about six times a second, the injector meter and the
// question before boarding a drop ship without stims.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/TextDirectory.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "ui/UIStimBelt.h"

namespace
{
constexpr float kStimBeltDt = 1.0f / 60.0f;
constexpr float kResetPeriod = 10.0f;

CEGUI::Window* StimBeltWindow(const std::string& path)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    EXPECT_NE(window, nullptr) << path;
    return window;
}
std::string StimBeltSlot(int k)
{
    return "StimBelt/Slot" + std::to_string(k);
}
bool Visible(const std::string& path)
{
    return StimBeltWindow(path)->isVisible();
}
// The top edge of a slot's recharge overlay (relative to the slot).
float OverlayTop(int k)
{
    return StimBeltWindow(StimBeltSlot(k) + "/ResetOverlay")->getArea().d_min.d_y.d_scale;
}

// The item windows in belt slot k (1-8).
std::vector<CEGUI::Window*> BeltItemWindows(int k)
{
    std::vector<CEGUI::Window*> found;
    CEGUI::Window* slot = UISystem::FindWindow(StimBeltSlot(k));
    for (size_t i = 0; i < slot->getChildCount(); ++i)
        if (slot->getChildAtIdx(i)->getType() == "DragContainer")
            found.push_back(slot->getChildAtIdx(i));
    return found;
}

// The templates: a skill item whose skill resets in 10 s, a stim that may be
// used once per landscape, a plain stim and a rune that opens a belt slot.
const char* const kItems = R"(<items>
  <skill_item><name>Tactical Link</name><description>Tactical Link</description><item_type>skill</item_type>
    <cost>0</cost><associated_skill>Tactical Link</associated_skill></skill_item>
  <skill_item><name>Lost Art</name><description>Lost Art</description><item_type>skill</item_type>
    <cost>0</cost><associated_skill>Lost Art</associated_skill></skill_item>
  <stim><name>Planet Stim</name><description>Planet Stim</description><item_type>stim</item_type><cost>1</cost>
    <usable_once_per_landscape>true</usable_once_per_landscape></stim>
  <stim><name>med stim</name><description>med stim</description><item_type>stim</item_type><cost>1</cost></stim>
  <rune><name>Belt Rune</name><description>Belt Rune</description><item_type>rune</item_type><cost>0</cost>
    <auto_equip_on_pick_up>true</auto_equip_on_pick_up></rune>
</items>)";

class StimBelt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTestItems(kItems);
        SkillDirectory::Get()->LoadXML(ParseXml(
            "<skills><skill><name>Tactical Link</name><usage_reset_period>10</usage_reset_period></skill></skills>"));
        m_player = m_world.AddPlayer();
        m_belt = m_world.GetScreen<UIStimBelt>();
    }

    EquipmentData* Equipment() const { return m_player->GetEquipmentData(); }
    // Puts a new item of the template into an equipment slot.
    Item* Give(const std::string& name, int slot) const
    {
        Equipment()->AddItemToSlot(slot, ItemFactory::Get()->CreateItem(name));
        return Equipment()->GetItem(slot);
    }
    void ShowBelt() const
    {
        UISystem::Get()->SetScreenActive(UIScreen_Weapon, false, false);
        UISystem::Get()->SetScreenActive(UIScreen_Weapon, true, false);
        ASSERT_TRUE(m_belt->IsActive()) << "the belt comes with the weapon display";
    }
    // Lets the overlays be redrawn, then one frame draws them.
    void RedrawOverlays() const { m_world.Frames(1, 0.2f); }
    const Skill& TacticalLink() const { return *SkillDirectory::Get()->FindSkill("Tactical Link"); }

    PersonHudWorld m_world;
    Person* m_player = nullptr;
    UIStimBelt* m_belt = nullptr;
};
}

TEST_F(StimBelt, UnlockedSlotsShowTheirSizersAndMoveTheSlider)
{
    const struct
    {
        int unlocked;
        float slider;
    } cases[] = {{1, 0.77f}, {2, 0.66f}, {3, 0.55f}, {4, 0.44f}, {5, 0.33f},
                 {6, 0.22f}, {7, 0.11f}, {8, 0.0f},  {9, 0.0f},  {3, 0.55f}};
    for (const auto& c : cases)
    {
        // Each carried rune that equips itself opens one more slot.
        for (int slot = EquipmentSlot_Inventory1; slot <= EquipmentSlot_Inventory12; ++slot)
            Equipment()->RemoveSlot(slot);
        for (int i = 1; i < c.unlocked; ++i)
            Give("Belt Rune", EquipmentSlot_Inventory1 + i - 1);
        ShowBelt();
        EXPECT_FLOAT_EQ(StimBeltWindow("StimBelt/Slider")->getPosition().d_x.d_scale, c.slider) << c.unlocked;
        EXPECT_EQ(StimBeltWindow("StimBelt/Slider")->getPosition().d_y.d_scale, 0.0f);
        for (int k = 1; k <= UIStimBelt::kSlotCount; ++k)
        {
            EXPECT_EQ(Visible(StimBeltSlot(k) + "/SizerWidget"), k <= c.unlocked) << c.unlocked << " slot " << k;
            EXPECT_EQ(Visible(StimBeltSlot(k) + "/Clamp"), k <= c.unlocked) << c.unlocked << " slot " << k;
        }
    }
}

TEST_F(StimBelt, SlotsHoldTheBeltItemsAndMarkTheSelectedOne)
{
    Give("med stim", EquipmentSlot_Belt1);
    Give("Tactical Link", EquipmentSlot_Belt1 + 2);
    Give("Planet Stim", EquipmentSlot_Inventory1);
    Equipment()->SetSelectedBeltSlot(EquipmentSlot_Belt1 + 2);
    ShowBelt();
    // One item window per belt item, in its slot, naming the item.
    const auto itemWindows = BeltItemWindows;
    ASSERT_EQ(itemWindows(1).size(), 1u);
    EXPECT_EQ(std::string(itemWindows(1)[0]->getName().c_str()).rfind("med stim: Icon", 0), 0u);
    ASSERT_EQ(itemWindows(3).size(), 1u);
    EXPECT_EQ(std::string(itemWindows(3)[0]->getName().c_str()).rfind("Tactical Link: Icon", 0), 0u);
    for (int k : {2, 4, 5, 6, 7, 8})
        EXPECT_TRUE(itemWindows(k).empty()) << k;
    for (int k = 1; k <= UIStimBelt::kSlotCount; ++k)
        EXPECT_EQ(Visible(StimBeltSlot(k) + "/Indicator"), k == 3) << k;

    // The stim is used up and the selection moves: a refresh rebuilds the
    // slots and keeps the slots' own windows.
    Equipment()->RemoveSlot(EquipmentSlot_Belt1);
    Equipment()->SetSelectedBeltSlot(EquipmentSlot_Belt1);
    m_belt->Refresh();
    EXPECT_TRUE(itemWindows(1).empty());
    EXPECT_EQ(itemWindows(3).size(), 1u);
    EXPECT_TRUE(Visible(StimBeltSlot(1) + "/Indicator"));
    EXPECT_FALSE(Visible(StimBeltSlot(3) + "/Indicator"));
    ASSERT_NE(UISystem::FindWindow(StimBeltSlot(1) + "/ResetOverlay"), nullptr);

    // Watching another person, the belt shows his items.
    Person* other = m_world.Add(Faction_Ostravine, Ogre::Vector3(3, 0, 0));
    other->GetEquipmentData()->AddItemToSlot(EquipmentSlot_Belt1 + 1, ItemFactory::Get()->CreateItem("med stim"));
    m_world.Watch(other);
    m_belt->Refresh();
    EXPECT_TRUE(itemWindows(3).empty());
    EXPECT_EQ(itemWindows(2).size(), 1u);

    // Everything he carries taken at once (a new start, a troop's new kit):
    // his belt shows it without another refresh.
    EquipmentSystem::Get()->RemoveAllItems(other);
    EXPECT_TRUE(itemWindows(2).empty());
}

TEST_F(StimBelt, RechargeOverlayShrinksFromTheTopAsTheSkillResets)
{
    Give("Tactical Link", EquipmentSlot_Belt1);
    Give("Belt Rune", EquipmentSlot_Inventory1);
    ShowBelt();
    const float top = OverlayTop(1), height = 0.9f;
    RedrawOverlays();
    EXPECT_FALSE(Visible(StimBeltSlot(1) + "/ResetOverlay")) << "never used";

    m_player->GetSkillData()->SetSkillUsageTime(&TacticalLink());
    const struct
    {
        float after;  // game seconds since the use
        bool shown;
        float cut;  // part of the overlay's height uncovered at the top
    } cases[] = {{0.0f, true, 0.0f}, {2.5f, true, 0.25f}, {5.0f, true, 0.5f}, {9.9f, true, 0.99f}, {10.0f, false, 0}};
    const float usedAt = TimeSystem::Get()->GetGameTime();
    for (const auto& c : cases)
    {
        TimeSystem::Get()->AddGameTime(usedAt + c.after - TimeSystem::Get()->GetGameTime());
        m_world.UI().Step(0.2f);
        EXPECT_EQ(Visible(StimBeltSlot(1) + "/ResetOverlay"), c.shown) << c.after;
        if (c.shown)
        {
            EXPECT_NEAR(OverlayTop(1), top + c.cut * height, 1e-4) << c.after;
        }
    }
}

TEST_F(StimBelt, OverlaysAreRedrawnAtMostEvery163Milliseconds)
{
    Item* stim = Give("Planet Stim", EquipmentSlot_Belt1);
    ShowBelt();
    RedrawOverlays();
    ASSERT_FALSE(Visible(StimBeltSlot(1) + "/ResetOverlay"));
    // Used on this planet: the overlay covers the whole slot, but not before
    // 0.163 s of play time have passed since the last redraw.
    SkillSystem::Get()->SetItemActivated(stim);
    m_world.Frames(9, kStimBeltDt);
    EXPECT_FALSE(Visible(StimBeltSlot(1) + "/ResetOverlay")) << "0.15 s after the last redraw";
    m_world.Frames(1, kStimBeltDt);
    EXPECT_TRUE(Visible(StimBeltSlot(1) + "/ResetOverlay")) << "0.167 s after it";
    EXPECT_FLOAT_EQ(OverlayTop(1), 0.05f) << "the whole slot";
    // The redraws follow play time: with the game paused they go on.
    TimeSystem::Get()->SetPaused(true, false);
    Equipment()->RemoveSlot(EquipmentSlot_Belt1);
    m_world.UI().Step(0.1f);
    EXPECT_TRUE(Visible(StimBeltSlot(1) + "/ResetOverlay"));
    m_world.UI().Step(0.1f);
    EXPECT_FALSE(Visible(StimBeltSlot(1) + "/ResetOverlay")) << "an empty slot shows none";
    TimeSystem::Get()->SetPaused(false, false);
}

TEST_F(StimBelt, LockedSlotsKeepTheirOverlayAndBadSkillsAreReported)
{
    // Slot 2 is locked (one slot unlocked): its overlay is left as it was,
    // even over an item used on this planet.
    Item* stim = Give("Planet Stim", EquipmentSlot_Belt1 + 1);
    SkillSystem::Get()->SetItemActivated(stim);
    ShowBelt();
    RedrawOverlays();
    EXPECT_FALSE(Visible(StimBeltSlot(2) + "/ResetOverlay"));

    // A skill item whose skill does not exist is reported and skipped.
    Give("Lost Art", EquipmentSlot_Belt1);
    const int before = m_world.NewAsserts();
    RedrawOverlays();
    EXPECT_GT(m_world.NewAsserts(), before);
    EXPECT_FALSE(Visible(StimBeltSlot(1) + "/ResetOverlay"));
}

TEST_F(StimBelt, InjectorMeterRisesFromTheBottomAndEmptiesWhenHidden)
{
    ShowBelt();
    CEGUI::Window* fill = StimBeltWindow("StimBelt/Injector/Meter/Fill");
    EXPECT_FLOAT_EQ(fill->getArea().d_min.d_y.d_scale, 1.0f) << "no stim runs yet: the meter is empty";
    const struct
    {
        float fraction;
        float top;
    } cases[] = {{1.0f, 0.0f}, {0.25f, 0.75f}, {0.6f, 0.4f}};
    for (const auto& c : cases)
    {
        m_belt->SetInjectorMeter(c.fraction);
        EXPECT_FLOAT_EQ(fill->getArea().d_min.d_y.d_scale, c.top) << c.fraction;
        EXPECT_FLOAT_EQ(fill->getArea().d_max.d_y.d_scale, 1.0f);
        EXPECT_FLOAT_EQ(fill->getArea().d_min.d_x.d_scale, 0.0f);
        EXPECT_FLOAT_EQ(fill->getArea().d_max.d_x.d_scale, 1.0f);
    }
    UISystem::Get()->SetScreenActive(UIScreen_Weapon, false, false);
    EXPECT_FALSE(m_belt->IsActive());
    EXPECT_FLOAT_EQ(fill->getArea().d_min.d_y.d_scale, 1.0f) << "hiding the belt empties the meter";
}

// The tutorial's arrow pulses with the sine of the time since it was shown
// (half a turn, pi seconds, from dark to dark); once the belt goes it stops.
TEST_F(StimBelt, TheTutorialArrowPulsesWhileTheBeltIsShown)
{
    ShowBelt();
    CEGUI::Window* arrow = StimBeltWindow("StimBelt/TutorialArrow");
    m_belt->ShowTutorialArrow(true);
    EXPECT_TRUE(arrow->isVisible());
    const float quarter = Ogre::Math::HALF_PI / 3.0f;
    float since = 0.0f;
    for (int step = 1; step <= 6; ++step)
    {
        m_world.Frames(1, quarter);
        since += quarter;
        // The play clock counts whole milliseconds.
        EXPECT_NEAR(arrow->getAlpha(), std::fabs(std::sin(since)), 5e-3f) << since << " s";
    }
    UISystem::Get()->SetScreenActive(UIScreen_Weapon, false, false);
    m_world.Frames(1, quarter);
    const float left = arrow->getAlpha();
    ShowBelt();
    m_world.Frames(3, quarter);
    EXPECT_FLOAT_EQ(arrow->getAlpha(), left) << "the pulse stopped with the belt";

    m_belt->ShowTutorialArrow(false);
    EXPECT_FALSE(arrow->isVisible());
}

TEST_F(StimBelt, DecliningToBoardWithoutStimsShowsTheMedicTip)
{
    TextDirectory::Get()->LoadXML(ParseXml("<text><ID>ENTER_DROPSHIP_STIM_MEDIC_TIP</ID>"
                                           "<english>See the medic first.</english></text>"));
    auto click = [](const std::string& path) {
        CEGUI::Window* button = StimBeltWindow(path);
        CEGUI::WindowEventArgs args(button);
        button->fireEvent(CEGUI::PushButton::EventClicked, args);
    };
    m_belt->ConfirmEnterDropShip("Board without stims?", 4242);
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    EXPECT_EQ(std::string(StimBeltWindow("Dialog/OKCancel")->getText().c_str()), "Board without stims?");
    click("Dialog/OKCancel/CancelButton");
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    EXPECT_NE(std::string(StimBeltWindow("Dialog/OK")->getText().c_str()).find("See the medic first."),
              std::string::npos);
    click("Dialog/OK/OKButton");

    // Accepting for a drop ship that no longer exists boards nothing and
    // is reported.
    m_belt->ConfirmEnterDropShip("Board without stims?", 4242);
    const int before = m_world.NewAsserts();
    click("Dialog/OKCancel/OKButton");
    EXPECT_EQ(m_world.NewAsserts(), before + 1);
}
