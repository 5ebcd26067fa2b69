/*
 * Lists the weapon keys that concern handling, once, for whichever field visitor is passed in. The
 * list starts and ends with keys common to every weapon; between them are blocks chosen by the
 * kind of fire, so a bomb is not asked for tendril keys. A member whose block is skipped keeps the
 * default from its declaration.
 */
#include "combat/GunHandling.h"

#include "combat/WeaponStats.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "objects/Action.h"

template <class Io>
void GunHandling::Fields(Io& io, int fireType)
{
    // Reading takes the keys of the weapon's kind of fire only; a copy takes
    // them all.
    constexpr bool kEveryKind = !Io::kReading && !Io::kWriting;
    // In a copy this is true for every kind, so all blocks run whatever fireType is. When reading
    // a FireType_Flame weapon, only the flame block runs.
    const auto fires = [fireType](int kind) { return kEveryKind || fireType == kind; };
    io.Enum("attack_action", m_attackAction, ActionTypeName);
    io.Field("degrees_recoil", m_degreesRecoil);
    io.Field("added_pitch_recoil_per_sec", m_addedPitchRecoilPerSec);
    io.Field("added_heading_recoil_per_sec", m_addedHeadingRecoilPerSec);
    io.Field("max_pitch_recoil", m_maxPitchRecoil);
    io.Field("max_heading_recoil", m_maxHeadingRecoil);
    io.Field("reflect_damage_multiplier", m_reflectDamageMultiplier);
    if (fires(FireType_Bullet) || fires(FireType_Rocket))
    {
        io.Field("use_alt_bullet_offset", m_useAltBulletOffset);
        io.Field("charge_up_particles", m_chargeUpParticles);
        io.Field("need_full_charge_to_fire", m_needFullChargeToFire);
    }
    if (fires(FireType_Bomb))
    {
        // The keys in this block and the two below are marked required, which works only because
        // the block is skipped for other kinds of fire. Moved out of it, they would be demanded of
        // every weapon.
        io.Field("bomb_particles", m_bombParticles, kRequired);
        io.Field("bomb_attach_bone", m_bombAttachBone, kRequired);
        io.Field("bomb_max_render_distance", m_bombMaxRenderDistance, kRequired);
    }
    if (fires(FireType_Flame))
    {
        io.Field("flame_particles", m_flameParticles, kRequired);
        io.Field("flame_spread_degrees", m_flameSpreadDegrees, kRequired);
        io.Field("flame_distance", m_flameDistance, kRequired);
        io.Field("flame_duration_sec", m_flameDurationSec, kRequired);
        io.Field("flame_detect_pulses", m_flameDetectPulses, kRequired);
    }
    if (fires(FireType_Tendril))
    {
        io.Field("tendril_material", m_tendrilMaterial, kRequired);
        io.Field("tendril_particles", m_tendrilParticles, kRequired);
        io.Field("sec_tendril_pulse", m_secTendrilPulse, kRequired);
        io.Field("max_tendrils", m_maxTendrils, kRequired);
        io.Field("sound_tendril_activate", m_soundTendrilActivate, kRequired);
        io.Field("sound_tendril_loop", m_soundTendrilLoop, kRequired);
        io.Field("sound_tendril_drain", m_soundTendrilDrain, kRequired);
    }
    io.Field("sound_charge_up", m_soundChargeUp);
    io.Field("sound_charge_up_vol", m_soundChargeUpVol);
    io.Field("sound_no_ammo", m_soundNoAmmo);
    io.Field("sound_reload", m_soundReload);
    io.Field("sound_reload_vol", m_soundReloadVol);
}
// The template's body is in this source file, so each visitor used elsewhere has to be
// instantiated here; a new one without its line fails to link.
template void GunHandling::Fields<FieldReader>(FieldReader&, int);
template void GunHandling::Fields<FieldSource>(FieldSource&, int);
template void GunHandling::Fields<FieldCopier>(FieldCopier&, int);
