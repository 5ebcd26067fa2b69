#include "story/AlienStellarSceneScript.h"

#include <algorithm>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "objects/AlienMotherShipCustomScript.h"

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
}

void AlienStellarSceneScript::Reset()
{
    m_motherShip = 0;
    m_arms.clear();
}

// The saved state: the mother ship and its arms.
template <class Io>
void AlienStellarSceneScript::Fields(Io& io)
{
    io.Mid("m_midAlienMotherShip", m_motherShip, Omit(MID(0)));
    io.MidList("m_vecArmMID", m_arms);
}

XmlElement AlienStellarSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<AlienStellarSceneScript>::Save(*this, name);
}

void AlienStellarSceneScript::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
