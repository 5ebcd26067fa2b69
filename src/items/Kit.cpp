/*
 * Ties the kit's members to their XML keys in one templated list that serves whichever Io it is
 * handed. Loading runs the base item's load first and then this list through FieldReader.
 */
#include "items/Kit.h"

#include <vector>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/MobileType.h"
#include "objects/Action.h"

// The kit's keys after the item's; read, the allowed scenes are those the
// file names (none without the key).
template <class Io>
void Kit::Fields(Io& io)
{
    io.Enum("construction_action", m_constructionAction, ActionTypeName);
    io.Field("constructed_object_template", m_constructedObjectTemplate, kRequired);
    io.Enum("constructed_object_type", m_constructedObjectType, MobileTypeName, kRequired);
    // EnumList works on a vector while the kit keeps a set, so the scenes pass through this local.
    // It starts empty when reading, so loading replaces the set rather than adding to it.
    std::vector<int> scenes;
    if constexpr (!Io::kReading)
        scenes.assign(m_allowedScenes.begin(), m_allowedScenes.end());
    io.EnumList("allowed_scene", scenes, EnumMap::SceneKind, kRequired);
    // Only a pass that changes the kit rebuilds the set; a scene named twice ends up in it once.
    if constexpr (Io::kReading || Io::kCopying)
        m_allowedScenes = std::set<int>(scenes.begin(), scenes.end());
    io.Field("creation_offset", m_creationOffset, kRequired);
    io.Field("align_with_ground", m_alignWithGround, kRequired);
    io.Field("construction_sound", m_constructionSound);
    io.Field("construction_particles", m_constructionParticles);
    io.Field("sec_delete_construction_particles", m_secDeleteConstructionParticles);
    io.Field("min_separation", m_minSeparation);
    io.Field("allowed_scene_name", m_allowedSceneName);
}

void Kit::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
    FieldReader::Load(*this, e);
}
