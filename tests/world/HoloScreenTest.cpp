// Holo screens: the slides of a description coming and going on the
// overlay layer's screen hung on the prop, over a clock that the game time
// drives and that stands still while the prop is out of sight.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>

#include "gorilla/Layer.h"
#include "gorilla/MarkupText.h"
#include "gorilla/Rectangle.h"
#include "gorilla/ScreenRenderable.h"
#include "gorilla/Silverback.h"
#include "world/HoloScreen.h"
#include "world/HoloScreenDirectory.h"
#include "world/StationRooms.h"

using scenetest::Prop;
using scenetest::StationRooms;

namespace
{
const Ogre::Vector3 kScreenAt(0, 3, 0);
const std::string kSlideSound = "station/DoorSciFi 8006_08_2.ogg";

// A description of the game's holo atlas; slides are "data" elements.
std::string Desc(const std::string& id, float cycle, const std::string& slides)
{
    return "<holo_screen><ID>" + id +
           "</ID><atlas>holo_screen_images</atlas><screen_position>0 2 0</screen_position>"
           "<screen_size>4 2</screen_size><sec_full_cycle>" +
           std::to_string(cycle) + "</sec_full_cycle>" + slides + "</holo_screen>";
}

std::string Slide(const std::string& what, float start, float length, const std::string& more = "")
{
    return "<data>" + what + "<time_start>" + std::to_string(start) + "</time_start><sec_length>" +
           std::to_string(length) + "</sec_length><x>1</x><y>0.5</y><width>1</width><height>0.5</height>" + more +
           "</data>";
}

// A hallway station with one holo screen prop on the game's own atlas (its
// picture only has a size: nothing is drawn without a window).
class HoloWorld
{
public:
    HoloWorld(const std::string& descs, const std::string& screenKeys)
    {
        rooms.StartSound();
        rooms.world.LoadTexts("<ID>HOLO_LETTERS</ID><english>ABCDEFGH</english>"
                              "<ID>HOLO_SCREEN_QUADRANT_SCAN</ID><english>Sector $X$ $Y$ $Z$</english>");
        if (!Ogre::TextureManager::getSingletonPtr())
            m_textures = std::make_unique<Ogre::DefaultTextureManager>();
        Ogre::TexturePtr picture =
            Ogre::TextureManager::getSingleton().create("holo_screen_images.png", Ogre::RGN_DEFAULT);
        picture->setWidth(512);
        picture->setHeight(256);
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
            std::string(TALMIREK_STAGE_DIR) + "/media/gorilla", "FileSystem", "HoloTest");
        Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("HoloTest");
        m_silverback = std::make_unique<Gorilla::Silverback>();
        m_silverback->LoadAtlas("holo_screen_images", "HoloTest");
        HoloScreenDirectory::Create()->LoadHoloScreens(
            rooms.world.Write("media/spreadsheet/holo_screen.xml", "<holo_screens>" + descs + "</holo_screens>"));
        std::string prop = Prop("StationHangarGateLower.mesh", kScreenAt, false, "holo_screen");
        prop.insert(prop.size() - std::string("</holo_screen>").size(), screenKeys);
        station = rooms.Activate("<room_set><name>test</name>" + std::string(scenetest::kHallwayPiece) + "</room_set>",
                                 Prop("StationHallway.mesh", Ogre::Vector3::ZERO) + prop);
        for (const auto& entry : station ? station->GetDecors() : std::map<int, Decor*>{})
            if (auto* found = dynamic_cast<HoloScreen*>(entry.second))
                screen = found;
        Look(Ogre::Vector3(0, 3, 10));
    }
    ~HoloWorld()
    {
        if (SceneSystem::Get()->HasCurrentScene())
            SceneSystem::Get()->DeactivateCurrentScene();
        HoloScreenDirectory::Destroy();
    }

    // The camera at a point, looking at the screen.
    void Look(const Ogre::Vector3& from) const
    {
        Ogre::SceneNode* camera = CameraSystem::Get()->GetCameraNode();
        camera->_setDerivedPosition(from);
        camera->lookAt(kScreenAt, Ogre::Node::TS_WORLD);
        camera->_update(true, true);
    }
    // One frame of dt seconds at the game time.
    void Frame(float dt)
    {
        m_time += dt;
        rooms.world.SetGameTime(m_time);
        screen->Update(dt);
    }
    // The overlay layer goes first, as at shut-down.
    void DropOverlay() { m_silverback.reset(); }
    const std::vector<Gorilla::Rectangle*>& Rectangles() const { return screen->GetLayer()->GetRectangles(); }
    const std::vector<Gorilla::MarkupText*>& Texts() const { return screen->GetLayer()->GetMarkupTexts(); }
    // The colour of a rectangle's first corner as drawn.
    static Ogre::ColourValue CornerColour(Gorilla::Rectangle* rectangle)
    {
        rectangle->Redraw();
        return rectangle->GetVertices().empty() ? Ogre::ColourValue::ZERO : rectangle->GetVertices()[0].colour;
    }

    StationRooms rooms;
    Station* station = nullptr;
    HoloScreen* screen = nullptr;

private:
    std::unique_ptr<Ogre::DefaultTextureManager> m_textures;
    std::unique_ptr<Gorilla::Silverback> m_silverback;
    float m_time = 100.0f;
};
}

TEST(HoloScreenTest, TheScreenHangsOnThePropWithTheDescriptionsSizeAndAtlas)
{
    HoloWorld world(Desc("Sign", 10, Slide("<image>planet_icy</image>", 0, 10)),
                    "<holo_screen_desc>Sign</holo_screen_desc>");
    ASSERT_NE(world.screen, nullptr);
    Gorilla::ScreenRenderable* renderable = world.screen->GetScreenRenderable();
    ASSERT_NE(renderable, nullptr);
    EXPECT_EQ(renderable->GetMaxSize(), Ogre::Vector2(4, 2));
    ASSERT_NE(world.screen->GetHologramNode(), nullptr);
    EXPECT_EQ(renderable->getParentSceneNode(), world.screen->GetHologramNode());
    EXPECT_TRUE(
        world.screen->GetHologramNode()->_getDerivedPosition().positionEquals(kScreenAt + Ogre::Vector3(0, 2, 0)));
    EXPECT_EQ(world.screen->GetAtlasInUse(), "holo_screen_images");
    EXPECT_EQ(Gorilla::Silverback::GetInstance()->GetScreenRenderables().size(), 1u);

    // Leaving the station takes the screen away; coming back hangs a new one.
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_EQ(world.screen->GetScreenRenderable(), nullptr);
    EXPECT_TRUE(Gorilla::Silverback::GetInstance()->GetScreenRenderables().empty());
    SceneSystem::Get()->ActivateScene(world.station);
    ASSERT_NE(world.screen->GetScreenRenderable(), nullptr);
    EXPECT_EQ(Gorilla::Silverback::GetInstance()->GetScreenRenderables().size(), 1u);
    world.Look(Ogre::Vector3(0, 3, 10));
    world.Frame(1);
    EXPECT_EQ(world.Rectangles().size(), 1u);
}

TEST(HoloScreenTest, ASlideShowsFromItsStartToItsEndInclusiveAndFadesAtBothEnds)
{
    // Shown from 2 to 5 of a 10 s cycle, fading over 0.1 of its 3 s.
    HoloWorld world(Desc("Sign", 10,
                         Slide("<image>planet_icy</image>", 2, 3,
                               "<transition_type>Fade</transition_type><transition_length>0.1</transition_length>")),
                    "<holo_screen_desc>Sign</holo_screen_desc>");
    ASSERT_NE(world.screen, nullptr);
    ASSERT_NE(world.screen->GetLayer(), nullptr);
    struct Case
    {
        float clock;
        bool shown;
        float alpha;
    };
    const Case cases[] = {{1.75f, false, 0},  {2.0f, true, 0},     {2.15f, true, 0.5f}, {2.5f, true, 1},
                          {4.0f, true, 1},    {4.85f, true, 0.5f}, {5.0f, true, 0},     {5.25f, false, 0},
                          {11.75f, false, 0}, {12.15f, true, 0.5f}};
    float clock = 0;
    for (const Case& c : cases)
    {
        world.Frame(c.clock - clock);
        clock = c.clock;
        EXPECT_NEAR(world.screen->GetClock(), c.clock > 10 ? c.clock - 10 : c.clock, 1e-4f) << c.clock;
        ASSERT_EQ(world.Rectangles().size(), c.shown ? 1u : 0u) << c.clock;
        if (c.shown)
        {
            EXPECT_NEAR(HoloWorld::CornerColour(world.Rectangles()[0]).a, c.alpha, 1e-3f) << c.clock;
        }
    }
}

TEST(HoloScreenTest, ALongFrameWrapsTheClockIntoTheCycle)
{
    // A 5 s cycle after one frame of 12 s stands at clock 2.
    HoloWorld world(
        Desc("Sign", 5, Slide("<image>planet_hot</image>", 1.5f, 1) + Slide("<image>planet_icy</image>", 3, 1)),
        "<holo_screen_desc>Sign</holo_screen_desc>");
    ASSERT_NE(world.screen, nullptr);
    world.Frame(12);
    EXPECT_NEAR(world.screen->GetClock(), 2.0f, 1e-4f);
    ASSERT_EQ(world.Rectangles().size(), 1u);
}

TEST(HoloScreenTest, AScreenOutOfSightFreezesItsClockAndPicture)
{
    HoloWorld world(Desc("Sign", 10, Slide("<image>planet_icy</image>", 0, 3)),
                    "<holo_screen_desc>Sign</holo_screen_desc>");
    ASSERT_NE(world.screen, nullptr);
    world.Frame(1);
    ASSERT_EQ(world.Rectangles().size(), 1u);
    // Looking away: the clock stands, the picture stays.
    world.Look(Ogre::Vector3(0, 3, 10) + Ogre::Vector3(0, 0, 1));
    CameraSystem::Get()->GetCameraNode()->lookAt(Ogre::Vector3(0, 3, 100), Ogre::Node::TS_WORLD);
    CameraSystem::Get()->GetCameraNode()->_update(true, true);
    world.Frame(5);
    EXPECT_NEAR(world.screen->GetClock(), 1.0f, 1e-4f);
    EXPECT_EQ(world.Rectangles().size(), 1u);
    // Back in sight it goes on where it was.
    world.Look(Ogre::Vector3(0, 3, 10));
    world.Frame(1.5f);
    EXPECT_NEAR(world.screen->GetClock(), 2.5f, 1e-4f);
    EXPECT_EQ(world.Rectangles().size(), 1u);
    world.Frame(1);
    EXPECT_TRUE(world.Rectangles().empty());
}

TEST(HoloScreenTest, TextTypesItselfOutDuringItsTransition)
{
    // Eight letters over a 10 s slide, typed out over its first half.
    HoloWorld world(Desc("Sign", 20,
                         Slide("<text>HOLO_LETTERS</text>", 0, 10,
                               "<transition_type>Expand</transition_type><transition_length>0.5</transition_length>")),
                    "<holo_screen_desc>Sign</holo_screen_desc>");
    ASSERT_NE(world.screen, nullptr);
    const std::pair<float, size_t> cases[] = {{0.5f, 0}, {2.5f, 4}, {3.8f, 6}, {5.0f, 8}, {9.0f, 8}};
    float clock = 0;
    for (const auto& [at, letters] : cases)
    {
        world.Frame(at - clock);
        clock = at;
        ASSERT_EQ(world.Texts().size(), 1u) << at;
        world.Texts()[0]->CalculateCharacters();
        EXPECT_EQ(world.Texts()[0]->GetCharacters().size(), letters) << at;
    }
}

TEST(HoloScreenTest, ImagesGrowFromTheirCentreAndMirrorOnlyFromBehindWhenAsked)
{
    // An expanding image and the background panel, both for the whole cycle.
    HoloWorld world(Desc("Sign", 10,
                         Slide("<image>planet_icy</image>", 0, 10,
                               "<transition_type>Expand</transition_type><transition_length>0.5</transition_length>"
                               "<mirror_image_on_back_side>true</mirror_image_on_back_side>") +
                             Slide("<image>background</image>", 0, 10)),
                    "<holo_screen_desc>Sign</holo_screen_desc>");
    ASSERT_NE(world.screen, nullptr);
    auto corners = [&](size_t i) {
        world.Rectangles().at(i)->Redraw();
        return world.Rectangles().at(i)->GetVertices();
    };
    // Halfway through its growth the image is half its size about its
    // centre (150, 75): 50 by 25 pixels.
    world.Frame(2.5f);
    ASSERT_EQ(world.Rectangles().size(), 2u);
    Gorilla::VertexList grown = corners(0);
    ASSERT_FALSE(grown.empty());
    float minX = 1e9f, maxX = -1e9f;
    for (const Gorilla::Vertex& v : grown)
    {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    const Gorilla::VertexList panel = corners(1);
    ASSERT_FALSE(panel.empty());
    // The panel's blue: a gradient faint at the top and stronger below, in
    // a stronger border.
    for (const float alpha : {5.0f, 50.0f, 150.0f})
    {
        bool found = false;
        for (const Gorilla::Vertex& v : panel)
            found = found || (std::abs(v.colour.a - alpha / 255.0f) < 1e-3f && std::abs(v.colour.b - 1.0f) < 1e-3f &&
                              std::abs(v.colour.r - 94.0f / 255.0f) < 1e-3f);
        EXPECT_TRUE(found) << alpha;
    }

    // From the front and from behind the picture is read mirrored.
    world.Frame(2.5f);
    const Gorilla::VertexList front = corners(0);
    world.Look(Ogre::Vector3(0, 3, -10));
    world.Frame(0.001f);
    const Gorilla::VertexList behind = corners(0);
    ASSERT_EQ(front.size(), behind.size());
    ASSERT_FALSE(front.empty());
    EXPECT_NEAR(behind[0].uv.x, front[1].uv.x, 1e-5f);
    EXPECT_NEAR(behind[1].uv.x, front[0].uv.x, 1e-5f);
    EXPECT_NE(front[0].uv.x, front[1].uv.x);
    EXPECT_NEAR(maxX - minX, (front[1].position.x - front[0].position.x) / 2, 1.0f);
}

TEST(HoloScreenTest, ASlideSoundPlaysAtItsStartAndAgainEachCycle)
{
    // Slides starting at 0 and at 4 of a 6 s cycle, each with a sound.
    HoloWorld world(Desc("Sign", 6,
                         Slide("<image>planet_icy</image>", 0, 1, "<sound>" + kSlideSound + "</sound>") +
                             Slide("<image>planet_hot</image>", 4, 1, "<sound>" + kSlideSound + "</sound>")),
                    "<holo_screen_desc>Sign</holo_screen_desc>");
    ASSERT_NE(world.screen, nullptr);
    // The first frame starts inside the slide at 0: nothing starts it.
    world.Frame(0.5f);
    EXPECT_EQ(StationRooms::SoundsOf(kSlideSound), 0);
    world.Frame(4);
    EXPECT_EQ(StationRooms::SoundsOf(kSlideSound), 1);
    world.Frame(0.25f);
    EXPECT_EQ(StationRooms::SoundsOf(kSlideSound), 1);
    // The clock goes back: the slide at 0 sounds again.
    world.Frame(1.5f);
    EXPECT_EQ(StationRooms::SoundsOf(kSlideSound), 2);
    // Where the slide stands on the screen: the prop's node at 0 3 0 plus
    // the middle of the slide (1.5, 0.25).
    bool placed = false;
    for (int id = 2; id < 500; ++id)
        if (const Sound3DInstance* sound = SoundSystem::Get()->Get3DSound(id))
            placed = placed || sound->GetWorldPosition().positionEquals(Ogre::Vector3(1.5f, 3.25f, 0), 1e-3f);
    EXPECT_TRUE(placed);
}

TEST(HoloScreenTest, ADynamicScreenBuildsAScanEachCycleAndFallsBackToItsOwnDescription)
{
    const std::string templates =
        Desc("QuadrantScan1_DynamicHoloScreenType", 8, "") + Desc("QuadrantScan2_DynamicHoloScreenType", 8, "");
    {
        HoloWorld world(Desc("Board", 3, Slide("<image>planet_normal</image>", 0, 3)) + templates,
                        "<holo_screen_desc>Board</holo_screen_desc>"
                        "<dynamic_holo_screen_type>QuadrantScan</dynamic_holo_screen_type>");
        ASSERT_NE(world.screen, nullptr);
        const HoloScreenDesc& own = world.screen->GetOwnDesc();
        EXPECT_EQ(own.ID, "QuadrantScan");
        EXPECT_EQ(own.sec_full_cycle, 8.0f);
        // The text, the grid and the markers; never the background the
        // template replaced.
        ASSERT_GE(own.data.size(), 2u);
        EXPECT_EQ(own.data[0].text.substr(0, 7), L"Sector ");
        int grids = 0;
        for (const HoloScreenData& slide : own.data)
        {
            EXPECT_NE(slide.image, "background");
            grids += slide.image == "graph_grid";
            if (slide.image.rfind("graph_marker", 0) == 0)
            {
                EXPECT_NEAR(slide.time_start + slide.sec_length, 8.0f, 1e-4f);
                EXPECT_NEAR(std::abs(slide.height), 0.6f, 1e-5f);
            }
        }
        EXPECT_EQ(grids, 1);
        // Past its cycle it starts again from 0.
        world.Frame(8.5f);
        EXPECT_EQ(world.screen->GetClock(), 0.0f);
        EXPECT_EQ(world.screen->GetOwnDesc().ID, "QuadrantScan");
    }
    {
        // A kind that cannot be reported shows the screen's own description.
        HoloWorld world(Desc("Board", 3, Slide("<image>planet_normal</image>", 0, 3)) + templates,
                        "<holo_screen_desc>Board</holo_screen_desc>"
                        "<dynamic_holo_screen_type>Armory</dynamic_holo_screen_type>");
        ASSERT_NE(world.screen, nullptr);
        EXPECT_EQ(world.screen->GetOwnDesc().ID, "Board");
        world.Frame(1);
        ASSERT_EQ(world.Rectangles().size(), 1u);
    }
}

TEST(HoloScreenTest, BadDescriptionsAreReportedAndPlayGoesOn)
{
    // A cycle of 0 would never wrap: that description is refused. A slide
    // with both an image and a text is reported and kept.
    HoloWorld world(Desc("Stuck", 0, Slide("<image>planet_icy</image>", 0, 1)) +
                        Desc("Twice", 4, Slide("<image>planet_icy</image><text>HOLO_LETTERS</text>", 0, 1)) +
                        Desc("Twice", 5, ""),
                    "<holo_screen_desc>Stuck</holo_screen_desc>");
    const std::string log = world.rooms.world.LogText();
    EXPECT_NE(log.find("refused the holo screen Stuck: its cycle of 0 s is not longer than 0"), std::string::npos);
    EXPECT_NE(log.find("a slide needs either \"image\" or \"text\", not both"), std::string::npos);
    EXPECT_NE(log.find("the holo screen Twice is described twice"), std::string::npos);
    ASSERT_NE(HoloScreenDirectory::Get()->GetDesc("Twice"), nullptr);
    EXPECT_EQ(HoloScreenDirectory::Get()->GetDesc("Twice")->sec_full_cycle, 5.0f);
    // The prop naming the refused description stands without a screen.
    ASSERT_NE(world.screen, nullptr);
    EXPECT_EQ(world.screen->GetScreenRenderable(), nullptr);
    EXPECT_NE(log.find("HoloScreen: no holo screen description Stuck"), std::string::npos);
    world.Frame(1);
    EXPECT_EQ(world.screen->GetClock(), 0.0f);
}

TEST(HoloScreenTest, LeavingAfterTheOverlayLayerWentLeavesTheScreenAlone)
{
    HoloWorld world(Desc("Sign", 10, Slide("<image>planet_icy</image>", 0, 10)),
                    "<holo_screen_desc>Sign</holo_screen_desc>");
    ASSERT_NE(world.screen, nullptr);
    ASSERT_NE(world.screen->GetScreenRenderable(), nullptr);
    world.DropOverlay();
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_EQ(world.screen->GetScreenRenderable(), nullptr);
    EXPECT_EQ(world.screen->GetHologramNode(), nullptr);
}
