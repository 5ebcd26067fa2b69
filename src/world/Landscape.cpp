/*
 * Runs the surface of a planet as a scene: it reads the surface's settings, keeps track of who
 * holds its spots, and builds and clears away what stands on it. Claims are maps from the index of
 * a spot in the file's lists to the MID of its holder, saved apart from the settings, so the order
 * of spots in a file has to stay the same for saved games. On activation the terrain comes before
 * the path map, which reads its slopes. Deactivation tells the colony and invasion systems before
 * the scene is taken down and the path system after it. The planet is found by the landscape's own
 * name.
 */
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>
#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include "ai/PathMap.h"
#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "core/EnumMap.h"
#include "core/GameRun.h"
#include "core/FieldPairs.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/StringUtil.h"
#include "world/UniverseSystem.h"
#include "travel/InvasionWorld.h"
#include "fleets/AlienInvasionSystem.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsSystem.h"
#include "strategy/ColonySystem.h"
#include "objects/PersonFactory.h"
#include "world/Decor.h"
#include "world/FloatyLightSet.h"
#include "world/PagedGeometryDesc.h"
#include "world/SceneFile.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
const std::string kLandscapeFolder = kMediaFolder + "landscape/";
}

Landscape::Landscape() : Scene(KindLandscape)
{
    m_gravity = -50.0f;
    m_useStaticGeometryForDecor = true;
    // A squared distance, 2000 times 2000, so that ranges can be compared without taking a square
    // root.
    m_combatRangeSquared = 4000000.0f;
}

Landscape::~Landscape()
{
    // ReleaseSceneObjects calls these two as well, so both have to cope with having nothing left
    // to destroy.
    DestroyTerrainDecals();
    DestroyVegetation();
}

// --- The landscape file ------------------------------------------------------------------------

template <class Io>
void Landscape::Fields(Io& io)
{
    io.Field("entrance_position", m_entrancePosition, kRequired);
    io.Field("entrance_orientation", m_entranceOrientation);
    io.Field("landing_position", m_landingPosition, kRequired);
    io.Field("landing_orientation", m_landingOrientation);
    io.Field("resource_planet", m_resourcePlanet, kRequired);
    io.Records("drop_spot", m_dropSpots);
    // Relies on "resource_planet" having been read above and has to stay below it. The three
    // fields that follow are demanded on a resource planet and optional elsewhere.
    const FieldFlags resource = m_resourcePlanet ? kRequired : FieldFlags{};
    io.Field("depart_height_to_exit", m_departHeightToExit, resource);
    io.Field("colony_center", m_colonyCenter, resource);
    io.Field("max_height_diff_to_build", m_maxHeightDiffToBuild, resource);
    // On other planets the colony's spots are not looked for. Their lists then stay empty, and a
    // claim or a request for a building spot there asserts.
    if (m_resourcePlanet)
    {
        io.List("building_spot", m_buildingSpots, kRequired);
        io.List("turret_spot", m_turretSpots, kRequired);
        io.List("troop_spot", m_troopSpots, kRequired);
        io.Field("mech_spot", m_mechSpot, kRequired);
    }
    // "weather_effect" and "weather_effect_compositor" are read with the
    // camera's settings of the scene (CameraSceneSettings).
    io.Field("sun_light_colour", m_sunLightColour);
    // Without a specular colour of its own the sun takes its main colour, so that one has to be
    // read first.
    if (!io.Field("sun_light_specular", m_sunLightSpecular))
        m_sunLightSpecular = m_sunLightColour;
    io.Field("sun_light_direction", m_sunLightDirection);
    io.Field("no_shadows", m_noShadows);
    io.Field("water_plane_enabled", m_waterPlaneEnabled);
    io.Field("water_plane_material", m_waterPlaneMaterial);
    io.Field("water_plane_height", m_waterPlaneHeight);
    io.Field("terrain", m_terrain);
    io.Field("terrainPage", m_terrainPage);
    io.Field("mapSize", m_mapSize);
    io.Field("worldSize", m_worldSize);
    io.Field("terrain_render_queue", m_terrainRenderQueue);
    io.Field("shadow_darkness", m_shadowDarkness);
    io.Field("max_pixel_error_multiplier", m_maxPixelErrorMultiplier);
    io.List("terrain_diffuse_specular", m_terrainDiffuseSpecular);
    io.List("terrain_normal_height", m_terrainNormalHeight);
    io.List("terrain_tex_world_size", m_terrainTexWorldSize);
    io.List("terrain_blend_map", m_terrainBlendMap);
    io.List("terrain_diffuse_specular_scale_distance", m_terrainDiffuseSpecularScaleDistance);
    io.Field("skybox", m_skybox);
    io.Field("skybox_rotate_axis", m_skyboxRotateAxis);
    io.Field("skybox_rotate_degrees", m_skyboxRotateDegrees);
    io.Field("sky_dome_mesh", m_skyDomeMesh);
    io.Field("sky_dome_texture", m_skyDomeTexture);
    io.Field("sky_dome_distance", m_skyDomeDistance);
    io.Field("sky_dome_rotation", m_skyDomeRotation);
    io.Field("sky_sphere_mesh", m_skySphereMesh);
    io.Field("sky_sphere_material", m_skySphereMaterial);
    io.Field("mist_cylinder_material", m_mistCylinderMaterial);
    io.Field("mist_cylinder_scale", m_mistCylinderScale);
    io.Field("mist_cylinder_height", m_mistCylinderHeight);
    io.Records("paged_geometry", m_pagedGeometryDescs);
    io.Field("grass_draw_distance", m_grassDrawDistance);
    io.Field("grass_material", m_grassMaterial);
    io.Field("grass_density", m_grassDensity);
    io.Field("grass_density_map", m_grassDensityMap);
    io.Field("grass_colour_map", m_grassColourMap);
    io.Field("grass_fade_tech", m_grassFadeTech);
    io.Field("grass_min_width", m_grassMinWidth);
    io.Field("grass_max_width", m_grassMaxWidth);
    io.Field("grass_min_height", m_grassMinHeight);
    io.Field("grass_max_height", m_grassMaxHeight);
    io.Field("grass_sway_length", m_grassSwayLength);
    io.Field("grass_sway_speed", m_grassSwaySpeed);
    io.Field("grass_sway_distribution", m_grassSwayDistribution);
    io.Field("grass_use_crossquads", m_grassUseCrossquads);
    // The landscape owns the sets and they are created by reading them, so other kinds of io skip
    // this entry at compile time.
    if constexpr (Io::kReading)
        io.OwnedRecords("floaty_light_set", m_floatyLightSets);
    // The file holds a plain list and the member a set, so a mesh named twice is entered once.
    std::vector<std::string> cover;
    io.List("decor_mesh_name_cover", cover);
    m_coverMeshes.insert(cover.begin(), cover.end());
    io.Field("m_fDamMultDroneUnity", m_damMultDroneUnity);
    io.Field("m_fDamMultFreeNations", m_damMultFreeNations);
    io.Field("m_fDamMultOstravine", m_damMultOstravine);
    io.Field("m_fDamMultZid", m_damMultZid);
}

void Landscape::LoadXML(const XmlElement& element)
{
    // The element may lead on to a file in the landscape folder, in which case the settings come
    // from there. Without a result nothing is loaded and the landscape stays as it was.
    const XmlElement e = FollowSceneFile(element, "Landscape", kLandscapeFolder);
    if (!e)
        return;
    Scene::LoadXML(e);
    FieldReader::Load(*this, e);
    // Comes last because it compares lists with each other and needs all of them read.
    CheckFile();
}

void Landscape::CheckFile()
{
    if (m_resourcePlanet)
    {
        // Building types are turned straight into indices of this list, so its length is fixed.
        GAME_ASSERT(m_buildingSpots.size() == kBuildingSpots);
        GAME_ASSERT(m_turretSpots.size() == kTurretSpots);
        GAME_ASSERT(m_troopSpots.size() == kTroopSpots);
    }
    // The file may give a direction of any length. The test below compares with a vector of length
    // 1, so (0, -5, 0) has to become (0, -1, 0) first to be caught.
    m_sunLightDirection.normalise();
    // Every landscape needs a sun that is not straight overhead.
    GAME_ASSERT(m_sunLightDirection != Ogre::Vector3::NEGATIVE_UNIT_Y);
    if (!m_terrainDiffuseSpecular.empty())
    {
        // The lists are read side by side by layer number. The first layer lies under the others
        // and needs no blend map, so 4 layers go with 3 blend maps.
        const size_t layers = m_terrainDiffuseSpecular.size();
        GAME_ASSERT(m_terrainNormalHeight.size() == layers);
        GAME_ASSERT(m_terrainTexWorldSize.size() == layers);
        GAME_ASSERT(m_terrainDiffuseSpecularScaleDistance.size() == layers);
        GAME_ASSERT(m_terrainBlendMap.size() + 1 == layers);
    }
}

// --- Saved state -------------------------------------------------------------------------------

namespace
{
// Spot and owner lists of different lengths: only the pairs are read.
const auto kAssertOnUnpairedSpots = [](size_t, size_t) { GAME_ASSERT_FAIL(); };
}

// Serves both directions: SaveState passes a writer and LoadState a reader, so a field can't be
// saved under one name and read under another.
template <class Io>
void Landscape::StateFields(Io& io)
{
    // Each map is stored as two lists, the spot indices and the MIDs of their holders, matched by
    // position.
    PairedHolderFields(io, "drop_spot", "drop_spot_owner", m_dropSpotOwners, kAssertOnUnpairedSpots);
    PairedHolderFields(io, "building_spot", "building_spot_owner", m_buildingSpotOwners, kAssertOnUnpairedSpots);
    PairedHolderFields(io, "turret_spot", "turret_spot_owner", m_turretSpotOwners, kAssertOnUnpairedSpots);
    PairedHolderFields(io, "troop_spot", "troop_spot_owner", m_troopSpotOwners, kAssertOnUnpairedSpots);
    // The values given to Omit are those that Clear sets for "nothing destroyed yet". Change both
    // together.
    io.Field("m_tmColonyDestroyed", m_tmColonyDestroyed, Omit(-1.0f));
    io.Enum("m_eColonyDestroyedBy", m_eColonyDestroyedBy, EnumMap::Faction, Omit(0));
    io.Enum("m_eDestroyedColonyOwnedBy", m_eDestroyedColonyOwnedBy, EnumMap::Faction, Omit(0));
    io.Field("m_tmStationDestroyed", m_tmStationDestroyed, Omit(-1.0f));
    io.Enum("m_eStationDestroyedBy", m_eStationDestroyedBy, EnumMap::Faction, Omit(0));
    io.Enum("m_eDestroyedStationOwnedBy", m_eDestroyedStationOwnedBy, EnumMap::Faction, Omit(0));
}

void Landscape::SaveState(XmlElement& parent, const std::string& name)
{
    Scene::SaveState(parent, name);
    // Scene::SaveState has just appended its element to the parent. Others of the same name may
    // stand before it, so the last one is taken: with 3 of them, that is index 2. The call above
    // has to stay first.
    XmlElement e = parent.GetChild(name, parent.CountChildren(name) - 1);
    FieldWriter<Landscape> io(e, nullptr);
    StateFields(io);
}

void Landscape::LoadState(const XmlElement& e)
{
    // The scene's own state is read first, then the landscape's from the same element.
    Scene::LoadState(e);
    FieldReader io(e);
    StateFields(io);
}

void Landscape::Clear()
{
    // Resets what happened on the surface, meaning claims and records of destruction. The settings
    // from the landscape file are kept.
    Scene::Clear();
    m_dropSpotOwners.clear();
    m_buildingSpotOwners.clear();
    m_turretSpotOwners.clear();
    m_troopSpotOwners.clear();
    // A time of -1 says that it never happened, as 0 could be a real time. Faction 0 stands for
    // nobody.
    m_tmColonyDestroyed = -1.0f;
    m_eColonyDestroyedBy = 0;
    m_eDestroyedColonyOwnedBy = 0;
    m_tmStationDestroyed = -1.0f;
    m_eStationDestroyedBy = 0;
    m_eDestroyedStationOwnedBy = 0;
}

// --- Planet, multipliers ----------------------------------------------------------------------

float Landscape::GetDamageMultiplier(int faction) const
{
    // Factions other than these four get 1, which leaves their damage as it is.
    switch (faction)
    {
    case 1:
        return m_damMultFreeNations;
    case 2:
        return m_damMultOstravine;
    case 3:
        return m_damMultZid;
    case 4:
        return m_damMultDroneUnity;
    default:
        return 1.0f;
    }
}

Planet* Landscape::GetPlanet() const
{
    // The name is the sole link between a surface and its planet, so both have to carry the same
    // one. The answer may be null, and callers have to check it.
    Planet* planet = UniverseSystem::Get()->GetPlanetByName(m_name);
    GAME_ASSERT(planet);
    return planet;
}

Stellar* Landscape::GetPlanetStellar() const
{
    Planet* planet = GetPlanet();
    if (!planet)
        return nullptr;
    // The scene the planet itself is in, which should be its star system.
    Scene* scene = planet->GetOwnScene();
    GAME_ASSERT(scene && scene->IsStellar());
    // Tested again after the assert, so a wrong scene gives null instead of a wrong cast.
    return scene && scene->IsStellar() ? scene->AsStellar() : nullptr;
}

void Landscape::GetLaunchPoint(Stellar*& stellar, Ogre::Vector3& position, Ogre::Quaternion& orientation) const
{
    const Planet* planet = GetPlanet();
    // Without a planet the three results are left untouched, so the caller has to set them
    // beforehand.
    if (!planet)
        return;
    // May be null even though the position and orientation below are filled in.
    stellar = GetPlanetStellar();
    position = planet->GetLaunchPosition();
    orientation = planet->GetLaunchOrientation();
}

// --- Drop spots --------------------------------------------------------------------------------

const DropSpot* Landscape::GetDropSpot(int index) const
{
    // The size is turned into an int, not the index into a size_t, or -1 would become a huge
    // number instead of failing the first test.
    if (index < 0 || index >= int(m_dropSpots.size()))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Points into the list of spots, so it must not be kept across a new load of the landscape
    // file.
    return &m_dropSpots[size_t(index)];
}

DropSpot* Landscape::GetDropSpot(int index)
{
    // Leaves the range check to the const overload. Casting the const away is allowed because this
    // landscape is not const here.
    return const_cast<DropSpot*>(static_cast<const Landscape*>(this)->GetDropSpot(index));
}

const DropSpot* Landscape::GetDropSpotOfDropShip(const Mobile* dropShip) const
{
    const InvasionWorld* world = InvasionWorld::Get();
    // The invasion world knows which spot a drop ship uses. No ship, no invasion world and no spot
    // all come out as -1.
    const int index = dropShip && world ? world->GetDropSpot(dropShip) : -1;
    // Having no spot is a normal answer here, so -1 is kept away from GetDropSpot, which would
    // assert on it.
    return index == -1 ? nullptr : GetDropSpot(index);
}

DropSpot* Landscape::GetDropSpotOfDropShip(const Mobile* dropShip)
{
    return const_cast<DropSpot*>(static_cast<const Landscape*>(this)->GetDropSpotOfDropShip(dropShip));
}

bool Landscape::IsDropSpotTaken(int index) const
{
    if (index < 0 || index >= int(m_dropSpots.size()))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A spot is taken when it has an entry at all. An entry with holder 0 asserts but still counts
    // as taken.
    auto found = m_dropSpotOwners.find(index);
    if (found == m_dropSpotOwners.end())
        return false;
    GAME_ASSERT(found->second != 0);
    return true;
}

bool Landscape::ClaimDropSpot(Mobile* mobile, int index)
{
    if (!mobile || index < 0 || index >= int(m_dropSpots.size()))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Just a false without an assert, since a caller may try a spot that another mobile already
    // holds.
    if (IsDropSpotTaken(index))
        return false;
    // The holder is kept by MID and not by pointer, which is also what gets saved.
    m_dropSpotOwners[index] = mobile->GetMID();
    return true;
}

void Landscape::ReleaseDropSpot(int index)
{
    if (index < 0 || index >= int(m_dropSpots.size()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Releasing a spot that nobody holds is a caller's fault. The erase then finds nothing and the
    // other claims stay as they are.
    GAME_ASSERT(m_dropSpotOwners.count(index) != 0);
    m_dropSpotOwners.erase(index);
}

// --- Colony spots ------------------------------------------------------------------------------

namespace
{
int FindOwned(const std::map<int, MID>& owners, MID owner)
{
    // Goes through the spots in index order, so a holder of several gets the lowest one. -1 means
    // none.
    for (const auto& [index, mid] : owners)
        if (mid == owner)
            return index;
    return -1;
}

void ClaimSpotAt(const std::vector<Ogre::Vector3>& spots, std::map<int, MID>& owners, const Ogre::Vector3& position,
                 MID owner)
{
    if (owner == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (size_t i = 0; i < spots.size(); ++i)
    {
        // Callers hand back the position they got from the free spot look-up, and the spot is
        // found again by it. Height is left out, so a unit set on the ground at another height
        // than the spot in the file still matches. The comparison allows Ogre's small tolerance,
        // so x and z must not be changed in between.
        if (Ogre::Math::RealEqual(spots[i].x, position.x) && Ogre::Math::RealEqual(spots[i].z, position.z))
        {
            GAME_ASSERT(owners.count(int(i)) == 0);
            owners[int(i)] = owner;
            return;
        }
    }
    // Reached when no spot lies at the position; nothing is claimed then.
    GAME_ASSERT_FAIL();
}

void ReleaseSpotOf(std::map<int, MID>& owners, MID owner)
{
    if (owner == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int index = FindOwned(owners, owner);
    GAME_ASSERT(index != -1);
    // Claims start at index 0, so after a failed search the -1 matches no claim and nothing is
    // erased.
    owners.erase(index);
}

Ogre::Vector3 FreeSpot(const std::vector<Ogre::Vector3>& spots, const std::map<int, MID>& owners)
{
    // The lowest free index wins, so spots fill up in the order of the file and a released one is
    // used again first.
    for (size_t i = 0; i < spots.size(); ++i)
        if (owners.count(int(i)) == 0)
            return spots[i];
    // The zero vector stands for "no spot free", and callers have to test for it before placing
    // anything.
    return Ogre::Vector3::ZERO;
}
}

const Ogre::Vector3& Landscape::GetBuildingSpot(int buildingType) const
{
    // Building types count from 1 and each has a fixed spot: type 3 always stands on index 2.
    // Turrets and troops take whichever spot is free instead.
    int index = buildingType - 1;
    if (index < 0 || index >= int(kBuildingSpots))
    {
        GAME_ASSERT_FAIL();
        index = 0;
    }
    // The list is checked as well as the type, because it is empty on a surface that is no
    // resource planet.
    if (index < int(m_buildingSpots.size()) && m_buildingSpotOwners.count(index) == 0)
        return m_buildingSpots[size_t(index)];
    GAME_ASSERT_FAIL();
    // The function returns a reference, which stays valid because ZERO is a static constant of
    // Ogre.
    return Ogre::Vector3::ZERO;
}

Ogre::Vector3 Landscape::GetBuildingSpotOf(MID owner) const
{
    const int index = FindOwned(m_buildingSpotOwners, owner);
    // Covers both an owner without a spot, which gives -1, and a claim whose index lies beyond the
    // spots of the file.
    if (index < 0 || index >= int(m_buildingSpots.size()))
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    return m_buildingSpots[size_t(index)];
}

void Landscape::ClaimBuildingSpotAt(const Ogre::Vector3& position, MID owner)
{
    ClaimSpotAt(m_buildingSpots, m_buildingSpotOwners, position, owner);
}

void Landscape::ReleaseBuildingSpotOf(MID owner)
{
    ReleaseSpotOf(m_buildingSpotOwners, owner);
}

Ogre::Vector3 Landscape::GetFreeTurretSpot() const
{
    return FreeSpot(m_turretSpots, m_turretSpotOwners);
}

void Landscape::ClaimTurretSpotAt(const Ogre::Vector3& position, MID owner)
{
    ClaimSpotAt(m_turretSpots, m_turretSpotOwners, position, owner);
}

void Landscape::ReleaseTurretSpotOf(MID owner)
{
    ReleaseSpotOf(m_turretSpotOwners, owner);
}

Ogre::Vector3 Landscape::GetFreeTroopSpot() const
{
    return FreeSpot(m_troopSpots, m_troopSpotOwners);
}

void Landscape::ClaimTroopSpotAt(const Ogre::Vector3& position, MID owner)
{
    ClaimSpotAt(m_troopSpots, m_troopSpotOwners, position, owner);
}

void Landscape::ReleaseTroopSpotOf(MID owner)
{
    ReleaseSpotOf(m_troopSpotOwners, owner);
}

bool Landscape::GetTroopSpotOf(MID owner, Ogre::Vector3& position) const
{
    if (owner == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const int index = FindOwned(m_troopSpotOwners, owner);
    // Having no troop spot is an ordinary answer, unlike for buildings, so there is no assert and
    // the position is left as it was.
    if (index < 0 || index >= int(m_troopSpots.size()))
        return false;
    position = m_troopSpots[size_t(index)];
    return true;
}

// --- Activation, frame, deactivation -----------------------------------------------------------

void Landscape::CreateSceneManager()
{
    // The base makes the scene manager that holds the shadow settings, so they can't be set before
    // this call, nor when it made none.
    Scene::CreateSceneManager();
    if (m_sceneManager)
        SetUpShadows();
}

void Landscape::CreateLights()
{
    Scene::CreateLights();
    // Leaves the casting of shadows to directional lights such as the sun. Other lights of the
    // scene give light without it.
    for (Ogre::Light* light : m_createdLights)
        if (light->getType() != Ogre::Light::LT_DIRECTIONAL)
            light->setCastShadows(false);
}

void Landscape::CreateEnvironment()
{
    Scene::CreateEnvironment();
    CreateSunLight();
    // Has to come before BuildPathMap, which takes its size and slopes from the terrain and
    // asserts without it.
    CreateTerrain();
    CreateSkybox();
    CreateSkyDome();
    CreateSkySphere();
    CreateMist();
    CreateWaterPlane();
    for (const auto& set : m_floatyLightSets)
        set->Activate(this);
    // The map is built before the path system is told of the landscape. AddCoverPosition asks that
    // system for walkable ground, so nothing that adds cover may move above these lines.
    BuildPathMap();
    PathSystem::Get()->OnLandscapeActivated(this);
    CreateVegetation();
}

void Landscape::OnActivate()
{
    Scene::OnActivate();
    // The colony's units go into the scene, so this waits until the base has finished its
    // activation.
    ColonySystem::Get()->InstantiateEntireColony(this);
}

void Landscape::Update(float dt)
{
    Scene::Update(dt);
    UpdateMistPosition();
    UpdateTerrainDecals();
    UpdateVegetation(dt);
    for (const auto& set : m_floatyLightSets)
        set->Update(dt);
    UpdateSkyDomePosition();
    UpdateTerrain();
    // The colony's builders work while the player is here. Every surface is
    // a planet's.
    const Planet* planet = UniverseSystem::Get()->GetPlanetByName(m_name);
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ColonySystem* colonies = ColonySystem::Get();
    // A planet may have no colony, and then there is nothing to update.
    if (Colony* colony = colonies->GetColonyOnPlanet(planet->GetMID()))
        colonies->UpdateColonyOnLandscape(colony, this);
}

void Landscape::ReleaseSceneObjects()
{
    Scene::ReleaseSceneObjects();
    DestroyVegetation();
    DestroyTerrainDecals();
    for (const auto& set : m_floatyLightSets)
        set->Deactivate();
    // The pointer is cleared right after, because BuildPathMap and CheckFallThroughTerrain take it
    // as the sign that there is a terrain.
    delete m_terrainGroup;
    m_terrainGroup = nullptr;
    // The actor goes with the scene's physics world; the sky and the mist
    // with its scene manager.
    m_actor = nullptr;
    m_skyNode = nullptr;
    m_skyEntity = nullptr;
    m_mistNode = nullptr;
}

void Landscape::Deactivate()
{
    // The two systems are not told while the game is shutting down. Otherwise they have to hear of
    // it before Scene::Deactivate, while the scene's objects still stand.
    if (!GameRun::Get()->ShouldQuit())
    {
        ColonySystem::Get()->OnLandscapeDeactivated(this);
        AlienInvasionSystem::Get()->OnLandscapeDeactivated(this);
    }
    Scene::Deactivate();
    // The map belongs to one activation. If it were left, the next BuildPathMap would assert on
    // it.
    m_pathMap.reset();
    // The path system lets go of the place's cover claims: the persons who
    // held them hold no cover either (whoever runs for cover here again
    // claims afresh, and nobody gives back a claim that is gone).
    for (const auto& entry : GetMobiles())
        if (entry.second->IsMobileType(MobileType_Person))
            if (TacticData* tactics = static_cast<Person*>(entry.second)->GetTacticData())
                tactics->ResetCover();
    PathSystem::Get()->OnLandscapeDeactivated();
}

void Landscape::BuildPathMap()
{
    // A map from an earlier activation is thrown away, so the new one is not mixed with it.
    if (m_pathMap)
    {
        GAME_ASSERT_FAIL();
        m_pathMap.reset();
    }
    const Ogre::Terrain* terrain = m_terrainGroup ? GetTerrain() : nullptr;
    // The terrain's size counts the points along a side, and it takes two of them to make one
    // cell.
    if (!terrain || terrain->getSize() < 2)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Cells lie between the points: 513 points give 512 cells, and with a world size of 1024 each
    // cell is 2 wide.
    const int cells = int(terrain->getSize()) - 1;
    m_pathMap = std::make_unique<PathMap>();
    m_pathMap->Build([this](float x, float z) { return GetTerrainSlope(x, z); }, cells, cells,
                     terrain->getWorldSize() / float(cells));
    PathSystem* paths = PathSystem::Get();
    for (const auto& entry : GetDecors())
    {
        const Decor* decor = entry.second;
        // Slopes alone don't show what stands on the ground, so the cells under obstacles are
        // blocked in addition. This needs the map that was just built.
        if (decor->IsObstacle())
            paths->BlockSceneryCells(decor->GetActor(), this);
    }
}

void Landscape::AddCoverPosition(const std::string& mesh, const Ogre::Vector3& position)
{
    if (!IsCoverMesh(mesh))
        return;
    PersonFactory* persons = PersonFactory::Get();
    // Serves as the measure of who has to fit: the ground is tested for this kind of person,
    // whoever uses the cover later.
    PathSystem* paths = PathSystem::Get();
    // The look-up reports a missing template.
    const Person* trooper = persons->FindTemplate("ostravine troop");
    if (!trooper)
        return;
    // Tests nine points, the position itself and its neighbours 10 units away along x and z. One
    // that can't be walked on rules the place out, so cover always has open ground around it.
    for (const float x : {-10.0f, 0.0f, 10.0f})
        for (const float z : {-10.0f, 0.0f, 10.0f})
            if (!paths->IsPositionWalkable(position + Ogre::Vector3(x, 0.0f, z), trooper))
                return;
    paths->AddCoverPoint(position);
}

void Landscape::CheckFallThroughTerrain(Mobile* mobile)
{
    SceneSystem* scenes = SceneSystem::Get();
    if (!mobile || scenes->GetCurrentScene() != this || !m_terrainGroup || !GetTerrain())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // One unit below the lowest point of the terrain: if that is -20, a mobile at -20.5 is left
    // alone and one at -22 has fallen through.
    const float bottom = GetTerrain()->getWorldAABB().getMinimum().y - 1.0f;
    Ogre::Vector3 position = mobile->GetPosition();
    if (position.y >= bottom)
        return;
    GAME_ASSERT_FAIL();
    LogErr("Fall thru terrain: " + mobile->GetName() + " " + Ogre::StringConverter::toString(position), 2);
    // Within the terrain's bounds the mobile goes back up at the same x and z. Outside there is no
    // ground to put it on, so it goes to the entrance.
    if (IsInsideTerrain(position))
    {
        float height = 0.0f;
        // Without a ground height the mobile stays where it is, as there is no telling where to
        // put it.
        if (!InqTerrainHeight(position.x, position.z, height))
            return;
        // Raised by the mobile's own height so that it does not end up in the ground again.
        position.y = height + mobile->GetHeight();
    }
    else
        position = m_entrancePosition;
    PhysicsSystem::Get()->SetMobilePosition(position, mobile);
    // Takes back the start of the fall, so the time spent under the terrain is not counted as part
    // of a fall once the person stands again.
    if (mobile->IsMobileType(MobileType_Person))
        mobile->AsPerson()->GetMovementData()->time_fall_start = -1.0f;
}
