/*
 * Binds the step's four required fields in one template, which LoadXML hands to the reader to fill
 * this object from its element.
 */
#include "ai/Tactic.h"

#include "ai/TacticType.h"
#include "ai/TaskType.h"
#include "core/FieldReader.h"

template <class Io>
void Tactic::Fields(Io& io)
{
    io.Enum("task", m_task, TaskTypeName, kRequired);
    io.Field("exclusive", m_exclusive, kRequired);
    io.Field("throttle", m_throttle, kRequired);
    io.EnumList("condition", m_conditions, TacticConditionName, kRequired);
}

void Tactic::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
