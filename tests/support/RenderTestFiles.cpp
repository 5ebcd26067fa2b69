#include "support/RenderTestFiles.h"

#include <algorithm>

#include <OgreCamera.h>
#include <OgreControllerManager.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgreParticleSystemManager.h>
#include <OgrePixelFormat.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <Terrain/OgreTerrain.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/particles/ParticleManager.h"
#include "support/TestSupport.h"

std::string MakeDds(uint32_t width, uint32_t height, uint32_t mipCount, const char* fourCC)
{
    std::string bytes(128, '\0');
    std::memcpy(&bytes[0], "DDS ", 4);
    WriteLE32(bytes, 4, 124);
    WriteLE32(bytes, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);
    WriteLE32(bytes, 12, height);
    WriteLE32(bytes, 16, width);
    WriteLE32(bytes, 28, mipCount);
    WriteLE32(bytes, 76, 32);
    WriteLE32(bytes, 80, 4);  // FourCC present
    std::memcpy(&bytes[84], fourCC, 4);
    WriteLE32(bytes, 108, 0x1000 | (mipCount > 1 ? 0x400008 : 0));
    const bool dxt1 = std::strcmp(fourCC, "DXT1") == 0;
    for (uint32_t level = 0; level < mipCount; ++level)
    {
        const size_t w = std::max<uint32_t>(width >> level, 4);
        const size_t h = std::max<uint32_t>(height >> level, 4);
        bytes.append(w * h / (dxt1 ? 2 : 1), char(level));
    }
    return bytes;
}

uint32_t ReadLE32(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[offset + i]);
    return value;
}

void WriteLE32(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

std::string ReadBinaryFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteBinaryFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

HeadlessRoot::HeadlessRoot(bool withParticles)
{
    m_root = std::make_unique<Ogre::Root>("", "", "");
    m_buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    Ogre::MaterialManager::getSingleton().initialise();
    if (withParticles)
    {
        // Without a window the root leaves the controllers that drive
        // particle systems to us.
        if (!Ogre::ControllerManager::getSingletonPtr())
            m_controllers = std::make_unique<Ogre::ControllerManager>();
        m_root->loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/Plugin_ParticleFX");
        Ogre::ParticleSystemManager::getSingleton()._initialise();
        // Particle materials name their textures (read by name, never
        // loaded here).
        if (!Ogre::TextureManager::getSingletonPtr())
            m_textures = std::make_unique<Ogre::DefaultTextureManager>();
    }
}

namespace
{
// The game makes one engine a run; tests make many. What the game keeps for
// its engine goes with each test engine: the particle effects still in its
// scene managers (before the engine takes the managers down, as the game's
// scenes take theirs down when they go) and the terrain options a landscape
// made. Terrain helpers that own options of their own are gone by now: they
// were made after the engine, for its scene managers.
void ReleaseGameEngineObjects(Ogre::Root& root)
{
    for (const auto& entry : root.getSceneManagers())
        particles::ParticleManager::Instance().DestroyAll(entry.second);
    if (Ogre::TerrainGlobalOptions* options = Ogre::TerrainGlobalOptions::getSingletonPtr())
        OGRE_DELETE options;
}
}

HeadlessRoot::~HeadlessRoot()
{
    ReleaseGameEngineObjects(*m_root);
    m_root->shutdown();
    // The texture manager leaves the root's resource groups as it goes.
    m_textures.reset();
    m_root.reset();
    m_controllers.reset();
    m_buffers.reset();
}

void AddGeneratedModels(const TempDir& scripts, std::initializer_list<const char*> scriptFiles,
                        const std::string& group)
{
    for (const char* file : scriptFiles)
        scripts.Write(file, ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/" + file));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(scripts.Path(), "FileSystem", group);
    groups.addResourceLocation(std::string(TALMIREK_STAGE_DIR) + "/media/models", "FileSystem", group);
    groups.initialiseResourceGroup(group);
}

void DeclareLightSharedParams()
{
    Ogre::GpuProgramManager& programs = Ogre::GpuProgramManager::getSingleton();
    if (programs.getAvailableSharedParameters().count("LightSharedParams"))
        return;
    Ogre::GpuSharedParametersPtr params = programs.createSharedParameters("LightSharedParams");
    params->addConstantDefinition("fRangeFudgeFactor", Ogre::GCT_FLOAT1);
    params->addConstantDefinition("fPersonBrightnessMult", Ogre::GCT_FLOAT1);
}

int Shot::Count(const Ogre::ColourValue& low, const Ogre::ColourValue& high, int left, int top, int right,
                int bottom) const
{
    int count = 0;
    for (int y = std::max(0, top); y < std::min(bottom, height); ++y)
        for (int x = std::max(0, left); x < std::min(right, width); ++x)
        {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
            if (r >= low.r && r <= high.r && g >= low.g && g <= high.g && b >= low.b && b <= high.b)
                ++count;
        }
    return count;
}

WindowRoot::WindowRoot(unsigned width, unsigned height)
{
    m_root = std::make_unique<Ogre::Root>("", "", "");
    // An exception thrown by the GL plugin points at its source file's name
    // inside the plugin, which the root unloads as it goes: the text is taken
    // while the plugin is still loaded, or the test crashes instead of saying
    // why it had no window.
    try
    {
        m_root->loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/RenderSystem_GL");
        m_root->loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/Plugin_ParticleFX");
        m_root->setRenderSystem(m_root->getAvailableRenderers().front());
        m_root->initialise(false);
        Ogre::NameValuePairList params;
        params["hidden"] = "true";
        m_window = m_root->createRenderWindow("Test window", width, height, false, &params);
    }
    catch (const Ogre::Exception& error)
    {
        throw std::runtime_error("no test window: " + error.getFullDescription());
    }
    m_window->setAutoUpdated(true);
}

WindowRoot::~WindowRoot()
{
    m_window->removeAllViewports();
    ReleaseGameEngineObjects(*m_root);
    m_root->shutdown();
    m_root.reset();
}

Shot WindowRoot::Shoot(Ogre::Camera* camera) const
{
    m_window->removeAllViewports();
    Ogre::Viewport* viewport = m_window->addViewport(camera);
    viewport->setBackgroundColour(Ogre::ColourValue::Black);
    camera->setAspectRatio(float(viewport->getActualWidth()) / float(viewport->getActualHeight()));
    const auto now = std::chrono::steady_clock::now();
    const float sinceLastShot = std::chrono::duration<float>(now - m_lastShot).count();
    m_lastShot = now;
    m_root->renderOneFrame(std::min(sinceLastShot, 0.1f));
    Shot shot;
    shot.width = int(m_window->getWidth());
    shot.height = int(m_window->getHeight());
    shot.rgb.assign(size_t(shot.width) * shot.height * 3, 0);
    Ogre::PixelBox box(shot.width, shot.height, 1, Ogre::PF_BYTE_RGB, shot.rgb.data());
    m_window->copyContentsToMemory(box, box);
    // The camera may go before the window.
    m_window->removeAllViewports();
    return shot;
}
