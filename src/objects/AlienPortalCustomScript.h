#pragma once
#include <OgreVector.h>

#include "objects/CustomScript.h"

namespace Ogre
{
class Light;
}
namespace particles
{
class ParticleEffect;
}
class AlienHomeSceneScript;

// A ground portal of the alien home world. Hurt, or approached by anyone but
// aliens and wild beasts, it opens: it glows and summons a legionary now and
// then while few are about, until nothing is left near it.
class AlienPortalCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;
    ~AlienPortalCustomScript() override;

    void Update(float dt) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    void OnDamage(float amount) override;
    void OnKilled(int damageType, int killerMID, int killerFaction) override;
    void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) override;

    // The least time between two summons, and how many legionaries may be
    // about (anywhere, or near the one the camera watches) before the
    // portal holds back.
    static constexpr float kSummonInterval = 15.0f;
    static constexpr int kMostLegionaries = 2;
    static constexpr float kNearWatched = 100.0f;
    // A portal with nothing within this reach at a check closes.
    static constexpr float kPresenceReach = 250.0f;
    static constexpr float kPresenceInterval = 5.0f;

private:
    // The home world's script while the owner's scene is current; null
    // (reported) otherwise.
    void UpdateEffects(AlienHomeSceneScript* script);
    void UpdateSummon(AlienHomeSceneScript* script);
    void UpdatePresence(AlienHomeSceneScript* script);
    void DestroyEffects();
    // Where a summoned legionary appears, beside the portal on the side of
    // the watched person, clear of other objects.
    void GetSpawnPlace(Ogre::Vector3& position, Ogre::Quaternion& orientation) const;

    float m_lastPresenceCheck = -1.0f;
    particles::ParticleEffect* m_particles = nullptr;
    Ogre::Light* m_light = nullptr;
};
