/*
 * Loads and saves spawn points through one template, Fields, which the reader and the writer both
 * run, so a key added there is read and written alike and the two cannot drift apart.
 */
#include "world/SpawnPoint.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

template <class Io>
void SpawnPoint::Fields(Io& io)
{
    io.Field("template", m_template, kRequired);
    io.Field("template_dream", m_templateDream);
    io.Field("position", m_position, kRequired);
    io.Field("rotation", m_rotation, kRequired);
    io.Enum("m_eActivityOverride", m_activityOverride, EnumMap::ActivityType, Omit(0));
    io.Mid("mid", m_mid);
}

void SpawnPoint::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement SpawnPoint::SaveXML(const std::string& name)
{
    return FieldWriter<SpawnPoint>::Save(*this, name);
}
