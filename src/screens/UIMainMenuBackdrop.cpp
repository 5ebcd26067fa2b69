// The main menu's 3D backdrop: the background scene (sky, turning station,
// planet with its atmosphere) drawn over the whole window, and the menu scene
// in the menu area in front of it, in which the UI is drawn.
#include "screens/UIMainMenu.h"

#include <CEGUI/Window.h>
#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreCompositorManager.h>
#include <OgreEntity.h>
#include <OgreSubEntity.h>
#include <OgreLight.h>
#include <OgreMaterial.h>
#include <OgreTechnique.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>

#include <algorithm>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kMenuSceneName = "UIMainMenu Scene Manager";
const char* const kBackgroundSceneName = "UIMainMenu Background Scene Manager";
const Ogre::ColourValue kAmbient(0.05f, 0.05f, 0.05f, 1.0f);
// Both backdrop cameras sit at the origin and look along +Z, so the station stands 15000 units
// straight ahead and the planet far behind it, off to the side and below.
const Ogre::Vector3 kStationPosition(0.0f, 0.0f, 15000.0f);
const Ogre::Vector3 kPlanetPosition(30000.0f, -24000.0f, 90000.0f);
const float kPlanetRadius = 30000.0f;
// The pass of the "Brightness" compositor whose fragment program takes the
// player's brightness.
const Ogre::uint32 kMenuBrightnessPass = 123;
// The screens laid out in the menu area with the menu.
const int kScreensInMenuArea[] = {UIScreen_Load,       UIScreen_Save,          UIScreen_Graphics,    UIScreen_Sound,
                                  UIScreen_Difficulty, UIScreen_ControlSelect, UIScreen_ControlEdit, UIScreen_CharGen};

// Ogre applies the right-hand factor first, so the pitch about X is done before the heading about
// Y. Swapping the factors would tilt the sky about a different axis for every heading other than
// 0.
Ogre::Quaternion SkyOrientation(float heading, float pitch)
{
    return Ogre::Quaternion(Ogre::Degree(heading), Ogre::Vector3::UNIT_Y) *
           Ogre::Quaternion(Ogre::Degree(pitch), Ogre::Vector3::UNIT_X);
}
}

// Fits the largest box of kMenuAspect into a window by shrinking one dimension and centring the
// result. At 16:9 (1.778) the width becomes 1.375 / 1.778 = 0.773 and left 0.113, with the full
// height. At 5:4 (1.25) the height becomes 0.909 and top 0.045, with the full width. The aspect
// must be above zero.
UIMainMenu::Area UIMainMenu::ComputeMenuArea(float aspect)
{
    Area area;
    if (aspect > kMenuAspect)
        area.width = kMenuAspect / aspect;
    else
        area.height = aspect / kMenuAspect;
    area.left = (1.0f - area.width) * 0.5f;
    area.top = (1.0f - area.height) * 0.5f;
    return area;
}

// The order matters: cameras are created in the scenes, viewports need the cameras, and the layout
// needs the front viewport and the menu camera. Each step checks what it takes from the earlier
// ones and returns if that is absent.
void UIMainMenu::CreateBackdrop()
{
    // Without a render window (a UI without the engine) there is nothing to
    // draw the backdrop on.
    Ogre::RenderWindow* window = GraphicsSystem::Get()->GetRenderWindow();
    if (!window)
        return;
    CreateScenes();
    CreateCameras();
    CreateViewports(window);
    UpdateLayout(static_cast<float>(window->getWidth()), static_cast<float>(window->getHeight()));
    CreateBackgroundObjects();
}

void UIMainMenu::CreateScenes()
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    // A manager that still exists belongs to a backdrop that was not torn down; DestroyBackdrop
    // sets both pointers back to null.
    if (m_menuSceneManager || m_backgroundSceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_menuSceneManager = graphics->CreateSceneManager(kMenuSceneName);
    m_backgroundSceneManager = graphics->CreateSceneManager(kBackgroundSceneName);
    // If just one manager was created, its pointer is kept, and DestroyBackdrop releases each of
    // the two on its own.
    if (!m_menuSceneManager || !m_backgroundSceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_menuSceneManager->setAmbientLight(kAmbient);
    // The showcase character is lit at its plain brightness.
    Scene::SetSharedPersonBrightnessMult(1.0f);
    Ogre::Light* light = m_menuSceneManager->createLight("main menu character light");
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setDiffuseColour(0.8f, 0.8f, 0.8f);
    light->setSpecularColour(1.0f, 1.0f, 0.8f);
    // The light travels sideways, slightly down and along the camera's view, so it falls on the
    // side of the character that the camera sees.
    light->setDirection(Ogre::Vector3(-1.0f, -0.3f, 0.3f).normalisedCopy());
    // The UI is drawn in the menu scene only, at the start of its queue 100,
    // and the menu's own listener comes first.
    m_menuSceneManager->addRenderQueueListener(this);
    UISystem* ui = UISystem::Get();
    ui->AttachToSceneManager(m_menuSceneManager);
    ui->SetUIRenderQueue(true);
    // The game scene gives up the UI for as long as the backdrop is up; DestroyBackdrop attaches
    // it again.
    if (Scene* scene = SceneSystem::Get()->GetCurrentScene())
        ui->DetachFromSceneManager(scene->GetSceneManager());
    m_backgroundSceneManager->setAmbientLight(kAmbient);
    try
    {
        // The fourth argument draws the box first and without depth, so the station and planet,
        // far beyond the box's distance of 1000, still appear in front of it. The orientation is a
        // placeholder until CreateBackgroundObjects turns the sky.
        m_backgroundSceneManager->setSkyBox(true, "SkyBox/skybox_mainmenu", 1000.0f, true, Ogre::Quaternion::IDENTITY,
                                            "Sky");
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("UIMainMenu: no sky: " + error.getDescription(), 2);
    }
}

void UIMainMenu::CreateCameras()
{
    if (!m_menuSceneManager || !m_backgroundSceneManager || m_menuCamera)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The aspect ratio is fixed to the menu area's shape, which UpdateLayout also gives the front
    // viewport, so the character is not stretched.
    m_menuCamera = m_menuSceneManager->createCamera("UIMainMenu Camera");
    m_menuCamera->setNearClipDistance(1.3f);
    m_menuCamera->setFarClipDistance(2300.0f);
    m_menuCamera->setFOVy(Ogre::Degree(50.0f));
    m_menuCamera->setAspectRatio(kMenuAspect);
    Ogre::SceneNode* node = m_menuSceneManager->getRootSceneNode()->createChildSceneNode();
    node->attachObject(m_menuCamera);
    // An Ogre camera looks along -Z by default; turning its node makes it face +Z.
    node->setDirection(Ogre::Vector3::UNIT_Z, Ogre::Node::TS_WORLD);
    m_backgroundCamera = m_backgroundSceneManager->createCamera("UIMainMenu Background Camera");
    m_backgroundCamera->setNearClipDistance(10.0f);
    // The far plane has to lie well beyond the planet, whose centre is about 97,900 units from the
    // camera.
    m_backgroundCamera->setFarClipDistance(100000000.0f);
    Ogre::SceneNode* backgroundNode = m_backgroundSceneManager->getRootSceneNode()->createChildSceneNode();
    backgroundNode->attachObject(m_backgroundCamera);
    backgroundNode->setDirection(Ogre::Vector3::UNIT_Z, Ogre::Node::TS_WORLD);
}

void UIMainMenu::CreateViewports(Ogre::RenderWindow* window)
{
    if (!m_menuCamera || !m_backgroundCamera)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Clears the window first, because Ogre refuses a second viewport with a Z-order already in
    // use on the same target.
    GraphicsSystem::Get()->RemoveAllViewports();
    // Z-order 1 puts this viewport over the background at 0, whichever is added first. It covers
    // the whole window until UpdateLayout shrinks it to the menu area.
    m_frontViewport = window->addViewport(m_menuCamera, 1, 0.0f, 0.0f, 1.0f, 1.0f);
    // The background stays visible behind the menu scene.
    // Over the menu the overlays stay: the developer console can be typed in.
    m_frontViewport->setClearEveryFrame(true, Ogre::FBT_DEPTH);
    m_backgroundViewport = window->addViewport(m_backgroundCamera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    m_backgroundViewport->setBackgroundColour(Ogre::ColourValue::Black);
    // The front viewport keeps its overlays; left on here as well, they would be drawn a second
    // time behind the menu.
    m_backgroundViewport->setOverlaysEnabled(false);
    // The backdrop runs through the brightness pass; the character and the
    // UI in the front viewport do not.
    Ogre::CompositorManager* compositors = Ogre::CompositorManager::getSingletonPtr();
    Ogre::CompositorInstance* brightness = nullptr;
    // A compositor that cannot be added shows up either as an exception or as a null instance.
    // Both end in the check below, and the backdrop is then drawn without the brightness pass.
    try
    {
        if (compositors)
            brightness = compositors->addCompositor(m_backgroundViewport, "Brightness");
    }
    catch (const Ogre::Exception& error)
    {
        LogErr("UIMainMenu: no brightness pass: " + error.getDescription(), 2);
    }
    if (!brightness)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    brightness->addListener(this);
    // Ogre adds a compositor disabled, so without this call the pass would not run and
    // notifyMaterialRender would not be called for it.
    brightness->setEnabled(true);
}

// Ogre calls this for the passes of the compositor that CreateViewports registered this object
// with. The setting is mapped linearly by 1.5 * x + 0.5: 0 gives 0.5 and 1 gives 2.0.
void UIMainMenu::notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material)
{
    if (!material)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (passId != kMenuBrightnessPass)
        return;
    Ogre::Technique* technique = material->getBestTechnique();
    // A material without a usable technique has no pass to set, and a pass without a fragment
    // program has no parameters; both are left alone.
    Ogre::Pass* pass = technique ? technique->getPass(0) : nullptr;
    if (!pass || !pass->hasFragmentProgram())
        return;
    Ogre::GpuProgramParametersSharedPtr params = pass->getFragmentProgramParameters();
    if (!params)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A program without the constant is not an error.
    if (params->_findNamedConstantDefinition("brightness"))
        params->setNamedConstant("brightness", GraphicsSystem::Get()->GetBrightness() * 1.5f + 0.5f);
}

void UIMainMenu::UpdateLayout(float width, float height)
{
    // Needs CreateCameras and CreateViewports to have succeeded, and a positive size, since the
    // height is a divisor below.
    if (!m_frontViewport || !m_menuCamera || width <= 0.0f || height <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GraphicsSystem* graphics = GraphicsSystem::Get();
    // Full screen on a display whose pixels are not square: the display's
    // shape, when the player asked for it.
    const Ogre::RenderWindow* window = graphics->GetRenderWindow();
    const bool correctedFullScreen =
        window && window->isFullScreen() && OptionSystem::Get()->m_correctForFullscreenRatio;
    const Area area = ComputeMenuArea(correctedFullScreen ? graphics->GetDesktopAspectRatio() : width / height);
    // The viewport is inset by 0.005 of the window on each side, while the CEGUI windows get the
    // full area. At 16:9 it starts at 0.118 and is 0.763 wide.
    m_frontViewport->setDimensions(area.left + 0.005f, area.top + 0.005f, area.width - 0.01f, area.height - 0.01f);
    m_menuCamera->setAspectRatio(kMenuAspect);
    // The rectangle uses relative parts with no pixel offsets, so the same fractions hold at any
    // resolution.
    const CEGUI::URect rect(CEGUI::UDim(area.left, 0.0f), CEGUI::UDim(area.top, 0.0f),
                            CEGUI::UDim(area.left + area.width, 0.0f), CEGUI::UDim(area.top + area.height, 0.0f));
    if (m_window)
        m_window->setArea(rect);
    UISystem* ui = UISystem::Get();
    for (int type : kScreensInMenuArea)
        if (UIScreen* screen = ui->GetScreen(type))
            if (CEGUI::Window* root = screen->GetWindow())
            {
                root->setArea(rect);
                // Read back after setArea, so the home position matches the new area instead of
                // the previous layout.
                screen->SetHomePosition(root->getPosition());
            }
    if (m_backgroundCamera && m_backgroundViewport)
    {
        // The lower bound of 1 avoids a division by zero when the viewport has no height.
        const float pixels = static_cast<float>(std::max(1, m_backgroundViewport->getActualHeight()));
        // The background fills the window instead of the menu area, so its camera follows the real
        // shape of the screen or viewport and not kMenuAspect.
        const float aspect = graphics->IsFullScreen(false)
                                 ? graphics->GetDesktopAspectRatio()
                                 : static_cast<float>(m_backgroundViewport->getActualWidth()) / pixels;
        m_backgroundCamera->setAspectRatio(aspect);
        // The help is drawn over the backdrop: it takes the backdrop's shape.
        if (UIScreen* help = ui->GetScreen(UIScreen_Help))
            help->FitToAspectRatio(aspect);
    }
}

// Does nothing while the background scene or its sky box node does not exist, so it may be called
// with the backdrop down.
void UIMainMenu::SetSkyOrientation(float heading, float pitch)
{
    if (!m_backgroundSceneManager || !m_backgroundSceneManager->getSkyBoxNode())
        return;
    m_backgroundSceneManager->getSkyBoxNode()->setOrientation(SkyOrientation(heading, pitch));
}

void UIMainMenu::CreateBackgroundObjects()
{
    Ogre::SceneManager* scene = m_backgroundSceneManager;
    if (!scene)
        return;
    // An exception ends the block at the failing step and keeps what was already built. If the
    // station's mesh fails to load, m_stationNode stays null and RotateStation does nothing.
    try
    {
        Ogre::Entity* station = scene->createEntity("space station", "space-station-01.mesh");
        m_stationNode = scene->getRootSceneNode()->createChildSceneNode(kStationPosition);
        // The tilt is set once here; RotateStation then yaws in the node's local space, so the
        // station spins about its own tilted axis.
        m_stationNode->pitch(Ogre::Degree(15.0f));
        m_stationNode->roll(Ogre::Degree(20.0f));
        m_stationNode->attachObject(station);
        ClearStationShaderParams(station);
        Ogre::Light* stationLight = scene->createLight("space station light");
        stationLight->setType(Ogre::Light::LT_POINT);
        stationLight->setDiffuseColour(0.6f, 0.3f, 0.4f);
        stationLight->setSpecularColour(0.6f, 0.3f, 0.4f);
        // Range 6000 with constant attenuation 1 and no falloff: full strength around the station,
        // but far short of the planet some 84,000 units away.
        stationLight->setAttenuation(6000.0f, 1.0f, 0.0f, 0.0f);
        m_stationNode->attachObject(stationLight);
        Ogre::Light* light = scene->createLight("background scene light");
        light->setType(Ogre::Light::LT_DIRECTIONAL);
        light->setDiffuseColour(0.85f, 0.85f, 0.85f);
        light->setSpecularColour(0.85f, 0.85f, 0.85f);
        light->setDirection(Ogre::Vector3(-1.0f, -1.0f, -0.1f).normalisedCopy());

        Ogre::Entity* planet = scene->createEntity("planet", "Sphere30km.mesh");
        planet->setMaterialName("Erebus");
        Ogre::SceneNode* planetNode = scene->getRootSceneNode()->createChildSceneNode("planet", kPlanetPosition);
        planetNode->attachObject(planet);
        SetSkyOrientation(180.0f, -50.0f);

        // The atmosphere: a glow on the planet's side that faces the camera.
        Ogre::BillboardSet* atmosphere = scene->createBillboardSet("atmosphere", 1);
        atmosphere->setMaterialName("Planet/Atmosphere/Blue");
        // Turns the glow towards the camera's position instead of parallel to its view plane,
        // which matters because the planet sits well off the view axis.
        atmosphere->setUseAccurateFacing(true);
        // Queue 60 comes after Ogre's default queue 50, in which the planet is drawn, so the glow
        // blends over it.
        atmosphere->setRenderQueueGroup(60);
        planetNode->attachObject(atmosphere);
        Ogre::Billboard* glow = atmosphere->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
        if (!glow)
            return;
        // The camera is at the origin, so the vector from the planet to it is -kPlanetPosition.
        // Billboard positions are local to the node, hence the inverse rotation.
        const Ogre::Vector3 toCamera = planetNode->getOrientation().Inverse() * -kPlanetPosition;
        const float distance = toCamera.length();
        // The point of the planet's surface nearest to the camera.
        glow->setPosition(toCamera.normalisedCopy() * kPlanetRadius);
        // The glow shrinks as the camera gets closer. Here the distance is about 97,857, so the
        // size is 75,357 / 97,857 * 75,000, or about 57,755 units.
        const float size = (distance - 22500.0f) / distance * 2.5f * kPlanetRadius;
        glow->setDimensions(size, size);
    }
    catch (const Ogre::Exception& error)
    {
        // A backdrop without its station or planet still shows the menu.
        GAME_ASSERT_FAIL();
        LogErr("UIMainMenu: backdrop incomplete: " + error.getDescription(), 2);
    }
}

// Ogre keeps custom parameters per renderable, so they are set on each sub-entity and not once on
// the entity.
void UIMainMenu::ClearStationShaderParams(Ogre::Entity* station)
{
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The station's damage and light parameters (51 to 59) start at zero.
    for (unsigned i = 0; i < station->getNumSubEntities(); ++i)
        for (size_t index = 51; index <= 59; ++index)
            station->getSubEntity(i)->setCustomParameter(index, Ogre::Vector4::ZERO);
}

// Turns 10 degrees per unit of dt, so a full turn takes 36 units.
void UIMainMenu::RotateStation(float dt)
{
    if (m_stationNode)
        m_stationNode->yaw(Ogre::Degree(dt * 10.0f));
}

// Takes the backdrop down in reverse: compositor chain, viewports, cameras, then scenes, so
// nothing is destroyed while something still draws through it. Every pointer is null afterwards,
// so a second call returns early without touching the UI.
void UIMainMenu::DestroyBackdrop()
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    if (Ogre::CompositorManager* compositors = Ogre::CompositorManager::getSingletonPtr())
        if (m_backgroundViewport && compositors->hasCompositorChain(m_backgroundViewport))
            compositors->removeCompositorChain(m_backgroundViewport);
    // After ForgetViewports this pointer is null and the removal is skipped, which leaves alone
    // the viewports others have since put on the window.
    if (m_frontViewport)
        graphics->RemoveAllViewports();
    m_frontViewport = nullptr;
    m_backgroundViewport = nullptr;
    if (m_menuSceneManager && m_menuCamera)
        m_menuSceneManager->destroyCamera(m_menuCamera);
    if (m_backgroundSceneManager && m_backgroundCamera)
        m_backgroundSceneManager->destroyCamera(m_backgroundCamera);
    m_menuCamera = nullptr;
    m_backgroundCamera = nullptr;
    // The node belongs to the background scene and goes with it; dropping the pointer stops
    // RotateStation from using it.
    m_stationNode = nullptr;
    if (!m_menuSceneManager && !m_backgroundSceneManager)
        return;
    UISystem* ui = UISystem::Get();
    if (m_menuSceneManager)
    {
        // Runs while the scene still exists, before the listener and the UI are taken off it and
        // it is destroyed.
        ForgetMenuScene();
        m_menuSceneManager->removeRenderQueueListener(this);
        ui->DetachFromSceneManager(m_menuSceneManager);
        graphics->DestroySceneManager(m_menuSceneManager);
    }
    if (m_backgroundSceneManager)
        graphics->DestroySceneManager(m_backgroundSceneManager);
    m_menuSceneManager = nullptr;
    m_backgroundSceneManager = nullptr;
    // The UI and the persons' brightness go back to the game scene, when
    // there is one.
    if (Scene* scene = SceneSystem::Get()->GetCurrentScene())
    {
        ui->AttachToSceneManager(scene->GetSceneManager());
        Scene::SetSharedPersonBrightnessMult(scene->GetPersonBrightnessMult());
    }
    ui->SetUIRenderQueue(true);
}
