#include "story/HoloChallenge.h"

#include "core/FieldReader.h"

namespace
{
const char* const kTypeNames[] = {"None", "Race", "Shoot", "Melee", ""};
}

template <class Io>
void HoloChallenge::Fields(Io& io)
{
    io.Enum("type", m_type, kTypeNames, kRequired);
    io.Field("sec_time_limit", m_secTimeLimit, kRequired);
    io.Field("num_targets_to_complete", m_numTargetsToComplete, kRequired);
}

void HoloChallenge::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
