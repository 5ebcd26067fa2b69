/*
 * Ties a description's members to the names they have in the data and drops unusable file names
 * after loading. LoadXML lets FieldReader walk the one list in Fields, then looks at the three
 * members that name files.
 */
#include "combat/BulletDesc.h"

#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/StringUtil.h"

template <class Io>
void BulletDesc::Fields(Io& io)
{
    // The name is the one field marked required: BulletSystem files descriptions under it, and a
    // shot finds its billboard sets again through it.
    io.Field("name", m_name, kRequired);
    io.Field("colour", m_colour);
    io.Field("head_material", m_headMaterial);
    io.Field("head_width", m_headWidth);
    io.Field("head_length", m_headLength);
    io.Field("trail_material", m_trailMaterial);
    io.Field("trail_width", m_trailWidth);
    io.Field("trail_length", m_trailLength);
    io.Field("trail_initial_length", m_trailInitialLength);
    io.Field("sec_until_full_trail_length", m_secUntilFullTrailLength);
    io.Field("ribbon_trail_material", m_ribbonTrailMaterial);
    io.Field("ribbon_trail_length", m_ribbonTrailLength);
    io.Field("ribbon_trail_colour_start", m_ribbonTrailColourStart);
    io.Field("ribbon_trail_colour_delta", m_ribbonTrailColourDelta);
    io.Field("ribbon_trail_width_start", m_ribbonTrailWidthStart);
    io.Field("ribbon_trail_width_delta", m_ribbonTrailWidthDelta);
    io.Field("mesh", m_mesh);
    io.Field("particles", m_particles);
    io.Field("detach_particles_on_collision", m_detachParticlesOnCollision);
    io.Field("sound", m_sound);
    io.Field("sound_volume", m_soundVolume);
    io.Field("sound_dist_full_volume", m_soundDistFullVolume);
}

void BulletDesc::LoadXML(const XmlElement& e)
{
    // Loading comes first because the loop below judges the values just read, and its message
    // quotes m_name. A cleared name then counts as "none", so NeedsNode no longer asks for a node
    // on its account.
    FieldReader::Load(*this, e);
    // Files named by the data stay inside the media: a name that climbs out
    // or is absolute is dropped, and the shot flies without that part.
    for (std::string* file : {&m_mesh, &m_particles, &m_sound})
        if (!file->empty() && !IsSafeRelativePath(*file))
        {
            LogErr("BulletDesc::LoadXML:  '" + m_name + "' names an unsafe file '" + *file + "'; it is ignored.");
            file->clear();
        }
}
