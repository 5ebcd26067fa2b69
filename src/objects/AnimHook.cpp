/*
 * Describes one animation hook as data: when it fires, and which sound, particles, function or
 * effect go with it. LoadXML hands the hook to FieldReader, and Fields names the members together
 * with their keys. PickSound then chooses one of the loaded sounds.
 */
#include "objects/AnimHook.h"

#include "core/FieldReader.h"
#include "core/MathUtil.h"
#include "objects/Action.h"

// The entries carry no numbers, so their position is all that ties a name to a function: "Fire" is
// entry 3, counted from zero. A name inserted in the middle shifts those after it.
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

// The template's body is in this source file, so an Io type used from elsewhere needs an
// instantiation here.
template <class Io>
void AnimHook::Fields(Io& io)
{
    io.Field("time", m_time);
    io.Field("trigger_on_anim_end", m_triggerOnAnimEnd);
    io.Field("trigger_on_action_stop", m_triggerOnActionStop);
    // For an Io type that does not read, the check is dropped at compile time.
    if constexpr (Io::kReading)
    {
        // A time of exactly -1 counts as no time given. A hook at time 0 passes, and so does one
        // at -1 that has either trigger set.
        if (m_time == -1.0f && !m_triggerOnAnimEnd && !m_triggerOnActionStop)
            GAME_BAD_DATA(
                "a hook has no \"time\", \"trigger_on_anim_end\" or \"trigger_on_action_stop\" and never fires");
    }
    io.List("sound", m_sound);
    io.Field("sound_priority", m_soundPriority);
    io.Field("sound_vol", m_soundVol);
    io.Field("sound_dist_full_vol", m_soundDistFullVol);
    io.Field("sec_sound_delay", m_secSoundDelay);
    io.Field("stop_particles", m_stopParticles);
    io.Field("delete_particles", m_deleteParticles);
    io.Field("particles", m_particles);
    io.Field("particles_attach_bone", m_particlesAttachBone);
    io.Field("particles_max_render_dist", m_particlesMaxRenderDist);
    io.Enum("function", m_function, AnimHookFunctionName);
    io.Field("effect", m_effect);
    io.EnumList("ignore_if", m_ignoreIf, ActionTypeName);
}

void AnimHook::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

// Returns a reference, not a copy: it points into m_sound and holds until that list changes. Calls
// may differ in their result, so a caller that needs the same sound twice must keep the first
// answer.
const std::string& AnimHook::PickSound() const
{
    // Static, so that the reference returned for a hook without sounds outlives the call.
    static const std::string none;
    if (m_sound.empty())
        return none;
    // The list is known not to be empty here, so there is an index to draw; with three sounds the
    // valid ones are 0 to 2.
    return m_sound[MathUtil::RandomIndex(static_cast<unsigned>(m_sound.size()))];
}
