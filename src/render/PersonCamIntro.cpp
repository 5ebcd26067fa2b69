/*
 * One field list serves whichever Io is passed in; loading then asserts a duration above zero,
 * which the default of -1 fails, because PersonCam divides by it.
 */
#include "render/PersonCamIntro.h"

#include "core/FieldReader.h"
#include "core/LogSystem.h"

template <class Io>
void PersonCamIntro::Fields(Io& io)
{
    io.Field("m_fDegHeading", m_fDegHeading, kRequired);
    io.Field("m_fDegPitch", m_fDegPitch, kRequired);
    io.Field("m_fDegHeadingEnd", m_fDegHeadingEnd);
    io.Field("m_fDegPitchEnd", m_fDegPitchEnd);
    io.Field("m_v3Offset", m_v3Offset, kRequired);
    io.Field("m_fSec", m_fSec, kRequired);
}

void PersonCamIntro::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
    GAME_ASSERT(m_fSec > 0.0f);
}
