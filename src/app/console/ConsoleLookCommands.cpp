// How the current scene looks, beyond its lights: the sky box of a scene,
// of the main menu or of the galaxy map, the sky dome, the space mist, test
// water, markers at the point lights, the camera's compositors and the size
// of high-resolution screenshots. None of it is saved.
#include <algorithm>

#include <OgreBillboardSet.h>
#include <OgreCompositorChain.h>
#include <OgreCompositorManager.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include "app/console/ConsoleCommands.h"
#include "core/OptionSystem.h"
#include "objects/Mobile.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyView3D.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIMainMenu.h"
#include "ui/UISystem.h"
#include "world/AsteroidField.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

using console::Print;

namespace
{
namespace lookcmd
{

// Covers the scene form only. The "mainmenu" and "galaxyview" forms print format texts of their
// own.
const char* const kSkyboxFormat = "Bad format.\nskybox <name>\nskybox [name] [axis: x y z] [deg_rotation]";

// The word after the command picks the target: the main menu, the galaxy map, or else a material
// for the current scene. The two fixed words are tested first, so a material whose name matches
// one of them can't be chosen here.
void Skybox(const ConsoleArgs& words)
{
    if (words.size() == 1)
    {
        Print(kSkyboxFormat);
        return;
    }
    if (MatchesWord("mainmenu", words[1]))
    {
        if (words.size() < 4)
        {
            Print("Bad format.\nskybox mainmenu <heading> <pitch>");
            return;
        }
        // The orientation goes to the menu screen object, so nothing happens when UISystem has no
        // such screen.
        if (UIMainMenu* menu = UISystem::Get()->GetScreen<UIMainMenu>())
            menu->SetSkyOrientation(ConsoleReal(words[2]), ConsoleReal(words[3]));
        return;
    }
    if (MatchesWord("galaxyview", words[1]))
    {
        if (words.size() < 4)
        {
            Print("Bad format.\nskybox galaxyview <heading> <pitch>");
            return;
        }
        UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
        // The screen may exist while its 3D view has no scene manager. Both are needed before the
        // sky can be turned, so either one missing counts as not active.
        if (!map || !map->GetGalaxyView3D().GetSceneManager())
        {
            Print("UIGalaxyView is not active");
            return;
        }
        map->GetGalaxyView3D().SetSkyOrientation(ConsoleReal(words[2]), ConsoleReal(words[3]));
        Print("Rotation set.");
        return;
    }
    // A sky box is named by its material, and an unknown name is refused before the scene is
    // touched.
    if (!Ogre::MaterialManager::getSingleton().resourceExists(words[1]))
    {
        Print("That skybox doesn't exist.");
        return;
    }
    // With no rotation given, the sky box is turned 0 degrees about the vertical axis, which
    // leaves it as the material defines it.
    Ogre::Vector3 axis = Ogre::Vector3::UNIT_Y;
    float degrees = 0.0f;
    // Axis and angle are taken together or not at all: a name followed by "0 1 0 90" makes six
    // words and turns it 90 degrees about Y. With fewer words the numbers are ignored and the
    // defaults stay.
    if (words.size() >= 6)
    {
        axis = Ogre::Vector3(ConsoleReal(words[2]), ConsoleReal(words[3]), ConsoleReal(words[4]));
        degrees = ConsoleReal(words[5]);
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // Stellar and Landscape each have their own SetSkybox, so the scene's kind is tested before
    // the cast. Any other scene, or none, gets the error text.
    if (scene && scene->IsStellar())
    {
        static_cast<Stellar*>(scene)->SetSkybox(words[1], axis, degrees);
        Print("Setting stellar skybox.");
    }
    else if (scene && scene->IsLandscape())
    {
        static_cast<Landscape*>(scene)->SetSkybox(words[1], axis, degrees);
        Print("Setting lsndscape skybox.");
    }
    else
        Print("Error - can only set skybox on a landscape or in a stellar.");
}

// Works on a landscape only and returns without a message elsewhere, even when the words are
// malformed. The argument is either "material" with a name, or the rotation itself.
void SkyDome(const ConsoleArgs& words)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsLandscape())
        return;
    Landscape* landscape = static_cast<Landscape*>(scene);
    const char* const format = "Bad format.\nskydome <rotation>\nskydome material <name>";
    if (words.size() == 1)
    {
        Print(format);
        return;
    }
    // This has to be tested before the rotation, because any other word is read as a number below.
    if (MatchesWord("material", words[1]))
    {
        if (words.size() < 3)
        {
            Print(format);
            return;
        }
        Ogre::Entity* dome = landscape->GetSkyEntity();
        // A landscape may have no sky entity. Only the material form needs one here, since the
        // rotation is handed to the landscape itself.
        if (!dome)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        dome->setMaterialName(words[2]);
        Print("skydome material set");
        return;
    }
    landscape->SetSkyDomeRotation(ConsoleReal(words[1]));
    Print("skydome rotation set");
}

// The largest mist size and reach (a radius beyond them would place the
// billboards without precision); the count is the field's own limit.
constexpr float kMaxMistRadius = 1000000.0f;
// The limits are spelled out by hand, so this text has to be kept in step with kMaxMistRadius and
// AsteroidField::kMaxMistCount.
const char* const kSpaceMistFormat =
    "Invalid format.\nspacemist colour <r> <g> <b>\nspacemist dimensions <dimensions>\nspacemist density "
    "<density>\nspacemist bounds <bounds>\n(density 0 to 10000, dimensions and bounds 0 to 1000000)\n";

// Works out which form was typed and whether its value is in range, refuses everything else in one
// place, and only then writes to the field's settings. A rejected command therefore changes
// nothing.
void SpaceMist(const ConsoleArgs& words)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsStellar())
    {
        Print("This command must be used in space.");
        return;
    }
    AsteroidField* field = static_cast<Stellar*>(scene)->GetAsteroidField();
    // An empty string stands in when the command is typed alone, so words[1] is not read beyond
    // the end.
    const std::string sub = words.size() > 1 ? words[1] : std::string();
    // Each form needs its exact number of words: five for a colour with its three parts, three for
    // the others. A flag that is true therefore also proves that the words read later exist.
    const bool colour = MatchesWord("colour", sub) && words.size() == 5;
    const bool dimensions = MatchesWord("dimensions", sub) && words.size() == 3;
    const bool density = MatchesWord("density", sub) && words.size() == 3;
    const bool bounds = MatchesWord("bounds", sub) && words.size() == 3;
    // The first test settles the matter for the other forms, so words[2] is read only when density
    // has already proved it present.
    const bool countInRange =
        !density || (ConsoleInt(words[2]) >= 0 && ConsoleInt(words[2]) <= AsteroidField::kMaxMistCount);
    // Colour and density leave the radius at 0, which passes the range test, so one test serves
    // all four forms. A value that is not a number fails both comparisons and is refused.
    const float radius = dimensions || bounds ? ConsoleReal(words[2]) : 0.0f;
    const bool radiusInRange = radius >= 0.0f && radius <= kMaxMistRadius;
    if (!field || !(colour || dimensions || density || bounds) || !countInRange || !radiusInRange)
    {
        Print(kSpaceMistFormat);
        return;
    }
    // Held by reference, so the assignments below change the field's own settings and not a copy.
    AsteroidField::Settings& settings = field->GetSettings();
    if (colour)
        settings.m_mistColour =
            Ogre::ColourValue(ConsoleReal(words[2]), ConsoleReal(words[3]), ConsoleReal(words[4]), 1.0f);
    else if (dimensions)
    {
        settings.m_mistDimensions = ConsoleReal(words[2]);
        // Billboards that already exist have to be given the new size. With no mist set there is
        // nothing to resize, and the value just stays in the settings.
        if (field->GetMistSet())
            field->ApplyMistDimensions();
    }
    else if (density)
        settings.m_mistCount = ConsoleInt(words[2]);
    else
        settings.m_mistBounds = ConsoleReal(words[2]);
    Print("Space mist updated.");
}

// Each call adds another sheet of water at the camera's target, or at the origin when there is
// none. The sheets share one mesh, and each has its own node and entity.
void Water(const ConsoleArgs&)
{
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    // Ogre refuses a second mesh of the same name, so the plane is made on the first call and
    // reused later. It is 4000 units square in 100 by 100 segments, 40 units each, and lies 20
    // units above its node. The up vector is Z because it must not be parallel to the plane's
    // normal, Y.
    if (!meshes.resourceExists("OceanSurface"))
        meshes.createPlane("OceanSurface", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
                           Ogre::Plane(Ogre::Vector3::UNIT_Y, 20.0f), 4000.0f, 4000.0f, 100, 100, true, 1, 5.0f, 5.0f,
                           Ogre::Vector3::UNIT_Z);
    const Mobile* target = console::CameraTarget();
    const Ogre::Vector3 position = target ? target->GetPosition() : Ogre::Vector3::ZERO;
    // Scene nodes and entities need unique names, so a number from the console's "water" counter
    // is added to tell one call's sheet from the next.
    const std::string name = "OceanSurface" + std::to_string(ConsoleSystem::Get()->NextCounter("water", 1));
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, position, Ogre::Quaternion::IDENTITY);
    if (!node)
        return;
    if (Ogre::Entity* water = scene->Graph().CreateEntity(node, name, "OceanSurface"))
        water->setMaterialName("Ocean2_HLSL_GLSL_Gema");
}

// Puts a white billboard at each point light. The set is found again by name on later calls and is
// not cleared, so running the command twice over three point lights leaves six markers.
void DrawLights(const ConsoleArgs&)
{
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    SceneGraph& graph = scene->Graph();
    const std::string name = "CommandDrawLights";
    Ogre::BillboardSet* markers = graph.GetBillboardSet(name);
    if (!graph.HasBillboardSet(name))
    {
        // The pool is sized by all created lights, of which only the point lights get a marker. It
        // holds at least one, even in a scene without lights.
        markers = graph.CreateBillboardSet(
            name, static_cast<unsigned>(std::max<size_t>(1, scene->GetCreatedLights().size())), "pathnode");
        if (!markers)
            return;
        markers->setDefaultDimensions(5.0f, 5.0f);
        // The pool grows with the markers of later calls.
        markers->setAutoextend(true);
        // The node is looked up before it is made, as it may already exist under this name without
        // the set. It sits at the origin unturned, so the lights' world positions can be used
        // directly as billboard positions.
        Ogre::SceneNode* node = graph.GetSceneNode(name);
        if (!node)
            node = graph.CreateSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        if (node)
            node->attachObject(markers);
    }
    for (Ogre::Light* light : scene->GetCreatedLights())
        if (light->getType() == Ogre::Light::LT_POINT)
            markers->createBillboard(light->getDerivedPosition(), Ogre::ColourValue::White);
}

// Adds the named compositor to the camera's viewport if needed, then switches it on or off. The
// words are checked before the viewport is touched, so a mistyped switch changes nothing.
void Compositor(const ConsoleArgs& words)
{
    if (words.size() == 1)
    {
        Print("Bad format.\ncompositor <compositor-name> [on/off]");
        return;
    }
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    if (!compositors.resourceExists(words[1]))
    {
        Print("Unknown compositor");
        return;
    }
    // The switch may be left out and then means on. A third word that is neither an on word nor an
    // off word is refused, not taken for the default.
    bool enable = true;
    if (words.size() > 2)
    {
        if (IsOffWord(words[2]))
            enable = false;
        else if (!IsOnWord(words[2]))
        {
            Print("Unrecognized param: " + words[2] + "\nSpecify \"on\" or \"off\"");
            return;
        }
    }
    Ogre::Viewport* viewport = CameraSystem::Get()->GetViewport();
    if (!viewport)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::CompositorChain* chain = compositors.getCompositorChain(viewport);
    // Adding a compositor that is already in the chain would append a second instance, so its
    // position is looked up first.
    if (chain->getCompositorPosition(words[1]) == Ogre::CompositorChain::NPOS)
        compositors.addCompositor(viewport, words[1]);
    // Ogre adds a compositor disabled, so this call is needed for a new one too. Asking for "off"
    // on one not yet in the chain adds it and leaves it disabled.
    compositors.setCompositorEnabled(viewport, words[1], enable);
    Print(enable ? "Compositor enabled" : "Compositor disabled");
}

// Takes no picture itself. It only stores the multiplier in the options for a screenshot made in
// the usual way afterwards.
void Screenshot(const ConsoleArgs& words)
{
    const char* const usage = "This command is used to take high-res screenshots.\nscreenshot [size multiplier int]";
    const char* const reminder = "After you set the size multiplier, take your screenshot in the normal manner.";
    if (words.size() == 1)
    {
        Print(std::string("Bad format.\n") + usage);
        Print(reminder);
        return;
    }
    const int multiplier = ConsoleInt(words[1]);
    // Both ends are allowed, so 1 and 10 are accepted while 0 and 11 bring back the usage text and
    // leave the stored multiplier unchanged.
    if (multiplier < 1 || multiplier > 10)
    {
        Print(std::string("Size multiplier must be an integer between 1 and 10.\n") + usage);
        Print(reminder);
        return;
    }
    OptionSystem::Get()->m_screenshotSizeMult = multiplier;
    Print("Size multiplier set.\nYou can now take your screenshot in the normal manner.\nRemember to close the UI "
          "first, it doesn't work properly with high-res screenshots.");
}
}
}

void RegisterLookCommands(ConsoleSystem& console)
{
    console.RegisterCommand("skybox", lookcmd::Skybox);
    console.RegisterCommand("skydome", lookcmd::SkyDome);
    console.RegisterCommand("spacemist", lookcmd::SpaceMist);
    console.RegisterCommand("water", lookcmd::Water);
    console.RegisterCommand("drawlights", lookcmd::DrawLights);
    console.RegisterCommand("compositor", lookcmd::Compositor);
    console.RegisterCommand("screenshot", lookcmd::Screenshot);
}
