/*
 * Runs a star system as a scene. One field list reads its description, and CreateEnvironment turns
 * the stored values into sky, suns, flares, lights, asteroid fields and, with stable points, a
 * wormhole tunnel; ReleaseSceneObjects takes these down again. While the player is present Update
 * animates the flares and asteroids; otherwise UpdateInactive moves the ships by simple steps and
 * lets the fleet system run the fights. Combat records are keyed by an ordered faction pair, saved
 * with the scene and dropped on activation.
 */
#include "world/Stellar.h"

#include <algorithm>
#include <cmath>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreLight.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>

#include "combat/CombatSystem.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/MediaPaths.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "fleets/FleetSystem.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "travel/WormholeSystem.h"
#include "world/AsteroidField.h"
#include "world/SceneFile.h"
#include "world/SceneSystem.h"

namespace
{
// The resource group of the sky boxes, unloaded when a scene is left.
const char* const kSkyGroup = "Sky";
constexpr float kSkyboxDistance = 5000.0f;
// Above Ogre's main queue of 50, so the flares are drawn after ordinary objects.
constexpr Ogre::uint8 kSunFlareQueue = 70;
}

Stellar::Stellar() : Scene(KindStellar)
{
    m_combatRangeSquared = kStellarCombatRangeSquared;
}

Stellar::~Stellar()
{
    // ReleaseSceneObjects makes the same call, so it must cope with fields that are already gone.
    DeleteAsteroidFields();
}

// --- The stellar file ------------------------------------------------------------------------

template <class Io>
void Stellar::JunkFields(Io& io, const std::string& prefix, Junk& junk)
{
    // The prefix goes straight before each key: "space_junk_" gives "space_junk_density" and
    // "space_junk_2_" gives "space_junk_2_density", so two sets share one element without
    // clashing.
    io.Field(prefix + "density", junk.m_density);
    io.Field(prefix + "radius", junk.m_radius);
    io.Field(prefix + "speed_factor", junk.m_speedFactor);
    io.Field(prefix + "stretch_factor", junk.m_stretchFactor);
    io.Field(prefix + "radial_only", junk.m_radialOnly);
    io.Field(prefix + "material", junk.m_material);
    io.Field(prefix + "colour", junk.m_colour);
}

// The Io type decides what happens to each field, so key and member are paired in one place. Code
// that suits only one direction has to sit behind the Io's compile-time flags.
template <class Io>
void Stellar::Fields(Io& io)
{
    io.Field("galaxy", m_galaxy, kRequired);
    io.Field("skybox", m_skybox, kRequired);
    io.Field("skybox_rotate_axis", m_skyboxRotateAxis);
    io.Field("skybox_rotate_degrees", m_skyboxRotateDegrees);
    io.List("sun", m_sunTemplates);
    io.List("sun_position", m_sunPositions);
    io.List("sun_colour", m_sunColours);
    io.List("sun_colour_specular", m_sunSpecularColours);
    io.List("sun_flare_material", m_sunFlareMaterials);
    io.Field("sun_flare_scale", m_sunFlareScale);
    io.Field("directional_light", m_directionalLight);
    io.Field("directional_light_colour", m_directionalLightColour);
    // This has to follow the sun lists above, which are filled by now. Specular colours are not
    // counted, because CreateSun treats them as optional.
    if constexpr (Io::kReading)
    {
        // Every sun needs its colour, particle template and flare; a short
        // list is reported and the suns without one are skipped.
        const size_t suns = m_sunPositions.size();
        if (m_sunColours.size() != suns || m_sunTemplates.size() != suns || m_sunFlareMaterials.size() != suns)
        {
            GAME_ASSERT_FAIL();
            LogErr("Stellar " + m_name + ": " + std::to_string(suns) + " sun positions but " +
                       std::to_string(m_sunTemplates.size()) + " suns, " + std::to_string(m_sunColours.size()) +
                       " sun colours and " + std::to_string(m_sunFlareMaterials.size()) + " sun flare materials",
                   2);
        }
    }
    io.List("asteroid", m_asteroidTemplates);
    io.Field("asteroid_density", m_asteroidDensity);
    io.Field("asteroid_radius", m_asteroidRadius);
    io.Field("asteroid_max_speed", m_asteroidMaxSpeed);
    io.List("small_asteroid", m_smallAsteroidTemplates);
    io.Field("small_asteroid_density", m_smallAsteroidDensity);
    io.Field("small_asteroid_radius", m_smallAsteroidRadius);
    io.Field("small_asteroid_max_speed", m_smallAsteroidMaxSpeed);
    JunkFields(io, "space_junk_", m_spaceJunk);
    JunkFields(io, "space_junk_2_", m_spaceJunk2);
    io.Field("space_mist_material", m_spaceMistMaterial);
    io.Field("space_mist_colour", m_spaceMistColour);
    io.Field("space_mist_dimensions", m_spaceMistDimensions);
    io.Field("space_mist_density", m_spaceMistDensity, Within({0, AsteroidField::kMaxMistCount}));
    io.Field("space_mist_bounds", m_spaceMistBounds);
    // "twinkly_stars" and "motion_cylinder_material" are the camera's
    // (CameraSceneSettings); the jump tunnel keeps its own materials.
    io.List("stable_point", m_stablePoints);
    io.Field("wormhole_exit", m_wormholeExit);
    io.Enum("wormhole_stability", m_wormholeStability, EnumMap::WormholeStability);
    io.Field("wormhole_roll_adjustment", m_wormholeRollAdjustment);
    io.Field("allow_pirates", m_allowPirates, kRequired);
}

void Stellar::LoadXML(const XmlElement& element)
{
    // With a redirect the data is in the followed file, so everything below must use e and not
    // element. When nothing could be followed, the stellar keeps the values it had.
    const XmlElement e = FollowSceneFile(element, "Stellar", kStellarFolder);
    if (!e)
        return;
    Scene::LoadXML(e);
    FieldReader::Load(*this, e);
}

// --- Saved state -----------------------------------------------------------------------------

// The combats under way, four keys each, and whether the system is still
// unrevealed.
template <class Io>
void Stellar::StateFields(Io& io)
{
    // Each record writes its four values under the same repeated keys, so two combats give two
    // "time_combat_began" entries. Only their order tells which values belong together.
    if constexpr (Io::kWriting)
    {
        for (auto& [factions, record] : m_combatRecords)
        {
            // A map's keys are const, so the Io is handed plain copies of the two factions.
            int first = factions.first;
            int second = factions.second;
            io.Field("time_combat_began", record.m_timeCombatBegan);
            io.Field("time_combat_detected", record.m_timeCombatDetected);
            io.Enum("time_combat_began_faction_1", first, EnumMap::Faction);
            io.Enum("time_combat_began_faction_2", second, EnumMap::Faction);
        }
    }
    else if constexpr (Io::kReading)
    {
        std::vector<float> began;
        std::vector<float> detected;
        std::vector<int> factions1;
        std::vector<int> factions2;
        io.List("time_combat_began", began);
        io.List("time_combat_detected", detected);
        io.EnumList("time_combat_began_faction_1", factions1, EnumMap::Faction);
        io.EnumList("time_combat_began_faction_2", factions2, EnumMap::Faction);
        // Entry i of all four lists makes up one combat. If one list is shorter there is no
        // telling which combat lost a value, so none is taken rather than mixing times and
        // factions.
        if (detected.size() != began.size() || factions1.size() != began.size() || factions2.size() != began.size())
        {
            GAME_ASSERT_FAIL();
            LogErr("Stellar " + m_name + ": the saved combats do not pair up; none is read", 2);
        }
        else
        {
            // Ordered again, so a file that names the larger faction first still gives the key
            // that lookups use. A pair that is already recorded is overwritten.
            for (size_t i = 0; i < began.size(); ++i)
                m_combatRecords[Ordered(factions1[i], factions2[i])] = {began[i], detected[i]};
        }
    }
    // True is the member's default and what Clear restores, so only an unrevealed system needs the
    // key.
    io.Field("revealed", m_revealed, Omit(true));
}

void Stellar::SaveState(XmlElement& parent, const std::string& name)
{
    Scene::SaveState(parent, name);
    // The scene has just appended its own element, and parent may hold others of the same name, so
    // the last one is taken: with three of them, index 2. Nothing may add another child of that
    // name between the two calls.
    XmlElement e = parent.GetChild(name, parent.CountChildren(name) - 1);
    FieldWriter<Stellar> io(e, nullptr);
    StateFields(io);
}

void Stellar::LoadState(const XmlElement& e)
{
    Scene::LoadState(e);
    FieldReader io(e);
    StateFields(io);
}

void Stellar::Clear()
{
    Scene::Clear();
    // Loading a state only adds or overwrites combats, so old ones have to be dropped here.
    ClearCombats();
    m_revealed = true;
}

void Stellar::OnActivate()
{
    Scene::OnActivate();
    // Being entered reveals the system for good. The records describe fights away from the player,
    // so they end on arrival.
    m_revealed = true;
    ClearCombats();
}

// --- The environment -----------------------------------------------------------------------

void Stellar::CreateEnvironment()
{
    Scene::CreateEnvironment();
    CreateSkybox();
    for (int i = 0; i < static_cast<int>(m_sunPositions.size()); ++i)
    {
        // The flare finds the sun by name and takes its size from it, so the sun must be made
        // first. If CreateSun left sun 1 out, CreateSunFlare(1) finds no particle system, asserts
        // and makes no flare.
        CreateSun(i);
        CreateSunFlare(i);
    }
    CreateOptionalDirectionalLight();
    CreateAsteroidFields();
    if (HasStablePoints())
        WormholeSystem::Get()->BuildTunnel(this);
}

void Stellar::SetSkybox(const std::string& material, const Ogre::Vector3& axis, float degrees)
{
    m_skybox = material;
    m_skyboxRotateAxis = axis;
    m_skyboxRotateDegrees = degrees;
    // Without a scene manager the values are only stored, and the next CreateEnvironment shows
    // them.
    if (m_sceneManager)
        CreateSkybox();
}

void Stellar::CreateSkybox()
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Vector3 axis = m_skyboxRotateAxis;
    // A zero axis cannot be normalised to a direction, so the y axis stands in for it. The
    // quaternion needs unit length: an axis of (0, 2, 0) with 90 degrees becomes (0, 1, 0) and a
    // quarter turn about y.
    if (axis.isZeroLength())
        axis = Ogre::Vector3::UNIT_Y;
    const Ogre::Quaternion rotation(Ogre::Degree(m_skyboxRotateDegrees), axis.normalisedCopy());
    // A sky the media lacks leaves space black; the scene goes on.
    Graph().SetSkyBox(m_skybox, kSkyboxDistance, rotation, kSkyGroup);
}

std::string Stellar::GetSunName(int index) const
{
    // CreateSun registers the particle system under this name and CreateSunFlare looks it up by
    // it, so both must go through here. Sun 0 of a stellar named "Alpha" is "Alpha: Sun 0".
    return m_name + ": Sun " + std::to_string(index);
}

void Stellar::CreateSun(int index)
{
    // A sun without its template or colour (reported when the file was
    // read) is left out.
    if (index >= static_cast<int>(m_sunTemplates.size()) || index >= static_cast<int>(m_sunColours.size()))
        return;
    const std::string name = GetSunName(index);
    const Ogre::Vector3& position = m_sunPositions[index];
    Ogre::SceneNode* node = Graph().CreateSceneNode(name, position, Ogre::Quaternion::IDENTITY);
    if (!node)
        return;
    Ogre::ParticleSystem* sun = Graph().CreateOgreParticleSystem(node, name, m_sunTemplates[index]);
    if (!sun)
        return;
    // Lit already when first seen.
    sun->fastForward(1.0f, 0.1f);
    // The direction is set on emitter 0, so one must exist. A sun without any stays in the scene
    // but gets no light, and its flare can still be made.
    if (sun->getNumEmitters() == 0)
    {
        GAME_ASSERT_FAIL();
        LogErr("Stellar " + m_name + ": the sun \"" + m_sunTemplates[index] + "\" has no emitter", 2);
        return;
    }
    // Towards the middle of the system.
    const Ogre::Vector3 inwards = -position.normalisedCopy();
    // For a sun at (3000, 0, 4000) the normalised position is (0.6, 0, 0.8), so inwards is (-0.6,
    // 0, -0.8). Particles and light share this direction, and the scene is lit from the side where
    // the sun is seen.
    sun->getEmitter(0)->setDirection(inwards);
    Ogre::Light* light = Graph().CreateDirectionalLight(name + " (light)", inwards, false, m_sunColours[index]);
    if (!light)
        return;
    // A sun without an entry keeps the specular colour its light was created with.
    if (index < static_cast<int>(m_sunSpecularColours.size()))
        light->setSpecularColour(m_sunSpecularColours[index]);
    m_createdLights.push_back(light);
}

void Stellar::CreateSunFlare(int index)
{
    if (index >= static_cast<int>(m_sunFlareMaterials.size()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::ParticleSystem* sun = Graph().GetOgreParticleSystem(GetSunName(index));
    if (!sun)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Flare size follows the sun's particle width, so a template with larger particles gets a
    // larger flare.
    const float width = sun->getDefaultWidth();
    const std::string name = "Sun Flare " + std::to_string(index);
    Ogre::BillboardSet* flare = Graph().CreateBillboardSet(name, 1, m_sunFlareMaterials[index]);
    if (!flare)
        return;
    flare->setRenderQueueGroup(kSunFlareQueue);
    flare->setBillboardType(Ogre::BBT_POINT);
    // Turns the billboard towards the camera's position rather than against its view direction,
    // which matters for a wide flare near the edge of the screen.
    flare->setUseAccurateFacing(true);
    // Four times as wide as high, which gives a horizontal streak: with a particle width of 100
    // and a scale of 1.5 it is 600 by 150.
    flare->setDefaultDimensions(4.0f * m_sunFlareScale * width, m_sunFlareScale * width);
    // The single billboard sits at the node's origin, so the node alone places it. UpdateSunFlares
    // recolours it as billboard 0.
    flare->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
    // Just in front of the sun, seen from the middle of the system.
    if (Ogre::SceneNode* node =
            Graph().CreateSceneNode(name, m_sunPositions[index] * 0.99f, Ogre::Quaternion::IDENTITY))
        node->attachObject(flare);
    // Kept only for the flicker; ReleaseSceneObjects empties the list without deleting the sets
    // itself.
    m_sunFlares.push_back(flare);
}

void Stellar::UpdateSunFlares()
{
    const float t = TimeSystem::Get()->GetRealTime();
    // Two cosines of different speed are added so that the flicker looks irregular, though it
    // repeats whenever t grows by 1. The first gives 0.90 to 0.98 and the second adds up to 0.02
    // either way. At t = 0 the result is 0.98 + 0.02 = 1.0; at t = 0.1 it is 0.90 - 0.006, about
    // 0.894.
    const float a = std::cos(Ogre::Math::TWO_PI * 5.0f * t) * 0.04f + 0.94f;
    const float b = std::cos(Ogre::Math::TWO_PI * 13.0f * t) * 0.02f + a;
    for (Ogre::BillboardSet* flare : m_sunFlares)
        if (flare->getNumBillboards() > 0)
            flare->getBillboard(0)->setColour(Ogre::ColourValue(b, b, b, 1.0f));
}

void Stellar::CreateOptionalDirectionalLight()
{
    // The light is optional: a file that gives no direction leaves the vector at zero, and that
    // alone means no light.
    if (m_directionalLight == Ogre::Vector3::ZERO || m_directionalLightColour == Ogre::ColourValue::ZERO)
        return;
    Graph().CreateDirectionalLight("optional directional light", m_directionalLight, false, m_directionalLightColour);
}

void Stellar::ReleaseSceneObjects()
{
    // Built last in CreateEnvironment, so taken down first, before the scene releases its own
    // objects.
    if (HasStablePoints())
        WormholeSystem::Get()->DestroyTunnel(this);
    Scene::ReleaseSceneObjects();
    // The sets were made through the scene's graph, which has just been released, so these
    // pointers must not outlive this call.
    m_sunFlares.clear();
    DeleteAsteroidFields();
}

void Stellar::Update(float dt)
{
    Scene::Update(dt);
    UpdateAsteroidFields(dt);
    if (CameraSystem::Get()->GetCamera())
        UpdateSunFlares();
    // UpdateInactive makes the same call, so the passage goes on whether or not the player is in
    // it.
    if (HasStablePoints())
        WormholeSystem::Get()->UpdateWormholeStellar(this);
}

// --- Away from the player --------------------------------------------------------------------

void Stellar::UpdateInactive(float dt)
{
    Scene::UpdateInactive(dt);
    // Ships move before the fleet system looks at the fights, so combat is judged on the positions
    // of this step.
    MoveShipsOffScene(dt);
    FleetSystem::Get()->UpdateSpaceCombat(this);
    if (HasStablePoints())
        WormholeSystem::Get()->UpdateWormholeStellar(this);
}

void Stellar::MoveShipsOffScene(float dt)
{
    SceneSystem* scenes = SceneSystem::Get();
    // Only for a scene the player is not in; for the current one the call is refused with an
    // assertion and no ship is moved.
    if (scenes->GetCurrentScene() == this)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    PhysicsSystem* physics = PhysicsSystem::Get();
    for (const auto& entry : m_mobiles)
    {
        Mobile* mobile = entry.second;
        if (!mobile->IsMobileType(MobileType_Ship))
            continue;
        // Forward is the negative z axis, turned by the ship's orientation. An unrotated ship with
        // a velocity of 50 and a dt of 0.1 moves 5 units towards negative z. Nothing here steers
        // or looks for obstacles.
        const Ogre::Vector3 step =
            mobile->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z * mobile->Body().GetVelocity() * dt;
        physics->SetMobilePosition(mobile->GetPosition() + step, mobile);
    }
}

// --- Queries ---------------------------------------------------------------------------------

Ogre::Vector3 Stellar::GetStablePoint(int index) const
{
    if (index < 0 || index >= GetNumStablePoints())
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    // Any other stability, or a chaotic passage at a harder difficulty, leaves the point as the
    // file gives it.
    float factor = 1.0f;
    if (m_wormholeStability == Wormhole::Stable)
        factor = 1.0f + 0.1f * static_cast<float>(WormholeSystem::Get()->GetNumEnergyFluctuations());
    else if (m_wormholeStability == Wormhole::Chaotic)
    {
        const int difficulty = CombatSystem::Get()->GetSpaceDifficulty();
        if (difficulty == CombatSystem::DifficultyEasy)
            factor = 0.8f;
        else if (difficulty == CombatSystem::DifficultyMedium)
            factor = 0.9f;
    }
    const Ogre::Vector3& point = m_stablePoints[index];
    // Only the cross-section is scaled; z stays, so the points keep their places along the tunnel.
    // With three fluctuations in a stable passage the factor is 1.3, and (100, -50, 2000) becomes
    // (130, -65, 2000).
    return Ogre::Vector3(point.x * factor, point.y * factor, point.z);
}

std::list<Planet*> Stellar::GetPlanetsByDistanceFromSun() const
{
    std::list<Planet*> planets;
    for (const auto& entry : m_mobiles)
    {
        if (!entry.second->IsMobileType(MobileType_Planet))
            continue;
        // The type test above is what makes this static cast valid. Moons are listed too, unlike
        // in GetNearestPlanet.
        Planet* planet = static_cast<Planet*>(entry.second);
        if (m_sunPositions.empty())
        {
            planets.push_back(planet);
            continue;
        }
        const Ogre::Vector3& sun = m_sunPositions.front();
        const float distance = planet->GetPosition().squaredDistance(sun);
        // Insertion before the first planet that is strictly farther keeps the list sorted and
        // ties in registry order. Squared distances of 9, 4 and 9 for A, B and C give A, then B A,
        // then B A C. Squares order the same way as distances, so no root is needed.
        auto place = std::find_if(planets.begin(), planets.end(), [&](const Planet* other) {
            return other->GetPosition().squaredDistance(sun) > distance;
        });
        planets.insert(place, planet);
    }
    return planets;
}

Planet* Stellar::GetNearestPlanet(const Ogre::Vector3& position) const
{
    Planet* nearest = nullptr;
    float best = 0.0f;
    for (const auto& entry : m_mobiles)
    {
        if (!entry.second->IsMobileType(MobileType_Planet))
            continue;
        Planet* planet = static_cast<Planet*>(entry.second);
        if (planet->IsMoon())
            continue;
        const float distance = planet->GetPosition().squaredDistance(position);
        // The first candidate is taken whatever its distance, so the starting value of best is
        // never compared. The strict comparison keeps the earlier planet on a tie, and null comes
        // back when there is none but moons.
        if (!nearest || distance < best)
        {
            nearest = planet;
            best = distance;
        }
    }
    return nearest;
}

std::list<Wormhole*> Stellar::GetWormholes() const
{
    std::list<Wormhole*> wormholes;
    for (const auto& entry : m_mobiles)
        if (entry.second->IsMobileType(MobileType_Wormhole))
            wormholes.push_back(static_cast<Wormhole*>(entry.second));
    return wormholes;
}

// --- Combat records --------------------------------------------------------------------------

Stellar::FactionPair Stellar::Ordered(int factionA, int factionB)
{
    // Gives both orders of a pair the same key: (7, 3) and (3, 7) both become (3, 7). Every access
    // by faction has to go through here, or a record would be missed or doubled.
    return factionA < factionB ? FactionPair(factionA, factionB) : FactionPair(factionB, factionA);
}

void Stellar::BeginCombat(int factionA, int factionB, float time)
{
    // A pair that already has a record starts over, losing its earlier beginning. The detected
    // time starts at the same value, so ExpireCombats does not drop a new combat at once.
    m_combatRecords[Ordered(factionA, factionB)] = {time, time};
}

float Stellar::GetCombatBeganTime(int factionA, int factionB) const
{
    // Uses find, since the map's index operator would add an empty record for a pair that never
    // fought.
    const auto found = m_combatRecords.find(Ordered(factionA, factionB));
    return found == m_combatRecords.end() ? -1.0f : found->second.m_timeCombatBegan;
}

void Stellar::SetCombatDetectedTime(int factionA, int factionB, float time)
{
    const auto found = m_combatRecords.find(Ordered(factionA, factionB));
    // Only a combat that was begun can be seen going on, so no record is created here.
    if (found == m_combatRecords.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    found->second.m_timeCombatDetected = time;
}

void Stellar::ExpireCombats(float time)
{
    int visited = 0;
    for (auto it = m_combatRecords.begin(); it != m_combatRecords.end();)
    {
        // Kept records count as well as dropped ones. With 120 records the pass looks at 99,
        // asserts at the next and leaves 21 for later; the next call starts again from the front.
        if (++visited > kMaxExpiredPerPass)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // Strictly earlier: for a time of 100 a record detected at 99.5 goes and one at 100 stays.
        // The loop header has no increment because erase already returns the next record.
        if (it->second.m_timeCombatDetected < time)
            it = m_combatRecords.erase(it);
        else
            ++it;
    }
}
