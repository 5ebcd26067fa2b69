// The terrain of a landscape: building it from a saved page or a raw height
// map, its blend maps and collision, and the queries the game asks of it.
#include <algorithm>
#include <cmath>

#include <OgreException.h>
#include <OgreImage.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreShadowCameraSetupPSSM.h>
#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>
#include <Terrain/OgreTerrainLayerBlendMap.h>

#include "console/StackWalkerLog.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "physics/PhysicsFactory.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "world/HeightmapTerrainPageSource.h"
#include "world/Landscape.h"
#include "world/TerrainMaterialGeneratorCustom.h"

namespace
{
// Terrain quality: Low 50, Medium 25, High 7 pixels of error.
float PixelErrorFactor()
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    return float(graphics->GetTerrainQualityFactor());
}

// The ground's height at a world x and z over a terrain laid in x and z:
// what the terrain's own query gives (the triangle of the cell that holds
// the point, split by the row's parity), read straight from its height data
// without its general conversions and plane.
float HeightOnTerrain(const Ogre::Terrain& terrain, float x, float z)
{
    // The direct reading below holds just for this alignment and needs the heights in memory;
    // otherwise Ogre's own query answers.
    if (terrain.getAlignment() != Ogre::Terrain::ALIGN_X_Z || !terrain.getHeightData())
        return terrain.getHeightAtWorldPosition(Ogre::Vector3(x, 0.0f, z));
    const long size = long(terrain.getSize());
    const float factor = float(size - 1);
    const float world = terrain.getWorldSize();
    const Ogre::Vector3& centre = terrain.getPosition();
    // Terrain space: x along world x, y against world z, both 0 to 1.
    const float u = (x - centre.x) / world + 0.5f;
    // Terrain rows run against world z, hence the minus. On a terrain of 1000 units centred at
    // 500, z = 250 gives v = 0.75.
    const float v = -(z - centre.z) / world + 0.5f;
    // The cast drops the fraction, which is rounding down because callers pass points inside the
    // terrain, where u and v are not negative. With 5 samples a side, u = 0.6 gives 2.4: column 2
    // and an xParam of 0.4.
    const long startX = long(u * factor);
    const long startY = long(v * factor);
    const float xParam = u * factor - float(startX);
    const float yParam = v * factor - float(startY);
    const auto at = [&](long column, long row) {
        // The cell's far corner can fall one past the last sample when rounding brings u or v up
        // to 1. Clamping keeps the index inside the height array.
        column = std::clamp(column, 0L, size - 1);
        row = std::clamp(row, 0L, size - 1);
        return terrain.getHeightData()[row * size + column];
    };
    // The corners: 0 at the start, 1 along x, 2 across, 3 along y.
    const float h0 = at(startX, startY);
    const float h1 = at(startX + 1, startY);
    const float h2 = at(startX + 1, startY + 1);
    const float h3 = at(startX, startY + 1);
    // Odd rows are split from corner 1 to corner 3, even rows from 0 to 2. With corners 10, 12, 20
    // and 14, xParam 0.75 and yParam 0.5, an odd row gives 20 - 1.5 - 4 = 14.5 and an even row 10
    // + 1.5 + 4 = 15.5, so the wrong split would lift or sink things on uneven ground.
    if (startY % 2)
    {
        if (1.0f - yParam > xParam)
            return h0 + xParam * (h1 - h0) + yParam * (h3 - h0);
        return h2 + (1.0f - xParam) * (h3 - h2) + (1.0f - yParam) * (h1 - h2);
    }
    if (yParam > xParam)
        return h0 + xParam * (h2 - h3) + yParam * (h3 - h0);
    return h0 + xParam * (h1 - h0) + yParam * (h2 - h1);
}

// Every loaded terrain of the group.
std::vector<Ogre::Terrain*> Terrains(Ogre::TerrainGroup* group)
{
    // A slot can be defined without a loaded instance, and those are skipped. The pointers still
    // belong to the group and die with it.
    std::vector<Ogre::Terrain*> terrains;
    Ogre::TerrainGroup::TerrainIterator slots = group->getTerrainIterator();
    while (slots.hasMoreElements())
        if (Ogre::Terrain* terrain = slots.getNext()->instance)
            terrains.push_back(terrain);
    return terrains;
}

// Both edges count as outside: 0 and size itself give false.
bool InsideOpen(float value, float size)
{
    return value > 0.0f && value < size;
}
}

Ogre::TerrainGlobalOptions* Landscape::GetTerrainGlobalOptions()
{
    return Ogre::TerrainGlobalOptions::getSingletonPtr();
}

// The options are an Ogre singleton that outlives a landscape. What is set on creation therefore
// stays for later landscapes, while the light settings at the end are renewed on each call to
// match the current sun and ambient light.
void Landscape::SetUpTerrainGlobalOptions()
{
    Ogre::TerrainGlobalOptions* options = GetTerrainGlobalOptions();
    if (!options)
    {
        // Made once and kept for the rest of the run.
        options = OGRE_NEW Ogre::TerrainGlobalOptions();
        options->setMaxPixelError(PixelErrorFactor() * m_maxPixelErrorMultiplier);
        options->setUseRayBoxDistanceCalculation(true);
        options->setSkirtSize(5.0f);
        options->setCompositeMapDistance(3000.0f);
        options->setDefaultMaterialGenerator(std::make_shared<TerrainMaterialGeneratorCustom>());
    }
    options->setLightMapSize(1024);
    options->setLightMapDirection(m_sunLightDirection);
    options->setCompositeMapAmbient(m_ambientLight);
    options->setCompositeMapDiffuse(m_sunLightColour);
}

// Deletes the earlier group along with its terrains, so pointers got from GetTerrain before this
// call are no longer valid.
Ogre::TerrainGroup* Landscape::MakeTerrainGroup()
{
    delete m_terrainGroup;
    m_terrainGroup =
        new Ogre::TerrainGroup(m_sceneManager, Ogre::Terrain::ALIGN_X_Z, Ogre::uint16(m_mapSize), m_worldSize);
    m_terrainGroup->setFilenameConvention("Terrain", "dat");
    // The origin is the centre of page 0, 0, so half the world size makes that page run from 0 to
    // m_worldSize in x and z. The bounds tests in the queries rely on this.
    m_terrainGroup->setOrigin(Ogre::Vector3(m_worldSize / 2.0f, 0.0f, m_worldSize / 2.0f));
    return m_terrainGroup;
}

// Makes the group just when the page exists; false sends CreateTerrain on to the height map.
// Defining records the file name, and the data is read later by loadAllTerrains.
bool Landscape::DefineTerrainFromPage()
{
    if (m_terrainPage.empty() ||
        !Ogre::ResourceGroupManager::getSingleton().resourceExists(Ogre::RGN_DEFAULT, m_terrainPage))
        return false;
    MakeTerrainGroup()->defineTerrain(0, 0, m_terrainPage);
    return true;
}

// Defines the terrain, loads it, paints its layers, then builds its collision, each step needing
// the one before. Without terrain data it logs, asserts and leaves the group null, which the
// queries test for.
void Landscape::CreateTerrain()
{
    CameraSystem* cameras = CameraSystem::Get();
    if (!cameras->GetCamera())
        cameras->CreateCamera(1);
    SetUpTerrainGlobalOptions();
    // Options kept from an earlier landscape skip the creation branch, so the pixel error is set
    // again here for this landscape's multiplier and the present quality.
    GetTerrainGlobalOptions()->setMaxPixelError(PixelErrorFactor() * m_maxPixelErrorMultiplier);

    bool defined = false;
    bool failed = false;
    try
    {
        // The height map is tried when there is no page to use. An exception while defining the
        // page skips it and counts as a failure.
        defined = DefineTerrainFromPage() || HeightmapTerrainPageSource::loadHeightmap(*this);
    }
    catch (const Ogre::Exception& error)
    {
        // Bad terrain data costs the landscape its terrain, not the game.
        LogErr(error.getDescription(), 2);
        defined = false;
        failed = true;
    }
    if (!defined)
    {
        if (!failed)
            LogErr("Landscape " + m_name + ": no terrain: neither the page \"" + m_terrainPage +
                       "\" nor the configuration \"" + m_terrain + "\" is there",
                   2);
        GAME_ASSERT_FAIL();
        // Defining may have made a group before it failed. It is deleted and nulled, so that no
        // query meets a group without its terrain.
        delete m_terrainGroup;
        m_terrainGroup = nullptr;
        return;
    }
    // Comes before loading, so that the material profile already holds the splits when the
    // terrains get their materials.
    ApplyShadowSplitsToTerrain();
    // True loads synchronously: the blend maps and the collision below need finished terrains.
    m_terrainGroup->loadAllTerrains(true);
    LoadBlendMaps();
    for (Ogre::Terrain* terrain : Terrains(m_terrainGroup))
    {
        terrain->_setCompositeMapRequired(false);
        terrain->dirtyLightmap();
        terrain->update(false);
        // The mask keeps the low eight bits, which is what a queue group can hold: 306 would
        // become 50.
        terrain->setRenderQueueGroup(Ogre::uint8(m_terrainRenderQueue & 0xff));
    }
    // This drops the blend maps' copies in main memory, so it has to follow LoadBlendMaps, which
    // uploads them.
    m_terrainGroup->freeTemporaryResources();
    PhysicsFactory::Get()->CreateLandscapeActor(this);
}

// Hands the split distances to the terrain's material profile. If the scene's shadow camera or the
// active profile is of another type, the cast gives null and the profile is left as it is.
void Landscape::ApplyShadowSplitsToTerrain()
{
    if (!m_sceneManager)
        return;
    auto* pssm = dynamic_cast<Ogre::PSSMShadowCameraSetup*>(m_sceneManager->getShadowCameraSetup().get());
    Ogre::TerrainGlobalOptions* options = GetTerrainGlobalOptions();
    if (!pssm || !options)
        return;
    auto* profile = dynamic_cast<TerrainMaterialGeneratorCustom::SM2xProfile*>(
        options->getDefaultMaterialGenerator()->getActiveProfile());
    if (profile)
        profile->setShadowSplitSetup(pssm);
}

// Layer 0 is the ground beneath the others and has no blend map, so map i belongs to layer i + 1
// and four layers take three maps. With no maps named, a terrain of three or more layers takes two
// default files.
void Landscape::LoadBlendMaps()
{
    if (m_terrain.empty() || !m_terrainGroup)
        return;
    // Loads an image into a layer's map and marks it changed; the caller's update then sends it to
    // the texture. A missing image throws, which the catch below handles.
    auto load = [](Ogre::Terrain* terrain, Ogre::uint8 layer, const std::string& name) {
        Ogre::TerrainLayerBlendMap* map = terrain->getLayerBlendMap(layer);
        if (!map)
        {
            GAME_ASSERT_FAIL();
            return static_cast<Ogre::TerrainLayerBlendMap*>(nullptr);
        }
        Ogre::Image image;
        image.load(name, Ogre::RGN_DEFAULT);
        map->loadImage(image);
        map->dirty();
        return map;
    };
    for (Ogre::Terrain* terrain : Terrains(m_terrainGroup))
    {
        // The try sits inside the loop, so a bad image costs one terrain its remaining maps and
        // the next terrain is still handled.
        try
        {
            if (!m_terrainBlendMap.empty())
            {
                if (m_terrainBlendMap.size() + 1 != terrain->getLayerCount())
                {
                    LogErr("Landscape " + m_name + ": " + std::to_string(m_terrainBlendMap.size()) +
                               " blend maps for a terrain of " + std::to_string(terrain->getLayerCount()) +
                               " layers, which takes one fewer than its layers; the ground keeps its first layer",
                           2);
                    GAME_ASSERT_FAIL();
                    continue;
                }
                for (size_t i = 0; i < m_terrainBlendMap.size(); ++i)
                    if (Ogre::TerrainLayerBlendMap* map = load(terrain, Ogre::uint8(i + 1), m_terrainBlendMap[i]))
                        map->update();
            }
            else if (terrain->getLayerCount() >= 3)
            {
                // Both images load before either is uploaded, so if the second is missing neither
                // update runs.
                Ogre::TerrainLayerBlendMap* first = load(terrain, 1, "blendmap0.png");
                Ogre::TerrainLayerBlendMap* second = load(terrain, 2, "blendmap1.png");
                if (first)
                    first->update();
                if (second)
                    second->update();
            }
        }
        catch (const Ogre::Exception& error)
        {
            GAME_ASSERT_FAIL();
            LogErr("Landscape " + m_name + ": " + error.getDescription(), 2);
        }
    }
}

// Brings derived data up to date after changes, in the background where Ogre can, as false asks
// for. Does nothing without a terrain.
void Landscape::UpdateTerrain()
{
    if (m_terrainGroup)
        if (Ogre::Terrain* terrain = m_terrainGroup->getTerrain(0, 0))
            terrain->update(false);
}

// --- Queries -----------------------------------------------------------------------------------

Ogre::Terrain* Landscape::GetTerrain() const
{
    if (!m_terrainGroup)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return m_terrainGroup->getTerrain(0, 0);
}

// Falls back to 1 rather than 0, so that a caller may still divide by the result.
float Landscape::GetTerrainWorldSize() const
{
    const Ogre::Terrain* terrain = m_terrainGroup ? GetTerrain() : nullptr;
    if (!terrain)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    return terrain->getWorldSize();
}

float Landscape::GetTerrainCellSize() const
{
    if (m_mapSize <= 1)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    // There is one cell fewer than samples: 1025 samples over 2048 units make cells of 2 units.
    return m_worldSize / float(m_mapSize - 1);
}

// Tells whether a coordinate lies in an even or odd cell counted from 0: with cells of 2 units, 7
// is in cell 3 and gives 1. A negative coordinate can give -1, since the remainder keeps the sign.
int Landscape::GetTerrainCellParity(float coordinate) const
{
    const long cell = long(coordinate / GetTerrainCellSize());
    return int(cell % 2);
}

bool Landscape::IsInsideTerrain(const Ogre::Vector3& position) const
{
    const float size = GetTerrainWorldSize();
    return InsideOpen(position.x, size) && InsideOpen(position.z, size);
}

// Writes the height just when it returns true; otherwise the caller's value stays as it was, which
// GetGroundHeight builds on.
bool Landscape::InqTerrainHeight(float x, float z, float& height) const
{
    if (!m_terrainGroup)
    {
        GAME_ASSERT_FAIL();
        GAME_ASSERT_FAIL();
        return false;
    }
    const Ogre::Terrain* terrain = GetTerrain();
    if (!terrain)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float size = GetTerrainWorldSize();
    if (InsideOpen(x, size) && InsideOpen(z, size))
    {
        height = HeightOnTerrain(*terrain, x, z);
        return true;
    }
    // The flag is static, so the message and call stack are written once per run across
    // landscapes, while the assertion below fires on each miss.
    static bool reported = false;
    if (!reported && OptionSystem::Get()->m_displayAssertAlert)
    {
        reported = true;
        LogErr("Landscape::InqTerrainHeight i_x=" + std::to_string(x) + ", i_z=" + std::to_string(z), 2);
        StackWalkerLog::WriteCallStack();
    }
    GAME_ASSERT_FAIL();
    return false;
}

// Ignores the query's result on purpose of its preset 0, which stands as the ground where there is
// no terrain. With water the higher of the two counts: ground 3 and water 5 give 5.
float Landscape::GetGroundHeight(float x, float z, bool useWater) const
{
    float height = 0.0f;
    InqTerrainHeight(x, z, height);
    if (useWater && m_waterPlaneHeight > height)
        return m_waterPlaneHeight;
    return height;
}

// Sets y to the ground. With force, a point off the terrain goes to y = 0 and still returns true,
// so true alone does not mean there is ground below. Without a terrain it returns false even when
// forced.
bool Landscape::ProjectOntoTerrain(Ogre::Vector3& position, bool force) const
{
    const Ogre::Terrain* terrain = m_terrainGroup ? GetTerrain() : nullptr;
    if (!terrain)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float size = terrain->getWorldSize();
    if (InsideOpen(position.x, size) && InsideOpen(position.z, size))
    {
        position.y = HeightOnTerrain(*terrain, position.x, position.z);
        return true;
    }
    if (force)
    {
        position.y = 0.0f;
        return true;
    }
    GAME_ASSERT_FAIL();
    return false;
}

// Finds the triangle under the point, as HeightOnTerrain does, and takes the cross product of two
// of its edges. A zero vector means there is no terrain.
Ogre::Vector3 Landscape::GetTerrainNormal(float x, float z) const
{
    const Ogre::Terrain* terrain = m_terrainGroup ? GetTerrain() : nullptr;
    if (!terrain)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    Ogre::Vector3 local;
    terrain->getTerrainPosition(Ogre::Vector3(x, 0.0f, z), &local);
    const long n = long(terrain->getSize());
    const float f = float(n - 1);
    const float step = 1.0f / f;
    // No bounds check: indices past an edge go to the terrain's point look-up
    // as they are, which holds them to its last sample.
    const long sx = long(local.x * f);
    const long sy = long(local.y * f);
    const long ex = std::min(sx + 1, n - 1);
    const long ey = std::min(sy + 1, n - 1);
    const float sxs = float(sx) * step;
    const float sys = float(sy) * step;
    // Unlike ex and ey, these are not held to the last sample. At column 4 of 5 the corner lies at
    // 1.25 while its height repeats column 4, so the triangle keeps its area and the normal a
    // length.
    const float exs = float(sx + 1) * step;
    const float eys = float(sy + 1) * step;
    const float xp = (local.x - sxs) / step;
    const float yp = (local.y - sys) / step;
    // Corners in the terrain's own frame: (x, flipped terrain y, height).
    const float w = terrain->getWorldSize();
    const Ogre::Vector3 p0(w * sxs, w - w * sys, terrain->getHeightAtPoint(sx, sy));
    const Ogre::Vector3 p1(w * exs, w - w * sys, terrain->getHeightAtPoint(ex, sy));
    const Ogre::Vector3 p2(w * exs, w - w * eys, terrain->getHeightAtPoint(ex, ey));
    const Ogre::Vector3 p3(w * sxs, w - w * eys, terrain->getHeightAtPoint(sx, ey));
    // The diagonal of a cell alternates with its row, as the terrain splits it.
    const Ogre::Vector3* a;
    const Ogre::Vector3* b;
    const Ogre::Vector3* c;
    // The corners are listed in the same turning sense in all four cases, so the cross product
    // points down each time; another order would flip the normal for that triangle.
    if (sy % 2 == 0)
    {
        if (yp > xp)
            a = &p0, b = &p2, c = &p3;
        else
            a = &p0, b = &p1, c = &p2;
    }
    else
    {
        if (xp < 1.0f - yp)
            a = &p0, b = &p1, c = &p3;
        else
            a = &p1, b = &p2, c = &p3;
    }
    const Ogre::Vector3 normal = (*b - *a).crossProduct(*c - *a).normalisedCopy();
    // Height is the third axis of this frame and world z the second, so y and z change places, and
    // the signs turn the downward normal up. Flat ground gives 0, 0, -1 here and 0, 1, 0 in the
    // world.
    return Ogre::Vector3(-normal.x, -normal.z, -normal.y);
}

// The angle between the normal and straight up: 0 on flat ground, 45 where it rises one unit per
// unit. A missing terrain also gives 0, so the result alone does not tell the two apart.
float Landscape::GetTerrainSlope(float x, float z) const
{
    const Ogre::Vector3 normal = GetTerrainNormal(x, z);
    if (normal == Ogre::Vector3::ZERO)
        return 0.0f;
    const float degrees = normal.angleBetween(Ogre::Vector3::UNIT_Y).valueDegrees();
    GAME_ASSERT(degrees >= 0.0f && degrees <= 90.0f);
    return degrees;
}

// The difference is signed: a position at 12 over ground at 15 gives -3. On failure the caller's
// height is left as it was.
bool Landscape::GetHeightAboveTerrain(const Ogre::Vector3& position, float& height) const
{
    float ground = 0.0f;
    if (!InqTerrainHeight(position.x, position.z, ground))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    height = position.y - ground;
    return true;
}
