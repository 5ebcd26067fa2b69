#include "world/Stellar.h"

#include <algorithm>

#include "combat/CombatSystem.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/MediaPaths.h"
#include "core/StringUtil.h"
#include "objects/Planet.h"
#include "objects/Wormhole.h"
#include "physics/PhysicsSystem.h"
#include "travel/WormholeSystem.h"
#include "world/SceneSystem.h"

Stellar::Stellar() : Scene(KindStellar)
{
    m_combatRangeSquared = kStellarCombatRangeSquared;
}

// --- The stellar file ------------------------------------------------------------------------

template <class Io>
void Stellar::JunkFields(Io& io, const std::string& prefix, Junk& junk)
{
    io.Field(prefix + "density", junk.m_density);
    io.Field(prefix + "radius", junk.m_radius);
    io.Field(prefix + "speed_factor", junk.m_speedFactor);
    io.Field(prefix + "stretch_factor", junk.m_stretchFactor);
    io.Field(prefix + "radial_only", junk.m_radialOnly);
    io.Field(prefix + "material", junk.m_material);
    io.Field(prefix + "colour", junk.m_colour);
}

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
    io.Field("space_mist_density", m_spaceMistDensity);
    io.Field("space_mist_bounds", m_spaceMistBounds);
    io.Field("twinkly_stars", m_twinklyStars);
    io.Field("jump_cylinder_material", m_jumpCylinderMaterial);
    io.Field("motion_cylinder_material", m_motionCylinderMaterial);
    io.List("stable_point", m_stablePoints);
    io.Field("wormhole_exit", m_wormholeExit);
    io.Enum("wormhole_stability", m_wormholeStability, EnumMap::WormholeStability);
    io.Field("wormhole_roll_adjustment", m_wormholeRollAdjustment);
    io.Field("allow_pirates", m_allowPirates, kRequired);
}

void Stellar::LoadXML(const XmlElement& e)
{
    std::vector<std::string> chain;
    LoadFile(e, chain);
}

void Stellar::LoadFile(const XmlElement& e, std::vector<std::string>& chain)
{
    if (e.GetChild("filename"))
    {
        std::string file;
        ReadStdString(e, "filename", file, true);
        if (!IsSafeRelativePath(file))
        {
            GAME_ASSERT_FAIL();
            LogErr("Stellar: refused the file \"" + file + "\" outside the stellar folder", 2);
            return;
        }
        if (std::find(chain.begin(), chain.end(), file) != chain.end())
        {
            GAME_ASSERT_FAIL();
            LogErr("Stellar: the file \"" + file + "\" names itself through \"filename\"; it is not read again", 2);
            return;
        }
        std::string error;
        const XmlElement root = TryOpenDocument(kStellarFolder + file, "stellar", error);
        if (!root)
        {
            GAME_ASSERT_FAIL();
            LogErr("Stellar: " + error, 2);
            return;
        }
        chain.push_back(file);
        LoadFile(root, chain);
        return;
    }
    Scene::LoadXML(e);
    FieldReader::Load(*this, e);
}

// --- Saved state -----------------------------------------------------------------------------

void Stellar::SaveState(XmlElement& parent, const std::string& name)
{
    Scene::SaveState(parent, name);
    XmlElement e = parent.GetChild(name, parent.CountChildren(name) - 1);
    for (const auto& entry : m_combatRecords)
    {
        WriteFloat(e, "time_combat_began", entry.second.m_timeCombatBegan);
        WriteFloat(e, "time_combat_detected", entry.second.m_timeCombatDetected);
        WriteEnum(e, "time_combat_began_faction_1", entry.first.first, EnumMap::Faction);
        WriteEnum(e, "time_combat_began_faction_2", entry.first.second, EnumMap::Faction);
    }
    if (!m_revealed)
        WriteBool(e, "revealed", m_revealed);
}

void Stellar::LoadState(const XmlElement& e)
{
    Scene::LoadState(e);
    std::vector<float> began;
    std::vector<float> detected;
    std::vector<int> factions1;
    std::vector<int> factions2;
    ReadFloatVector(e, "time_combat_began", began, false);
    ReadFloatVector(e, "time_combat_detected", detected, false);
    ReadEnumVector(e, "time_combat_began_faction_1", factions1, EnumMap::Faction, false);
    ReadEnumVector(e, "time_combat_began_faction_2", factions2, EnumMap::Faction, false);
    if (detected.size() != began.size() || factions1.size() != began.size() || factions2.size() != began.size())
    {
        GAME_ASSERT_FAIL();
        LogErr("Stellar " + m_name + ": the saved combats do not pair up; none is read", 2);
    }
    else
    {
        for (size_t i = 0; i < began.size(); ++i)
            m_combatRecords[Ordered(factions1[i], factions2[i])] = {began[i], detected[i]};
    }
    ReadBool(e, "revealed", m_revealed, false);
}

void Stellar::Clear()
{
    Scene::Clear();
    ClearCombats();
    m_revealed = true;
}

void Stellar::OnActivate()
{
    Scene::OnActivate();
    m_revealed = true;
    ClearCombats();
}

// --- Away from the player --------------------------------------------------------------------

void Stellar::UpdateInactive(float dt)
{
    Scene::UpdateInactive(dt);
    MoveShipsOffScene(dt);
}

void Stellar::MoveShipsOffScene(float dt)
{
    SceneSystem* scenes = SceneSystem::Get();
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
        const Ogre::Vector3 step =
            mobile->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z * mobile->GetVelocity() * dt;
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
    return Ogre::Vector3(point.x * factor, point.y * factor, point.z);
}

std::list<Planet*> Stellar::GetPlanetsByDistanceFromSun() const
{
    std::list<Planet*> planets;
    for (const auto& entry : m_mobiles)
    {
        if (!entry.second->IsMobileType(MobileType_Planet))
            continue;
        Planet* planet = static_cast<Planet*>(entry.second);
        if (m_sunPositions.empty())
        {
            planets.push_back(planet);
            continue;
        }
        const Ogre::Vector3& sun = m_sunPositions.front();
        const float distance = planet->GetPosition().squaredDistance(sun);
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
    return factionA < factionB ? FactionPair(factionA, factionB) : FactionPair(factionB, factionA);
}

void Stellar::BeginCombat(int factionA, int factionB, float time)
{
    m_combatRecords[Ordered(factionA, factionB)] = {time, time};
}

float Stellar::GetCombatBeganTime(int factionA, int factionB) const
{
    const auto found = m_combatRecords.find(Ordered(factionA, factionB));
    return found == m_combatRecords.end() ? -1.0f : found->second.m_timeCombatBegan;
}

void Stellar::SetCombatDetectedTime(int factionA, int factionB, float time)
{
    const auto found = m_combatRecords.find(Ordered(factionA, factionB));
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
        if (++visited > kMaxExpiredPerPass)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        if (it->second.m_timeCombatDetected < time)
            it = m_combatRecords.erase(it);
        else
            ++it;
    }
}
