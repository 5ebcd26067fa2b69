#include "objects/AnimHook.h"

#include "core/MathUtil.h"
#include "objects/Action.h"

const char* const AnimHookFunctionName[] = {"none",
                                            "FootstepSoundLeft",
                                            "FootstepSoundRight",
                                            "Fire",
                                            "ChargeGun",
                                            "FireChargedGun",
                                            "AddAmmoToGun",
                                            "MeleeAttack",
                                            "StartTendril",
                                            "StopTendril",
                                            "StartShield",
                                            "StopShield",
                                            "Explode",
                                            "BuildConstructedObject",
                                            "CreateHeldBomb",
                                            "CreateEarthCracks",
                                            "BroadcastRoar",
                                            "EffectSelf",
                                            "FireLine",
                                            "ShootRayStart",
                                            "ShootRayEnd",
                                            "Summon",
                                            "UnleashRage",
                                            "CameraShake",
                                            "RandomizeAttackSpeedMultiplier",
                                            ""};

void AnimHook::LoadXML(const XmlElement& e)
{
    ReadFloat(e, "time", m_time, false);
    ReadBool(e, "trigger_on_anim_end", m_triggerOnAnimEnd, false);
    ReadBool(e, "trigger_on_action_stop", m_triggerOnActionStop, false);
    if (m_time == -1.0f && !m_triggerOnAnimEnd && !m_triggerOnActionStop)
        GAME_BAD_DATA("a hook has no \"time\", \"trigger_on_anim_end\" or \"trigger_on_action_stop\" and never fires");
    ReadStringVector(e, "sound", m_sound, false);
    ReadFloat(e, "sound_priority", m_soundPriority, false);
    ReadFloat(e, "sound_vol", m_soundVol, false);
    ReadFloat(e, "sound_dist_full_vol", m_soundDistFullVol, false);
    ReadFloat(e, "sec_sound_delay", m_secSoundDelay, false);
    ReadBool(e, "stop_particles", m_stopParticles, false);
    ReadBool(e, "delete_particles", m_deleteParticles, false);
    ReadStdString(e, "particles", m_particles, false);
    ReadStdString(e, "particles_attach_bone", m_particlesAttachBone, false);
    ReadFloat(e, "particles_max_render_dist", m_particlesMaxRenderDist, false);
    ReadEnum(e, "function", m_function, AnimHookFunctionName, false);
    ReadStdString(e, "effect", m_effect, false);
    ReadEnumVector(e, "ignore_if", m_ignoreIf, ActionTypeName, false);
}

const std::string& AnimHook::PickSound() const
{
    static const std::string none;
    if (m_sound.empty())
        return none;
    return m_sound[MathUtil::RandomIndex(static_cast<unsigned>(m_sound.size()))];
}
