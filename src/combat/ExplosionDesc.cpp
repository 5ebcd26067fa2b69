/*
 * Reads explosions and their parts from XML and draws the random values a part leaves open. The
 * pairing of XML entry and member stands in the Fields templates; LoadXML passes the object to
 * FieldReader::Load, and ExplosionDesc takes its parts in as nested records, as a light does its
 * transitions. Optional entries have their defaults in the header. ExplosionSystem reads the
 * results while it plays and asks for sounds, meshes, speeds, spins and lifetimes anew, so two
 * blasts of one description can differ.
 */
#include "combat/ExplosionDesc.h"

#include <OgreMath.h>

#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"

std::string ExplosionSoundPart::GetRandomSound() const
{
    if (m_sounds.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return m_sounds[MathUtil::Rand() % m_sounds.size()];
}

template <class Io>
void ParticleExplosionDesc::Fields(Io& io)
{
    io.Field("particles", m_particles, kRequired);
    io.Field("play_off_camera", m_playOffCamera);
    io.Field("size", m_size, kRequired);
    io.Field("initial_delay", m_initialDelay);
    io.Field("duration", m_duration, kRequired);
    io.Field("render_queue", m_renderQueue);
    io.Field("offset", m_offset);
    io.Field("follow_bone", m_followBone);
    io.List("sound", m_sounds);
    io.Field("sound_distance", m_soundDistance);
}

void ParticleExplosionDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

template <class Io>
void ParticleUniverseExplosionDesc::Fields(Io& io)
{
    io.Field("particles", m_particles, kRequired);
    io.Field("play_off_camera", m_playOffCamera);
    io.Field("initial_delay", m_initialDelay);
    // Counted from the end of the initial delay: a delay of 0.5 and a delete of 10 remove the part
    // 10.5 seconds after the blast.
    io.Field("delete", m_delete, kRequired);
    io.Field("render_queue", m_renderQueue);
    io.Field("offset", m_offset);
    io.Field("follow_bone", m_followBone);
    io.List("sound", m_sounds);
    io.Field("sound_distance", m_soundDistance);
}

void ParticleUniverseExplosionDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

template <class Io>
void AnimatedExplosionDesc::Fields(Io& io)
{
    io.Field("material", m_material, kRequired);
    io.Field("sec_per_frame", m_secPerFrame, kRequired);
    io.Field("size", m_size, kRequired);
    io.Field("initial_delay", m_initialDelay);
    io.Field("oriented", m_oriented, kRequired);
    io.Field("render_queue", m_renderQueue);
    io.Field("offset", m_offset);
    io.Field("follow_bone", m_followBone);
    io.List("sound", m_sounds);
    io.Field("sound_distance", m_soundDistance);
}

void AnimatedExplosionDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

template <class Io>
void DebrisExplosionDesc::Fields(Io& io)
{
    io.Field("initial_delay", m_initialDelay);
    io.List("mesh", m_meshes, kRequired);
    // Left empty, the piece takes the material handed to CreateExplosion, such as that of the
    // exploding object.
    io.Field("material", m_material);
    io.List("particles", m_particles);
    io.Field("speed_min", m_speedMin, kRequired);
    io.Field("speed_max", m_speedMax, kRequired);
    io.Field("angular_min", m_angularMin, kRequired);
    io.Field("angular_max", m_angularMax, kRequired);
    io.Field("offset", m_offset);
    io.Field("duration_min", m_durationMin, kRequired);
    io.Field("duration_max", m_durationMax, kRequired);
    // Names the explosion played where the piece ends. A chain of names that leads back to this
    // one would throw debris without end.
    io.Field("explosion", m_explosion);
    io.List("collision_sound", m_collisionSounds);
    io.Field("collision_sound_dist", m_collisionSoundDist);
}

void DebrisExplosionDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

std::string DebrisExplosionDesc::GetRandomMesh() const
{
    if (m_meshes.empty())
        return std::string();
    return m_meshes[MathUtil::Rand() % m_meshes.size()];
}

int DebrisExplosionDesc::GetRandomSpeed() const
{
    // The +1 makes speed_max reachable: from 5 to 8 the modulo is 4, so a random 10 gives 5 + 2 =
    // 7. Equal or reversed limits skip the modulo and give speed_min.
    if (m_speedMax > m_speedMin)
        return m_speedMin + MathUtil::Rand() % (m_speedMax - m_speedMin + 1);
    return m_speedMin;
}

Ogre::Vector3 DebrisExplosionDesc::GetRandomAngularVelocity() const
{
    return Ogre::Vector3(Ogre::Math::RangeRandom(m_angularMin.x, m_angularMax.x),
                         Ogre::Math::RangeRandom(m_angularMin.y, m_angularMax.y),
                         Ogre::Math::RangeRandom(m_angularMin.z, m_angularMax.z));
}

float DebrisExplosionDesc::GetRandomDuration() const
{
    return Ogre::Math::RangeRandom(m_durationMin, m_durationMax);
}

template <class Io>
void LightExplosionTransition::Fields(Io& io)
{
    // The length of this step alone, not a time since the blast. A step of 0 seconds is passed
    // over, but its colour and range become the start of the next one, which lets a light jump
    // instead of blend.
    io.Field("seconds", m_seconds, kRequired);
    io.Field("colour", m_colour, kRequired);
    io.Field("range", m_range, kRequired);
}

void LightExplosionTransition::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

template <class Io>
void LightExplosionDesc::Fields(Io& io)
{
    io.Field("offset", m_offset);
    io.Field("follow_bone", m_followBone);
    io.Records("transition", m_transitions);
}

void LightExplosionDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

template <class Io>
void ExplosionDesc::Fields(Io& io)
{
    io.Field("name", m_name, kRequired);
    io.Records("particle_data", m_particleParts);
    io.Records("particle_universe_data", m_particleUniverseParts);
    io.Records("animated_data", m_animatedParts);
    io.Records("debris_data", m_debrisParts);
    io.Records("light_data", m_lightParts);
    // The XML holds two parallel lists and the table is a map, so they are read into locals and
    // joined by index. An original listed twice keeps its last override.
    std::vector<std::string> originals;
    std::vector<std::string> overrides;
    io.List("material_original", originals);
    io.List("material_override", overrides);
    // Pairs in order; an original without its override is left out.
    GAME_ASSERT(originals.size() == overrides.size());
    for (size_t i = 0; i < originals.size() && i < overrides.size(); ++i)
        m_materialOverrides[originals[i]] = overrides[i];
    io.Field("material_override_delay", m_materialOverrideDelay);
    io.Field("material_override_render_queue", m_materialOverrideRenderQueue);
    io.Field("camera_shake_degrees", m_cameraShakeDegrees);
    io.Field("camera_shake_per_sec", m_cameraShakePerSec);
    io.Field("camera_shake_duration", m_cameraShakeDuration);
    io.Field("camera_shake_max_dist", m_cameraShakeMaxDist);
    io.Field("deletion_delay", m_deletionDelay);
}

void ExplosionDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

const std::string* ExplosionDesc::FindMaterialOverride(const std::string& original) const
{
    // The pointer leads into the table, so it holds as long as this description exists and its
    // entry is not removed.
    auto found = m_materialOverrides.find(original);
    return found == m_materialOverrides.end() ? nullptr : &found->second;
}
