// The ship screen in the game's window (under Xvfb): the player's ship is
// drawn in the scan image and turns while the screen is open; a click the X
// server delivers to the window closes it.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreEntity.h>
#include <OgreMesh.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeSystem.h"
#include "core/XML.h"
#include "input/InputSystem.h"
#include "items/PossessionData.h"
#include "objects/ComponentFactory.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "screens/UIShip.h"
#include "story/IntroSystem.h"
#include "strategy/FactionSystem.h"
#include "support/GameWindow.h"
#include "support/InputTestDevices.h"
#include "support/TestSystems.h"
#include "ui/SceneImage.h"
#include "ui/UISystem.h"

namespace
{
std::string ShipModelSheet(const std::string& file)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/" + file;
}

// The colours of a rectangle of the last rendered frame.
std::vector<Ogre::ColourValue> ShipModelPixels(const GameWindow& window, const CEGUI::Rectf& area)
{
    // The rectangle is cut to the window, so Pixel is never asked for a point outside it; right
    // and bottom are exclusive, and a rectangle wholly outside gives an empty list. Pixels go in
    // row by row, so two readings of one area in an unchanged window can be compared index by
    // index.
    std::vector<Ogre::ColourValue> pixels;
    const int top = std::max(0, static_cast<int>(area.top()));
    const int bottom = std::min(window.Height(), static_cast<int>(area.bottom()));
    const int left = std::max(0, static_cast<int>(area.left()));
    const int right = std::min(window.Width(), static_cast<int>(area.right()));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            pixels.push_back(window.Pixel(x, y));
    return pixels;
}

// Counts the pixels whose red, green and blue differences add up to more than 0.15. A change of
// 0.1 in two channels sums to 0.2 and counts; 0.04 in all three sums to 0.12 and does not. Only
// the length of the shorter list is compared, so an empty list gives 0.
int ShipModelChanged(const std::vector<Ogre::ColourValue>& a, const std::vector<Ogre::ColourValue>& b)
{
    int changed = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 0.15f)
            ++changed;
    return changed;
}

// The same measure as ShipModelChanged, but against one fixed colour, which the caller reads from
// the frame itself.
int ShipModelLit(const std::vector<Ogre::ColourValue>& pixels, const Ogre::ColourValue& background)
{
    int lit = 0;
    for (const Ogre::ColourValue& p : pixels)
        if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 0.15f)
            ++lit;
    return lit;
}
}

TEST(ShipScreenModel, ThePlayersShipIsDrawnAndTurns)
{
    // Declared first, so it is destroyed last, after the person and the ship below.
    GameWindow window;
    FactionSystem::Get()->LoadXML(XML::OpenDocument(ShipModelSheet("faction.xml"), "factions"));
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(ShipModelSheet("component.xml"), "components"));
    ShipFactory::Get()->LoadXML(XML::OpenDocument(ShipModelSheet("ship.xml"), "ships"));
    std::unique_ptr<Ship> ship(ShipFactory::Get()->Instantiate("scout"));
    ASSERT_NE(ship, nullptr);
    auto person = std::make_unique<Person>();
    xmlp::ParseError error;
    person->LoadXML(xmlp::ParseDocument("<object><MID>2030</MID><faction>Ostravine</faction></object>", error));
    // The ship's MID goes both to the intro system and to the person's possessions, so the two
    // agree on which ship is the player's.
    IntroSystem::Get()->SetPlayerMIDs(person->GetMID(), ship->GetMID());
    person->GetPossessionData()->SetShipMID(ship->GetMID());

    UIShip* screen = UISystem::Get()->GetScreen<UIShip>();
    screen->SetActive(true, true);
    ASSERT_TRUE(screen->IsActive());
    // Slid in (the clock takes a tenth of a second a step).
    for (int i = 0; i < 10; ++i)
    {
        // The clock counts in milliseconds and the UI in seconds; both are moved by the same
        // tenth, one second over the ten steps.
        TimeSystem::Get()->Advance(100);
        UISystem::Get()->Update(0.1f);
    }
    window.Render(3);
    ASSERT_FALSE(screen->IsSlidingIn());
    SceneImage* image = screen->GetScanImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetEntities().size(), 1u);
    EXPECT_EQ(image->GetEntities().front()->getMesh()->getName(), ship->GetMeshName());
    // Seen from above at an angle, 1.95 times its larger half-width off, in
    // the light of a second lamp.
    const Ogre::Vector3 half = image->GetEntities().front()->getBoundingBox().getHalfSize();
    // Height plays no part. With half-widths of 10 in x and 20 in z, s is 39 and the camera stands
    // at (0, 39, 39), looking from 45 degrees up.
    const float s = std::max(half.x, half.z) * 1.95f;
    EXPECT_TRUE(image->GetCamera()->getPosition().positionEquals(Ogre::Vector3(0.0f, s, s), 1e-3f));
    EXPECT_TRUE(image->GetSceneManager()->hasLight(SceneImage::kSecondLight));

    const CEGUI::Rectf area = UISystem::FindWindow("Ship/ScanImage")->getUnclippedOuterRect().get();
    // The image must have a real size and lie within the window's height, as ShipModelPixels would
    // otherwise cut rows off and the shares below would be taken of a smaller count.
    ASSERT_GT(area.getWidth(), 20.0f);
    ASSERT_GE(area.top(), 0.0f);
    ASSERT_LE(area.bottom(), static_cast<float>(window.Height()));
    const std::vector<Ogre::ColourValue> before = ShipModelPixels(window, area);
    // One pixel in from the top left corner stands for the background, on the footing that the
    // ship does not reach that far.
    const Ogre::ColourValue corner = window.Pixel(static_cast<int>(area.left()) + 1, static_cast<int>(area.top()) + 1);
    // At least a fiftieth must differ: an image of 200 by 100 has 20000 pixels, so more than 400
    // have to be lit.
    EXPECT_GT(ShipModelLit(before, corner), static_cast<int>(before.size() / 50)) << "the ship stands in the image";

    // Three seconds on, a quarter turn further round.
    const float angle = image->GetTurnAngle();
    for (int i = 0; i < 30; ++i)
    {
        TimeSystem::Get()->Advance(100);
        UISystem::Get()->Update(0.1f);
    }
    window.Render(2);
    // The two frames rendered after the loop turn the model too, by 0.016 seconds each, so 3.032
    // seconds are expected. At 30 degrees a second that is 90.96 degrees, give or take one.
    EXPECT_NEAR(image->GetTurnAngle() - angle, (3.0f + 2 * 0.016f) * SceneImage::kTurnDegreesPerSecond, 1.0f);
    const std::vector<Ogre::ColourValue> after = ShipModelPixels(window, area);
    EXPECT_GT(ShipModelChanged(before, after), static_cast<int>(before.size() / 100)) << "the model turned";

    // A click of the window's mouse on the close button closes the screen.
    InputSystem* input = InputSystem::Get();
    input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    input->Init();
    ASSERT_NE(input->GetMouse(), nullptr);
    TestSystems::FinishStartUp();
    input->Tick(0.0f);
    // The UI's pointer follows the mouse's motion: it is moved over the
    // button, and the button is clicked there.
    const CEGUI::Rectf close = UISystem::FindWindow("Ship/CloseButton")->getUnclippedOuterRect().get();
    const CEGUI::Vector2f target(close.left() + close.getWidth() / 2, close.top() + close.getHeight() / 2);
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // Motion is relative, so each pass reads the pointer again and sends what is still missing:
    // from (100, 50) to (300, 80) it sends (200, 30). It stops within 3 pixels on both axes; if
    // eight passes are too few, the assertion after the loop ends the test before a click goes
    // astray.
    for (int i = 0; i < 8; ++i)
    {
        const CEGUI::Vector2f at = context.getMouseCursor().getPosition();
        const int dx = static_cast<int>(target.d_x - at.d_x);
        const int dy = static_cast<int>(target.d_y - at.d_y);
        if (std::abs(dx) < 3 && std::abs(dy) < 3)
            break;
        SendMouseMove(static_cast<int>(at.d_x), static_cast<int>(at.d_y), dx, dy);
        TimeSystem::Get()->Advance(20);
        input->Tick(0.02f);
    }
    ASSERT_TRUE(close.isPointInRect(context.getMouseCursor().getPosition()));
    SendClick(static_cast<int>(target.d_x), static_cast<int>(target.d_y));
    // Input is read before the UI is updated, so a click takes effect in the same step. The loop
    // ends as soon as the screen closes, after half a second at the latest.
    for (int i = 0; i < 10 && screen->IsActive(); ++i)
    {
        TimeSystem::Get()->Advance(50);
        input->Tick(0.05f);
        UISystem::Get()->Update(0.05f);
    }
    EXPECT_FALSE(screen->IsActive());
    // The pointer was fetched while the screen was open and is read again here, so closing has to
    // empty the image, not delete it.
    EXPECT_TRUE(image->GetEntities().empty()) << "the model goes with the screen";

    screen->SetActive(false, false);
    // The MIDs are cleared before the person and the ship are freed at the end of the scope, so
    // the intro system does not go on naming them.
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}
