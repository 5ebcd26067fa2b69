/*
 * Reads voice lines from XML through the Fields templates, one record for each "line" element, and
 * answers them by index. Both getters go through Line, which does the range check for them.
 */
#include "sound/VoiceTextSync.h"

#include "core/FieldReader.h"
#include "core/LogSystem.h"

namespace
{
// The getters return references, so the empty text must outlive the call; a local string would
// dangle.
const std::string kNoText;
}

template <class Io>
void VoiceTextLine::Fields(Io& io)
{
    io.Field("text", text, kRequired);
    io.Field("voice_over", voice_over, kRequired);
}

void VoiceTextLine::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

template <class Io>
void VoiceTextSync::Fields(Io& io)
{
    io.Records("line", m_lines);
}

void VoiceTextSync::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

const VoiceTextLine* VoiceTextSync::Line(int index) const
{
    if (index < 0 || index >= int(m_lines.size()))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &m_lines[size_t(index)];
}

const std::string& VoiceTextSync::GetText(int index) const
{
    const VoiceTextLine* line = Line(index);
    return line ? line->text : kNoText;
}

const std::string& VoiceTextSync::GetVoiceOver(int index) const
{
    const VoiceTextLine* line = Line(index);
    return line ? line->voice_over : kNoText;
}
