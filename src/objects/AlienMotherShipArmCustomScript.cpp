/*
 * Removes the space turrets around a mother ship arm when the arm is killed, then reports the
 * arm's MID to the star system's script. Without that script nothing is done.
 */
#include "objects/AlienMotherShipArmCustomScript.h"

#include <map>

#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "story/AlienStellarSceneScript.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

void AlienMotherShipArmCustomScript::RemoveFromScene()
{
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    GAME_ASSERT(current && current->IsActive());
}

void AlienMotherShipArmCustomScript::OnKilled(int damageType, int killerMID, int killerFaction)
{
    auto* script = GetCurrentSceneScript<AlienStellarSceneScript>();
    if (!script)
        return;
    Scene* scene = m_owner->GetScene();
    // The walk runs over a copy of the map, so changes to the scene's mobiles during it cannot
    // invalidate the iterator.
    for (const auto& entry : std::map<MID, Mobile*>(scene->GetMobiles()))
    {
        Mobile* turret = entry.second;
        if (!turret)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (!turret->IsMobileType(MobileType_SpaceTurret) || turret->IsDestroyed() || turret->IsDeleteQueued())
            continue;
        const HealthData* health = turret->GetHealthData();
        if (!health || health->IsDead())
            continue;
        // The search is centred on the turret and asks whether this arm is among the mobiles found
        // within reach.
        if (DetectSystem::Get()->QueryNearbyMobiles(turret->GetPosition(), kTurretReach).count(m_owner))
            scene->QueueDelete(turret, 0.0f);
    }
    script->OnMotherShipArmDestroyed(m_owner->GetMID());
}
