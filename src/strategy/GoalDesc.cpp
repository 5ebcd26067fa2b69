/*
 * Reads one goal description from XML, turning the names of its type, scope and commands into the
 * numbers that GoalDirectory and StrategySystem compare.
 */
#include "strategy/GoalDesc.h"

#include "core/FieldReader.h"
#include "strategy/CommandDesc.h"
#include "strategy/Goal.h"

template <class Io>
void GoalDesc::Fields(Io& io)
{
    io.Enum("type", m_type, GoalTypeNames, kRequired);
    io.Enum("scope", m_scope, GoalScopeNames, kRequired);
    io.Field("exec_only_if_highest_priority", m_execOnlyIfHighestPriority, kRequired);
    io.EnumList("command", m_commands, CommandDesc::TypeNames, kRequired);
}

void GoalDesc::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
