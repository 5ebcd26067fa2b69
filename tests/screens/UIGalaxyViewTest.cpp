// The galaxy map screen over its scene on the real renderer (under Xvfb):
// labels for suns, planets and the ways out of the galaxy, a click on a way
// out that switches the galaxy (never the unstable wormhole's, never in the
// frame of a switch), the mission line's width on wide screens, and route
// arrows that a new route replaces, drawn only in the home galaxy; the game
// scene's off-screen target pointer is hidden while the map shows.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

#include "app/LoadSaveSystem.h"
#include "objects/Planet.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "screens/GalaxyModel.h"
#include "screens/UIGalaxyView.h"
#include "support/GameWindow.h"
#include "support/ObjectWorld.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
const char* const kMapGates = "<wormholes><wormhole><template>gate</template><name>Gate</name>"
                              "<mesh>WormholeRing.mesh</mesh><stability>Stable</stability></wormhole></wormholes>";

std::string MapStellar(const std::string& name, const std::string& galaxy)
{
    return "<stellar><name>" + name + "</name><galaxy>" + galaxy +
           "</galaxy><skybox>Sky/Test</skybox><allow_pirates>false</allow_pirates></stellar>";
}

// Home and Next in Virgo, Meridian in Orion and the uncharted Umbra, joined
// by gates: Home Prime to Next Prime, Home to Meridian, Next to Umbra.
class GalaxyMapScreen
{
public:
    GalaxyMapScreen()
    {
        UniverseSystem::Get()->LoadUniverse(m_files.Write(
            "universe.xml", "<universe>" + MapStellar("Home", "Virgo") + MapStellar("Next", "Virgo") +
                                MapStellar("Meridian", "Orion") + MapStellar("Umbra", "Orion") + "</universe>"));
        WormholeFactory::Get()->LoadXML(ParseElement(kMapGates));
        home = AddPlanet("Home", "Home Prime", 7201);
        next = AddPlanet("Next", "Next Prime", 7202);
        AddPlanet("Meridian", "Meridian Prime", 7203);
        AddGate("Home", "Next", "Home Prime", "Next Prime");
        AddGate("Home", "Meridian", "Home Prime", "Meridian Prime");
        AddGate("Next", "Umbra", "Next Prime", "");
        Stellar* umbra = UniverseSystem::Get()->GetStellar("Umbra", false);
        umbra->LoadState(ParseElement("<stellar><name>Umbra</name><revealed>false</revealed></stellar>"));
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, true, false);
        map = UISystem::Get()->GetScreen<UIGalaxyView>();
    }
    ~GalaxyMapScreen()
    {
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, false, false);
        UISystem::Get()->DestroyGalaxyMapScene();
        LoadSaveSystem::Get()->DeleteAllMobiles();
    }
    GalaxyMapScreen(const GalaxyMapScreen&) = delete;
    GalaxyMapScreen& operator=(const GalaxyMapScreen&) = delete;

    Planet* AddPlanet(const std::string& stellar, const std::string& name, int mid)
    {
        auto* planet = new Planet();
        planet->LoadXML(
            ParseElement("<planet><MID>" + std::to_string(mid) + "</MID><name>" + name + "</name></planet>"));
        SceneSystem::Get()->EnterScene(planet, UniverseSystem::Get()->GetStellar(stellar, false),
                                       Ogre::Vector3(100, 0, 0));
        return planet;
    }
    void AddGate(const std::string& from, const std::string& to, const std::string& planet1, const std::string& planet2)
    {
        Wormhole* far = WormholeFactory::Get()->Instantiate("gate");
        SceneSystem::Get()->EnterScene(far, UniverseSystem::Get()->GetStellar(to, false), Ogre::Vector3(0, 0, 500));
        Wormhole* near = WormholeFactory::Get()->Instantiate("gate");
        WormholeFactory::SetWormholeLink(near, far->GetMID(), planet1, planet2, "");
        WormholeFactory::SetWormholeLink(far, near->GetMID(), planet2, planet1, "");
        SceneSystem::Get()->EnterScene(near, UniverseSystem::Get()->GetStellar(from, false), Ogre::Vector3(0, 0, -500));
    }
    // A click as CEGUI hands it to the label's handlers.
    static void Click(const std::string& label)
    {
        CEGUI::Window* window = UISystem::FindWindow("GalaxyView/" + label);
        ASSERT_NE(window, nullptr) << label;
        CEGUI::MouseEventArgs args(window);
        args.button = CEGUI::LeftButton;
        window->fireEvent(CEGUI::Window::EventMouseClick, args);
    }
    size_t Arrows() const { return map->GetGalaxyView3D().GetModel()->GetPathArrows().size(); }

    GameWindow window;
    TempDir m_files;
    Planet* home = nullptr;
    Planet* next = nullptr;
    UIGalaxyView* map = nullptr;
};
}

// One window per test: a second game window in one process does not draw.
TEST(UIGalaxyView, LabelsFollowTheGalaxyAndOnlyAChartedWayOutSwitchesIt)
{
    GalaxyMapScreen screen;
    ASSERT_TRUE(screen.map->IsActive());
    screen.map->SelectGalaxy("Virgo");
    EXPECT_EQ(screen.map->GetViewedGalaxy(), "Virgo");
    EXPECT_EQ(screen.map->GetSunLabels().size(), 2u);
    EXPECT_EQ(screen.map->GetPlanetPanels().size(), 2u);
    EXPECT_NE(UISystem::FindWindow("GalaxyView/Home Prime/Home Prime Label"), nullptr);
    ASSERT_EQ(screen.map->GetGalaxyLabels().size(), 2u);
    EXPECT_NE(UISystem::FindWindow("GalaxyView/Orion"), nullptr);
    EXPECT_NE(UISystem::FindWindow("GalaxyView/Unstable Wormhole"), nullptr);

    // A click in the frame of the switch (the labels are new) is ignored;
    // the next frame's goes through.
    ASSERT_TRUE(screen.map->IsRebuilding());
    screen.Click("Orion");
    EXPECT_EQ(screen.map->GetViewedGalaxy(), "Virgo");
    screen.map->Update(0.02f);
    screen.Click("Unstable Wormhole");
    EXPECT_EQ(screen.map->GetViewedGalaxy(), "Virgo") << "where it leads is unknown";
    screen.Click("Orion");
    EXPECT_EQ(screen.map->GetViewedGalaxy(), "Orion");
    EXPECT_EQ(screen.map->GetSunLabels().size(), 1u) << "Umbra is not charted";
    EXPECT_EQ(UISystem::FindWindow("GalaxyView/Orion"), nullptr) << "the old labels went with the old model";

    // Labels in the camera's view are shown where their node is.
    screen.map->Update(0.02f);
    const auto& suns = screen.map->GetSunLabels();
    ASSERT_EQ(suns.size(), 1u);
    EXPECT_TRUE(suns.begin()->first->isVisible()) << "the one sun in the middle of the view";
}

TEST(UIGalaxyView, ARefreshLaysASecondRouteOverTheFirstAndOtherGalaxiesDrawNone)
{
    GalaxyMapScreen screen;
    screen.map->SelectGalaxy("Virgo");
    screen.map->DrawArrowPath(screen.home->GetMID(), screen.next->GetMID());
    const size_t first = screen.Arrows();
    ASSERT_GT(first, 0u);
    const GalaxyModel* model = screen.map->GetGalaxyView3D().GetModel();
    ASSERT_NE(model->GetEnemyPing(), nullptr) << "the end is marked";
    EXPECT_EQ(model->GetEnemyPing()->getParentSceneNode(), model->FindPlanetNodeByName("Next Prime"));
    ASSERT_NE(model->GetFriendlyPing(), nullptr) << "and the start";
    screen.map->DrawArrowPath(screen.home->GetMID(), screen.next->GetMID());
    EXPECT_EQ(screen.Arrows(), 2 * first) << "a refresh lays a second set over the first";

    screen.map->SelectGalaxy("Orion");
    screen.map->DrawArrowPath(screen.home->GetMID(), screen.next->GetMID());
    EXPECT_EQ(screen.Arrows(), 0u);
}

TEST(UIGalaxyView, OpeningTheMapHidesTheOffScreenTargetPointer)
{
    GalaxyMapScreen screen;
    UISystem* ui = UISystem::Get();
    ui->SetScreenActive(UIScreen_GalaxyView, false, false);
    ui->DestroyGalaxyMapScene();
    CEGUI::Window* pointer = UISystem::FindWindow("OffscreenTargetIndicator/Pointer");
    ASSERT_NE(pointer, nullptr);
    pointer->setVisible(true);
    ui->SetScreenActive(UIScreen_GalaxyView, true, false);
    ASSERT_TRUE(screen.map->IsActive());
    EXPECT_FALSE(pointer->isVisible()) << "no arrow to a target of the game scene over the map";
}

TEST(UIGalaxyView, TheMissionLineNarrowsOnWideScreensWithinItsLimits)
{
    GalaxyMapScreen screen;
    CEGUI::Window* text = screen.map->GetActiveMissionText();
    ASSERT_NE(text, nullptr);
    // The width the map's layout gives the line at the reference shape.
    const float layout = 0.34f;
    const struct
    {
        float aspect;
        float factor;
    } rows[] = {{16.0f / 9.0f, 0.75f}, {4.0f / 3.0f, 1.0f}, {0.8f, 1.5f}, {2.2f, 0.7f}};
    for (const auto& row : rows)
    {
        screen.map->FitToAspectRatio(row.aspect);
        EXPECT_NEAR(text->getWidth().d_scale, layout * row.factor, 1e-4f) << row.aspect;
        EXPECT_NEAR(text->getXPosition().d_scale, (1.0f - layout * row.factor) / 2, 1e-4f) << row.aspect;
    }
}

TEST(UIGalaxyViewLabels, EachNameStandsWithItsTopAtItsObjectCentredAcrossItEvenWhereNamesMeet)
{
    GalaxyMapScreen screen;
    screen.AddPlanet("Home", "Home Minor", 7204);
    screen.map->SelectGalaxy("Virgo");
    GalaxyView3D& view = screen.map->GetGalaxyView3D();
    GalaxyModel* model = view.GetModel();
    ASSERT_NE(model, nullptr);
    // Both planets right by their sun, one of them marked: the three names
    // fall on one another and on the mark, and each stays by its object.
    model->FindPlanetNodeByName("Home Prime")->setPosition(0.2f, 0.0f, 0.0f);
    model->FindPlanetNodeByName("Home Minor")->setPosition(-0.2f, 0.0f, 0.1f);
    view.MarkEnemyPlanet("Home Prime");
    screen.map->Update(0.02f);
    screen.map->Update(0.02f);
    const CEGUI::Sizef whole = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    const struct
    {
        const char* window;
        const char* node;
        bool planet;
    } rows[] = {{"GalaxyView/Home Prime/Home Prime Label", "Home Prime", true},
                {"GalaxyView/Home Minor/Home Minor Label", "Home Minor", true},
                {"GalaxyView/Sun: Home", "Home", false}};
    for (const auto& row : rows)
    {
        const Ogre::SceneNode* node =
            row.planet ? model->FindPlanetNodeByName(row.node) : model->FindStellarNode(row.node);
        ASSERT_NE(node, nullptr) << row.node;
        const Ogre::Vector2 point = UISystem::WorldToScreen(view.GetCamera(), node->_getDerivedPosition());
        CEGUI::Window* label = UISystem::FindWindow(row.window);
        ASSERT_NE(label, nullptr) << row.window;
        ASSERT_TRUE(label->isEffectiveVisible()) << row.window;
        const CEGUI::Rectf rect = label->getUnclippedOuterRect().get();
        EXPECT_NEAR(rect.top(), point.y * whole.d_height, 1.5f) << row.window;
        EXPECT_NEAR((rect.left() + rect.right()) / 2, point.x * whole.d_width, 1.5f) << row.window;
    }
}
