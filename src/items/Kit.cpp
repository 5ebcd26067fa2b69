#include "items/Kit.h"

#include <vector>

#include "core/EnumMap.h"
#include "objects/Mobile.h"
#include "objects/Action.h"

void Kit::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
    ReadEnum(e, "construction_action", m_constructionAction, ActionTypeName, false);
    ReadStdString(e, "constructed_object_template", m_constructedObjectTemplate, true);
    ReadEnum(e, "constructed_object_type", m_constructedObjectType, MobileTypeName, true);
    std::vector<int> scenes;
    ReadEnumVector(e, "allowed_scene", scenes, EnumMap::SceneKind, true);
    m_allowedScenes = std::set<int>(scenes.begin(), scenes.end());
    ReadVector3(e, "creation_offset", m_creationOffset, true);
    ReadBool(e, "align_with_ground", m_alignWithGround, true);
    ReadStdString(e, "construction_sound", m_constructionSound, false);
    ReadStdString(e, "construction_particles", m_constructionParticles, false);
    ReadFloat(e, "sec_delete_construction_particles", m_secDeleteConstructionParticles, false);
    ReadFloat(e, "min_separation", m_minSeparation, false);
    ReadStdString(e, "allowed_scene_name", m_allowedSceneName, false);
}
