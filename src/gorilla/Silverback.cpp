#include "gorilla/Silverback.h"

#include <algorithm>

#include <OgreRoot.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "gorilla/Atlas.h"
#include "gorilla/Screen.h"
#include "gorilla/ScreenRenderable.h"
#include "render/CameraSystem.h"

namespace Gorilla
{
namespace
{
constexpr Ogre::uint8 kRenderQueueGroup = 60;
constexpr Ogre::ushort kFirstPriority = 255;

Ogre::Vector3 CameraPosition()
{
    CameraSystem* cameras = CameraSystem::Get();
    return cameras->GetCameraPosition();
}
}

Silverback::Silverback()
{
    s_instance = this;
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        root->addFrameListener(this);
}

Silverback::~Silverback()
{
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        root->removeFrameListener(this);
    for (Screen* screen : m_screens)
        delete screen;
    m_screens.clear();
    for (ScreenRenderable* renderable : m_renderables)
        delete renderable;
    m_renderables.clear();
    m_atlases.clear();
    if (s_instance == this)
        s_instance = nullptr;
}

void Silverback::LoadAtlas(const std::string& name, const std::string& group)
{
    if (m_atlases.count(name))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A file that cannot be read raises the engine's error and files nothing.
    auto atlas = std::make_unique<Atlas>(name, group);
    m_atlases[name] = std::move(atlas);
}

Atlas* Silverback::GetAtlas(const std::string& name) const
{
    auto found = m_atlases.find(name);
    return found == m_atlases.end() ? nullptr : found->second.get();
}

Screen* Silverback::CreateScreen(Ogre::Viewport* viewport, const std::string& atlasName)
{
    Atlas* atlas = GetAtlas(atlasName);
    if (!atlas || !viewport)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Screen* screen = new Screen(viewport, atlas);
    m_screens.push_back(screen);
    return screen;
}

void Silverback::DestroyScreen(Screen* screen)
{
    if (!screen)
        return;
    m_screens.erase(std::remove(m_screens.begin(), m_screens.end(), screen), m_screens.end());
    delete screen;
}

ScreenRenderable* Silverback::CreateScreenRenderable(const Ogre::Vector2& maxSize, const std::string& atlasName)
{
    Atlas* atlas = GetAtlas(atlasName);
    if (!atlas)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    ScreenRenderable* renderable = new ScreenRenderable(maxSize, atlas);
    m_renderables.push_back(renderable);
    return renderable;
}

void Silverback::DestroyScreenRenderable(ScreenRenderable* renderable)
{
    if (!renderable)
        return;
    m_renderables.erase(std::remove(m_renderables.begin(), m_renderables.end(), renderable), m_renderables.end());
    delete renderable;
}

bool Silverback::frameStarted(const Ogre::FrameEvent& event)
{
    // Nearest first. Renderables without a node are not in a scene; they
    // follow the others in the order of their addresses.
    // (The camera is asked only when there is something to compare.)
    const Ogre::Vector3 camera = m_renderables.size() > 1 ? CameraPosition() : Ogre::Vector3::ZERO;
    const auto key = [&camera](ScreenRenderable* renderable) {
        Ogre::SceneNode* node = renderable->getParentSceneNode();
        return std::make_pair(node ? 0 : 1, node ? camera.squaredDistance(node->_getDerivedPosition()) : 0.0f);
    };
    std::stable_sort(m_renderables.begin(), m_renderables.end(), [&key](ScreenRenderable* a, ScreenRenderable* b) {
        const auto keyA = key(a);
        const auto keyB = key(b);
        if (keyA != keyB)
            return keyA < keyB;
        return keyA.first == 1 && std::less<ScreenRenderable*>()(a, b);
    });
    // The nearest draws with the highest priority; past 255 renderables the
    // priority stays at 0. Counting on below 0 would wrap to 65535 and draw
    // the farthest sign last, over every nearer one.
    Ogre::ushort priority = kFirstPriority;
    for (ScreenRenderable* renderable : m_renderables)
    {
        renderable->setRenderQueueGroupAndPriority(kRenderQueueGroup, priority);
        if (priority > 0)
            --priority;
        renderable->UpdateGeometry();
    }
    return true;
}
}
