#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// What a hook does besides its sound and particles; the value is the index
// in AnimHookFunctionName.
enum AnimHookFunction
{
    AnimHookFunction_None = 0,
    AnimHookFunction_FootstepSoundLeft = 1,
    AnimHookFunction_FootstepSoundRight = 2,
    AnimHookFunction_Fire = 3,
    AnimHookFunction_ChargeGun = 4,
    AnimHookFunction_FireChargedGun = 5,
    AnimHookFunction_AddAmmoToGun = 6,
    AnimHookFunction_MeleeAttack = 7,
    AnimHookFunction_StartTendril = 8,
    AnimHookFunction_StopTendril = 9,
    AnimHookFunction_StartShield = 10,
    AnimHookFunction_StopShield = 11,
    AnimHookFunction_Explode = 12,
    AnimHookFunction_BuildConstructedObject = 13,
    AnimHookFunction_CreateHeldBomb = 14,
    AnimHookFunction_CreateEarthCracks = 15,
    AnimHookFunction_BroadcastRoar = 16,
    AnimHookFunction_EffectSelf = 17,
    AnimHookFunction_FireLine = 18,
    AnimHookFunction_ShootRayStart = 19,
    AnimHookFunction_ShootRayEnd = 20,
    AnimHookFunction_Summon = 21,
    AnimHookFunction_UnleashRage = 22,
    AnimHookFunction_CameraShake = 23,
    AnimHookFunction_RandomizeAttackSpeedMultiplier = 24,
    AnimHookFunction_Count = 25,
};

extern const char* const AnimHookFunctionName[];

// An event of an action's animation: at a time of the animation, at its end
// or when the action stops it plays a sound, starts, fades or removes a
// particle effect on a bone, and calls one game function. Read from a "hook"
// element of action.xml; never changed afterwards.
class AnimHook : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::vector<std::string>& GetSounds() const { return m_sound; }
    bool HasSounds() const { return !m_sound.empty(); }
    // One of the sounds, picked at random.
    const std::string& PickSound() const;
    float GetSoundPriority() const { return m_soundPriority; }
    float GetSoundVolume() const { return m_soundVol; }
    float GetSoundDistFullVolume() const { return m_soundDistFullVol; }
    float GetSoundDelay() const { return m_secSoundDelay; }
    bool GetStopParticles() const { return m_stopParticles; }
    bool GetDeleteParticles() const { return m_deleteParticles; }
    // Starting a particle effect (neither fading nor removing one).
    bool StartsParticles() const { return !m_stopParticles && !m_deleteParticles; }
    const std::string& GetParticles() const { return m_particles; }
    const std::string& GetParticlesAttachBone() const { return m_particlesAttachBone; }
    float GetParticlesMaxRenderDist() const { return m_particlesMaxRenderDist; }
    int GetFunction() const { return m_function; }
    bool HasFunction() const { return m_function != AnimHookFunction_None; }
    const std::string& GetEffect() const { return m_effect; }
    float GetTime() const { return m_time; }
    bool GetTriggerOnAnimEnd() const { return m_triggerOnAnimEnd; }
    bool GetTriggerOnActionStop() const { return m_triggerOnActionStop; }
    // Action types that keep the hook from firing while one is current.
    const std::vector<int>& GetIgnoreIf() const { return m_ignoreIf; }

private:
    std::vector<std::string> m_sound;
    float m_soundPriority = 0.0f;
    float m_soundVol = 1.0f;
    float m_soundDistFullVol = 10.0f;
    float m_secSoundDelay = 0.0f;
    bool m_stopParticles = false;
    bool m_deleteParticles = false;
    std::string m_particles;
    std::string m_particlesAttachBone;
    float m_particlesMaxRenderDist = -1.0f;
    int m_function = AnimHookFunction_None;
    std::string m_effect;
    float m_time = -1.0f;
    bool m_triggerOnAnimEnd = false;
    bool m_triggerOnActionStop = false;
    std::vector<int> m_ignoreIf;
};
