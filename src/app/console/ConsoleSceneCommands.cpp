// How the current scene looks and what it holds: a colour fade of its
// lights, shadows, the camera's polygon mode and field of view, the GPU
// flush, scene-node display and listing, asset preloading, materials and the
// player's ship drawn or not; the joystick read-out; and the story's
// inspection commands: events, the intro window, dreams, talks and the clock.
#include <sstream>

#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>
#include <OgreBillboard.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreImage.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreMeshManager.h>
#include <OgreShadowCameraSetupPSSM.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include "app/console/ConsoleCommands.h"
#include "console/DiagnosticsSystem.h"
#include "core/EnumMap.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "objects/Mobile.h"
#include "objects/Planet.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "story/ConversationSystem.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneGraph.h"
#include "world/ScenePreload.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{

// The fade's colour on every light of the scene, and on the planets'
// glow in space.
bool ApplyFadeColour(const float rgba[4])
{
    Scene* scene = console::LoadedScene();
    if (!scene)
        return false;
    const Ogre::ColourValue colour(rgba[0], rgba[1], rgba[2], rgba[3]);
    for (Ogre::Light* light : scene->GetCreatedLights())
    {
        light->setDiffuseColour(colour);
        light->setSpecularColour(colour);
    }
    // Planets are looked for in a stellar scene only. The type test makes the cast right, and a
    // planet with no atmosphere billboard is passed over.
    if (scene->IsStellar())
        for (const auto& entry : scene->GetMobiles())
            if (entry.second->IsMobileType(MobileType_Planet))
                if (Ogre::Billboard* glow = static_cast<Planet*>(entry.second)->GetAtmosphereBillboard())
                    glow->setColour(colour);
    return true;
}

// Only writes the fade's data; the lights are coloured by ApplyFadeColour, which
// RegisterSceneCommands hands to the console. "fade 1 1 1 0 0 0 5" asks for white to black over 5
// seconds. The data is filled in place, so a new command replaces the values of the last.
void Fade(const ConsoleArgs& words)
{
    if (words.size() != 8)
    {
        Print("Wrong number of arguments.\nFade <red> <green> <blue> <red> <green> <blue> <seconds>");
        return;
    }
    ConsoleFade& fade = ConsoleSystem::Get()->GetFade();
    // Words 1 to 3 are the start colour and 4 to 6 the end, so the first pass takes red from words
    // 1 and 4. No fourth channel is written here.
    for (int i = 0; i < 3; ++i)
    {
        fade.start[i] = ConsoleReal(words[1 + i]);
        fade.end[i] = ConsoleReal(words[4 + i]);
    }
    fade.duration = ConsoleReal(words[7]);
    // The start is taken from the real clock, so the duration has to be measured against that
    // clock too and not against game time.
    fade.startTime = TimeSystem::Get()->GetRealTime();
    Print("Fade begun.");
}

void Attenuation(const ConsoleArgs& words)
{
    Print("*** This function probably will not have any effect, since our attenuation is currently hardcoded in our "
          "shaders.");
    if (words.size() != 4)
    {
        Print("Bad format.\nattenuation <constant> <linear> <quadratic>");
        return;
    }
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    // Ogre sets range and falloff in one call, so each light's own range is handed back to keep
    // it.
    for (Ogre::Light* light : scene->GetCreatedLights())
        light->setAttenuation(light->getAttenuationRange(), ConsoleReal(words[1]), ConsoleReal(words[2]),
                              ConsoleReal(words[3]));
    Print("Light attenuation set");
}

void SkyPlane(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Bad format.\nskyplane <name>");
        return;
    }
    if (!Ogre::MaterialManager::getSingleton().resourceExists(words[1]))
    {
        Print("That skyplane doesn't exist.");
        return;
    }
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    Ogre::SceneManager* manager = scene->GetSceneManager();
    // The sky box is switched off so that it isn't drawn along with the plane; nothing here turns
    // it on again.
    manager->setSkyBox(false, "", 5000.0f, true);
    Print("Setting skyplane.");
    manager->setSkyPlane(true, Ogre::Plane(Ogre::Vector3(0.0f, -1.0f, 0.0f), 5000.0f), words[1], 10000.0f, 3.0f, true,
                         0.0f, 1, 1, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

const char* const kLightFormat =
    "Bad format.\nlight <x> <y> <z> [r g b] [noshadow]\nlight sun <r> <g> <b> [diffuse|specular]\nlight sundir <x> "
    "<y> <z>\nlight player <r> <g> <b>\nlight personbrightness <mult>\nlight ambient <r> <g> <b>";

// Finds what the light command treats as the sun: the first directional light in the scene's list,
// or null if there is none. A second directional light is not reached.
Ogre::Light* FirstDirectionalLight(Scene* scene)
{
    for (Ogre::Light* light : scene->GetCreatedLights())
        if (light->getType() == Ogre::Light::LT_DIRECTIONAL)
            return light;
    return nullptr;
}

// On a landscape the terrain's light map follows the sun: it is lit from the
// sun's direction again and rebuilt by the terrain's next update.
void MarkTerrainLightMapDirty(Scene* scene, const Ogre::Light& sun)
{
    if (!scene->IsLandscape())
        return;
    Ogre::TerrainGroup* group = static_cast<Landscape*>(scene)->GetTerrainGroup();
    if (!group)
        return;
    // The direction goes into the options shared by all terrains, and before they are marked, so
    // that the rebuild finds it.
    if (Ogre::TerrainGlobalOptions* options = Ogre::TerrainGlobalOptions::getSingletonPtr())
        options->setLightMapDirection(sun.getDirection());
    Ogre::TerrainGroup::TerrainIterator it = group->getTerrainIterator();
    // A slot can be defined with no terrain loaded, and its instance is null then.
    while (it.hasMoreElements())
        if (Ogre::Terrain* terrain = it.getNext()->instance)
            terrain->dirtyLightmap();
}

// The first argument picks the form. Five keywords change lights or settings the scene already
// has; anything else is read as the x of a new light's position.
void LightCommand(const ConsoleArgs& words)
{
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    if (words.size() < 2)
    {
        Print(kLightFormat);
        return;
    }
    Ogre::SceneManager* manager = scene->GetSceneManager();
    const std::string& word = words[1];
    // Reads three words from the given index on with no check of its own, so the caller must know
    // that they are there. Alpha is fixed at 1.
    const auto colourAt = [&](size_t first) {
        return Ogre::ColourValue(ConsoleReal(words[first]), ConsoleReal(words[first + 1]),
                                 ConsoleReal(words[first + 2]), 1.0f);
    };
    // These four forms take three numbers after the keyword, five words in all, and one test
    // covers them. The personbrightness form takes a single number and checks its count itself.
    const bool named = MatchesWord("sun", word) || MatchesWord("sundir", word) || MatchesWord("ambient", word) ||
                       MatchesWord("player", word);
    if (named && words.size() < 5)
    {
        Print(kLightFormat);
        return;
    }
    if (MatchesWord("sun", word))
    {
        Ogre::Light* sun = FirstDirectionalLight(scene);
        if (!sun)
        {
            Print("This scene has no directional light.");
            return;
        }
        // The sixth word narrows the change: diffuse or specular sets that colour alone, while no
        // word or an unknown one sets both.
        const std::string which = words.size() > 5 ? words[5] : "";
        const bool diffuse = which != "specular";
        const bool specular = which != "diffuse";
        if (diffuse)
        {
            sun->setDiffuseColour(colourAt(2));
            Print("Setting diffuse sun light color.");
        }
        if (specular)
        {
            sun->setSpecularColour(colourAt(2));
            Print("Setting specular sun light color.");
        }
        MarkTerrainLightMapDirty(scene, *sun);
    }
    else if (MatchesWord("sundir", word))
    {
        const Ogre::Vector3 direction(ConsoleReal(words[2]), ConsoleReal(words[3]), ConsoleReal(words[4]));
        // A zero vector has no direction and can't be normalised, so it is refused before the sun
        // is touched.
        if (direction.isZeroLength())
        {
            Print("Invalid direction.");
            return;
        }
        Ogre::Light* sun = FirstDirectionalLight(scene);
        if (!sun)
        {
            Print("This scene has no directional light.");
            return;
        }
        // A vector of another length will do: 0 -2 0 becomes 0 -1 0, light shining straight down,
        // as Ogre's direction is the way the light travels.
        sun->setDirection(direction.normalisedCopy());
        MarkTerrainLightMapDirty(scene, *sun);
    }
    else if (MatchesWord("ambient", word))
    {
        manager->setAmbientLight(colourAt(2));
        Print("Setting ambient light color.");
    }
    else if (MatchesWord("player", word))
    {
        // Asked first because getLight throws for a name the scene manager doesn't have.
        if (!manager->hasLight("Player Light"))
        {
            Print("This scene has no player light.");
            return;
        }
        Ogre::Light* light = manager->getLight("Player Light");
        light->setDiffuseColour(colourAt(2));
        light->setSpecularColour(colourAt(2));
        Print("Setting player light color.");
    }
    else if (MatchesWord("personbrightness", word))
    {
        if (words.size() < 3)
        {
            Print(kLightFormat);
            return;
        }
        scene->SetPersonBrightnessMult(ConsoleReal(words[2]));
        Print("Setting person light multiplier.");
    }
    else if (words.size() < 4)
        Print(kLightFormat);
    else
    {
        // The new light hangs below the camera target's node, so the typed position is in the
        // target's own space: 0 10 0 is a point on its own up axis. Without a target the command
        // ends with no message.
        Mobile* target = console::CameraTarget();
        Ogre::SceneNode* node = target ? target->GetSceneNode() : nullptr;
        if (!node)
            return;
        const Ogre::Vector3 position(ConsoleReal(words[1]), ConsoleReal(words[2]), ConsoleReal(words[3]));
        // The word noshadow fits in two places, after the position (five words) or after the
        // colour (eight words). With seven or more words the colour is read from words 4 to 6, so
        // "light 0 10 0 noshadow" gives a white light without shadows.
        const bool noShadow = (words.size() == 5 || words.size() == 8) && MatchesWord("noshadow", words.back());
        const std::string name = "Created light #" + std::to_string(ConsoleSystem::Get()->NextCounter("light", 0));
        const Ogre::ColourValue colour = words.size() >= 7 ? colourAt(4) : Ogre::ColourValue::White;
        // A light of range 200 with the game's own point-light falloff, on a
        // node under the target's so that it moves with it.
        Ogre::SceneNode* lightNode = node->createChildSceneNode(name + " node", position);
        scene->Graph().CreatePointLight(lightNode, name, 200.0f, !noShadow, colour);
    }
}

void Wireframe(const ConsoleArgs& words)
{
    // WordAt takes the place of words[1] because the number of words hasn't been tested here. A
    // word that is neither on nor off leaves the state alone and gets the question back.
    const std::string& word = console::WordAt(words, 1);
    if (IsOnWord(word) || IsOffWord(word))
    {
        CameraSystem::Get()->SetWireframe(IsOnWord(word));
        Print(IsOnWord(word) ? "Wireframe on." : "Wireframe off.");
    }
    else
        Print("Do you want wireframe on or off?");
}

void Fov(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\nFOV <degrees>");
        return;
    }
    // A field of view must open: nothing or a full turn and more is refused.
    const int degrees = ConsoleInt(words[1]);
    // A missing camera gets the same answer as a bad angle. Whole degrees from 1 to 179 pass,
    // since a perspective view has no width at 0 and no finite one at 180.
    Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    if (!camera || degrees <= 0 || degrees >= 180)
    {
        Print("Bad format.\nFOV <degrees>");
        return;
    }
    camera->setFOVy(Ogre::Degree(static_cast<float>(degrees)));
}

void GpuFlush(const ConsoleArgs& words)
{
    const std::string& word = console::WordAt(words, 1);
    GpuCommandBufferFlush& flush = GraphicsSystem::Get()->GetGpuCommandBufferFlush();
    if (words.size() > 1 && (MatchesWord("on", word) || MatchesWord("true", word)))
    {
        flush.start();
        Print("gpu flush on.");
    }
    else if (words.size() > 1 && (MatchesWord("off", word) || MatchesWord("false", word)))
    {
        flush.stop();
        Print("gpu flush off.");
    }
    else
        Print("Do you want gpu flush on or off?");
}

void Bloom(const ConsoleArgs& words)
{
    if (IsOnWord(console::WordAt(words, 1)))
    {
        GAME_ASSERT_FAIL();
        Print("bloom on.");
    }
    else
        Print("Do you want bloom on or off?");
}

void MotionBlur(const ConsoleArgs& words)
{
    Print("No longer used");
    const std::string& word = console::WordAt(words, 1);
    if (IsOnWord(word))
    {
        GAME_ASSERT_FAIL();
        Print("motion blur on.");
    }
    else if (IsOffWord(word))
    {
        GAME_ASSERT_FAIL();
        Print("motion blur off.");
    }
    else
        Print("Do you want motion blur on or off?");
}

// A wide plane under the camera target that shows the shadows cast on it:
// made once per scene, and shown or hidden by each later call.
void ShowShadowTestPlane(Scene* scene)
{
    Ogre::SceneManager* manager = scene->GetSceneManager();
    // The scene's name is part of the plane's name, which serves the entity and the node alike.
    // The node's presence is what tells a later call that the plane is already made.
    const std::string name = scene->GetName() + "Test Plane";
    if (manager->hasSceneNode(name))
    {
        Print("Flipping visibility of test plane.");
        manager->getSceneNode(name)->flipVisibility(true);
        return;
    }
    const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    // The mesh is shared by the planes of every scene.
    if (!meshes.resourceExists("TestPlaneForPSSM", group))
        meshes.createPlane("TestPlaneForPSSM", group, Ogre::Plane(Ogre::Vector3::UNIT_Y, 0.0f), 4500.0f, 4500.0f, 100,
                           100, true, 1, 5.0f, 5.0f, Ogre::Vector3::UNIT_Z);
    // With no target the plane lies just above the world's origin. Otherwise it lies 0.4 of the
    // target's height below its position: a target 2 high gets the plane 0.8 lower.
    Ogre::Vector3 at(0.0f, 0.1f, 0.0f);
    if (Mobile* target = console::CameraTarget())
        at = target->GetPosition() - Ogre::Vector3(0.0f, 0.4f * target->GetHeight(), 0.0f);
    Ogre::Entity* entity = manager->createEntity(name, "TestPlaneForPSSM");
    manager->getRootSceneNode()->createChildSceneNode(name, at)->attachObject(entity);
    // The split points matter to the PSSM material alone, so under another shadow technique a
    // different material is put on and the function ends here.
    if (manager->getShadowTechnique() != Ogre::SHADOWTYPE_TEXTURE_MODULATIVE_INTEGRATED)
    {
        entity->setMaterialName("p8material");
        Print("Creating shadow plane (PSSM material not enabled).");
        return;
    }
    entity->setMaterialName("PSSM/Plane");
    // The cast gives null if the scene uses another shadow camera setup. Three split points are
    // read below, so fewer are refused too.
    const auto* pssm = dynamic_cast<const Ogre::PSSMShadowCameraSetup*>(manager->getShadowCameraSetup().get());
    if (!pssm || pssm->getSplitPoints().size() < 3)
    {
        Print("Can't get shadow cam.");
        GAME_ASSERT_FAIL();
        return;
    }
    // The split points go into the material once, when the plane is made; later calls just flip
    // the plane's visibility and leave these values as they are.
    const Ogre::PSSMShadowCameraSetup::SplitPointList& points = pssm->getSplitPoints();
    Ogre::MaterialPtr material = entity->getSubEntity(0)->getMaterial();
    // Loaded first, so that the techniques are compiled and the pass's program has its constants
    // when they are set.
    material->load();
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    if (pass->hasFragmentProgram())
        pass->getFragmentProgramParameters()->setNamedConstant("pssmSplitPoints",
                                                               Ogre::Vector4(points[0], points[1], points[2], 0.0f));
    Print("Creating shadow plane (for testing PSSM).");
}

void Shadows(const ConsoleArgs& words)
{
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    const std::string& word = console::WordAt(words, 1);
    if (IsOnWord(word) || IsOffWord(word))
    {
        Print(IsOnWord(word) ? "Shadows on." : "Shadows off.");
        // The switch goes to the lights that exist now. The scene manager's shadow technique is
        // left alone, and a light made later by the light command brings its own shadow setting.
        for (Ogre::Light* light : scene->GetCreatedLights())
            light->setCastShadows(IsOnWord(word));
    }
    else if (word == "plane")
        ShowShadowTestPlane(scene);
    else if (word == "debug" || word == "overlay")
    {
        Print("Enabling shadow debug overlay.");
        DiagnosticsSystem::Get()->ShowShadowTextures(scene->GetSceneManager());
    }
    else
        Print("Do you want shadows on or off?");
}

void DrawShip(const ConsoleArgs& words)
{
    Mobile* controlled = console::Controlled();
    if (!controlled)
    {
        Print("Failed - there is no player ship!");
        return;
    }
    const std::string& word = console::WordAt(words, 1);
    if (IsOnWord(word) || IsOffWord(word))
    {
        // No type is tested, so this shows or hides the controlled mobile of whatever kind, not
        // just a ship.
        controlled->SetVisible(IsOnWord(word));
        Print(IsOnWord(word) ? "draw ship on." : "draw ship off.");
    }
    else
        Print("Do you want draw ship on or off?");
}

void SceneNodes(const ConsoleArgs& words)
{
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    const std::string& word = console::WordAt(words, 1);
    if (IsOnWord(word) || IsOffWord(word))
    {
        Print(IsOnWord(word) ? "SceneNodes will now be drawn." : "SceneNodes will no longer be drawn.");
        scene->GetSceneManager()->setDisplaySceneNodes(IsOnWord(word));
    }
    else
        Print("Do you want scene nodes on or off?");
}

void Node(const ConsoleArgs&)
{
    Scene* scene = console::LoadedScene();
    if (scene)
        Print(DiagnosticsSystem::GetNodeHierarchyText(scene->GetSceneManager()->getRootSceneNode()));
}

void PreloadSceneAssets(const ConsoleArgs&)
{
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    scene->Preload().StartPreloadSceneAssets();
    Print("Scene::StartPreloadSceneAssets() called.");
}

void ExportBlendMap(const ConsoleArgs&)
{
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    if (!scene->IsLandscape())
    {
        Print("This command is only usable on a landscape.");
        return;
    }
    Ogre::Terrain* terrain = static_cast<Landscape*>(scene)->GetTerrain();
    // Texture 0 is read below and Ogre throws for an index out of range, so a terrain with no
    // blend texture has to stop here.
    if (!terrain || terrain->getBlendTextureCount() == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Image image;
    // Each colour channel, alpha included, holds the weight of one layer, which is why the picture
    // may look transparent. Blend layers past the first four are in further textures and are not
    // saved.
    terrain->getLayerBlendTexture(0)->convertToImage(image);
    image.save("blendmap.png");
    Print("blendmap.png saved.\nThe image may look transparent, decompose into layers to see the blend map(s).");
}

void Material(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\nmaterial <material-name>");
        return;
    }
    if (!Ogre::MaterialManager::getSingleton().resourceExists(words[1]))
    {
        Print("Unknown material");
        return;
    }
    // The selected mobile wins over the camera's target; 0 stands for none in both.
    MID mid = console::SelectedMID();
    if (mid == 0)
        mid = console::CameraTargetMID();
    Mobile* mobile = mid != 0 ? UniverseSystem::Get()->GetMobileInActiveScene(mid) : nullptr;
    if (!mobile)
    {
        Print("Invalid selection.");
        return;
    }
    Print("Setting material.");
    // Ogre puts the material on all sub-entities of this entity; the shared mesh and other
    // entities made from it keep theirs.
    if (Ogre::Entity* entity = mobile->GetEntity())
        entity->setMaterialName(words[1]);
}

void Axes(const ConsoleArgs& words)
{
    const std::string& word = console::WordAt(words, 1);
    if (IsOnWord(word) || IsOffWord(word))
    {
        // The diagnostics option is switched together with the axes display, so turning the axes
        // off clears the option even if it was set elsewhere.
        OptionSystem::Get()->m_enableDiagnostics = IsOnWord(word);
        ConsoleSystem::Get()->SetAxesDisplay(IsOnWord(word));
        Print(IsOnWord(word) ? "Display joystick axes on." : "Display joystick axes off.");
    }
    else
        Print("Do you want joystick axes display on or off?");
}

void Formation(const ConsoleArgs&)
{
    Print("FIXME broken.");
}

void Event(const ConsoleArgs&)
{
    Print(EventSystem::Get()->GetDebugText());
}

void Intro(const ConsoleArgs&)
{
    CEGUI::WindowManager* windows = CEGUI::WindowManager::getSingletonPtr();
    if (!windows)
        return;
    // The manager lists the windows of all layouts, so they are searched by name. The first one
    // called Intro is flipped and the walk ends; with no such window nothing happens.
    CEGUI::WindowManager::WindowIterator it = windows->getIterator();
    for (; !it.isAtEnd(); ++it)
    {
        CEGUI::Window* window = it.getCurrentValue();
        if (window->getName() == "Intro")
        {
            window->setVisible(!window->isVisible());
            return;
        }
    }
}

void Story(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("story <dream sequence>");
        return;
    }
    Print(StorySystem::Get()->BeginDreamSequence(words[1]) ? "dream begins..." : "invalid dream sequence name");
}

void Talk(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Syntax:  talk <MID>");
        return;
    }
    const MID mid = static_cast<MID>(ConsoleInt(words[1]));
    // A MID of 0 stands for none and is refused without a lookup. GetMobile is asked here, not the
    // active-scene lookup that the material command uses.
    if (mid == 0 || !UniverseSystem::Get()->GetMobile(mid))
    {
        Print("Failed lookup on the provided MID.");
        return;
    }
    const Mobile* controlled = console::Controlled();
    // With nothing controlled the first speaker is passed as 0. A returned 0 means that no
    // conversation began.
    const int started = ConversationSystem::Get()->BeginConversation(controlled ? controlled->GetMID() : 0, mid);
    Print(started != 0 ? "Conversation initiated." : "Failed to initiate conversation");
}

// The four great factions in the order the story's listings use.
constexpr int kStoryFactions[] = {Faction_ZozarOvizo, Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid};

void Timeline(const ConsoleArgs& words)
{
    StorySystem* story = StorySystem::Get();
    // Shows a faction's entries one after another until none is left. The loop ends only if
    // AdvanceTimeLine uses up an entry each time.
    const auto reveal = [story](int faction) {
        while (story->HasUnshownTimeLineEntry(faction))
            story->AdvanceTimeLine(faction);
    };
    if (words.size() < 2)
    {
        // A bare call covers five factions, Faction_Alien among them. The lookup by name below
        // goes through the four of kStoryFactions, so the fifth can't be asked for alone.
        for (int faction : {Faction_ZozarOvizo, Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid, Faction_Alien})
            reveal(faction);
        Print("All timeline events in UITimeLine are now revealed.");
        return;
    }
    for (int faction : kStoryFactions)
    {
        const std::string name = EnumMap::GetEnumName(EnumMap::Faction, faction);
        if (MatchesWord(name, words[1]))
        {
            reveal(faction);
            Print(name + " events revealed.");
            return;
        }
    }
    Print("Unrecognized faction.");
}

void Test(const ConsoleArgs& words)
{
    if (words.size() < 2 || !MatchesWord("leaders", words[1]))
        return;
    Print("Generating leaders.");
    const int player = FactionSystem::Get()->GetPlayerFaction();
    // The player's own faction is left out: three characters are asked for if it is one of the
    // four, and four if it isn't.
    for (int faction : kStoryFactions)
        if (faction != player)
            IntroSystem::Get()->CreateCharacterInVoid(faction);
}

void Time(const ConsoleArgs& words)
{
    TimeSystem* time = TimeSystem::Get();
    if (words.size() == 1)
    {
        std::ostringstream text;
        text << "Game time: " << time->GetGameTime() << "\nApp time: " << time->GetRealTime() << "\n";
        Print(text.str());
        return;
    }
    // Adds to game time only, in whole seconds, as ConsoleInt reads the number. "time add" with no
    // number has two words and so falls through to the usage line.
    if (words.size() >= 3 && words[1] == "add")
    {
        time->AddGameTime(static_cast<float>(ConsoleInt(words[2])));
        Print("Added time to GameTime.");
        return;
    }
    Print("Invalid format.\ntime\ntime add [seconds]");
}
}

void RegisterSceneCommands(ConsoleSystem& console)
{
    // Joins the two halves of the fade: the fade command fills in the data, and this gives the
    // console the function that puts a colour on the lights.
    ConsoleSystem::SetFadeApplier(ApplyFadeColour);
    console.RegisterCommand("fade", Fade);
    console.RegisterCommand("wireframe", Wireframe);
    console.RegisterCommand("attenuation", Attenuation);
    console.RegisterCommand("skyplane", SkyPlane);
    console.RegisterCommand("light", LightCommand);
    console.RegisterCommand("fov", Fov);
    console.RegisterCommand("gpuflush", GpuFlush);
    console.RegisterCommand("bloom", Bloom);
    console.RegisterCommand("motionblur", MotionBlur);
    console.RegisterCommand("shadow", Shadows);
    console.RegisterCommand("shadows", Shadows);
    console.RegisterCommand("drawship", DrawShip);
    console.RegisterCommand("scenenode", SceneNodes);
    console.RegisterCommand("scenenodes", SceneNodes);
    console.RegisterCommand("node", Node);
    console.RegisterCommand("preloadsceneassets", PreloadSceneAssets);
    console.RegisterCommand("material", Material);
    console.RegisterCommand("exportblendmap", ExportBlendMap);
    console.RegisterCommand("axes", Axes);
    console.RegisterCommand("formation", Formation);
    console.RegisterCommand("event", Event);
    console.RegisterCommand("intro", Intro);
    console.RegisterCommand("story", Story);
    console.RegisterCommand("talk", Talk);
    console.RegisterCommand("time", Time);
    console.RegisterCommand("timeline", Timeline);
    console.RegisterCommand("test", Test);
}
