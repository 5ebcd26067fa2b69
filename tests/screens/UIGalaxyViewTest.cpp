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

TEST(UIGalaxyViewLabels, ALabelMovesUnderWhatItMeetsElseOverItAndStaysWhenNothingIsNear)
{
    using Rect = UIGalaxyView::ScreenRect;
    const Rect label{100, 100, 200, 120};
    const struct
    {
        const char* what;
        std::vector<Rect> taken;
        float reach;
        float drop;
    } rows[] = {
        {"nothing in the way", {{300, 100, 400, 120}}, 60, 0},
        {"touching edges do not overlap", {{200, 100, 300, 120}, {100, 120, 200, 140}}, 60, 0},
        {"one label in the way", {{150, 110, 250, 130}}, 60, 32},
        {"a second under the first", {{150, 110, 250, 130}, {120, 131, 180, 151}}, 60, 53},
        {"blocked below, so above", {{150, 110, 250, 130}, {100, 125, 200, 300}}, 60, -12},
        {"no room near its object", {{0, 0, 500, 90}, {150, 95, 250, 105}, {100, 104, 200, 400}}, 60, 0},
    };
    for (const auto& row : rows)
    {
        const float drop = UIGalaxyView::ClearOfTaken(label, row.taken, row.reach);
        EXPECT_FLOAT_EQ(drop, row.drop) << row.what;
        if (row.drop == 0.0f)
            continue;
        const Rect moved{label.left, label.top + drop, label.right, label.bottom + drop};
        for (const Rect& other : row.taken)
            EXPECT_FALSE(moved.Overlaps(other)) << row.what;
    }
}

namespace
{
// The names the map shows over planets and suns, with where they are drawn.
std::vector<std::pair<std::string, CEGUI::Rectf>> ShownMapNames(const UIGalaxyView& map)
{
    std::vector<std::pair<std::string, CEGUI::Rectf>> shown;
    for (const auto& entry : map.GetPlanetPanels())
        for (size_t i = 0; i < entry.first->getChildCount(); ++i)
            if (entry.first->isVisible() && entry.first->getChildAtIdx(i)->isVisible())
                shown.emplace_back(entry.first->getChildAtIdx(i)->getName().c_str(),
                                   entry.first->getChildAtIdx(i)->getUnclippedOuterRect().get());
    for (const auto& entry : map.GetSunLabels())
        if (entry.first->isVisible())
            shown.emplace_back(entry.first->getName().c_str(), entry.first->getUnclippedOuterRect().get());
    return shown;
}

void ExpectNoneOverlaps(const std::vector<std::pair<std::string, CEGUI::Rectf>>& shown, const char* when)
{
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
        {
            const CEGUI::Rectf& a = shown[i].second;
            const CEGUI::Rectf& b = shown[j].second;
            const bool overlap =
                a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
            EXPECT_FALSE(overlap) << when << ": " << shown[i].first << " over " << shown[j].first << " at " << a.top()
                                  << " and " << b.top();
        }
}
}

TEST(UIGalaxyViewLabels, LabelsOfCloseObjectsDoNotCoverEachOtherNorTheRoutesMark)
{
    GalaxyMapScreen screen;
    // Two planets of one star close by it: on screen their labels and the
    // sun's would fall on one another.
    screen.AddPlanet("Home", "Home Minor", 7204);
    screen.map->SelectGalaxy("Virgo");
    GalaxyModel* model = screen.map->GetGalaxyView3D().GetModel();
    ASSERT_NE(model, nullptr);
    // Both planets right by their sun: the three names start at almost one point.
    model->FindPlanetNodeByName("Home Prime")->setPosition(0.2f, 0.0f, 0.0f);
    model->FindPlanetNodeByName("Home Minor")->setPosition(-0.2f, 0.0f, 0.1f);
    screen.map->Update(0.02f);
    screen.map->Update(0.02f);
    const auto unmarked = ShownMapNames(*screen.map);
    ASSERT_GE(unmarked.size(), 3u) << "both planets' labels and the sun's are in view";
    ExpectNoneOverlaps(unmarked, "without a route");

    // A route's mark pulses round the planet's point: the names keep clear of it too.
    screen.map->GetGalaxyView3D().MarkEnemyPlanet("Home Prime");
    screen.map->Update(0.02f);
    ExpectNoneOverlaps(ShownMapNames(*screen.map), "with the route's mark");
    ASSERT_NE(model->GetEnemyPing(), nullptr);
    const Ogre::Vector2 point = UISystem::WorldToScreen(
        screen.map->GetGalaxyView3D().GetCamera(), model->FindPlanetNodeByName("Home Prime")->_getDerivedPosition());
    CEGUI::Window* label = UISystem::FindWindow("GalaxyView/Home Prime/Home Prime Label");
    ASSERT_NE(label, nullptr);
    const CEGUI::Rectf rect = label->getUnclippedOuterRect().get();
    const CEGUI::Sizef whole = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    EXPECT_GT(rect.top(), point.y * whole.d_height + 1.0f) << "the label starts below the mark's middle";
}
