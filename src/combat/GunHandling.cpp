#include "combat/GunHandling.h"

#include "combat/WeaponStats.h"
#include "objects/Action.h"

void GunHandling::LoadXML(const XmlElement& e, int fireType)
{
    XML::ReadEnum(e, "attack_action", m_attackAction, ActionTypeName, false);
    XML::ReadFloat(e, "degrees_recoil", m_degreesRecoil, false);
    XML::ReadFloat(e, "added_pitch_recoil_per_sec", m_addedPitchRecoilPerSec, false);
    XML::ReadFloat(e, "added_heading_recoil_per_sec", m_addedHeadingRecoilPerSec, false);
    XML::ReadFloat(e, "max_pitch_recoil", m_maxPitchRecoil, false);
    XML::ReadFloat(e, "max_heading_recoil", m_maxHeadingRecoil, false);
    XML::ReadFloat(e, "reflect_damage_multiplier", m_reflectDamageMultiplier, false);
    switch (fireType)
    {
    case FireType_Bullet:
    case FireType_Rocket:
        XML::ReadBool(e, "use_alt_bullet_offset", m_useAltBulletOffset, false);
        XML::ReadStdString(e, "charge_up_particles", m_chargeUpParticles, false);
        XML::ReadBool(e, "need_full_charge_to_fire", m_needFullChargeToFire, false);
        break;
    case FireType_Bomb:
        XML::ReadStdString(e, "bomb_particles", m_bombParticles, false);
        XML::ReadStdString(e, "bomb_attach_bone", m_bombAttachBone, false);
        XML::ReadFloat(e, "bomb_max_render_distance", m_bombMaxRenderDistance, false);
        break;
    case FireType_Flame:
        XML::ReadStdString(e, "flame_particles", m_flameParticles, false);
        XML::ReadFloat(e, "flame_spread_degrees", m_flameSpreadDegrees, false);
        XML::ReadFloat(e, "flame_distance", m_flameDistance, false);
        XML::ReadFloat(e, "flame_duration_sec", m_flameDurationSec, false);
        XML::ReadInt(e, "flame_detect_pulses", m_flameDetectPulses, false);
        break;
    case FireType_Tendril:
        XML::ReadStdString(e, "tendril_material", m_tendrilMaterial, false);
        XML::ReadStdString(e, "tendril_particles", m_tendrilParticles, false);
        XML::ReadFloat(e, "sec_tendril_pulse", m_secTendrilPulse, false);
        XML::ReadInt(e, "max_tendrils", m_maxTendrils, false);
        XML::ReadStdString(e, "sound_tendril_activate", m_soundTendrilActivate, false);
        XML::ReadStdString(e, "sound_tendril_loop", m_soundTendrilLoop, false);
        XML::ReadStdString(e, "sound_tendril_drain", m_soundTendrilDrain, false);
        break;
    default:
        break;
    }
    XML::ReadStdString(e, "sound_charge_up", m_soundChargeUp, false);
    XML::ReadFloat(e, "sound_charge_up_vol", m_soundChargeUpVol, false);
    XML::ReadStdString(e, "sound_reload", m_soundReload, false);
    XML::ReadFloat(e, "sound_reload_vol", m_soundReloadVol, false);
}
