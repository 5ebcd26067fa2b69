// The paged vegetation of a landscape: its layers built from the file's
// descriptions, the placement of their trees, the trees' static actors, and
// the per-frame paging around the camera.
#include <algorithm>
#include <set>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubEntity.h>
#include <Terrain/OgreTerrain.h>

#include "ai/PathSystem.h"
#include "combat/DetectSystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/vegetation/DensityMap.h"
#include "platform/vegetation/GrassLoader.h"
#include "platform/vegetation/PagedGeometry.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "world/Landscape.h"
#include "world/PagedGeometryDesc.h"
#include "world/SceneSystem.h"
#include "world/TreeLoader2DWithPhysics.h"
#include "world/TreeLoader3DWithPhysics.h"

namespace
{
// Page loading pace and cache life of the detail levels, in milliseconds.
constexpr float kBatchLoadInterval = 200.0f;
constexpr float kImpostorLoadInterval = 50.0f;
constexpr float kInactivePageLife = 300000.0f;
// Random trees keep this far from the terrain's edges.
constexpr float kEdgeMargin = 10.0f;
constexpr int kAttemptsPerCopy = 50;

// The terrain height of the current landscape for trees on the ground.
float VegetationHeight(float x, float z, void*)
{
    // The loaders call this as a plain function, so it can't be told which landscape to ask and
    // takes the scene that is current at the time of the call. A point the terrain gives no height
    // for counts as height 0.
    SceneSystem* scenes = SceneSystem::Get();
    Scene* scene = scenes->GetCurrentScene();
    if (!scene || !scene->IsLandscape())
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    float height = 0.0f;
    return scene->AsLandscape()->InqTerrainHeight(x, z, height) ? height : 0.0f;
}

// A draw between two values that always takes one number from the generator.
float Draw(float lo, float hi)
{
    // When lo equals hi the number is still taken, so a value that doesn't vary leaves the later
    // draws of a seeded sequence in place. The two ends may come in either order.
    return lo + (hi - lo) * MathUtil::RandomUnit();
}

// A turn about the vertical axis only; the angle may lie outside 0 to 360.
Ogre::Quaternion Yaw(float degrees)
{
    return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y);
}

// Turns Ogre's exception into a log entry and a null pointer, so callers test the result instead
// of catching.
Ogre::MeshPtr LoadMesh(const std::string& name)
{
    try
    {
        return Ogre::MeshManager::getSingleton().load(name, Ogre::RGN_AUTODETECT);
    }
    catch (const Ogre::Exception& e)
    {
        LogErr("Landscape: cannot load the vegetation mesh " + name + ": " + e.getDescription(), 2);
        return Ogre::MeshPtr();
    }
}
}

namespace
{
bool IsTerrainQualityLow()
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    return graphics->GetTerrainQuality() == GraphicsSystem::TerrainLow;
}
}

// Builds the grass first and then the layers in the order of their descriptions. That order
// matters: a layer placed around another one looks it up among those already made, so the other
// must stand earlier in the list.
void Landscape::CreateVegetation()
{
    CreateGrass();
    for (const PagedGeometryDesc& desc : m_pagedGeometryDescs)
        CreatePagedGeometryLayer(desc);
    // The loaders switch them on page by page.
    for (physics::Actor* actor : m_vegetationActors)
        PhysicsSystem::EnableActorSceneQueries(actor, false);
}

// Also the way out for layers that CreatePagedGeometryLayer left half built, since each geometry
// joins the list as soon as it is made.
void Landscape::DestroyVegetation()
{
    for (auto& [geometry, name] : m_pagedGeometries)
    {
        // The pages go while their loader can still hear of it.
        vegetation::PageLoader* loader = geometry->GetPageLoader();
        // The geometry lets go of the loader before the loader is deleted, so it never holds a
        // pointer to a dead one.
        geometry->SetPageLoader(nullptr);
        delete loader;
        delete geometry;
    }
    m_pagedGeometries.clear();
    // The grass loader was deleted in the loop as its geometry's page loader, so only the pointer
    // is cleared here.
    m_grassLoader = nullptr;
    // The trees were added with pointers to these actors, so the actors go after the loaders that
    // hold the trees.
    for (physics::Actor*& actor : m_vegetationActors)
        PhysicsFactory::Get()->ReleaseActor(actor);
    m_vegetationActors.clear();
}

// Hands the current camera to the layers before their updates, so that a replaced camera is not
// used for even one more frame.
void Landscape::UpdateVegetation(float dt)
{
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->StartTimer("(paged geom)");
    // The camera system may have made a new camera since the last frame.
    Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    SetPagedGeometryCamera(camera);
    for (auto& [geometry, name] : m_pagedGeometries)
        geometry->Update(dt);
    // The layers page and face the camera; a frame without one is a fault.
    GAME_ASSERT(camera);
    diagnostics->StopTimer("(paged geom)");
}

// Makes one geometry with one grass layer, or does nothing if no material is named, the terrain
// quality is low or the grass already stands. Both CreateVegetation and ApplyGraphicsSettings call
// it, so it must bear repeated calls.
void Landscape::CreateGrass()
{
    // A change of graphics settings may have grown it already.
    if (m_grassMaterial.empty() || IsTerrainQualityLow() || m_grassLoader)
        return;
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraSystem* cameras = CameraSystem::Get();
    // Three pages reach from the camera to the draw distance: a distance of 90 gives pages of 30.
    auto* geometry = new vegetation::PagedGeometry(m_sceneManager, cameras->GetCamera(), m_grassDrawDistance / 3.0f);
    m_pagedGeometries.emplace_back(geometry, "grass");
    const float world = GetTerrainWorldSize();
    // Grass pages stop 10 units short of the terrain's edges, while the maps set further down are
    // stretched over the whole terrain.
    geometry->SetBounds(10.0f, 10.0f, world - 10.0f, world - 10.0f);
    geometry->AddDetailLevel(vegetation::PageKind::Grass, m_grassDrawDistance, 0.0f);
    m_grassLoader = new vegetation::GrassLoader();
    geometry->SetPageLoader(m_grassLoader);
    m_grassLoader->SetHeightFunction(VegetationHeight);

    vegetation::GrassLayer& layer = m_grassLoader->AddLayer(m_grassMaterial);
    layer.SetMinimumSize(m_grassMinWidth, m_grassMinHeight);
    layer.SetMaximumSize(m_grassMaxWidth, m_grassMaxHeight);
    // A speed of zero or less leaves the animation calls out altogether, and the sway length and
    // distribution are then ignored.
    if (m_grassSwaySpeed > 0.0f)
    {
        layer.SetAnimationEnabled(true);
        layer.SetSwayLength(m_grassSwayLength);
        layer.SetSwaySpeed(m_grassSwaySpeed);
        layer.SetSwayDistribution(m_grassSwayDistribution);
    }
    std::string error;
    // A map that cannot be loaded is reported but doesn't end the setup; the remaining settings
    // are still applied. The colour map is handled the same way.
    if (!m_grassDensityMap.empty() && !layer.SetDensityMap(m_grassDensityMap, error))
    {
        GAME_ASSERT_FAIL();
        LogErr("Landscape: cannot load the grass density map " + m_grassDensityMap + ": " + error, 2);
    }
    layer.SetDensity(m_grassDensity);
    layer.SetFadeTechnique(vegetation::FadeTechnique::AlphaGrow);
    layer.SetRenderTechnique(
        m_grassUseCrossquads ? vegetation::GrassTechnique::CrossQuads : vegetation::GrassTechnique::Sprite, false);
    layer.SetMapBounds(0.0f, 0.0f, world, world);
    if (!m_grassColourMap.empty() && !layer.SetColourMap(m_grassColourMap, error))
    {
        GAME_ASSERT_FAIL();
        LogErr("Landscape: cannot load the grass colour map " + m_grassColourMap + ": " + error, 2);
    }
    // Loaded with the landscape rather than when the first page shows.
    m_grassLoader->PrepareMaterials();
}

// Removes the grass geometry and its loader and leaves the tree layers standing, so that a drop in
// terrain quality costs no new placement of trees.
void Landscape::DestroyGrass()
{
    for (auto it = m_pagedGeometries.begin(); it != m_pagedGeometries.end();)
    {
        vegetation::PagedGeometry* geometry = it->first;
        // The null test matters after the grass is gone: without it a geometry with no loader
        // would equal the cleared m_grassLoader.
        if (m_grassLoader && geometry->GetPageLoader() == m_grassLoader)
        {
            geometry->SetPageLoader(nullptr);
            delete m_grassLoader;
            m_grassLoader = nullptr;
            delete geometry;
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns.
            it = m_pagedGeometries.erase(it);
        }
        else
            ++it;
    }
    m_grassLoader = nullptr;
}

// Applies the pixel error even to landscapes without grass, then grows or removes the grass to
// suit the quality. Grass that already stands at a sufficient quality is left as it is.
void Landscape::ApplyGraphicsSettings()
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    Ogre::TerrainGlobalOptions* options = GetTerrainGlobalOptions();
    if (options)
        options->setMaxPixelError(float(graphics->GetTerrainQualityFactor()));
    if (m_grassMaterial.empty())
        return;
    if (IsTerrainQualityLow())
        DestroyGrass();
    else if (!m_grassLoader)
        CreateGrass();
}

void Landscape::SetPagedGeometryCamera(Ogre::Camera* camera)
{
    for (auto& [geometry, name] : m_pagedGeometries)
        geometry->SetCamera(camera);
}

// Sets up the geometry, its detail levels and its loader, makes one template entity per mesh
// entry, and leaves the trees to one of three placement methods. The loader must have its scale
// range before the first tree is added.
void Landscape::CreatePagedGeometryLayer(const PagedGeometryDesc& desc)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Every visit lays the layer out the same way.
    MathUtil::SeedRandom(1);
    CameraSystem* cameras = CameraSystem::Get();
    auto* geometry = new vegetation::PagedGeometry(m_sceneManager, cameras->GetCamera(), desc.m_pageSize);
    // Listed before anything else can fail, so that DestroyVegetation frees the layer whichever
    // way this method ends.
    m_pagedGeometries.emplace_back(geometry, desc.m_name);
    const float world = GetTerrainWorldSize();
    geometry->SetBounds(0.0f, 0.0f, world, world);

    for (const DetailLevelDesc& level : desc.m_detailLevels)
    {
        // Wind sway changes only the batch level; impostors are the same with or without it. An
        // unknown page type is asserted and adds no level.
        if (level.m_pageType == "batch")
            geometry
                ->AddDetailLevel(desc.m_useWindSway ? vegetation::PageKind::WindBatch : vegetation::PageKind::Batch,
                                 level.m_maxRange, level.m_transitionLength)
                .SetCacheTiming(kBatchLoadInterval, kInactivePageLife);
        else if (level.m_pageType == "impostor")
            geometry->AddDetailLevel(vegetation::PageKind::Impostor, level.m_maxRange, level.m_transitionLength)
                .SetCacheTiming(kImpostorLoadInterval, kInactivePageLife);
        else
            GAME_ASSERT_FAIL();
    }

    // The scale bytes of the trees span every scale the layer can give.
    float lowest = std::min(desc.m_minScale, desc.m_maxScale);
    // Taking both the lower and the higher of the two lets the description name them in either
    // order.
    float highest = std::max(desc.m_minScale, desc.m_maxScale);
    // Scales of 0.8 to 1.2 with one listed tree at 2.0 give a range of 0.8 to 2.0.
    for (const PagedGeometryMeshEntry& entry : desc.m_meshEntries)
        for (const PagedGeometryPlacementDesc& placement : entry.m_placements)
        {
            lowest = std::min(lowest, placement.m_scale);
            highest = std::max(highest, placement.m_scale);
        }
    // Copies around another layer may keep its trees' scales.
    if (!desc.m_positionRelativeTo.empty())
        for (const auto& [other, name] : m_pagedGeometries)
            if (name == desc.m_positionRelativeTo)
                if (auto* trees = dynamic_cast<vegetation::TreeLoader*>(other->GetPageLoader()))
                {
                    lowest = std::min(lowest, trees->GetMinimumScale());
                    highest = std::max(highest, trees->GetMaximumScale());
                }
    // Just one of the two gets made, and the choice of placement below goes by which. The 2D
    // loader takes a yaw per tree and has the terrain height function; the 3D loader takes a full
    // orientation.
    TreeLoader2DWithPhysics* loader2D = nullptr;
    TreeLoader3DWithPhysics* loader3D = nullptr;
    if (desc.m_useRandomPlacement)
    {
        loader2D = new TreeLoader2DWithPhysics(*geometry, 0.0f, 0.0f, world, world);
        loader2D->SetHeightFunction(VegetationHeight);
        loader2D->SetScaleRange(lowest, highest);
        geometry->SetPageLoader(loader2D);
    }
    else
    {
        loader3D = new TreeLoader3DWithPhysics(*geometry, 0.0f, 0.0f, world, world);
        loader3D->SetScaleRange(lowest, highest);
        geometry->SetPageLoader(loader3D);
    }

    std::vector<Ogre::Entity*> templates;
    for (const PagedGeometryMeshEntry& entry : desc.m_meshEntries)
    {
        // The counter belongs to the landscape and not to the layer, so two layers with the same
        // mesh still get different entity names. The wind factors below are filed under this name.
        const std::string name = "PG#" + std::to_string(++m_vegetationEntityCounter);
        Ogre::Entity* entity = Graph().CreateEntity(nullptr, name, entry.m_mesh);
        if (!entity)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // The override has to come before the loop that loads the materials, or the mesh's own
        // materials would be loaded instead.
        if (!entry.m_materialOverride.empty())
            entity->setMaterialName(entry.m_materialOverride, Ogre::RGN_AUTODETECT);
        // Loaded with the landscape rather than when the first page shows.
        for (unsigned part = 0; part < entity->getNumSubEntities(); ++part)
            if (const Ogre::MaterialPtr& material = entity->getSubEntity(part)->getMaterial())
                material->load();
        if (desc.m_useWindSway)
        {
            geometry->SetCustomParam(name, "windFactorX", entry.m_windFactorX);
            geometry->SetCustomParam(name, "windFactorY", entry.m_windFactorY);
        }
        templates.push_back(entity);
    }
    // The random placements take a remainder by the number of templates, so none may go on with an
    // empty list. The layer then stays in place without trees.
    if (templates.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The name of another layer counts for placement only when the layer is placed at random;
    // listed trees keep their own positions.
    if (loader2D && !desc.m_positionRelativeTo.empty())
        PlaceTreesAroundLayer(*loader2D, desc, templates);
    else if (loader2D)
        PlaceRandomTrees(*loader2D, desc, templates);
    else
        PlaceListedTrees(*loader3D, desc, templates);
}

// Makes the static actor of one tree and enters it as an obstacle for path finding and as cover.
// The landscape keeps the actor in m_vegetationActors and releases it in DestroyVegetation; the
// caller only passes the pointer on. Null means a tree without physics, and the callers place it
// all the same.
physics::Actor* Landscape::CreateVegetationPhysics(const PagedGeometryMeshEntry& entry, const std::string& mesh,
                                                   const Ogre::Vector3& position, const Ogre::Quaternion& rotation)
{
    PhysicsFactory* factory = PhysicsFactory::Get();
    physics::Actor* actor = nullptr;
    // A scythe file takes precedence over a physics mesh. If its actor can't be made, the mesh is
    // not tried in its place.
    if (!entry.m_physicsScythe.empty())
    {
        actor = factory->CreateScytheActor(rotation, entry.m_physicsScythe, position, this);
        if (actor)
            PhysicsSystem::SetActorEnvironmentGroup(actor);
    }
    else if (!entry.m_physicsMesh.empty())
    {
        if (Ogre::MeshPtr physicsMesh = LoadMesh(entry.m_physicsMesh))
            actor = factory->CreateTriangleMeshActor(*physicsMesh, rotation, position, this);
    }
    // Without an actor no path cells are blocked and no cover is recorded, so the tree is scenery
    // only.
    if (!actor)
        return nullptr;
    m_vegetationActors.push_back(actor);
    PathSystem::Get()->BlockActorCells(this, actor, 0);
    AddCoverPosition(mesh, position);
    return actor;
}

// Draws a spot and a mesh, tests the spot against the density map, the obstacles and the water,
// and draws again if any of them refuses it. The number and order of the draws decide the layout
// that follows from the seed, so a new draw or a swapped test moves the trees after it.
void Landscape::PlaceRandomTrees(TreeLoader2DWithPhysics& loader, const PagedGeometryDesc& desc,
                                 const std::vector<Ogre::Entity*>& templates)
{
    const float world = GetTerrainWorldSize();
    vegetation::DensityMap* density = nullptr;
    if (!desc.m_densityMap.empty())
    {
        std::string error;
        density = vegetation::DensityMap::Load(desc.m_densityMap, error);
        if (!density)
        {
            GAME_ASSERT_FAIL();
            LogErr("Landscape: cannot load the density map " + desc.m_densityMap + ": " + error, 2);
            return;
        }
    }
    const int n = static_cast<int>(templates.size());
    int placed = 0;
    // Refused spots use up attempts too: 20 copies may take 1000 tries. This keeps the loop from
    // running forever when the map, the water or the spacing leaves too little room.
    int attempts = desc.m_copies > 0 ? desc.m_copies * kAttemptsPerCopy : 0;
    DetectSystem* detect = DetectSystem::Get();
    while (placed < desc.m_copies)
    {
        if (attempts-- <= 0)
        {
            // Keeps what was placed.
            GAME_ASSERT_FAIL();
            break;
        }
        // On a terrain 1000 units wide, both coordinates fall between 10 and 990.
        const float x = Draw(kEdgeMargin, world - kEdgeMargin);
        const float z = Draw(kEdgeMargin, world - kEdgeMargin);
        const int i = MathUtil::Rand() % n;
        // The density acts as the chance of keeping the spot: at 0.3 about three draws in ten
        // pass. Without a map no number is drawn here.
        if (density && density->GetDensityAt(x, z, 0.0f, 0.0f, world, world) < MathUtil::RandomUnit())
            continue;
        float y = 0.0f;
        if (!InqTerrainHeight(x, z, y))
            y = 0.0f;
        const Ogre::Vector3 position(x, y, z);
        const Ogre::MeshPtr mesh = LoadMesh(templates[size_t(i)]->getMesh()->getName());
        // The radius is the distance from the mesh's origin to the lowest corner of its bounds,
        // plus the wanted separation: a corner at (-3, 0, -4) and a separation of 2 give 5 + 2 =
        // 7. The tree's scale is drawn later and plays no part. If the mesh can't be loaded, the
        // separation alone counts.
        const float clearance = (mesh ? mesh->getBounds().getMinimum().length() : 0.0f) + desc.m_minDistSeparation;
        std::set<physics::Actor*> obstacles;
        detect->QueryCameraObstacles(position, clearance, obstacles);
        // The ground itself is no obstacle.
        obstacles.erase(m_actor);
        if (!obstacles.empty())
            continue;
        // Refuses ground below the water plane; ground exactly level with it is accepted.
        if (m_waterPlaneEnabled && m_waterPlaneHeight > y)
            continue;
        // A value of -1 asks for a random yaw. A fixed yaw takes no number from the generator.
        const float yaw = desc.m_degSpecificRotation != -1.0f ? desc.m_degSpecificRotation : Draw(0.0f, 360.0f);
        const float scale = Draw(desc.m_minScale, desc.m_maxScale);
        physics::Actor* actor = CreateVegetationPhysics(desc.m_meshEntries[size_t(i)],
                                                        templates[size_t(i)]->getMesh()->getName(), position, Yaw(yaw));
        loader.AddTree(templates[size_t(i)], position, yaw, scale, actor);
        ++placed;
    }
    // Running out of attempts leads here as well, so the map is released on both ways out of the
    // loop.
    if (density)
        density->Release();
}

// Takes each tree of the named layer as a centre and tries m_copies copies around it. Unlike
// PlaceRandomTrees it tests neither density, obstacles nor water, so its result may hold fewer
// trees only through m_percentChance.
void Landscape::PlaceTreesAroundLayer(TreeLoader2DWithPhysics& loader, const PagedGeometryDesc& desc,
                                      const std::vector<Ogre::Entity*>& templates)
{
    vegetation::PageLoader* sourceLoader = nullptr;
    for (const auto& [geometry, name] : m_pagedGeometries)
        if (name == desc.m_positionRelativeTo)
            sourceLoader = geometry->GetPageLoader();
    if (!sourceLoader)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A common form for the trees of both loader kinds. They are all copied out first, so no tree
    // is added while a loader is being walked.
    struct Source
    {
        Ogre::Vector3 position;
        float yaw;
        float scale;
    };
    std::vector<Source> sources;
    if (auto* trees2D = dynamic_cast<TreeLoader2DWithPhysics*>(sourceLoader))
        trees2D->ForEachTree([&](Ogre::Entity*, const Ogre::Vector3& position, float yaw, float scale, void*) {
            sources.push_back({position, yaw, scale});
        });
    else if (auto* trees3D = dynamic_cast<TreeLoader3DWithPhysics*>(sourceLoader))
        trees3D->ForEachTree(
            [&](Ogre::Entity*, const Ogre::Vector3& position, const Ogre::Quaternion& orientation, float scale, void*) {
                // Only the turn about the vertical axis is kept from a 3D tree, changed to degrees
                // to match the 2D ones; any tilt is dropped.
                sources.push_back({position, orientation.getYaw().valueDegrees(), scale});
            });
    else
        GAME_ASSERT_FAIL();

    const int n = static_cast<int>(templates.size());
    for (const Source& source : sources)
        for (int copy = 0; copy < desc.m_copies; ++copy)
        {
            // A roll from 0 to 100 in steps of 0.1. With m_percentChance at 25, a remainder of 250
            // gives 25.0 and keeps the copy, while 251 gives 25.1 and skips it.
            const float chance = static_cast<float>(MathUtil::Rand() % 1001) / 1000.0f * 100.0f;
            if (desc.m_percentChance < chance)
                continue;
            const float yaw = source.yaw + Draw(desc.m_rotOffsetMin, desc.m_rotOffsetMax);
            Ogre::Vector3 offset;
            // The order z, y, x is part of the layout: the same seed with another order would give
            // other offsets.
            offset.z = Draw(desc.m_posOffsetMin.z, desc.m_posOffsetMax.z);
            offset.y = Draw(desc.m_posOffsetMin.y, desc.m_posOffsetMax.y);
            offset.x = Draw(desc.m_posOffsetMin.x, desc.m_posOffsetMax.x);
            // Drawn even when the source's scale replaces it, so m_matchScale doesn't shift the
            // draws that follow.
            float scale = Draw(desc.m_minScale, desc.m_maxScale);
            if (desc.m_matchScale)
                scale = source.scale;
            const int i = MathUtil::Rand() % n;
            // The offset turns with the copy: at a yaw of 90 degrees an offset of (0, 0, 2)
            // becomes 2 units along X.
            Ogre::Vector3 position = source.position + Yaw(yaw) * offset;
            // The terrain height replaces the height that came from the source and the offset.
            if (!InqTerrainHeight(position.x, position.z, position.y))
                position.y = 0.0f;
            // A fixed rotation changes only the way the copy faces; its offset has already been
            // turned by the drawn yaw.
            const float finalYaw = desc.m_degSpecificRotation != -1.0f ? desc.m_degSpecificRotation : yaw;
            physics::Actor* actor = CreateVegetationPhysics(
                desc.m_meshEntries[size_t(i)], templates[size_t(i)]->getMesh()->getName(), position, Yaw(finalYaw));
            loader.AddTree(templates[size_t(i)], position, finalYaw, scale, actor);
        }
}

// Places the trees exactly where the description lists them, without asking for the terrain height
// or testing for obstacles.
void Landscape::PlaceListedTrees(TreeLoader3DWithPhysics& loader, const PagedGeometryDesc& desc,
                                 const std::vector<Ogre::Entity*>& templates)
{
    // Template i must belong to mesh entry i. An entry whose entity couldn't be made is left out
    // of the templates and shifts those after it, so nothing is placed then.
    if (templates.size() != desc.m_meshEntries.size())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (size_t i = 0; i < desc.m_meshEntries.size(); ++i)
    {
        const PagedGeometryMeshEntry& entry = desc.m_meshEntries[i];
        for (const PagedGeometryPlacementDesc& placement : entry.m_placements)
        {
            // A random orientation replaces the listed one whole, including any tilt it had.
            const Ogre::Quaternion orientation =
                entry.m_randomizeOrientation ? Yaw(Ogre::Math::RangeRandom(0.0f, 360.0f)) : placement.m_orientation;
            physics::Actor* actor =
                CreateVegetationPhysics(entry, templates[i]->getMesh()->getName(), placement.m_position, orientation);
            loader.AddTree(templates[i], placement.m_position, orientation, placement.m_scale, actor);
        }
    }
}
