/*
 * Builds a small striped scene and steps a camera through a list of effects in real time. Start
 * makes the scene, registers it as the camera's world and listens for frames; each frame then runs
 * Tick, which passes the next name to ApplyEffect when its turn comes. The scene manager pointer
 * doubles as the started flag, so Tick does nothing before Start.
 */
#include "render/CameraEffectTest.h"

#include <algorithm>
#include <sstream>

#include <OgreManualObject.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/SceneType.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"

namespace
{
// Vertical bars of strong colours with a white band across, filling the view
// of a camera at the origin looking down -Z.
void BuildStripes(Ogre::SceneManager* manager)
{
    static const Ogre::ColourValue colours[] = {
        Ogre::ColourValue(0.9f, 0.1f, 0.1f), Ogre::ColourValue(0.1f, 0.8f, 0.2f), Ogre::ColourValue(0.1f, 0.2f, 0.9f),
        Ogre::ColourValue(0.9f, 0.8f, 0.1f)};
    Ogre::ManualObject* stripes = manager->createManualObject("CameraEffectTest Stripes");
    stripes->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // Two triangles sharing a diagonal, wound counter-clockwise as seen from the origin, since
    // Ogre's default culling drops clockwise faces.
    const auto quad = [stripes](float x0, float y0, float x1, float y1, const Ogre::ColourValue& colour) {
        const float z = -10.0f;
        stripes->position(x0, y0, z);
        stripes->colour(colour);
        stripes->position(x1, y0, z);
        stripes->colour(colour);
        stripes->position(x1, y1, z);
        stripes->colour(colour);
        stripes->position(x0, y0, z);
        stripes->colour(colour);
        stripes->position(x1, y1, z);
        stripes->colour(colour);
        stripes->position(x0, y1, z);
        stripes->colour(colour);
    };
    // Twelve bars, each 24 / 12 = 2 wide, span x from -12 to 12: bar 0 covers -12 to -10, bar 11
    // covers 10 to 12. Bar 4 repeats the colour of bar 0.
    const int bars = 12;
    const float width = 24.0f / bars;
    for (int i = 0; i < bars; ++i)
        quad(-12.0f + i * width, -8.0f, -12.0f + (i + 1) * width, 8.0f, colours[i % 4]);
    stripes->end();
    Ogre::ManualObject* band = manager->createManualObject("CameraEffectTest Band");
    band->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // Half a unit nearer than the bars, so that the band shows in front of them.
    const float z = -9.5f;
    const Ogre::ColourValue white = Ogre::ColourValue::White;
    for (const Ogre::Vector3& p :
         {Ogre::Vector3(-12, -0.6f, z), Ogre::Vector3(12, -0.6f, z), Ogre::Vector3(12, 0.6f, z),
          Ogre::Vector3(-12, -0.6f, z), Ogre::Vector3(12, 0.6f, z), Ogre::Vector3(-12, 0.6f, z)})
    {
        band->position(p);
        band->colour(white);
    }
    band->end();
    Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode("CameraEffectTest");
    node->attachObject(stripes);
    node->attachObject(band);
}
}

CameraEffectTest::CameraEffectTest(const std::vector<std::string>& effects) : m_effects(effects) {}

CameraEffectTest::~CameraEffectTest()
{
    // Ogre must stop calling this object before it goes; the root itself may already be gone.
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        root->removeFrameListener(this);
    CameraSystem* cameras = CameraSystem::Get();
    // Another scene may have taken over the camera meanwhile, and then it is left alone. Otherwise
    // the camera goes while its scene manager still exists.
    if (cameras->GetWorld() == this)
    {
        if (cameras->GetCamera())
            cameras->DestroyCamera();
        cameras->SetWorld(nullptr);
    }
    if (m_sceneManager)
        GraphicsSystem::Get()->DestroySceneManager(m_sceneManager);
}

std::unique_ptr<CameraEffectTest> CameraEffectTest::CreateFromDevSettings()
{
    const std::string& list = OptionSystem::Get()->m_cameraEffectTest;
    std::istringstream words(list);
    std::vector<std::string> effects;
    // Extraction skips runs of blanks, so a setting of blanks alone yields no names and hence
    // null.
    for (std::string word; words >> word;)
        effects.push_back(word);
    if (effects.empty())
        return nullptr;
    LogMsg("Camera effect test list: " + list, 2);
    return std::make_unique<CameraEffectTest>(effects);
}

int CameraEffectTest::GetKind() const
{
    return SceneType_Stellar;
}

void CameraEffectTest::Start()
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    CameraSystem* cameras = CameraSystem::Get();
    if (m_sceneManager)
        return;
    m_sceneManager = graphics->CreateSceneManager("CameraEffectTest");
    BuildStripes(m_sceneManager);
    cameras->SetWorld(this);
    // Index -1 and a switch time of now make the first Tick show effect 0 at once.
    m_index = -1;
    m_nextSwitch = TimeSystem::Get()->GetRealTime();
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        root->addFrameListener(this);
}

bool CameraEffectTest::frameStarted(const Ogre::FrameEvent& event)
{
    Tick();
    // False would end Ogre's rendering loop.
    return true;
}

void CameraEffectTest::Tick()
{
    if (!m_sceneManager || TimeSystem::Get()->GetRealTime() < m_nextSwitch)
        return;
    // With three names the last index shown is 2; at the next switch 2 + 1 == 3 logs the end. The
    // index then becomes 4, which cannot match again, and the huge switch time stops later frames
    // above. The last effect stays on.
    if (m_index + 1 >= static_cast<int>(m_effects.size()))
    {
        if (m_index + 1 == static_cast<int>(m_effects.size()))
            LogMsg("Camera effect test: done", 2);
        m_index = static_cast<int>(m_effects.size()) + 1;
        m_nextSwitch = 1e30f;
        return;
    }
    ++m_index;
    // Counted from now rather than from the planned time, so a late frame does not shorten this
    // effect's turn.
    m_nextSwitch = TimeSystem::Get()->GetRealTime() + kSecondsPerEffect;
    ApplyEffect(m_effects[m_index]);
}

void CameraEffectTest::ApplyEffect(const std::string& name)
{
    CameraSystem* cameras = CameraSystem::Get();
    // A fresh camera for each effect, so that each is seen alone.
    static const std::vector<std::string> kKnown = {
        "none", "Brightness", "RadialBlur", "GaussianBlur", "NightmareCompositor", "AlienStellarWarble",
        "EMP",  "BlackHole"};
    // Any other name is shown as one of the scene's own compositors.
    m_sceneCompositors.clear();
    if (std::find(kKnown.begin(), kKnown.end(), name) == kKnown.end())
        m_sceneCompositors.push_back(name);
    // Set for each name, so the 0.9 of a Brightness turn returns to 0.5 at the next.
    GraphicsSystem::Get()->SetBrightness(name == "Brightness" ? 0.9f : 0.5f);
    cameras->CreateCamera(CameraSystem::CameraType_Basic);
    // The remaining names match no branch: they need no more than the brightness or the compositor
    // list set above.
    if (name == "RadialBlur")
        cameras->SetRadialBlur(0.6f);
    else if (name == "GaussianBlur")
        cameras->EnableGaussianBlur(true);
    else if (name == "NightmareCompositor")
        cameras->EnableNightmareCompositor(true);
    else if (name == "AlienStellarWarble")
        cameras->SetAlienStellarWarble(1.0f);
    else if (name == "EMP")
        cameras->StartEmpEffect(600.0f);
    else if (name == "BlackHole")
        cameras->SetBlackHoleEffect(1.0f);
    LogMsg("Camera effect test: " + name, 2);
}
