// The ability slots of the player's ship on the game's layout: each slot
// shows its component's icon, tooltip and what is left of it, the selected
// slot is highlighted, a slot whose component the ship lacks is hidden, the
// EMP glows when it would knock out the target's shield generator, and a
// newly gained EMP or drive is pointed out once per game.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <memory>
#include <string>

#include "core/StringUtil.h"
#include "core/TextDirectory.h"
#include "objects/EMP.h"
#include "objects/MissileBay.h"
#include "objects/ShieldGen.h"
#include "objects/ShipComponent.h"
#include "story/TutorialSystem.h"
#include "support/HudWorld.h"
#include "ui/UISelection.h"
#include "ui/UIShipSlots.h"

namespace
{
constexpr float kShipSlotsDt = 1.0f / 60.0f;

CEGUI::Window* ShipSlotsWindow(const std::string& path)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    EXPECT_TRUE(window) << path;
    return window;
}
std::string Slot(int n)
{
    return "ShipSlots/Slot" + std::to_string(n);
}

// The player's scout (every ability slot) in a star system under the ship
// HUD.
class ShipSlots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        m_world.Frames(30, kShipSlotsDt);
        ASSERT_TRUE(m_world.GetScreen<UIShipSlots>()->IsActive()) << "shown with the ship HUD";
    }

    // The slots whose highlight shows (1 to 4).
    std::vector<int> Highlighted() const
    {
        std::vector<int> shown;
        for (int n = 1; n <= UIShipSlots::kSlots; ++n)
            if (ShipSlotsWindow(Slot(n) + "/Indicator")->isVisible())
                shown.push_back(n);
        return shown;
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
};
}

TEST_F(ShipSlots, EachSlotShowsItsComponentAndWhatIsLeftOfIt)
{
    m_ship->GetShieldGen()->SetCharges(2);
    m_ship->GetMissileBay()->SetNumMissiles(7);
    m_ship->GetEMP()->SetCharges(1);
    m_world.Frames(1, kShipSlotsDt);
    const struct
    {
        int slot;
        const char* image;
        const char* tooltip;
        const char* count;  // null: no number shown
    } rows[] = {
        {1, "TaharezLook/shipcomponent_shield_gen", "TOOLTIP_SHIELD_GEN", "2"},
        {2, "TaharezLook/shipcomponent_missile_bay", "TOOLTIP_MISSILE_BAY", "7"},
        {3, "TaharezLook/shipcomponent_emp", "TOOLTIP_EMP", "1"},
        {4, "TaharezLook/shipcomponent_teleportation_drive", "TOOLTIP_TELEPORTATION_DRIVE", nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.slot);
        CEGUI::Window* slot = ShipSlotsWindow(Slot(row.slot));
        CEGUI::Window* text = ShipSlotsWindow(Slot(row.slot) + "/Text");
        ASSERT_TRUE(slot && text);
        EXPECT_TRUE(slot->isVisible());
        EXPECT_EQ(slot->getProperty("Image"), row.image);
        EXPECT_EQ(slot->getTooltipText(), TextDirectory::Get()->LookupText(row.tooltip));
        EXPECT_NE(slot->getTooltipText(), "INVALID");
        if (row.count)
        {
            EXPECT_TRUE(text->isVisible());
            EXPECT_EQ(text->getText(), row.count);
        }
        else
            EXPECT_FALSE(text->isVisible()) << "the drive has no number";
    }

    // A missile fired: the number follows.
    m_ship->GetMissileBay()->SetNumMissiles(6);
    m_world.Frames(1, kShipSlotsDt);
    EXPECT_EQ(ShipSlotsWindow(Slot(2) + "/Text")->getText(), "6");

    // Without its drive the fourth slot goes.
    std::unique_ptr<ShipComponent> drive(m_ship->GetComponent(ShipComponent_TeleportationDrive));
    ASSERT_TRUE(drive);
    ASSERT_TRUE(m_ship->RemoveComponent(drive.get()));
    m_world.Frames(1, kShipSlotsDt);
    EXPECT_FALSE(ShipSlotsWindow(Slot(4))->isVisible());
    EXPECT_TRUE(ShipSlotsWindow(Slot(3))->isVisible());
}

TEST_F(ShipSlots, TheHighlightFollowsTheSelectedSlotOfTheWatchedShip)
{
    UIShipSlots* slots = m_world.GetScreen<UIShipSlots>();
    EXPECT_EQ(Highlighted(), std::vector<int>{m_ship->GetSelectedShipSlot() + 1}) << "shown with the bar";
    for (unsigned selected : {2u, 0u, 3u})
    {
        m_ship->SetSelectedShipSlot(selected);
        slots->SetSelectedSlot();
        EXPECT_EQ(Highlighted(), std::vector<int>{static_cast<int>(selected) + 1});
    }
    // A selected slot the bar does not have is reported and highlights none.
    m_ship->SetSelectedShipSlot(4);
    const int asserts = m_world.UI().Asserts();
    slots->SetSelectedSlot();
    EXPECT_EQ(m_world.UI().Asserts(), asserts + 1);
    EXPECT_TRUE(Highlighted().empty());
    m_ship->SetSelectedShipSlot(3);
    slots->SetSelectedSlot();
    // With the camera on no ship nothing changes.
    m_ship->SetSelectedShipSlot(1);
    CameraSystem::Get()->SetWatchedMID(0);
    slots->SetSelectedSlot();
    EXPECT_EQ(Highlighted(), std::vector<int>{4});
}

TEST_F(ShipSlots, TheEMPGlowsOnlyWhenItWouldDisruptTheTargetsShieldGenerator)
{
    CEGUI::Window* glow = ShipSlotsWindow("ShipSlots/EMPGlow");
    ASSERT_TRUE(glow);
    Ship* target = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0, 0, -200));
    ASSERT_TRUE(target);
    ASSERT_TRUE(target->HasComponent(ShipComponent_ShieldGen));
    const float reach = UIShipSlots::kEMPGlowReach + 0.9f * target->GetBoundingRadius();
    const struct
    {
        bool disruptor;
        bool selected;
        float distance;
        bool glows;
        const char* what;
    } rows[] = {
        {false, true, reach - 5.0f, false, "without the disruptor"},
        {true, true, reach - 5.0f, true, "in reach"},
        {true, true, reach + 5.0f, false, "out of reach"},
        {true, false, reach - 5.0f, false, "nothing selected"},
    };
    UISelection* selection = m_world.GetScreen<UISelection>();
    for (const auto& row : rows)
    {
        // The tech is gained once, by the second row.
        if (row.disruptor)
            m_ship->AddExperimentalTech(ShipTech_ShieldGenDisruptor);
        target->SetPosition(Ogre::Vector3(0, 0, -row.distance));
        if (row.selected)
            selection->SetTarget(target->GetMID(), false);
        else
            selection->ClearTarget();
        m_world.Frames(1, kShipSlotsDt);
        EXPECT_EQ(glow->isVisible(), row.glows) << row.what;
    }
}

TEST_F(ShipSlots, ANewEMPAndLaterANewDriveArePointedOutOncePerGameAlsoAfterALoad)
{
    UIShipSlots* slots = m_world.GetScreen<UIShipSlots>();
    TutorialSystem* tutorial = TutorialSystem::Get();
    CEGUI::Window* emp = ShipSlotsWindow("ShipSlots/NewEMPIndicatorArrow");
    CEGUI::Window* drive = ShipSlotsWindow("ShipSlots/NewTeleDriveIndicatorArrow");
    ASSERT_TRUE(emp && drive);
    const auto reshow = [&] {
        slots->SetActive(false, false);
        slots->SetActive(true, false);
    };
    const auto textColours = [](CEGUI::Window* arrow) {
        return ToLower(arrow->getChildAtIdx(0)->getProperty("TextColours").c_str());
    };
    const std::string light = "tl:ff73dcff tr:ff73dcff bl:ff73dcff br:ff73dcff";
    const std::string blue = "tl:ff5493ff tr:ff5493ff bl:ff5493ff br:ff5493ff";

    // The scout has both: the first showing of the bar points at the EMP.
    EXPECT_TRUE(emp->isVisible());
    EXPECT_FALSE(drive->isVisible()) << "the drive waits for a later showing";

    // The next showing points at the drive; it pulses and its text flashes.
    reshow();
    EXPECT_FALSE(emp->isVisible());
    ASSERT_TRUE(drive->isVisible());
    m_world.Frames(1, 0.45f);
    EXPECT_NEAR(drive->getAlpha(), 0.45f, 1e-4f);
    EXPECT_EQ(textColours(drive), light);
    m_world.Frames(1, 0.3f);
    EXPECT_NEAR(drive->getAlpha(), 0.75f, 1e-4f);
    EXPECT_EQ(textColours(drive), blue);
    m_world.Frames(1, 0.5f);
    EXPECT_NEAR(drive->getAlpha(), 1.0f, 1e-4f) << "the top of the pulse";
    m_world.Frames(1, 0.25f);  // 1.5 s
    EXPECT_NEAR(drive->getAlpha(), 0.75f, 1e-4f) << "on the way down";
    EXPECT_EQ(textColours(drive), light);
    m_world.Frames(20, 0.1f);  // 3.5 s
    EXPECT_EQ(textColours(drive), blue) << "no flashing after 3 s";
    // Past 15 s it stays until the pulse is at its bottom (at 16 s).
    m_world.Frames(120, 0.1f);  // 15.5 s
    EXPECT_TRUE(drive->isVisible());
    m_world.Frames(10, 0.1f);  // 16.5 s
    EXPECT_FALSE(drive->isVisible());

    // Neither comes back.
    reshow();
    EXPECT_FALSE(emp->isVisible());
    EXPECT_FALSE(drive->isVisible());

    // Nor after loading a game saved now; a game saved before any arrow
    // shows them again.
    const XmlElement saved = tutorial->SaveState();
    tutorial->ResetState();
    const XmlElement fresh = tutorial->SaveState();
    tutorial->LoadState(saved);
    reshow();
    EXPECT_FALSE(emp->isVisible());
    EXPECT_FALSE(drive->isVisible());
    tutorial->ResetState();
    tutorial->LoadState(fresh);
    reshow();
    EXPECT_TRUE(emp->isVisible());

    // The arrow goes at once when the camera leaves the player's ship.
    Ship* other = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0, 0, -500));
    ASSERT_TRUE(other);
    CameraSystem::Get()->SetWatchedMID(other->GetMID());
    m_world.Frames(1, kShipSlotsDt);
    EXPECT_FALSE(emp->isVisible());
    EXPECT_EQ(m_world.Asserts(), 0);
}
