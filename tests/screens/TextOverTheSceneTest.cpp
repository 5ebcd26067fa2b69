// Names laid over the scene (under Xvfb, by pixels): the name tags over
// people's heads and the target's label read in their relation's colour on a
// ground of the same colour, because a dark outline runs round their letters.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreVector.h>

#include "strategy/FactionSystem.h"
#include "support/GameWindow.h"
#include "ui/UISystem.h"

TEST(TextOverTheScene, AHostileNameOnAHostileGroundHasADarkOutline)
{
    GameWindow game;
    const int w = game.Width();
    const int h = game.Height();
    // A red plain behind everything: a ball of the hostile colour filling the view.
    const Ogre::ColourValue ground(0.85f, 0.1f, 0.1f);
    game.AddBall(Ogre::Vector3(0.0f, 0.0f, -10.0f), 9.0f, ground);
    const CEGUI::String hostile(UISystem::GetRelationColours(Relation_Hostile).c_str());
    const Ogre::ColourValue dark(0.0f, 0.0f, 0.0f);
    // Each window with the part of the screen its text is drawn in.
    const struct
    {
        const char* parent;
        const char* window;
        int left, top, right, bottom;
    } rows[] = {
        {"NameTag", "NameTag/Name1", w / 4, h / 2 - 20, w * 3 / 4, h / 2 + 20},
        {"Selection", "Selection/Text", 0, h / 2 - 20, w / 4, h / 2 + 20},
    };
    for (const auto& row : rows)
    {
        CEGUI::Window* parent = UISystem::FindWindow(row.parent);
        CEGUI::Window* text = UISystem::FindWindow(row.window);
        ASSERT_NE(parent, nullptr) << row.parent;
        ASSERT_NE(text, nullptr) << row.window;
        parent->setVisible(true);
        text->setVisible(true);
        text->setText("Wren Holloway 573m");
        text->setProperty("TextColours", hostile);
        game.Render();
        EXPECT_GT(game.CountNear(ground, row.left, row.top, row.right, row.bottom), 100)
            << row.window << ": the ground shows round the text";
        EXPECT_GT(game.CountNear(dark, row.left, row.top, row.right, row.bottom), 40)
            << row.window << ": the letters are outlined in dark";
        text->setVisible(false);
        parent->setVisible(false);
        game.Render();
        EXPECT_EQ(game.CountNear(dark, row.left, row.top, row.right, row.bottom), 0)
            << row.window << ": nothing dark without the text";
    }
}

TEST(TextOverTheScene, TheScanDetailsPanelHidesTheSceneUnderItsRows)
{
    GameWindow game;
    const Ogre::ColourValue ground(0.2f, 0.2f, 0.8f);
    game.AddBall(Ogre::Vector3(0.0f, 0.0f, -10.0f), 9.0f, ground);
    CEGUI::Window* panel = UISystem::FindWindow("ScanDetails");
    ASSERT_NE(panel, nullptr);
    panel->setVisible(true);
    game.Render();
    const CEGUI::Rectf area = panel->getUnclippedOuterRect().get();
    const int left = int(area.left()) + 2;
    const int top = int(area.top()) + 2;
    const int right = int(area.right()) - 2;
    const int bottom = int(area.bottom()) - 2;
    ASSERT_GT(right - left, 100);
    ASSERT_GT(bottom - top, 100);
    EXPECT_GT(game.CountNear(ground, 0, top, left, bottom), (left * (bottom - top)) / 2) << "the scene beside it";
    EXPECT_EQ(game.CountNear(ground, left, top, right, bottom), 0) << "and none of it through the panel";
    panel->setVisible(false);
}
