/*
 * Ties the file keys of one crew member to its fields through a single key list, which LoadXML has
 * FieldReader walk.
 */
#include "world/CrewDesc.h"

#include "core/FieldReader.h"
#include "world/CrewRoles.h"

template <class Io>
void CrewDesc::Fields(Io& io)
{
    io.Field("person_template", m_personTemplate, kRequired);
    io.Field("position", m_position, kRequired);
    io.Field("rotation", m_rotation, kRequired);
    io.Enum("occupation", m_occupation, OccupationName, kRequired);
    // The only key here that is not marked required.
    io.EnumList("randomized_personality", m_randomizedPersonalities, PersonalityName);
}

void CrewDesc::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
