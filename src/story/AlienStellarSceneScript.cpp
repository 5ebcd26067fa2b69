#include "story/AlienStellarSceneScript.h"

#include <algorithm>
#include <string>
#include <utility>

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "objects/AlienMotherShipCustomScript.h"
#include "story/StoryCamSystem.h"
#include "story/StoryWorld.h"

namespace
{
// A turret's death costs its nearest arm this much, as energy damage from a
// script.
constexpr float kTurretDeathDamage = 250.0f;
constexpr int kEnergyDamage = 2;
constexpr int kScriptSource = 8;
// The wormhole's sequence begins this long after the last arm went.
constexpr float kWormholeSequenceDelay = 10.0f;
constexpr float kShieldFadePerSecond = 0.5f;

// Moves the grey glow of the material's pass 0 by the change, kept within
// 0 and 1; the new glow, or the target when the material is missing.
float ShiftGlow(const char* name, float change, float target)
{
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    Ogre::MaterialPtr material = materials ? materials->getByName(name) : Ogre::MaterialPtr();
    // A material is told its usable techniques when it loads.
    if (material)
        material->load();
    Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
    Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    if (!pass)
        return target;
    const float glow = std::clamp(pass->getSelfIllumination().r + change, 0.0f, 1.0f);
    pass->setSelfIllumination(glow, glow, glow);
    return glow;
}
}

void AlienStellarSceneScript::OnMobileKilled(Mobile* mobile, int sourceA, MID killer, int sourceB)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!mobile->IsMobileType(MobileType_SpaceTurret))
        return;
    const Ogre::Vector3 at = mobile->GetPosition();
    MID nearest = 0;
    float best = 0.0f;
    for (MID arm : m_arms)
    {
        if (arm == 0)
            continue;
        const Mobile* found = UniverseSystem::Get()->GetMobileInActiveScene(arm);
        if (!found)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const float d = found->GetPosition().squaredDistance(at);
        if (nearest == 0 || d < best)
        {
            nearest = arm;
            best = d;
        }
    }
    if (nearest != 0)
        StoryWorld::Get()->ApplyDamage(nearest, kTurretDeathDamage, kEnergyDamage, killer, kScriptSource, sourceB, at);
}

MID AlienStellarSceneScript::GetMotherShipArm(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_arms.size()))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return m_arms[index];
}

bool AlienStellarSceneScript::AreMotherShipArmsDestroyed() const
{
    if (m_motherShip == 0)
        return false;
    GAME_ASSERT(!m_arms.empty());
    return std::all_of(m_arms.begin(), m_arms.end(), [](MID arm) { return arm == 0; });
}

void AlienStellarSceneScript::OnMotherShipArmDestroyed(MID arm)
{
    std::replace(m_arms.begin(), m_arms.end(), arm, 0);
    if (!AreMotherShipArmsDestroyed())
        return;
    Mobile* ship = UniverseSystem::Get()->GetMobileInActiveScene(m_motherShip);
    auto* script = ship && ship->IsMobileType(MobileType_Ship)
                       ? dynamic_cast<AlienMotherShipCustomScript*>(ship->GetCustomScript())
                       : nullptr;
    if (!script)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    script->UpdateWormholeTrigger();
    StoryCamSystem::Get()->QueueStoryCamSequence(StoryCamSequence_AlienMotherShipWormhole, kWormholeSequenceDelay);
}

void AlienStellarSceneScript::SetWormholeExposed()
{
    m_wormholeExposed = TimeSystem::Get()->GetGameTime();
}

bool AlienStellarSceneScript::LowerShieldStep(float dt)
{
    const float shield = ShiftGlow("AlienStationShield", -dt * kShieldFadePerSecond, 0.0f);
    const float wormhole = ShiftGlow("AlienStationWormhole", dt * kShieldFadePerSecond, 1.0f);
    return shield <= 0.0f && wormhole >= 1.0f;
}

void AlienStellarSceneScript::Reset()
{
    m_motherShip = 0;
    m_arms.clear();
    m_wormholeExposed = -1.0f;
}

// The saved state: the mother ship and its arms.
template <class Io>
void AlienStellarSceneScript::Fields(Io& io)
{
    io.Mid("m_midAlienMotherShip", m_motherShip, Omit(MID(0)));
    io.MidList("m_vecArmMID", m_arms);
    io.Field("m_tmAlienMotherShipWormholeExposed", m_wormholeExposed, Omit(-1.0f));
}

XmlElement AlienStellarSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<AlienStellarSceneScript>::Save(*this, name);
}

void AlienStellarSceneScript::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
    ShowShieldOrWormhole();
}

void AlienStellarSceneScript::ShowShieldOrWormhole()
{
    // Without the render engine (a game loaded by a tool) nothing is drawn.
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    if (!materials)
        return;
    const bool exposed = m_wormholeExposed >= 0.0f;
    const std::pair<const char*, float> glows[] = {{"AlienStationShield", exposed ? 0.0f : 1.0f},
                                                   {"AlienStationWormhole", exposed ? 1.0f : 0.0f}};
    for (const auto& [name, glow] : glows)
    {
        Ogre::MaterialPtr material = materials->getByName(name);
        Ogre::Technique* technique = material && material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
        Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
        if (!pass)
        {
            GAME_ASSERT_FAIL();
            LogErr(std::string("AlienStellarSceneScript: no material \"") + name + "\"", 2);
            continue;
        }
        pass->setSelfIllumination(glow, glow, glow);
    }
}
