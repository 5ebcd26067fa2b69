// Test objects put into the current scene and its resources inspected or
// swapped: meshes and particle systems on the player's bones, free particle
// effects, a test billboard, terrain decals, a ribbon trail, resources
// reloaded by name, UI screens toggled and the joysticks listed. Nothing
// made here is saved; it goes with the scene's Ogre scene manager.
#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreRibbonTrail.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreStringConverter.h>
#include <OgreTextureManager.h>

#include "app/console/ConsoleCommands.h"
#include "core/UIScreenType.h"
#include "input/InputSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "platform/particles/ParticleEffect.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{
namespace objectcmd
{
// The screen names, by UIScreenType.
const char* const kScreenNames[] = {"none",
                                    "CharGen",
                                    "MainMenu",
                                    "Load",
                                    "Save",
                                    "Help",
                                    "Credits",
                                    "ControlSelect",
                                    "ControlEdit",
                                    "Graphics",
                                    "Sound",
                                    "Difficulty",
                                    "CentralMenu",
                                    "Mission",
                                    "Ship",
                                    "Equipment",
                                    "GalaxyView",
                                    "GalaxyViewControls",
                                    "Bio",
                                    "Communicate",
                                    "CommunicateResponse",
                                    "CommandColony",
                                    "CommandPlanet",
                                    "CommandStation",
                                    "CommandHeader",
                                    "CommandResources",
                                    "Scanner",
                                    "ScanDetails",
                                    "SkillTree",
                                    "EnergyMeter",
                                    "ShieldMeter",
                                    "SpeedMeter",
                                    "ShipSlots",
                                    "IncomingMissile",
                                    "Landing",
                                    "Distortion",
                                    "LensFlare",
                                    "Fleet",
                                    "ShipRepair",
                                    "Weapon",
                                    "Radar",
                                    "StimBelt",
                                    "ChargeUp",
                                    "Usage",
                                    "Selection",
                                    "Crosshairs",
                                    "BountyList",
                                    "Dock",
                                    "Shop",
                                    "MissionBrief",
                                    "MissionSummary",
                                    "HoloChallenge",
                                    "GalacticNews",
                                    "NewsHistory",
                                    "Observatory",
                                    "Dialog",
                                    "TextMessage",
                                    "Alert",
                                    "SceneIntro",
                                    "Hint",
                                    "NameTag",
                                    "Message",
                                    "Demo",
                                    "StoryText",
                                    "TimeLine",
                                    "SlideShow",
                                    ""};

// The name of the one test billboard set, empty while there is none.
std::string s_testBillboard;

// The empty name is ruled out before the manager is asked, so a blank argument counts as an
// unknown material.
bool MaterialExists(const std::string& name)
{
    return !name.empty() && Ogre::MaterialManager::getSingleton().resourceExists(name);
}

// The entity of a person whose skeleton has the bone; null otherwise.
Ogre::Entity* BoneEntity(const Person* person, const std::string& bone)
{
    // A null person ends in the same null result as a person with no entity. An Ogre entity may
    // have no skeleton to hand back, so hasSkeleton has to come before getSkeleton.
    Ogre::Entity* entity = person ? person->GetEntity() : nullptr;
    if (!entity || !entity->hasSkeleton() || !entity->getSkeleton()->hasBone(bone))
        return nullptr;
    return entity;
}

// Hangs a mesh on a bone of the player's skeleton. Word 0 is the command itself, so a right line
// has three words. The checks all stand before the counter and the new entity, so a refused line
// changes nothing.
void Attach(const ConsoleArgs& words)
{
    if (words.size() != 3)
    {
        Print("Bad format.\nattach <mesh> <bone>");
        return;
    }
    const std::string& mesh = words[1];
    if (!MatchesWord(mesh, "*.mesh"))
    {
        Print("That is not a mesh file.");
        Print("Your filename must end in \".mesh\"");
        return;
    }
    if (!Ogre::ResourceGroupManager::getSingleton().resourceExists("General", mesh))
    {
        Print("That mesh doesn't exist");
        return;
    }
    Person* person = InputSystem::Get()->GetControlledPerson(false);
    if (!person)
    {
        Print("Failed - there is no player!");
        return;
    }
    Ogre::Entity* entity = BoneEntity(person, words[2]);
    if (!entity)
    {
        Print("That bone doesn't exist");
        return;
    }
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    // Ogre refuses two entities of one name in a scene manager; the number in the name lets the
    // same mesh be attached again.
    const int number = ConsoleSystem::Get()->NextCounter("attached mesh", 1);
    // The new entity must have no parent when it reaches attachObjectToBone, which throws for an
    // object already attached.
    if (Ogre::Entity* attached =
            scene->Graph().CreateEntity(nullptr, "attached object " + std::to_string(number), mesh))
        entity->attachObjectToBone(words[2], attached);
}

// Takes the bone first and the particles second, the reverse of attach. Depending on the last word
// it makes a ParticleEffect or one of Ogre's own particle systems, and hangs it on the bone of the
// controlled person.
void AttachParticle(const ConsoleArgs& words)
{
    if (words.size() < 3)
    {
        Print("attachparticle <bone> <particles>");
        return;
    }
    Mobile* controlled = console::Controlled();
    if (!controlled || !controlled->IsMobileType(MobileType_Person))
    {
        Print("Can't retrieve player.");
        return;
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->GetSceneManager())
    {
        Print("Can't retrieve active scene.");
        return;
    }
    Person* person = static_cast<Person*>(controlled);
    Ogre::Entity* entity = person->GetEntity();
    if (!entity || !entity->hasSkeleton())
    {
        Print("Failed to retrieve player entity.");
        return;
    }
    if (!entity->getSkeleton()->hasBone(words[1]))
    {
        Print("Failed to retrieve bone.");
        return;
    }
    // The number counts the systems attached: a refused line takes none.
    const std::string name =
        words[2] + " #" + std::to_string(ConsoleSystem::Get()->NextCounter("attached particles", 0));
    // The switch is looked for from the fourth word on: "attachparticle Head pu" has three words
    // and asks for an Ogre system with the template pu, while "attachparticle Head Smoke pu" makes
    // a ParticleEffect from Smoke.
    if (words.size() >= 4 && MatchesWord("pu", words.back()))
    {
        particles::ParticleEffect* effect = scene->Graph().CreateParticleSystem(name, words[2], nullptr, false, -1.0f);
        if (!effect || !effect->AttachToBone(entity, words[1]))
            Print("Failed to create particles.");
        return;
    }
    Ogre::ParticleSystem* system = scene->Graph().CreateOgreParticleSystem(nullptr, name, words[2]);
    if (!system)
    {
        Print("Failed to create particles.");
        return;
    }
    entity->attachObjectToBone(words[1], system);
}

void Particle(const ConsoleArgs& words)
{
    if (words.size() == 1)
    {
        Print("Bad format.\nparticle <script> [distance multiplier]\n");
        return;
    }
    // The scene is the target's own, so that effect and target share one space. Without a target
    // the null scene ends the command with no message.
    Mobile* target = console::CameraTarget();
    Scene* scene = target ? target->GetScene() : nullptr;
    if (!scene || !scene->GetSceneManager() || !SceneSystem::Get()->GetCurrentScene())
        return;
    const float multiplier = words.size() > 2 ? ConsoleReal(words[2]) : 3.0f;
    // The product runs from left to right: the orientation turns -Z, Ogre's forward axis, into the
    // target's heading, then radius and multiplier give the distance. A radius of 10 with the
    // default 3 puts the effect 30 units ahead; a multiplier of 0 puts it on the target and a
    // negative one behind.
    const Ogre::Vector3 position = target->GetPosition() + target->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z *
                                                               target->GetBoundingRadius() * multiplier;
    const std::string name =
        "Particle Effect" + std::to_string(ConsoleSystem::Get()->NextCounter("particle effect", 0));
    particles::ParticleEffect* effect = scene->Graph().CreateParticleSystem(name, words[1], nullptr, false, -1.0f);
    if (!effect)
    {
        GAME_ASSERT_FAIL();
        Print("Couldn't create particle system");
        return;
    }
    // The node gets a position worked out once and no link to the target's node, so the effect
    // doesn't follow when the target moves on.
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, position, Ogre::Quaternion::IDENTITY);
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    effect->AttachToNode(node);
    effect->Start();
    Print(words[1] + " successfully created.");
}

// Shows a material on one billboard ahead of the controlled mobile. s_testBillboard carries the
// set's name from call to call, so that a call with an argument first takes down the set made
// before. A bare call prints the usage and leaves the billboard up.
void BillboardCommand(const ConsoleArgs& words)
{
    Mobile* controlled = console::Controlled();
    if (!controlled)
    {
        Print("Failed - there is no controlled mobile!");
        return;
    }
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    if (words.size() == 1)
    {
        Print("Bad format.\nbillboard <material-name> [x-size][y-size]\nbillboard off");
        return;
    }
    SceneGraph& graph = scene->Graph();
    // The remembered name may belong to a scene since left, whose sets went with its scene
    // manager, so the graph is asked for the name before the set is fetched.
    if (!s_testBillboard.empty() && graph.HasBillboardSet(s_testBillboard))
        graph.DestroyBillboardSet(graph.GetBillboardSet(s_testBillboard));
    s_testBillboard.clear();
    if (MatchesWord("off", words[1]))
    {
        Print("Billboard cleared");
        return;
    }
    // By now the old billboard is gone, so an unknown material leaves the scene with none.
    if (!MaterialExists(words[1]))
    {
        Print("Unknown material");
        return;
    }
    // One size makes a square and a second one replaces the height: 50 gives 50 by 50, 50 20 gives
    // 50 by 20, and no size 100 by 100.
    int width = 100;
    int height = 100;
    if (words.size() > 2)
        width = height = ConsoleInt(words[2]);
    if (words.size() > 3)
        height = ConsoleInt(words[3]);
    const std::string name = "Test Billboard " + std::to_string(ConsoleSystem::Get()->NextCounter("billboard", 1));
    Ogre::BillboardSet* set = graph.CreateBillboardSet(name, 1, words[1]);
    Ogre::SceneNode* parent = controlled->GetSceneNode();
    // A set with no parent node is destroyed at once: its name isn't recorded yet, so no later
    // call could find it.
    if (!set || !parent)
    {
        if (set)
            graph.DestroyBillboardSet(set);
        Print("Failed - invalid material name?");
        return;
    }
    s_testBillboard = name;
    set->setDefaultDimensions(static_cast<float>(width), static_cast<float>(height));
    // Higher queue groups are drawn later. 90 comes after Ogre's main group of 50, so the
    // billboard is drawn after ordinary objects.
    set->setRenderQueueGroup(90);
    const float w = static_cast<float>(width);
    // The offset is in the mobile's own space and uses the width alone: for a width of 100 the
    // node sits 66.7 up and 200 ahead along -Z. As a child node it moves and turns with the
    // mobile.
    Ogre::SceneNode* node = parent->createChildSceneNode(Ogre::Vector3(0.0f, w * 2.0f / 3.0f, -2.0f * w));
    node->attachObject(set);
    set->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
    Print("Billboard created.");
}

void Decal(const ConsoleArgs& words)
{
    Mobile* controlled = console::Controlled();
    if (!controlled || !controlled->IsMobileType(MobileType_Person))
        return;
    // The landscape test also stands behind the static_cast below, which holds for no other kind
    // of scene.
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsLandscape())
    {
        Print("You must be on a landscape to use this command");
        return;
    }
    if (words.size() == 1)
    {
        Print("Bad format.\ndecal <material> [scale] [duration]");
        return;
    }
    if (!MaterialExists(words[1]))
    {
        Print("Unknown material");
        return;
    }
    // With nothing typed the decal gets a size of 5 and a duration of -1; "decal Mud 2 10" passes
    // 2 and 10.
    const float size = words.size() > 2 ? ConsoleReal(words[2]) : 5.0f;
    const float seconds = words.size() > 3 ? ConsoleReal(words[3]) : -1.0f;
    static_cast<Landscape*>(scene)->AddTerrainDecal(words[1], controlled->GetPosition(), size, seconds);
    Print("Decal created.");
}

void RibbonTrail(const ConsoleArgs&)
{
    // A missing ship or scene comes down to a null manager, so testing the manager first covers
    // all three and lets the ship be used after it.
    Ship* ship = console::ControlledShip();
    Scene* scene = ship ? ship->GetScene() : nullptr;
    Ogre::SceneManager* manager = scene ? scene->GetSceneManager() : nullptr;
    if (!manager || !ship->GetSceneNode())
    {
        Print("Failed.  Are you not in a ship?");
        return;
    }
    const std::string name = "Test Ribbon Trail";
    // One trail per scene: another call puts the scene's trail behind this
    // ship.
    Ogre::RibbonTrail* trail = nullptr;
    if (manager->hasRibbonTrail(name))
    {
        trail = manager->getRibbonTrail(name);
        // The nodes are copied out first, because removeNode changes the list that the iterator
        // walks.
        std::vector<Ogre::Node*> followed;
        auto nodes = trail->getNodeIterator();
        while (nodes.hasMoreElements())
            followed.push_back(nodes.getNext());
        // Emptying the trail frees its one chain, without which addNode below would throw. It also
        // ends the trail's listening on the node, so the same ship can be added again.
        for (Ogre::Node* node : followed)
            trail->removeNode(node);
    }
    else
    {
        trail = manager->createRibbonTrail(name);
        trail->setNumberOfChains(1);
        // Ogre spreads the trail length over the elements: 400 units over 80 gives one element for
        // each 5 units flown.
        trail->setMaxChainElements(80);
        trail->setMaterialName("Examples/LightRibbonTrail");
        trail->setTrailLength(400.0f);
        trail->setInitialColour(0, 1.0f, 0.0f, 0.0f, 1.0f);
        // These amounts are taken off the colour each second: alpha falls from 1 to 0 in two
        // seconds, and red with it, so the trail fades out.
        trail->setColourChange(0, 0.5f, 0.5f, 0.5f, 0.5f);
        trail->setInitialWidth(0, 5.0f);
        // The trail hangs on a node under the root, not on the ship's, so that it stays behind in
        // the world. A node of this name is used again if there is one, as Ogre throws on a
        // second.
        Ogre::SceneNode* node = manager->hasSceneNode(name) ? manager->getSceneNode(name)
                                                            : manager->getRootSceneNode()->createChildSceneNode(name);
        node->attachObject(trail);
    }
    trail->addNode(ship->GetSceneNode());
    Print("Ribbon trail added.  Note - this seems to look awful when your camera is following the ship with the "
          "ribbon trail, but looks good on another ship, or if you detach the camera from the ship.");
}

// Reloads the resource when it may be; the two answers.
void ReloadResource(const Ogre::ResourcePtr& resource, const char* done, const char* refused)
{
    // Ogre counts a resource made by hand with no loader as not reloadable, since there is nothing
    // to read it from again.
    if (resource->isReloadable())
    {
        resource->reload();
        Print(done);
    }
    else
        Print(refused);
}

// Asks the material, texture and mesh managers in that order and stops at the first that has the
// name, so a name held by two of them reloads the earlier kind alone.
void Reload(const ConsoleArgs& words)
{
    if (words.size() == 1)
    {
        Print("Which resource do you wish to reload?");
        return;
    }
    const std::string& name = words[1];
    if (Ogre::ResourcePtr material = Ogre::MaterialManager::getSingleton().getResourceByName(name))
    {
        ReloadResource(material, "Material reloaded", "Material is not reloadable.");
        return;
    }
    if (Ogre::ResourcePtr texture = Ogre::TextureManager::getSingleton().getResourceByName(name))
    {
        ReloadResource(texture, "Texture reloaded", "Texture is not reloadable.");
        return;
    }
    if (Ogre::ResourcePtr mesh = Ogre::MeshManager::getSingleton().getResourceByName(name))
    {
        // Printed ahead of the reload, so that the warning is already out if the reload goes
        // wrong.
        Print("Warning!  Reloading meshes is unstable!\nReloading meshes with separate LOD meshes can be flaky.");
        ReloadResource(mesh, "Mesh reloaded", "Mesh is not reloadable.");
        return;
    }
    Print("Unknown resource.");
}

void Screen(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Bad format.\nscreen <UIScreenType>");
        return;
    }
    // The index of the matched name is handed on as the UIScreenType, so the list has to keep the
    // enum's order: Load, at index 3, toggles screen 3. The empty last entry ends the loop and
    // must stay last.
    for (int type = 0; kScreenNames[type][0] != '\0'; ++type)
        if (MatchesWord(kScreenNames[type], words[1]))
        {
            UISystem::Get()->ToggleScreen(type, false);
            return;
        }
    GAME_ASSERT_FAIL();
    Print("Unrecognized UIScreenType");
}

// Prints the joystick names one to a line, and an empty text when there are none.
void Line(const ConsoleArgs&)
{
    std::string text;
    for (const std::string& name : InputSystem::Get()->GetJoyStickNames())
        text += name + "\n";
    Print(text);
}
}
}

// The handlers can't be named outside this file, so they are reached through these entries. They
// get the line split into words with the command first, which is why a size of 1 means no
// arguments.
void RegisterObjectCommands(ConsoleSystem& console)
{
    console.RegisterCommand("attach", objectcmd::Attach);
    console.RegisterCommand("attachparticle", objectcmd::AttachParticle);
    console.RegisterCommand("particle", objectcmd::Particle);
    console.RegisterCommand("billboard", objectcmd::BillboardCommand);
    console.RegisterCommand("decal", objectcmd::Decal);
    console.RegisterCommand("ribbontrail", objectcmd::RibbonTrail);
    console.RegisterCommand("reload", objectcmd::Reload);
    console.RegisterCommand("screen", objectcmd::Screen);
    console.RegisterCommand("line", objectcmd::Line);
}
