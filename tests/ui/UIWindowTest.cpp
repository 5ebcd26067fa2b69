// The UI drawn in a real window (under Xvfb), checked by pixels: CEGUI in
// the scene's render with the later queue groups still right, a scene
// image's model, the overlay layer's shapes and texts, a sign in the world,
// and a tiled screenshot.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSubEntity.h>
#include <OgreArchive.h>
#include <OgreArchiveFactory.h>
#include <OgreArchiveManager.h>
#include <OgreImage.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <iterator>

#include "app/LoadSaveSystem.h"
#include "core/OptionSystem.h"
#include "core/UIScreenType.h"
#include "core/LogSystem.h"
#include "gorilla/Atlas.h"
#include "gorilla/Caption.h"
#include "gorilla/Layer.h"
#include "gorilla/LineList.h"
#include "gorilla/MarkupText.h"
#include "gorilla/Polygon.h"
#include "gorilla/QuadList.h"
#include "gorilla/Rectangle.h"
#include "gorilla/Screen.h"
#include "gorilla/ScreenRenderable.h"
#include "gorilla/Silverback.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "platform/xml/XmlDocument.h"
#include "story/ConversationData.h"
#include "support/GameWindow.h"
#include "ui/SceneImage.h"
#include "ui/UISystem.h"

namespace fs = boost::filesystem;

namespace
{
// Each channel is fully on or fully off, so two of these colours differ by at least one whole
// channel. That keeps a pixel count of one colour from picking up another.
const Ogre::ColourValue kWindowRed(1, 0, 0);
const Ogre::ColourValue kWindowGreen(0, 1, 0);
const Ogre::ColourValue kWindowBlue(0, 0, 1);
const Ogre::ColourValue kYellow(1, 1, 0);
const Ogre::ColourValue kWindowMagenta(1, 0, 1);
const Ogre::ColourValue kWhite(1, 1, 1);

// A CEGUI panel of one colour over part of the screen (the fade window's
// look, as a new window).
CEGUI::Window* Panel(const char* name, const Ogre::ColourValue& colour, float left, float top, float right,
                     float bottom)
{
    // The WindowManager owns the new window; callers get a plain pointer and must not delete it.
    CEGUI::Window* panel = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/FadePanel", name);
    // Each UDim is a fraction of the parent plus a pixel offset, and the offsets are 0 here. So
    // 0.25 means a quarter of the root's side whatever the window size, which lets the tests work
    // out their pixel boxes from w and h.
    panel->setArea(
        CEGUI::URect(CEGUI::UDim(left, 0), CEGUI::UDim(top, 0), CEGUI::UDim(right, 0), CEGUI::UDim(bottom, 0)));
    // CEGUI writes a colour as eight hex digits, alpha first, so opaque blue becomes FF0000FF.
    const CEGUI::String c =
        CEGUI::PropertyHelper<CEGUI::Colour>::toString(CEGUI::Colour(colour.r, colour.g, colour.b, 1.0f));
    // The property takes one colour per corner. The same string in all four gives a flat fill, for
    // blue "tl:FF0000FF tr:FF0000FF bl:FF0000FF br:FF0000FF", where a gradient would spoil the
    // pixel counts.
    panel->setProperty("FadeColour", "tl:" + c + " tr:" + c + " bl:" + c + " br:" + c);
    // A window is drawn once it hangs in the tree of the shown root, so without this step the
    // panel would exist but never appear.
    UISystem::FindWindow("root")->addChild(panel);
    return panel;
}
}

// The UI is drawn in the middle of the scene's own render, with its own projection. The ball in a
// later queue group shows whether the camera's matrices are back in place afterwards, since with
// the wrong ones it would land somewhere else.
TEST(UIWindow, TheUIIsDrawnInTheSceneAndLaterGroupsKeepTheCamera)
{
    GameWindow game;
    const int w = game.Width();
    const int h = game.Height();
    // A red ball in the normal group, a green one drawn after the UI's
    // group, and a blue CEGUI panel over the top-left quarter.
    game.AddBall(Ogre::Vector3(-2.0f, -1.0f, -10.0f), 1.0f, kWindowRed);
    // Group 101 is one past 100, the UI's group in the next test, so this ball is drawn after the
    // panels.
    game.AddBall(Ogre::Vector3(2.0f, 1.0f, -10.0f), 1.0f, kWindowGreen, 101);
    Panel("TestPanel", kWindowBlue, 0.0f, 0.0f, 0.25f, 0.25f);
    game.Render();

    // The panel covers a quarter of each side, so a sixteenth of the area, and nine tenths of that
    // must be blue. In a window of 800 by 600 that is 480000 / 16 = 30000 pixels, with the bar at
    // 27000.
    EXPECT_GT(game.CountNear(kWindowBlue, 0, 0, w / 4, h / 4), w * h / 16 * 9 / 10) << "CEGUI drew its window";
    // Where the camera puts the balls.
    const Ogre::Vector2 red = UISystem::WorldToScreen(game.Camera(), Ogre::Vector3(-2.0f, -1.0f, -10.0f));
    const Ogre::Vector2 green = UISystem::WorldToScreen(game.Camera(), Ogre::Vector3(2.0f, 1.0f, -10.0f));
    const int rx = int(red.x * w);
    const int ry = int(red.y * h);
    const int gx = int(green.x * w);
    const int gy = int(green.y * h);
    // The box is 10 pixels on a side, about 100 pixels and well inside the ball, so 90 leaves a
    // little room for shading differences.
    EXPECT_GT(game.CountNear(kWindowRed, rx - 5, ry - 5, rx + 5, ry + 5), 90);
    EXPECT_GT(game.CountNear(kWindowGreen, gx - 5, gy - 5, gx + 5, gy + 5), 90) << "the later group kept its camera";
    // The green ball stands at x = +2, in the right half. Any green in the left half would mean
    // that it was drawn with another projection.
    EXPECT_EQ(game.CountNear(kWindowGreen, 0, 0, w / 2, h), 0) << "and nothing went elsewhere";
    EXPECT_GT(UISystem::Get()->GetLastRenderTime(), -1.0f);
}

// The same scene is rendered twice with just the UI's place in its queue group changed, so the
// colour at the centre tells which of the two was drawn last.
TEST(UIWindow, TheUIDrawsAfterItsGroupWhenAsked)
{
    GameWindow game;
    const int w = game.Width();
    const int h = game.Height();
    // A yellow ball in the UI's own group lies under the panel only when the
    // UI is drawn at the group's end.
    game.AddBall(Ogre::Vector3(0.0f, 0.0f, -5.0f), 1.0f, kYellow, 100);
    // From 0.4 to 0.6 on both axes the panel surrounds the window's centre, where the ball is too,
    // so they compete for the same pixels.
    Panel("Cover", kWindowMagenta, 0.4f, 0.4f, 0.6f, 0.6f);
    game.Render();
    // The box is 8 by 8, about 64 pixels, and more than 50 must match. The UI is drawn first here,
    // so the ball of the same group paints over the panel.
    EXPECT_GT(game.CountNear(kYellow, w / 2 - 4, h / 2 - 4, w / 2 + 4, h / 2 + 4), 50) << "drawn at the start";
    // The switch moves the UI to the end of its queue group. It takes effect on the next render,
    // hence the second one below.
    UISystem::Get()->SetUIRenderQueue(true);
    game.Render();
    EXPECT_GT(game.CountNear(kWindowMagenta, w / 2 - 4, h / 2 - 4, w / 2 + 4, h / 2 + 4), 50) << "drawn at the end";
}

TEST(UIWindow, ASceneImageShowsItsModelInItsWindow)
{
    GameWindow game;
    const int w = game.Width();
    const int h = game.Height();
    CEGUI::Window* picture = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/StaticImage", "Picture");
    picture->setArea(
        CEGUI::URect(CEGUI::UDim(0.5f, 0), CEGUI::UDim(0.5f, 0), CEGUI::UDim(1.0f, 0), CEGUI::UDim(1.0f, 0)));
    // With frame and background off, the widget adds no pixels of its own, and what is counted
    // below comes from the model's picture.
    picture->setProperty("FrameEnabled", "false");
    picture->setProperty("BackgroundEnabled", "false");
    UISystem::FindWindow("root")->addChild(picture);
    // The image is declared after the game, so on leaving the test it is destroyed first, while
    // the window and the renderer still exist.
    SceneImage image(picture);
    image.CreateScene(Ogre::ColourValue::White, Ogre::ColourValue::White);
    ASSERT_NE(image.GetSceneManager(), nullptr);
    Ogre::MaterialPtr red = Ogre::MaterialManager::getSingleton().create("SceneImageRed", Ogre::RGN_DEFAULT);
    // Red is given off by the material itself, and diffuse and ambient are black, so the model
    // shows pure red however the image's scene is lit.
    red->getTechnique(0)->getPass(0)->setSelfIllumination(kWindowRed);
    red->getTechnique(0)->getPass(0)->setDiffuse(Ogre::ColourValue::Black);
    red->getTechnique(0)->getPass(0)->setAmbient(Ogre::ColourValue::Black);
    ASSERT_NE(image.AddEntity("PlanetSphere.mesh", "SceneImageRed", 7, Ogre::Vector3::ZERO, 0.0f, 1.0f, "", 1.0f,
                              Ogre::Vector3::ZERO, false, false),
              nullptr);
    // The turn starts at 0 and one second adds 15 degrees, which the next line reads back.
    image.Update(1.0f);
    EXPECT_FLOAT_EQ(image.GetTurnAngle(), 15.0f);
    game.Render(3);
    // The picture fills the lower right quarter, w * h / 4 pixels, so w * h / 40 asks for a tenth
    // of it to be red. The model need not fill its window to pass.
    EXPECT_GT(game.CountNear(kWindowRed, w / 2, h / 2, w, h), w * h / 40) << "the model in the window";
    EXPECT_EQ(game.CountNear(kWindowRed, 0, 0, w / 2, h / 2), 0) << "and nowhere else";

    // Destroying the scene also hides the window, so no stale picture stays on the screen.
    image.DestroyScene();
    EXPECT_FALSE(picture->isVisible());
}

// A person's portrait is framed from its conversation data's face view: the
// camera moved by the offset and the view turned by the rotation; the same
// person shown whole ignores them.
TEST(UIWindow, APortraitLooksAtThePersonFromItsFaceView)
{
    GameWindow game;
    CEGUI::Window* picture = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/StaticImage", "Face");
    UISystem::FindWindow("root")->addChild(picture);
    SceneImage image(picture);
    image.CreateScene(Ogre::ColourValue::White, Ogre::ColourValue::White);
    ASSERT_NE(image.GetSceneManager(), nullptr);
    xmlp::ParseError error;
    Person person;
    person.LoadXML(xmlp::ParseDocument("<person><MID>902</MID><mesh>PlanetSphere.mesh</mesh></person>", error));
    // Entities are cleared first so that each framing starts from an empty scene. The person is
    // captured by reference, so later calls see changes made to its conversation data. The
    // camera's position carries the offset and its node's orientation carries the rotation, so the
    // two can be checked apart.
    const auto show = [&](bool portrait) {
        image.ClearEntities();
        EXPECT_NE(image.AddMobile(&person, Ogre::Vector3::ZERO, "", 1.0f, portrait), nullptr);
        return std::make_pair(image.GetCamera()->getPosition(), image.GetCameraNode()->getOrientation());
    };
    // Both plain framings must be taken before the face view is set, as they are the baselines
    // that the later ones are measured against.
    const auto plainPortrait = show(true);
    const auto plainWhole = show(false);
    person.GetConversationData()->SetFaceViewCameraOffset(Ogre::Vector3(0.5f, 1.0f, -2.0f));
    person.GetConversationData()->SetFaceViewRotation(90.0f);
    const auto facePortrait = show(true);
    const auto faceWhole = show(false);

    // The difference from the plain portrait is compared, not the position itself, so the check
    // holds whatever distance the model's size gives.
    EXPECT_TRUE((facePortrait.first - plainPortrait.first).positionEquals(Ogre::Vector3(0.5f, 1.0f, -2.0f), 1e-4f))
        << facePortrait.first << " against " << plainPortrait.first;
    // The rotation is multiplied on the right, so it turns about the node's own Y axis after its
    // plain orientation. Multiplied on the left, it would turn about the parent's axis.
    EXPECT_TRUE(facePortrait.second.equals(
        plainPortrait.second * Ogre::Quaternion(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y), Ogre::Degree(0.1f)));
    EXPECT_TRUE(faceWhole.first.positionEquals(plainWhole.first, 1e-4f));
    EXPECT_TRUE(faceWhole.second.equals(plainWhole.second, Ogre::Degree(0.1f)));
    image.DestroyScene();
}

// The camera stands back by the model's kind; a portrait never turns; a
// planet is always the galaxy map's sphere; the alien portal brings its swirl
// and is drawn late; a second scene replaces the first after a report.
TEST(UIWindow, ASceneImageFramesEachKindAndDressesPlanetsAndThePortal)
{
    GameWindow game;
    CEGUI::Window* picture = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/StaticImage", "Kinds");
    UISystem::FindWindow("root")->addChild(picture);
    SceneImage image(picture);
    image.CreateScene(Ogre::ColourValue::White, Ogre::ColourValue::White);
    ASSERT_NE(image.GetSceneManager(), nullptr);

    // Loads the same mesh under a given kind and returns how far the camera stands from its node's
    // origin. With mesh and scale fixed, a change in the result can come from the kind alone.
    const auto distance = [&](int kind) {
        image.ClearEntities();
        EXPECT_NE(image.AddEntity("PlanetSphere.mesh", "", kind, Ogre::Vector3::ZERO, 0.0f, 1.0f, "", 1.0f,
                                  Ogre::Vector3::ZERO, false, true),
                  nullptr);
        return image.GetCamera()->getPosition().length();
    };
    // Kind 6 gives the unit of measure for the table below. It must be above zero, or every
    // expected product would be zero and the comparison would prove nothing.
    const float base = distance(6);  // a person
    ASSERT_GT(base, 0.0f);
    const struct
    {
        int kind;
        // Multiple of the person's distance: if kind 6 stands at 10, then kind 7 must stand at 20,
        // kind 8 at 15 and kind 3 at 10.
        float factor;
    } kinds[] = {{7, 2.0f}, {1, 2.0f}, {8, 1.5f},  {4, 1.5f},  {2, 1.5f}, {9, 1.5f},
                 {5, 1.5f}, {3, 1.0f}, {10, 1.0f}, {11, 1.0f}, {12, 1.0f}};
    // The tolerance scales with the base, one part in ten thousand, so it fits both small and
    // large meshes.
    for (const auto& row : kinds)
        EXPECT_NEAR(distance(row.kind), base * row.factor, base * 1e-4f) << "kind " << row.kind;

    // A portrait stays as it was framed (a whole model turns, above).
    image.ClearEntities();
    ASSERT_NE(image.AddEntity("PlanetSphere.mesh", "", 6, Ogre::Vector3::ZERO, 30.0f, 1.0f, "", 1.0f,
                              Ogre::Vector3::ZERO, true, false),
              nullptr);
    // Taken before Update, as the framing itself may already have turned the node. The check is
    // that time adds nothing to it.
    const Ogre::Quaternion framed = image.GetCameraNode()->getOrientation();
    // At 15 degrees a second, two seconds would turn a whole model by 30, far above the 0.01
    // degree allowed below.
    image.Update(2.0f);
    EXPECT_TRUE(image.GetCameraNode()->getOrientation().equals(framed, Ogre::Degree(0.01f)));
    EXPECT_FLOAT_EQ(image.GetTurnAngle(), 0.0f);

    xmlp::ParseError error;
    Planet planet;
    // The data names another mesh, PlanetSphere.mesh, and a space material that differs from the
    // galaxy view one. So the checks below can tell that the image swaps the mesh and takes the
    // galaxy view material in place of the planet's look in space.
    planet.LoadXML(xmlp::ParseDocument(
        "<planet><name>Velmora Prime</name><MID>904</MID><planet_type>rocky</planet_type>"
        "<planet_size_type>tiny moon</planet_size_type><mesh>PlanetSphere.mesh</mesh>"
        "<space_material>Generated/Debris</space_material><galaxy_view_material>Generated/Planet</galaxy_view_material>"
        "<atmosphere_material>Generated/Planet</atmosphere_material><resource_extraction_rate>1</"
        "resource_extraction_rate>"
        "<surface_gravity>1</surface_gravity><surface_temp>0</surface_temp></planet>",
        error));
    image.ClearEntities();
    Ogre::Entity* sphere = image.AddMobile(&planet, Ogre::Vector3::ZERO, "", 1.0f, false);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->getMesh()->getName(), "GalaxyViewPlanet.mesh");
    EXPECT_EQ(sphere->getSubEntity(0)->getMaterialName(), "Generated/Planet");

    Person portal;
    portal.LoadXML(xmlp::ParseDocument("<person><MID>905</MID><mesh>PlanetSphere.mesh</mesh></person>", error));
    // Nothing in the XML marks this as a portal. The name is what sets it apart, so it must be set
    // before AddMobile looks at the object.
    portal.SetName("AlienSpacePortal");
    image.ClearEntities();
    Ogre::Entity* gate = image.AddMobile(&portal, Ogre::Vector3::ZERO, "", 1.0f, false);
    ASSERT_NE(gate, nullptr);
    // Ogre draws queue groups in rising order and puts plain objects in group 50, so at 90 the
    // gate comes after the ordinary scene.
    EXPECT_EQ(gate->getRenderQueueGroup(), 90);
    // The effect is looked up by name in the shared manager, which is how the test reaches
    // something the image started by itself.
    const particles::ParticleEffect* swirl = particles::ParticleManager::Instance().Find("AlienPortal");
    ASSERT_NE(swirl, nullptr);
    EXPECT_TRUE(swirl->IsEmitting());
    EXPECT_FLOAT_EQ(swirl->GetScale(), 3.0f);

    // The total runs on across the whole process, so the test compares it with its value just
    // before the call.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    // A scene still exists here. The call reports that once, then drops the old scene with its
    // entities and its swirl and builds a new one in its place.
    image.CreateScene(Ogre::ColourValue::White, Ogre::ColourValue::White);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
    ASSERT_NE(image.GetSceneManager(), nullptr);
    EXPECT_TRUE(image.GetEntities().empty());
    EXPECT_EQ(particles::ParticleManager::Instance().Find("AlienPortal"), nullptr) << "the old scene is gone";
    EXPECT_NE(image.GetRenderTarget(), nullptr);
    EXPECT_TRUE(picture->isVisible());
    // Adding a model shows that the replacement scene is usable and not just present.
    EXPECT_NE(image.AddEntity("PlanetSphere.mesh", "", 8, Ogre::Vector3::ZERO, 0.0f, 1.0f, "", 1.0f,
                              Ogre::Vector3::ZERO, false, false),
              nullptr);
    image.DestroyScene();
}

TEST(UIWindow, TheOverlayLayerDrawsEachShapeAndTextInItsPlace)
{
    GameWindow game;
    Gorilla::Silverback* silverback = UISystem::Get()->GetSilverback();
    ASSERT_NE(silverback, nullptr);
    // The screen below is built from this atlas by name, so the test stops here if it was not
    // loaded.
    ASSERT_NE(silverback->GetAtlas("holo_screen_images"), nullptr);
    Gorilla::Screen* screen = silverback->CreateScreen(game.Viewport(), "holo_screen_images");
    Gorilla::Layer* layer = screen->CreateLayer();
    // Position, then size in pixels: it covers 10 to 70 across and 10 to 50 down, 60 * 40 = 2400
    // pixels, of which more than 2000 must be red.
    layer->CreateRectangle(10, 10, 60, 40)->SetBackgroundColour(kWindowRed);
    // A hexagon of radius 20 around (130, 30). Its flat sides lie about 17.3 from the centre and
    // the corners of the 20 by 20 box checked below about 14.1, so the box of 400 pixels lies
    // wholly inside.
    layer->CreatePolygon(130, 30, 20, 6)->SetBackgroundColour(kWindowGreen);
    Gorilla::LineList* line = layer->CreateLineList();
    line->Begin(8.0f, kWindowBlue);
    line->Position(180, 30);
    line->Position(260, 30);
    // False leaves the line open, so its last point is not joined back to the first.
    line->End(false);
    Gorilla::QuadList* quads = layer->CreateQuadList();
    // Quads are gathered between Begin and End, so the rectangle has to be added between the two
    // calls.
    quads->Begin();
    quads->Rectangle(10, 80, 60, 30, kYellow);
    quads->End();
    Gorilla::Caption* caption = layer->CreateCaption(24, 100, 80, L"MMMM");
    caption->SetColour(kWhite);
    caption->SetBackgroundColour(kWindowMagenta);
    caption->SetSize(120, 40);
    // The %5 switches to the atlas's markup colour 5 and is not drawn as text.
    layer->CreateMarkupText(240, 80, L"%5MMMMMMMM");
    game.Render();

    EXPECT_GT(game.CountNear(kWindowRed, 10, 10, 70, 50), 2000);
    EXPECT_GT(game.CountNear(kWindowGreen, 120, 20, 140, 40), 300);
    EXPECT_GT(game.CountNear(kWindowBlue, 185, 27, 255, 33), 300);
    EXPECT_GT(game.CountNear(kYellow, 10, 80, 70, 110), 1500);
    // The box is 120 * 40 = 4800 pixels. The bar is far lower because the white glyphs cover part
    // of it and their smoothed edges match neither colour.
    EXPECT_GT(game.CountNear(kWindowMagenta, 100, 80, 220, 120), 1000) << "the caption's box";
    EXPECT_GT(game.CountNear(kWhite, 100, 80, 220, 120), 50) << "the caption's glyphs";
    // The expected colour is read from the atlas, so the test keeps working when the atlas's
    // palette changes.
    const Ogre::ColourValue markup = silverback->GetAtlas("holo_screen_images")->GetMarkupColour(5);
    EXPECT_GT(game.CountNear(markup, 240, 80, 320, 100), 20) << "the markup text in colour 5";
    EXPECT_EQ(game.CountNear(kWindowRed, 300, 200, game.Width(), game.Height()), 0);
    silverback->DestroyScreen(screen);
}

// The sign is 4 by 3 world units and its drawing surface 400 by 300 pixels, so 100 pixels make one
// unit. It is centred on its node, which puts its upper right corner at (2, 1.5), and the red
// rectangle fills it to that edge.
TEST(UIWindow, ASignStandsInTheWorld)
{
    GameWindow game;
    Gorilla::Silverback* silverback = UISystem::Get()->GetSilverback();
    Gorilla::ScreenRenderable* sign = silverback->CreateScreenRenderable(Ogre::Vector2(4, 3), "holo_screen_signs");
    sign->CreateLayer()->CreateRectangle(0, 0, 400, 300)->SetBackgroundColour(kWindowRed);
    game.Scene()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, -10))->attachObject(sign);
    game.Render();
    const int w = game.Width();
    const int h = game.Height();
    const Ogre::Vector2 corner = UISystem::WorldToScreen(game.Camera(), Ogre::Vector3(2, 1.5f, -10));
    EXPECT_GT(game.CountNear(kWindowRed, w / 2 - 10, h / 2 - 10, w / 2 + 10, h / 2 + 10), 350);
    // The corner's fraction is turned into a pixel column, and 5 more are skipped for rounding and
    // edge smoothing. From there to the window's right side no red may appear.
    EXPECT_EQ(game.CountNear(kWindowRed, int(corner.x * w) + 5, 0, w, h), 0) << "nothing right of the sign";
    // The sign is given back while the scene it hangs in still exists, as the game is torn down at
    // the end of the test.
    silverback->DestroyScreenRenderable(sign);
}

TEST(UIWindow, ATiledScreenshotIsThreeTimesTheWindowAndLeavesNoTiles)
{
    GameWindow game;
    game.AddBall(Ogre::Vector3(0, 0, -10), 1.0f, kWindowRed);
    game.Render();
    // Three is the number of tiles along each side, so nine tiles are rendered and joined into one
    // picture three times as wide and as high.
    UISystem::Get()->TakeTiledScreenshot(game.Window(), game.Camera(), 3, "tiled", ".png");
    const std::string folder = UISystem::GetScreenshotFolder();
    Ogre::Image image;
    // Read straight from the disk and not through Ogre's resources, so the check rests on the file
    // that was really written.
    std::ifstream in(folder + "tiled.png", std::ios::binary);
    ASSERT_TRUE(in.good());
    // The extra brackets round the first argument keep the compiler from reading this line as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // False tells the stream not to free the memory, which belongs to the string. The string must
    // therefore outlive the stream.
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<char*>(bytes.data()), bytes.size(), false));
    image.load(stream, "png");
    EXPECT_EQ(image.getWidth(), size_t(game.Width()) * 3);
    EXPECT_EQ(image.getHeight(), size_t(game.Height()) * 3);
    // The ball sits on the middle tile, in the middle of the whole picture.
    const Ogre::ColourValue centre = image.getColourAt(image.getWidth() / 2, image.getHeight() / 2, 0);
    EXPECT_GT(centre.r, 0.8f);
    EXPECT_LT(centre.g, 0.2f);
    // Every entry in the folder is counted, so the result of 1 holds only if the folder was empty
    // before the screenshot.
    int files = 0;
    for (fs::directory_iterator it(folder), end; it != end; ++it)
        ++files;
    EXPECT_EQ(files, 1) << "the tiles are gone";
    EXPECT_TRUE(Ogre::ResourceGroupManager::getSingleton().resourceLocationExists(folder, "Screenshots"))
        << "the screenshot folder is a location of the screenshot group";
}

namespace
{
// A folder of the screenshot group that holds files but gives none back, as
// a disk that lost what was just written would.
class UnreadableArchive : public Ogre::Archive
{
public:
    // The type name must match the one the factory reports, as Ogre finds archives by that string.
    explicit UnreadableArchive(const Ogre::String& name) : Ogre::Archive(name, "Unreadable") {}
    bool isCaseSensitive() const override { return true; }
    void load() override {}
    void unload() override {}
    // A null stream stands for a file that cannot be opened.
    Ogre::DataStreamPtr open(const Ogre::String&, bool) const override { return Ogre::DataStreamPtr(); }
    // The listings return an empty list and not a null pointer, since Ogre walks the result when
    // it indexes a new location.
    Ogre::StringVectorPtr list(bool, bool) const override { return std::make_shared<Ogre::StringVector>(); }
    Ogre::FileInfoListPtr listFileInfo(bool, bool) const override { return std::make_shared<Ogre::FileInfoList>(); }
    Ogre::StringVectorPtr find(const Ogre::String&, bool, bool) const override
    {
        return std::make_shared<Ogre::StringVector>();
    }
    Ogre::FileInfoListPtr findFileInfo(const Ogre::String&, bool, bool) const override
    {
        return std::make_shared<Ogre::FileInfoList>();
    }
    bool exists(const Ogre::String&) const override { return false; }
    time_t getModifiedTime(const Ogre::String&) const override { return 0; }
};

class UnreadableArchiveFactory : public Ogre::ArchiveFactory
{
public:
    const Ogre::String& getType() const override
    {
        // Static because the function returns a reference, which would dangle with a local string.
        static const Ogre::String type = "Unreadable";
        return type;
    }
    Ogre::Archive* createInstance(const Ogre::String& name, bool) override { return new UnreadableArchive(name); }
    void destroyInstance(Ogre::Archive* archive) override { delete archive; }
};
}

// The tiles come back through the screenshot group: when its folder gives
// none back, every tile reports it, no picture is saved and no tile stays.
TEST(UIWindow, ATiledScreenshotWhoseTilesCannotBeReadBackSavesNothing)
{
    GameWindow game;
    game.Render();
    // Ogre keeps the bare pointer and the factory is not taken out again, so it must live on after
    // this test ends.
    static UnreadableArchiveFactory factory;
    Ogre::ArchiveManager::getSingleton().addArchiveFactory(&factory);
    const std::string folder = UISystem::GetScreenshotFolder();
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    // The location has to be in the group before the screenshot is taken, so that the tiles are
    // looked up through an archive that finds nothing.
    resources.addResourceLocation(folder, "Unreadable", "Screenshots");
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    EXPECT_NO_THROW(UISystem::Get()->TakeTiledScreenshot(game.Window(), game.Camera(), 2, "tiled", ".png"));
    // Two tiles along each side make 2 * 2 = 4, and every one adds its own report, so a failed
    // tile does not stop the others from being tried.
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 4) << "each of the four tiles";
    int files = 0;
    for (fs::directory_iterator it(folder), end; it != end; ++it)
        ++files;
    EXPECT_EQ(files, 0) << "no picture and no tiles";
    // The group lets go of the archive first, then the manager closes it. Ogre keeps opened
    // archives by name, so without the unload a later test using the same folder could be handed
    // the unreadable one.
    resources.removeResourceLocation(folder, "Screenshots");
    Ogre::ArchiveManager::getSingleton().unload(folder);
}

// A plain screenshot is one picture of the window in the screenshot folder,
// and the player is told its name in the dialog.
TEST(UIWindow, AScreenshotIsSavedUnderItsTimeAndTheDialogNamesIt)
{
    GameWindow game;
    game.Render();
    // A multiplier of 1 asks for a picture of the window's own size, which the width and height
    // checks below depend on.
    OptionSystem::Get()->m_screenshotSizeMult = 1;
    UISystem::Get()->TakeScreenshot();
    const std::string folder = UISystem::GetScreenshotFolder();
    std::vector<std::string> files;
    for (fs::directory_iterator it(folder), end; it != end; ++it)
        files.push_back(it->path().filename().string());
    // Stops the test here on any other count, because files[0] is used from now on.
    ASSERT_EQ(files.size(), 1u);
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // the prefix.
    EXPECT_EQ(files[0].rfind("screenshot", 0), 0u) << files[0];
    // The time in the name changes with every run, so the length is compared with a sample: 10
    // letters, 8 digits, an underscore, 9 digits and ".png" make 32.
    EXPECT_EQ(files[0].size(), std::string("screenshot12132026_093005042.png").size()) << files[0];
    Ogre::Image image;
    std::ifstream in(folder + files[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<char*>(bytes.data()), bytes.size(), false));
    image.load(stream, "png");
    EXPECT_EQ(image.getWidth(), size_t(game.Width()));
    EXPECT_EQ(image.getHeight(), size_t(game.Height()));

    EXPECT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    const std::string said = UISystem::FindWindow("Dialog/OK")->getText().c_str();
    EXPECT_NE(said.find("Screenshot saved as " + folder + files[0]), std::string::npos) << said;
    // Closes the dialog that the screenshot opened, so it does not stay active after the test.
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
}

TEST(UIWindow, ScreenPixelsMapOntoClipSpaceAndAResizeRebuildsTheBatches)
{
    GameWindow game;
    Gorilla::Silverback* silverback = UISystem::Get()->GetSilverback();
    Gorilla::Screen* screen = silverback->CreateScreen(game.Viewport(), "holo_screen_images");
    const float w = float(game.Width());
    const float h = float(game.Height());
    screen->CreateLayer()->CreateRectangle(0, 0, w, h)->SetBackgroundColour(kWindowRed);
    // Builds the vertices without drawing a frame, so the batches can be read directly below.
    screen->RenderVertices(false);
    const Gorilla::VertexList& vertices = screen->GetBatches().begin()->second->vertices;
    // Pixels map to clip space as x / w * 2 - 1 and 1 - y / h * 2, with y flipped because pixels
    // count downwards. So (0, 0) becomes (-1, 1) and (w, h) becomes (1, -1).
    EXPECT_EQ(vertices[2].position, Ogre::Vector3(-1.0f, 1.0f, 0.0f)) << "pixel (0, 0)";
    EXPECT_EQ(vertices[4].position, Ogre::Vector3(1.0f, -1.0f, 0.0f)) << "the far corner";
    // One rectangle is two triangles of three vertices, with no corners shared.
    EXPECT_EQ(screen->GetVertexCount(), 6u);

    // Returns whether the size or the turn changed since the last call. Nothing has changed yet,
    // so no rebuild is asked for.
    EXPECT_FALSE(screen->UpdateDimensions());
    game.Viewport()->setDimensions(0, 0, 0.5f, 0.5f);
    EXPECT_TRUE(screen->UpdateDimensions()) << "a resized viewport forces a rebuild";
    EXPECT_FLOAT_EQ(screen->GetWidth(), w * 0.5f);
    game.Render();
    // The viewport is now a quarter of the window. The rectangle, still w by h pixels, overfills
    // it and is cut off at its edge, so up to w * h / 4 pixels are red and a fifth of the window
    // is required.
    EXPECT_GT(game.CountNear(kWindowRed, 0, 0, game.Width() / 2, game.Height() / 2), game.Width() * game.Height() / 5);
    silverback->DestroyScreen(screen);
}

TEST(UIWindow, TurningAScreenSwapsItsSidesAndTurnsEveryVertex)
{
    GameWindow game;
    Gorilla::Silverback* silverback = UISystem::Get()->GetSilverback();
    Gorilla::Screen* screen = silverback->CreateScreen(game.Viewport(), "holo_screen_images");
    const float w = float(game.Width());
    const float h = float(game.Height());
    screen->CreateLayer()->CreateRectangle(0, 0, w, h)->SetBackgroundColour(kWindowRed);
    // The result of UpdateDimensions is passed on as the force flag, so vertices are rebuilt when
    // the size or turn changed.
    screen->RenderVertices(screen->UpdateDimensions());
    // A rectangle's corners come as (L,B) (R,T) (L,T) (L,B) (R,B) (R,T).
    const auto topLeft = [screen] { return screen->GetBatches().begin()->second->vertices[2].position; };
    // The lambda fetches the batch anew at each call, as a rebuild may replace the vertices and
    // leave a kept reference stale.
    EXPECT_EQ(topLeft(), Ogre::Vector3(-1.0f, 1.0f, 0.0f));
    screen->SetOrientation(0);
    EXPECT_FALSE(screen->UpdateDimensions()) << "the same turn is no change";

    // A quarter turn swaps the sides and turns the picture about the centre.
    screen->SetOrientation(1);
    ASSERT_TRUE(screen->UpdateDimensions());
    EXPECT_FLOAT_EQ(screen->GetWidth(), h);
    EXPECT_FLOAT_EQ(screen->GetHeight(), w);
    screen->RenderVertices(true);
    // The corner is still pixel (0, 0), so it maps to (-1, 1) before the turn. A quarter turn
    // takes (x, y) to (-y, x), which gives (-1, -1), the bottom left. Turning uses sines and
    // cosines, hence a tolerance and not an exact comparison.
    EXPECT_TRUE(topLeft().positionEquals(Ogre::Vector3(-1.0f, -1.0f, 0.0f), 1e-5f)) << topLeft();

    // A half turn keeps the sides and turns the top-left corner to the
    // bottom-right.
    screen->SetOrientation(2);
    ASSERT_TRUE(screen->UpdateDimensions());
    EXPECT_FLOAT_EQ(screen->GetWidth(), w);
    screen->RenderVertices(true);
    // A half turn negates both coordinates, so (-1, 1) becomes (1, -1).
    EXPECT_TRUE(topLeft().positionEquals(Ogre::Vector3(1.0f, -1.0f, 0.0f), 1e-5f)) << topLeft();
    game.Render();
    EXPECT_GT(game.CountNear(kWindowRed, 0, 0, game.Width(), game.Height()), game.Width() * game.Height() / 2)
        << "turned half round, it still covers the window";
    silverback->DestroyScreen(screen);
}

// One rectangle is followed through hiding, showing and destroying, with a render after every
// step, because a change shows up in the pixels only with the next frame.
TEST(UIWindow, AHiddenScreenDrawsNothingUntilItIsShownAgain)
{
    GameWindow game;
    Gorilla::Silverback* silverback = UISystem::Get()->GetSilverback();
    Gorilla::Screen* screen = silverback->CreateScreen(game.Viewport(), "holo_screen_images");
    screen->CreateLayer()->CreateRectangle(0, 0, 100, 100)->SetBackgroundColour(kWindowRed);
    screen->SetVisible(false);
    game.Render();
    EXPECT_EQ(game.CountNear(kWindowRed, 0, 0, 100, 100), 0);
    screen->SetVisible(true);
    game.Render();
    // The square has 100 * 100 = 10000 pixels and nine tenths must be red.
    EXPECT_GT(game.CountNear(kWindowRed, 0, 0, 100, 100), 9000);
    silverback->DestroyScreen(screen);
    game.Render();
    EXPECT_EQ(game.CountNear(kWindowRed, 0, 0, 100, 100), 0) << "a destroyed screen leaves the viewport";
}

TEST(UIWindow, AMissingAtlasIsReportedAndTheGameRunsOn)
{
    GameWindow game;
    const int errors = LogSystem::Get()->GetErrorCount();
    // A name that does not exist must give exactly one logged error, no exception and no half-made
    // atlas under that name.
    UISystem::Get()->LoadGorillaAtlas("no_such_atlas");
    EXPECT_EQ(LogSystem::Get()->GetErrorCount(), errors + 1);
    EXPECT_EQ(UISystem::Get()->GetSilverback()->GetAtlas("no_such_atlas"), nullptr);
    // The failed load leaves the atlases that were loaded before it in place.
    EXPECT_NE(UISystem::Get()->GetSilverback()->GetAtlas("holo_screen_signs"), nullptr);
    game.Render(1);
}
