/*
 * Maintains the sphere above the alien mother ship and passes the ship's death on to its arms.
 * UpdateWormholeTrigger asks the star system's script whether the arms are gone, and either keeps
 * a physics actor there or replaces it with a trigger. It runs when the ship enters a scene and is
 * public so that it can be run again when the arms change.
 */
#include "objects/AlienMotherShipCustomScript.h"

#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "physics/PhysicsFactory.h"
#include "physics/Trigger.h"
#include "story/AlienStellarSceneScript.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/TriggerDesc.h"

void AlienMotherShipCustomScript::PostAddToScene(Scene* scene)
{
    UpdateWormholeTrigger();
}

void AlienMotherShipCustomScript::UpdateWormholeTrigger()
{
    AlienStellarSceneScript* script = GetCurrentSceneScript<AlienStellarSceneScript>();
    if (!script)
        return;
    // The offset turns with the ship, so the centre stays on its own up axis. For an upright ship
    // the sphere's lowest point lies 1088.75 - 625 = 463.75 above the ship's position.
    const Ogre::Vector3 centre =
        m_owner->GetPosition() + m_owner->GetOrientation() * Ogre::Vector3(0.0f, kWormholeHeight, 0.0f);
    if (script->AreMotherShipArmsDestroyed())
    {
        if (m_extendedActor)
            PhysicsFactory::Get()->ReleaseActor(m_extendedActor);
        // The scene keeps the trigger, also once the ship is gone, until it
        // is deactivated; its script takes whoever flies in.
        auto* trigger = new Trigger(m_owner->GetScene(), kWormholeRadius, centre);
        trigger->SetFunction(TriggerFunction_AlienMotherShipWormhole, std::string());
        m_owner->GetScene()->AdoptTrigger(trigger);
        return;
    }
    // Repeated calls while arms stand keep the first actor instead of stacking a second one on it.
    if (!m_extendedActor)
        m_extendedActor = PhysicsFactory::Get()->CreateExtendedPhysics(centre, m_owner, kWormholeRadius);
}

void AlienMotherShipCustomScript::RemoveFromScene()
{
    if (m_extendedActor)
        PhysicsFactory::Get()->ReleaseActor(m_extendedActor);
}

void AlienMotherShipCustomScript::OnSceneCleared()
{
    // Here the pointer is just dropped, whereas RemoveFromScene releases the actor.
    m_extendedActor = nullptr;
}

void AlienMotherShipCustomScript::OnDamage(float amount)
{
    AlienStellarSceneScript* script = GetCurrentSceneScript<AlienStellarSceneScript>();
    if (!script)
        return;
    if (!m_owner->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const HealthData* health = m_owner->GetHealthData();
    // Damage that leaves the ship alive ends here, as does damage after the arms are gone.
    if (!health || !health->IsDead() || script->AreMotherShipArmsDestroyed())
        return;
    for (int i = 0; i < kArmsBroughtDown; ++i)
    {
        const MID armMID = script->GetMotherShipArm(i);
        // A zero MID means no arm in that slot and is not looked up.
        Mobile* arm = armMID ? m_owner->GetScene()->GetMobile(armMID) : nullptr;
        if (!arm)
            continue;
        if (!arm->IsMobileType(MobileType_Device))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        DamageSystem::Get()->ApplyDamage(arm, kArmDeathDamage, DamageType_Energy, 0, 0, 0, false, arm->GetPosition(),
                                         Ogre::ColourValue::White, nullptr);
    }
}
