/*
 * Drapes a textured patch over the terrain around a point, for a limited time or without end. The
 * constructor makes a manual object and a private copy of the material, and Build fills the object
 * with triangles along the terrain's grid and shifts the texture onto the exact position. Moving
 * the decal builds it again, which needs a dynamic one. Fade and IsFinished both work from the end
 * time set at construction, and the owner has to call them.
 */
#include "world/TerrainDecal.h"

#include <cmath>

#include <OgreGpuProgramParams.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

namespace
{
// After Ogre's main queue of 50, so the patch is drawn over ordinary scenery.
constexpr Ogre::uint8 kDecalRenderQueue = 65;
// How far a decal floats above the ground.
constexpr float kLift = 0.02f;

// Numbers the decals' Ogre names across the run.
int g_decalCounter = 0;

float Now()
{
    TimeSystem* time = TimeSystem::Get();
    return time->GetGameTime();
}

Landscape* LandscapeOf(Scene* scene)
{
    // Null for any other kind of scene; Build then returns early and the decal stays empty.
    return scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
}
}

// A lifetime of -1 means no end. Otherwise the end is fixed in game time: 10 seconds at time 120
// give 130. The decal stays tied to the scene that is current now, and a null m_scene marks one
// that could not be set up.
TerrainDecal::TerrainDecal(const Ogre::Vector3& position, const std::string& materialName, float size, float seconds,
                           bool dynamic)
    : m_materialName(materialName), m_position(position), m_size(size),
      m_endTime(seconds != -1.0f ? Now() + seconds : -1.0f), m_dynamic(dynamic)
{
    SceneSystem* scenes = SceneSystem::Get();
    m_scene = scenes->GetCurrentScene();
    if (!m_scene || !m_scene->GetSceneManager())
    {
        GAME_ASSERT_FAIL();
        m_scene = nullptr;
        return;
    }
    // The order matters: the object's name is reused for the material copy, and Build needs both.
    CreateManualObject(dynamic);
    CloneMaterial();
    Build(false);
}

TerrainDecal::~TerrainDecal()
{
    if (!m_scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Without a manager the node and object are already gone. They are looked up by name rather
    // than by pointer, because the scene may have cleared them before the decal dies.
    if (Ogre::SceneManager* manager = m_scene->GetSceneManager())
    {
        if (manager->hasSceneNode(m_name))
            manager->destroySceneNode(m_name);
        if (manager->hasManualObject(m_name))
            manager->destroyManualObject(m_name);
    }
    // The copy is held by the global material manager, not the scene, so it would pile up with
    // every decal if it were not removed here.
    if (m_material)
        Ogre::MaterialManager::getSingleton().remove(m_material);
}

void TerrainDecal::CreateManualObject(bool dynamic)
{
    Ogre::SceneManager* manager = m_scene->GetSceneManager();
    // Node, object and material copy share this name. Ogre refuses duplicates, so the counter must
    // never be reset while decals exist.
    m_name = "TerrainDecal #" + std::to_string(++g_decalCounter);
    m_manual = manager->createManualObject(m_name);
    m_manual->setDynamic(dynamic);
    m_manual->setCastShadows(false);
    m_manual->setRenderQueueGroup(kDecalRenderQueue);
    // The node stays at the origin because Build writes its vertices in world coordinates.
    m_node = manager->getRootSceneNode()->createChildSceneNode(m_name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    m_node->attachObject(m_manual);
}

void TerrainDecal::CloneMaterial()
{
    if (m_material)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::MaterialPtr base = Ogre::MaterialManager::getSingleton().getByName(m_materialName, Ogre::RGN_AUTODETECT);
    // Without its material the decal stays an empty object; the log names
    // what is missing.
    if (!base)
    {
        GAME_ASSERT_FAIL();
        LogErr("TerrainDecal: no material " + m_materialName, 2);
        return;
    }
    // Scroll and fade change the material itself, so sharing the base would alter every decal that
    // uses it.
    m_material = base->clone(m_name);
}

void TerrainDecal::SetPosition(const Ogre::Vector3& position)
{
    if (position == m_position)
        return;
    m_position = position;
    Build(true);
}

bool TerrainDecal::IsFinished(float grace) const
{
    GAME_ASSERT(m_endTime != -1.0f);
    // With an end at 130 and a grace of 5 this turns true once game time passes 135. A grace equal
    // to the duration given to Fade lets the decal fade out fully first.
    return m_endTime + grace < Now();
}

void TerrainDecal::ComputeGridLines()
{
    Landscape* landscape = LandscapeOf(m_scene);
    if (!landscape)
        return;
    m_linesX.clear();
    m_linesZ.clear();
    const float cell = landscape->GetTerrainCellSize();
    // Written this way round so that NaN is refused too. The lists stay empty, and Build stops on
    // that.
    if (!(cell > 0.0f))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int ix = static_cast<int>(std::trunc(m_position.x / cell));
    const int iz = static_cast<int>(std::trunc(m_position.z / cell));
    // Half the size in whole cells, plus one for margin. With a cell of 10, a size of 20 and x =
    // 34, ix is 3 and m is 2, so k runs from 1 to 6 and the lines lie at 10 to 60. Both axes get
    // the same number of lines, which keeps the patch square.
    const int m = 1 - static_cast<int>(std::trunc(-m_size * 0.5f / cell));
    for (int k = ix - m; k <= ix + m + 1; ++k)
        m_linesX.push_back(cell * static_cast<float>(k));
    for (int k = iz - m; k <= iz + m + 1; ++k)
        m_linesZ.push_back(cell * static_cast<float>(k));
}

void TerrainDecal::Build(bool rebuild)
{
    Landscape* landscape = LandscapeOf(m_scene);
    if (!landscape || !m_manual)
        return;
    ComputeGridLines();
    if (m_linesX.size() < 2 || m_linesZ.size() < 2)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Without its material there is nothing to draw the patch with.
    if (!m_material)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Two triangles of three vertices for each cell, with none shared and so no indices: 5 by 5
    // cells need 150.
    m_manual->estimateVertexCount((m_linesX.size() - 1) * (m_linesZ.size() - 1) * 6);
    m_manual->estimateIndexCount(0);
    if (rebuild)
    {
        GAME_ASSERT(m_dynamic);
        // Rewrites section 0, which the first Build began, and keeps its material.
        m_manual->beginUpdate(0);
    }
    else
        m_manual->begin(m_material->getName(), Ogre::RenderOperation::OT_TRIANGLE_LIST, Ogre::RGN_DEFAULT);

    const float firstX = m_linesX.front();
    const float firstZ = m_linesZ.front();
    const float width = m_linesX.back() - firstX;
    const float height = m_linesZ.back() - firstZ;
    GAME_ASSERT(width == height);
    auto vertex = [&](float x, float z) {
        float ground = 0.0f;
        if (!landscape->InqTerrainHeight(x, z, ground))
            ground = 0.0f;
        // Only a water plane that is there lifts the patch: a height left in
        // the file of a dry landscape would leave it floating over the ground.
        if (landscape->IsWaterPlaneEnabled() && landscape->GetWaterPlaneHeight() > ground)
            ground = landscape->GetWaterPlaneHeight();
        m_manual->position(x, ground + kLift, z);
        // Runs from 0 at the first line to 1 at the last, so the texture spans the patch once
        // before scrolling.
        m_manual->textureCoord((x - firstX) / width, (z - firstZ) / width);
    };
    for (size_t i = 0; i + 1 < m_linesX.size(); ++i)
        for (size_t j = 0; j + 1 < m_linesZ.size(); ++j)
        {
            const float x0 = m_linesX[i], x1 = m_linesX[i + 1];
            const float z0 = m_linesZ[j], z1 = m_linesZ[j + 1];
            // Split each cell along the diagonal the terrain uses there.
            if (landscape->GetTerrainCellParity((z0 + z1) * 0.5f) != 0)
            {
                // In both branches the corners run anticlockwise seen from above, so the triangles
                // face up and default culling keeps them.
                vertex(x0, z0), vertex(x0, z1), vertex(x1, z0);
                vertex(x0, z1), vertex(x1, z1), vertex(x1, z0);
            }
            else
            {
                vertex(x0, z0), vertex(x0, z1), vertex(x1, z1);
                vertex(x0, z0), vertex(x1, z1), vertex(x1, z0);
            }
        }
    m_manual->end();

    // Scroll the texture so that its middle lies on the decal's position.
    const float u = (firstX + width / 2.0f - m_position.x) / width;
    // The patch snaps to grid lines, so its middle is rarely the decal's position. With a first
    // line of 10, a width of 50 and a position of 34 the shift is (10 + 25 - 34) / 50 = 0.02, and
    // the coordinate there goes from 0.48 to 0.5.
    const float v = (firstZ + height / 2.0f - m_position.z) / height;
    m_material->load();
    Ogre::Technique* technique = m_material->getBestTechnique();
    Ogre::Pass* pass = technique ? technique->getPass(0) : nullptr;
    if (!pass)
        return;
    if (pass->hasFragmentProgram())
    {
        Ogre::GpuProgramParametersSharedPtr params = pass->getFragmentProgramParameters();
        if (!params)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // Setting a constant the program does not declare would throw, so each is looked up first.
        if (params->_findNamedConstantDefinition("uScroll"))
            params->setNamedConstant("uScroll", u);
        if (params->_findNamedConstantDefinition("vScroll"))
            params->setNamedConstant("vScroll", v);
    }
    else
    {
        Ogre::Pass* first = m_material->getTechnique(0)->getPass(0);
        if (first->getNumTextureUnitStates() > 0)
            first->getTextureUnitState(0)->setTextureScroll(u, v);
    }
}

void TerrainDecal::Fade(float duration)
{
    if (!m_material)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(m_endTime != -1.0f);
    float alpha = 1.0f;
    const float now = Now();
    // Full alpha until the end time, then a linear fall: with an end at 130 and a duration of 4,
    // time 131 gives 0.75 and 134 gives 0.
    if (m_endTime != -1.0f && m_endTime <= now)
        alpha = (duration - (now - m_endTime)) / duration;
    for (Ogre::Technique* technique : m_material->getTechniques())
        for (Ogre::Pass* pass : technique->getPasses())
        {
            // The colours set below act on fixed-function passes; those with a fragment program
            // are left as they are.
            if (pass->hasFragmentProgram())
                continue;
            pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
            pass->setDepthWriteEnabled(false);
            Ogre::ColourValue ambient = pass->getAmbient();
            ambient.a = alpha;
            pass->setAmbient(ambient);
            Ogre::ColourValue diffuse = pass->getDiffuse();
            diffuse.a = alpha;
            pass->setDiffuse(diffuse);
        }
}
