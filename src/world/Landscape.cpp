#include "world/Landscape.h"

#include "core/LogSystem.h"
#include "core/UniverseSystem.h"
#include "objects/Planet.h"

Planet* Landscape::GetPlanet() const
{
    Planet* planet = UniverseSystem::Get()->GetPlanetByName(m_name);
    GAME_ASSERT(planet);
    return planet;
}
