#include "sound/VoiceTextSync.h"

#include "core/LogSystem.h"

namespace
{
const std::string kNoText;
}

void VoiceTextLine::LoadXML(const XmlElement& element)
{
    ReadStdString(element, "text", text, true);
    ReadStdString(element, "voice_over", voice_over, true);
}

void VoiceTextSync::LoadXML(const XmlElement& element)
{
    ReadValueObjectVector(element, "line", m_lines);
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
