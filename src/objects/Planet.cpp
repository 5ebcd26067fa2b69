/*
 * Describes planets and moons as fields read from XML, and gives them a sphere, a glow and a
 * landing trigger while they are in a scene. The size class sets the scale for all of this: mesh,
 * glow, landing radius and launch distance derive from one table. AddToScene builds the glow and
 * the physics on top of what Mobile sets up, Update moves the glow with the camera, and the two
 * ways out of a scene drop it again. OnTriggerEnter passes the player's ship on to the landscape.
 */
#include "objects/Planet.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <algorithm>
#include <iterator>

#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Ship.h"
#include "physics/PhysicsFactory.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

namespace
{
// Radius and sphere of each size class. A tiny planet is as large as a
// medium moon, a small planet as a large moon.
struct SizeRow
{
    // Used as a radius: the glow sits at this distance from the centre.
    float size;
    const char* mesh;
};
// Indexed directly by the planet's size type, so the rows must keep the order of the SizeType
// enum. Row 0 also serves as the fallback for a type out of range.
const SizeRow kSizes[] = {
    {1.0f, "Sphere30km.mesh"},            // none
    {30000.0f, "Sphere30km.mesh"},        // tiny moon
    {100000.0f, "Sphere100km.mesh"},      // small moon
    {300000.0f, "Sphere300km.mesh"},      // medium moon
    {1000000.0f, "Sphere1000km.mesh"},    // large moon
    {300000.0f, "Sphere300km.mesh"},      // tiny planet
    {1000000.0f, "Sphere1000km.mesh"},    // small planet
    {3000000.0f, "Sphere3000km.mesh"},    // medium planet
    {10000000.0f, "Sphere10000km.mesh"},  // large planet
    {30000000.0f, "Sphere30000km.mesh"},  // huge planet
};
// Follows the table, so a new row widens the accepted range by itself. With the ten rows here,
// types 1 to 9 are valid.
constexpr int kSizeRows = static_cast<int>(std::size(kSizes));

// How far from the planet's centre a ship taking off appears, in sizes.
constexpr float kLaunchDistance = 2.0f;
}

// Mobile copies its own part first. The glow pointers are not listed in Fields and keep their null
// initialisers, so the copy never points at the other planet's billboard.
Planet::Planet(const Planet& other) : Mobile(other)
{
    FieldCopier::Copy(*this, other);
}

// The one list of the planet's saved data, walked by the reader as well as the writer; a new field
// has to be added here to be loaded and saved. The atmosphere material is not marked as required,
// and a planet without one gets no glow.
template <class Io>
void Planet::Fields(Io& io)
{
    io.Enum("planet_type", m_planetType, EnumMap::PlanetType, kRequired);
    io.Field("moon_of", m_moonOf, Omit(std::string()));
    io.Enum("planet_size_type", m_planetSizeType, EnumMap::PlanetSizeType, kRequired);
    io.EnumList("surface_trait", m_surfaceTraits, EnumMap::SurfaceTrait);
    io.Field("space_material", m_spaceMaterial, kRequired);
    io.Field("galaxy_view_material", m_galaxyViewMaterial, kRequired);
    io.Field("resource_extraction_rate", m_resourceExtractionRate, kRequired);
    io.Field("surface_gravity", m_surfaceGravity, kRequired);
    io.Field("surface_temp", m_surfaceTemp, kRequired);
    io.Field("atmosphere_material", m_atmosphereMaterial);
}

void Planet::LoadXML(const XmlElement& e)
{
    Mobile::LoadXML(e);
    FieldReader::Load(*this, e);
}

XmlElement Planet::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    FieldWriter<Planet> io(e, nullptr);
    Fields(io);
    return e;
}

// Type 0 counts as invalid here too: it asserts and gives the size 1 of the first row.
float Planet::SizeOf(int sizeType)
{
    if (sizeType < 1 || sizeType >= kSizeRows)
    {
        GAME_ASSERT_FAIL();
        return kSizes[0].size;
    }
    return kSizes[sizeType].size;
}

std::string Planet::MeshOf(int sizeType)
{
    if (sizeType < 1 || sizeType >= kSizeRows)
    {
        GAME_ASSERT_FAIL();
        return kSizes[0].mesh;
    }
    return kSizes[sizeType].mesh;
}

std::string Planet::GetMeshName() const
{
    return MeshOf(m_planetSizeType);
}

bool Planet::HasSurfaceTrait(int trait) const
{
    return std::find(m_surfaceTraits.begin(), m_surfaceTraits.end(), trait) != m_surfaceTraits.end();
}

// The star system's centre is the origin, so the negated position points towards it. A medium moon
// at (10000000, 0, 0) has size 300000 and puts the ship at x = 9400000. The factor must stay above
// kLandingRadiusFactor, or the ship would appear inside the landing sphere, here 480000 wide in
// radius.
Ogre::Vector3 Planet::GetLaunchPosition() const
{
    const Ogre::Vector3 position = GetPosition();
    return position + (-position).normalisedCopy() * (kLaunchDistance * GetSize());
}

// Turns the negative Z axis towards the origin, the same direction in which the launch position is
// offset.
Ogre::Quaternion Planet::GetLaunchOrientation() const
{
    return Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo((-GetPosition()).normalisedCopy());
}

// Mobile goes first because the material and the glow need its entity and scene node. A glow that
// can't be created is logged and left out; the planet still enters the scene and gets its physics.
bool Planet::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    if (m_entity && m_entity->getNumSubEntities() > 0 && !m_spaceMaterial.empty())
        m_entity->getSubEntity(0)->setMaterialName(m_spaceMaterial);
    if (!m_atmosphereMaterial.empty())
    {
        m_atmosphereSet = scene->Graph().CreateBillboardSet(m_name + " atmosphere", 1, m_atmosphereMaterial);
        if (!m_atmosphereSet)
        {
            GAME_ASSERT_FAIL();
            LogErr("Planet " + GetDebugName() + ": no atmosphere with the material \"" + m_atmosphereMaterial + "\"",
                   2);
        }
        else
        {
            m_atmosphereSet->setRenderQueueGroup(kAtmosphereRenderQueue);
            // The glow is placed on the surface towards the camera each
            // frame; it is never culled by a stale box.
            m_atmosphereSet->setBounds(Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE), 1e9f);
            m_atmosphereSet->setAutoUpdate(true);
            // The glow touches the sphere where it faces the camera; turned
            // to the camera's view direction instead of its position, it
            // would cut into the sphere whenever the planet is off the
            // middle of the picture.
            m_atmosphereSet->setUseAccurateFacing(true);
            GetSceneNode()->attachObject(m_atmosphereSet);
            m_atmosphereBillboard = m_atmosphereSet->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
        }
    }
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, false);
    // A ship reaching this sphere leads to OnTriggerEnter. For a medium planet the radius is 1.6
    // times 3000000, so 4800000.
    PhysicsFactory::Get()->CreateMobileSphereActor(this, scene, GetLandingRadius());
    return true;
}

// The billboard belongs to its set and goes with it, so both pointers are cleared together. They
// are cleared even when there is no scene manager left to destroy the set, and a second call finds
// nothing to do.
void Planet::DestroyAtmosphere()
{
    if (m_atmosphereSet && m_scene && m_scene->GetSceneManager())
        m_scene->Graph().DestroyBillboardSet(m_atmosphereSet);
    m_atmosphereSet = nullptr;
    m_atmosphereBillboard = nullptr;
}

void Planet::RemoveFromScene()
{
    // Must come before the base class takes the planet out of the scene, since destroying the glow
    // still needs m_scene.
    DestroyAtmosphere();
    Mobile::RemoveFromScene();
}

void Planet::OnSceneCleared()
{
    // The scene manager took the glow with it.
    m_atmosphereSet = nullptr;
    m_atmosphereBillboard = nullptr;
    Mobile::OnSceneCleared();
}

void Planet::Update(float dt)
{
    // The base class updates first, so the glow is placed by the position and orientation it
    // leaves behind.
    Mobile::Update(dt);
    UpdateAtmosphere();
}

void Planet::UpdateAtmosphere()
{
    CameraSystem* cameras = CameraSystem::Get();
    if (!m_atmosphereBillboard || !cameras->GetCamera())
        return;
    const float size = GetSize();
    const Ogre::Vector3 toCamera = cameras->GetCameraPosition() - GetPosition();
    const float distance = toCamera.length();
    // A camera exactly at the centre gives no direction and would divide by zero below; the glow
    // then keeps its last place and size.
    if (distance <= 0.0f)
        return;
    // The billboard hangs on the planet's scene node, so its position is in the node's space and
    // the planet's own rotation has to be undone.
    const Ogre::Vector3 local = GetOrientation().Inverse() * toCamera;
    m_atmosphereBillboard->setPosition(local.normalisedCopy() * size);
    // Nothing while the camera is below three quarters of the radius.
    const float width = std::max(0.0f, size * (distance - 0.75f * size) / distance * 2.5f);
    // For a size of 3000000 seen from 6000000 the width is 3000000 * 3750000 / 6000000 * 2.5 =
    // 4687500; at the surface itself it is 0.625 sizes.
    m_atmosphereBillboard->setDimensions(width, width);
}

void Planet::OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData)
{
    Mobile::OnTriggerEnter(mobile, triggerData);
    if (!mobile || !mobile->IsMobileType(MobileType_Ship))
        return;
    if (SceneSystem::Get()->IsInsideMobile(mobile))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (mobile->GetMID() != IntroSystem::Get()->GetPlayerShipMID())
        return;
    const Ship* ship = mobile->AsShip();
    // A ship jumping to another destination may cross the landing sphere without being landed; one
    // whose jump leads to this planet goes on to the surface.
    if (ship->IsJumpEngaged() && ship->GetJumpDestinationMID() != m_MID)
        return;
    // The landscape is found by the planet's own name, so the two names must match in the data.
    Landscape* landscape = UniverseSystem::Get()->GetLandscape(m_name, true);
    if (!landscape)
    {
        GAME_ASSERT_FAIL();
        LogErr("Planet " + GetDebugName() + ": no landscape of that name to land on", 2);
        return;
    }
    SceneSystem::Get()->EnterScene(mobile, landscape, landscape->GetLandingPosition(),
                                   landscape->GetLandingOrientation());
}
