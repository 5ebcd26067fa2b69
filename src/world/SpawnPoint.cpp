#include "world/SpawnPoint.h"

#include "core/EnumMap.h"

void SpawnPoint::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "template", m_template, true);
    ReadStdString(e, "template_dream", m_templateDream, false);
    ReadVector3(e, "position", m_position, true);
    ReadQuaternion(e, "rotation", m_rotation, true);
    ReadEnum(e, "m_eActivityOverride", m_activityOverride, EnumMap::ActivityType, false);
    ReadMID(e, "mid", m_mid, false);
}

XmlElement SpawnPoint::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteStdString(e, "template", m_template);
    WriteStdString(e, "template_dream", m_templateDream);
    WriteVector3(e, "position", m_position);
    WriteQuaternion(e, "rotation", m_rotation);
    if (m_activityOverride != 0)
        WriteEnum(e, "m_eActivityOverride", m_activityOverride, EnumMap::ActivityType);
    WriteMID(e, "mid", m_mid);
    return e;
}
