#include "render/PersonCamIntro.h"

#include "core/LogSystem.h"

void PersonCamIntro::LoadXML(const XmlElement& element)
{
    ReadFloat(element, "m_fDegHeading", m_fDegHeading, true);
    ReadFloat(element, "m_fDegPitch", m_fDegPitch, true);
    ReadFloat(element, "m_fDegHeadingEnd", m_fDegHeadingEnd, false);
    ReadFloat(element, "m_fDegPitchEnd", m_fDegPitchEnd, false);
    ReadVector3(element, "m_v3Offset", m_v3Offset, true);
    ReadFloat(element, "m_fSec", m_fSec, true);
    GAME_ASSERT(m_fSec > 0.0f);
}
