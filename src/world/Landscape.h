#pragma once
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "travel/DropSpot.h"
#include "world/Scene.h"

namespace Ogre
{
class Camera;
class Entity;
class Light;
class SceneNode;
class Terrain;
class TerrainGlobalOptions;
class TerrainGroup;
}
namespace physics
{
class Actor;
}
namespace vegetation
{
class GrassLoader;
class PagedGeometry;
}
struct PagedGeometryDesc;
struct PagedGeometryMeshEntry;
class TreeLoader2DWithPhysics;
class TreeLoader3DWithPhysics;
class FloatyLightSet;
class Mobile;
class PathMap;
class Person;
class Planet;
class Stellar;
class TerrainDecal;

// A planet surface: terrain, sky, water, the sun with its split texture
// shadows, the drop spots of drop ships and, on a resource planet, the spots
// where a colony puts its buildings, turrets, troops and mech. The terrain
// is square with its corner at the world origin; it covers x and z from 0 to
// its world size.
class Landscape : public Scene
{
public:
    // Sizes of the colony spot lists of a resource planet.
    static constexpr size_t kBuildingSpots = 7;
    static constexpr size_t kTurretSpots = 5;
    static constexpr size_t kTroopSpots = 20;

    Landscape();
    ~Landscape() override;
    Landscape(const Landscape&) = delete;
    Landscape& operator=(const Landscape&) = delete;

    template <class Io>
    void Fields(Io& io);
    // The landscape file; a "filename" child reads
    // "../../media/landscape/<filename>" instead of the element.
    void LoadXML(const XmlElement& element) override;
    void SaveState(XmlElement& parent, const std::string& name) override;
    void LoadState(const XmlElement& element) override;
    void Clear() override;
    // The planet's colony comes into the scene with it and goes back into
    // its reserves when the scene is left.
    void OnActivate() override;
    void Update(float dt) override;
    void CreateSceneManager() override;
    void ApplyShadowQuality() override;
    void CreateEnvironment() override;
    void ReleaseSceneObjects() override;
    // After the scene's own steps the path map goes and the path system
    // forgets this landscape and its cover positions.
    void Deactivate() override;
    void CreateLights() override;

    // Brings back a person that fell through the terrain.
    void CheckFallThroughTerrain(Mobile* mobile);

    // --- Arrival and planet ---
    const Ogre::Vector3& GetEntrancePosition() const { return m_entrancePosition; }
    const Ogre::Quaternion& GetEntranceOrientation() const { return m_entranceOrientation; }
    // Where a ship arriving from space is put ("landing_position",
    // "landing_orientation").
    const Ogre::Vector3& GetLandingPosition() const { return m_landingPosition; }
    const Ogre::Quaternion& GetLandingOrientation() const { return m_landingOrientation; }
    bool IsResourcePlanet() const { return m_resourcePlanet; }
    bool IsNotResourcePlanet() const { return !m_resourcePlanet; }
    float GetDepartHeightToExit() const { return m_departHeightToExit; }
    const Ogre::Vector3& GetColonyCenter() const { return m_colonyCenter; }
    float GetMaxHeightDiffToBuild() const { return m_maxHeightDiffToBuild; }
    const Ogre::Vector3& GetMechSpot() const { return m_mechSpot; }
    // The damage multiplier of a faction's attacks here; 1 for the others.
    float GetDamageMultiplier(int faction) const;
    bool IsCoverMesh(const std::string& mesh) const { return m_coverMeshes.count(mesh) != 0; }

    // The planet whose name this landscape bears.
    Planet* GetPlanet() const;
    Stellar* GetPlanetStellar() const;
    // Where a ship taking off comes out: the planet's star system and its
    // launch pose there. Unchanged without a planet.
    void GetLaunchPoint(Stellar*& stellar, Ogre::Vector3& position, Ogre::Quaternion& orientation) const;

    // --- Drop spots ---
    int GetNumDropSpots() const { return static_cast<int>(m_dropSpots.size()); }
    DropSpot* GetDropSpot(int index);
    const DropSpot* GetDropSpot(int index) const;
    // The drop spot the drop ship holds; null when it holds none.
    DropSpot* GetDropSpotOfDropShip(const Mobile* dropShip);
    const DropSpot* GetDropSpotOfDropShip(const Mobile* dropShip) const;
    bool IsDropSpotTaken(int index) const;
    bool ClaimDropSpot(Mobile* mobile, int index);
    void ReleaseDropSpot(int index);

    // --- Colony spots ---
    // Building types 1 to 7 use spots 0 to 6.
    const Ogre::Vector3& GetBuildingSpot(int buildingType) const;
    Ogre::Vector3 GetBuildingSpotOf(MID owner) const;
    void ClaimBuildingSpotAt(const Ogre::Vector3& position, MID owner);
    void ReleaseBuildingSpotOf(MID owner);
    Ogre::Vector3 GetFreeTurretSpot() const;
    void ClaimTurretSpotAt(const Ogre::Vector3& position, MID owner);
    void ReleaseTurretSpotOf(MID owner);
    Ogre::Vector3 GetFreeTroopSpot() const;
    void ClaimTroopSpotAt(const Ogre::Vector3& position, MID owner);
    void ReleaseTroopSpotOf(MID owner);
    bool GetTroopSpotOf(MID owner, Ogre::Vector3& position) const;

    // --- Destroyed colony and station ---
    float GetTimeColonyDestroyed() const { return m_tmColonyDestroyed; }
    int GetColonyDestroyedBy() const { return m_eColonyDestroyedBy; }
    int GetDestroyedColonyOwnedBy() const { return m_eDestroyedColonyOwnedBy; }
    float GetTimeStationDestroyed() const { return m_tmStationDestroyed; }
    int GetStationDestroyedBy() const { return m_eStationDestroyedBy; }
    int GetDestroyedStationOwnedBy() const { return m_eDestroyedStationOwnedBy; }
    void SetColonyDestroyed(float time, int byFaction)
    {
        m_tmColonyDestroyed = time;
        m_eColonyDestroyedBy = byFaction;
    }
    void SetStationDestroyed(float time, int byFaction)
    {
        m_tmStationDestroyed = time;
        m_eStationDestroyedBy = byFaction;
    }
    void SetDestroyedColonyOwnedBy(int faction) { m_eDestroyedColonyOwnedBy = faction; }
    void SetDestroyedStationOwnedBy(int faction) { m_eDestroyedStationOwnedBy = faction; }

    // --- Sun ---
    const Ogre::ColourValue& GetSunLightColour() const { return m_sunLightColour; }
    const Ogre::ColourValue& GetSunLightSpecular() const { return m_sunLightSpecular; }
    const Ogre::Vector3& GetSunLightDirection() const { return m_sunLightDirection; }

    // --- Terrain ---
    // Builds the terrain of the active landscape and its collision.
    void CreateTerrain();
    void SetUpTerrainGlobalOptions();
    bool DefineTerrainFromPage();
    void ApplyShadowSplitsToTerrain();
    void LoadBlendMaps();
    void UpdateTerrain();
    // A new terrain group on the scene manager for the landscape's map and
    // world sizes, its origin at the middle of the terrain.
    Ogre::TerrainGroup* MakeTerrainGroup();
    // The options every terrain of the run shares.
    static Ogre::TerrainGlobalOptions* GetTerrainGlobalOptions();

    // Samples per side of the terrain ("mapSize", or the configuration's
    // "PageSize").
    int GetTerrainSize() const { return m_mapSize; }
    void SetTerrainSize(int size) { m_mapSize = size; }
    // The world size the file or the configuration gives ("worldSize",
    // "PageWorldX").
    float GetWorldSizeSetting() const { return m_worldSize; }
    void SetTerrainWorldSize(float size) { m_worldSize = size; }
    const std::string& GetTerrainConfig() const { return m_terrain; }
    const std::vector<std::string>& GetTerrainDiffuseSpecular() const { return m_terrainDiffuseSpecular; }
    const std::vector<std::string>& GetTerrainNormalHeight() const { return m_terrainNormalHeight; }
    const std::vector<float>& GetTerrainTexWorldSize() const { return m_terrainTexWorldSize; }
    // Per layer, the distance over which its texture grows to hide its
    // repetition ("terrain_diffuse_specular_scale_distance").
    const std::vector<float>& GetTerrainDiffuseSpecularScaleDistance() const
    {
        return m_terrainDiffuseSpecularScaleDistance;
    }
    // How dark the sun's shadows make the ground ("shadow_darkness").
    float GetShadowDarkness() const { return m_shadowDarkness; }
    Ogre::TerrainGroup* GetTerrainGroup() const { return m_terrainGroup; }
    void SetTerrainGroup(Ogre::TerrainGroup* group) { m_terrainGroup = group; }
    // The terrain at slot (0, 0) of the terrain group; asserts and answers
    // null without a group.
    Ogre::Terrain* GetTerrain() const;
    float GetTerrainWorldSize() const;
    float GetTerrainCellSize() const;
    // The cell index of a coordinate modulo 2, with the index's sign.
    int GetTerrainCellParity(float coordinate) const;
    bool IsInsideTerrain(const Ogre::Vector3& position) const;
    // The terrain height at a world x and z; false on and beyond the edges.
    bool InqTerrainHeight(float x, float z, float& height) const;
    // The terrain height, or the water height where the water is higher.
    float GetGroundHeight(float x, float z, bool useWater) const;
    bool ProjectOntoTerrain(Ogre::Vector3& position, bool force) const;
    // The normal of the terrain triangle under a world x and z, split as the
    // terrain renders it.
    Ogre::Vector3 GetTerrainNormal(float x, float z) const;
    // Degrees between the terrain normal and straight up.
    float GetTerrainSlope(float x, float z) const;
    bool GetHeightAboveTerrain(const Ogre::Vector3& position, float& height) const;

    // --- Paths ---
    // The walkability grid over the terrain, one cell per terrain quad, with
    // the cells of obstacle decors blocked.
    void BuildPathMap();
    PathMap* GetPathMap() const { return m_pathMap.get(); }
    // A tree of a cover mesh gives a cover position when the ground 10 units
    // around it (nine points) is walkable for a trooper.
    void AddCoverPosition(const std::string& mesh, const Ogre::Vector3& position);

    // The static actor of the terrain tiles while the landscape is current.
    physics::Actor* GetActor() const { return m_actor; }
    void SetActor(physics::Actor* actor) { m_actor = actor; }

    // --- Sky, water, sun light and shadows ---
    void SetUpShadows();
    void CreateSunLight();
    void CreateSkybox();
    // A six-faced dome mesh ("sky_dome_mesh") whose faces get the materials
    // "skybox <name>_up" ... "_bk" with the faces of "sky_dome_texture".
    void CreateSkyDome();
    // A sphere mesh ("sky_sphere_mesh") with its own material.
    void CreateSkySphere();
    // The mist cylinder that follows the camera.
    void CreateMist();
    void CreateWaterPlane();
    // The sky dome or sphere stays centred on the camera; the mist follows
    // the camera over the ground at its own height.
    void UpdateSkyDomePosition();
    void UpdateMistPosition();
    // Turns the sky dome or sphere about the up axis (the developer console).
    void SetSkyDomeRotation(float degrees);
    Ogre::SceneNode* GetSkyNode() const { return m_skyNode; }
    // The entity of the sky dome or sphere; null without one.
    Ogre::Entity* GetSkyEntity() const { return m_skyEntity; }
    // Another sky box, turned by degrees about the axis (the developer
    // console); shown at once while the landscape is loaded.
    void SetSkybox(const std::string& material, const Ogre::Vector3& axis, float degrees);
    // Turns the sky box by degrees about its axis.
    void SetSkyboxRotation(float degrees);
    Ogre::SceneNode* GetMistNode() const { return m_mistNode; }
    // The water plane ("water_plane_enabled", "water_plane_height").
    bool IsWaterPlaneEnabled() const { return m_waterPlaneEnabled; }
    float GetWaterPlaneHeight() const { return m_waterPlaneHeight; }
    void SetWaterPlane(bool enabled, float height)
    {
        m_waterPlaneEnabled = enabled;
        m_waterPlaneHeight = height;
    }

    // --- Terrain decals ---
    // A timed decal owned by the landscape; null when three decals of the
    // material lasting under a minute already lie within half the size.
    TerrainDecal* AddTerrainDecal(const std::string& material, const Ogre::Vector3& position, float size,
                                  float seconds);
    // Moves decals past their end time to fading and deletes those faded out.
    void UpdateTerrainDecals();
    void DestroyTerrainDecals();

    // --- Vegetation ---
    // The grass, then every paged layer of the file, in file order.
    void CreateVegetation();
    // The "grass" layer from the grass settings; none at Low terrain quality
    // or without a grass material.
    void CreateGrass();
    // Drops the grass layer, keeping the others in order.
    void DestroyGrass();
    vegetation::GrassLoader* GetGrassLoader() const { return m_grassLoader; }
    // Follows the graphics settings: the terrain's pixel error, and grass
    // only above Low terrain quality.
    void ApplyGraphicsSettings();
    void DestroyVegetation();
    void UpdateVegetation(float dt);
    // The camera every layer pages around (each frame the camera system's).
    void SetPagedGeometryCamera(Ogre::Camera* camera);
    void CreatePagedGeometryLayer(const PagedGeometryDesc& desc);
    void PlaceRandomTrees(TreeLoader2DWithPhysics& loader, const PagedGeometryDesc& desc,
                          const std::vector<Ogre::Entity*>& templates);
    void PlaceTreesAroundLayer(TreeLoader2DWithPhysics& loader, const PagedGeometryDesc& desc,
                               const std::vector<Ogre::Entity*>& templates);
    void PlaceListedTrees(TreeLoader3DWithPhysics& loader, const PagedGeometryDesc& desc,
                          const std::vector<Ogre::Entity*>& templates);
    const std::vector<PagedGeometryDesc>& GetPagedGeometryDescs() const { return m_pagedGeometryDescs; }
    // The layers while active, with their names ("grass" for the grass).
    const std::vector<std::pair<vegetation::PagedGeometry*, std::string>>& GetPagedGeometries() const
    {
        return m_pagedGeometries;
    }
    // The static actors of the placed trees.
    const std::vector<physics::Actor*>& GetVegetationActors() const { return m_vegetationActors; }

    // --- Floaty lights ---
    // The sets of the file, owned by the landscape; their Ogre objects live
    // while the landscape is current.
    const std::vector<std::unique_ptr<FloatyLightSet>>& GetFloatyLightSets() const { return m_floatyLightSets; }

private:
    void CheckFile();
    // The static actor of one tree, or null when its mesh entry has no physics.
    // A tree that gets one blocks its path-map cells and may give cover.
    physics::Actor* CreateVegetationPhysics(const PagedGeometryMeshEntry& entry, const std::string& mesh,
                                            const Ogre::Vector3& position, const Ogre::Quaternion& rotation);
    // The saved state after the scene's: the owners of the spots, and the
    // destruction of the colony and the station.
    template <class Io>
    void StateFields(Io& io);

    // Arrival.
    Ogre::Vector3 m_entrancePosition = Ogre::Vector3(500.0f, 500.0f, 500.0f);
    Ogre::Quaternion m_entranceOrientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 m_landingPosition = Ogre::Vector3(500.0f, 500.0f, 500.0f);
    Ogre::Quaternion m_landingOrientation = Ogre::Quaternion::IDENTITY;
    bool m_resourcePlanet = false;
    float m_departHeightToExit = 1000.0f;

    // Drop spots and colony layout, with their owners by spot index.
    std::vector<DropSpot> m_dropSpots;
    std::map<int, MID> m_dropSpotOwners;
    Ogre::Vector3 m_colonyCenter = Ogre::Vector3::ZERO;
    float m_maxHeightDiffToBuild = 0.0f;
    std::vector<Ogre::Vector3> m_buildingSpots;
    std::vector<Ogre::Vector3> m_turretSpots;
    std::vector<Ogre::Vector3> m_troopSpots;
    Ogre::Vector3 m_mechSpot = Ogre::Vector3::ZERO;
    std::map<int, MID> m_buildingSpotOwners;
    std::map<int, MID> m_turretSpotOwners;
    std::map<int, MID> m_troopSpotOwners;

    // Saved records of a destroyed colony and station (-1: never).
    float m_tmColonyDestroyed = -1.0f;
    int m_eColonyDestroyedBy = 0;
    int m_eDestroyedColonyOwnedBy = 0;
    float m_tmStationDestroyed = -1.0f;
    int m_eStationDestroyedBy = 0;
    int m_eDestroyedStationOwnedBy = 0;

    // Sun.
    Ogre::ColourValue m_sunLightColour = Ogre::ColourValue::Black;
    Ogre::ColourValue m_sunLightSpecular = Ogre::ColourValue::Black;
    Ogre::Vector3 m_sunLightDirection = Ogre::Vector3::NEGATIVE_UNIT_Y;
    bool m_noShadows = false;

    // Water.
    bool m_waterPlaneEnabled = false;
    std::string m_waterPlaneMaterial = "unset water material";
    float m_waterPlaneHeight = 0.0f;

    // Terrain.
    std::string m_terrain;
    std::string m_terrainPage;
    int m_mapSize = 0;
    float m_worldSize = 0.0f;
    unsigned m_terrainRenderQueue = 50;
    float m_shadowDarkness = 0.5f;
    float m_maxPixelErrorMultiplier = 1.0f;
    std::vector<std::string> m_terrainDiffuseSpecular;
    std::vector<std::string> m_terrainNormalHeight;
    std::vector<float> m_terrainTexWorldSize;
    std::vector<std::string> m_terrainBlendMap;
    std::vector<float> m_terrainDiffuseSpecularScaleDistance;
    Ogre::TerrainGroup* m_terrainGroup = nullptr;
    physics::Actor* m_actor = nullptr;
    std::unique_ptr<PathMap> m_pathMap;

    // Sky and mist.
    std::string m_skybox;
    Ogre::Vector3 m_skyboxRotateAxis = Ogre::Vector3::UNIT_Y;
    float m_skyboxRotateDegrees = 0.0f;
    std::string m_skyDomeMesh;
    std::string m_skyDomeTexture;
    float m_skyDomeDistance = 1150.0f;
    float m_skyDomeRotation = 0.0f;
    std::string m_skySphereMesh;
    std::string m_skySphereMaterial;
    std::string m_mistCylinderMaterial;
    Ogre::Vector3 m_mistCylinderScale = Ogre::Vector3::UNIT_SCALE;
    float m_mistCylinderHeight = 0.0f;
    // While active: the node and entity of the sky dome or sphere (one pair;
    // the sphere wins when both are set) and the mist's node.
    Ogre::SceneNode* m_skyNode = nullptr;
    Ogre::Entity* m_skyEntity = nullptr;
    Ogre::SceneNode* m_mistNode = nullptr;

    // Grass.
    float m_grassDrawDistance = 100.0f;
    std::string m_grassMaterial;
    float m_grassDensity = 1.0f;
    std::string m_grassDensityMap;
    std::string m_grassColourMap;
    std::string m_grassFadeTech;
    float m_grassMinWidth = 1.0f;
    float m_grassMaxWidth = 1.0f;
    float m_grassMinHeight = 1.0f;
    float m_grassMaxHeight = 1.0f;
    float m_grassSwayLength = 0.0f;
    float m_grassSwaySpeed = 0.0f;
    float m_grassSwayDistribution = 0.0f;
    bool m_grassUseCrossquads = false;

    // Decals waiting for their end time, oldest first, and those fading out.
    std::deque<TerrainDecal*> m_decalQueue;
    std::vector<TerrainDecal*> m_fadingDecals;

    // Vegetation: the layer descriptions of the file and, while active, the
    // layers and the trees' actors.
    std::vector<PagedGeometryDesc> m_pagedGeometryDescs;
    std::vector<std::pair<vegetation::PagedGeometry*, std::string>> m_pagedGeometries;
    std::vector<physics::Actor*> m_vegetationActors;
    vegetation::GrassLoader* m_grassLoader = nullptr;
    int m_vegetationEntityCounter = 0;

    std::vector<std::unique_ptr<FloatyLightSet>> m_floatyLightSets;

    std::set<std::string> m_coverMeshes;
    float m_damMultDroneUnity = 1.0f;
    float m_damMultFreeNations = 1.0f;
    float m_damMultOstravine = 1.0f;
    float m_damMultZid = 1.0f;
};
