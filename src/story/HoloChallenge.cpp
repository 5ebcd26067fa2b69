#include "story/HoloChallenge.h"

namespace
{
const char* const kTypeNames[] = {"None", "Race", "Shoot", "Melee", ""};
}

void HoloChallenge::LoadXML(const XmlElement& element)
{
    ReadEnum(element, "type", m_type, kTypeNames, true);
    ReadFloat(element, "sec_time_limit", m_secTimeLimit, true);
    ReadInt(element, "num_targets_to_complete", m_numTargetsToComplete, true);
}
