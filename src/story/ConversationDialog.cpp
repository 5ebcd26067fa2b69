/*
 * Reads one dialog line from XML, where the type and the text are required and the voice
 * recordings may be left out.
 */
#include "story/ConversationDialog.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/UIText.h"

template <class Io>
void ConversationDialog::Fields(Io& io)
{
    io.Enum("type", m_type, EnumMap::DialogType, kRequired);
    io.Field("text", m_text, kRequired);
    io.List("voice_over", m_voiceOver);
}

void ConversationDialog::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
    // Has to follow the load, since it rewrites the text just read.
    UnescapeNewlines(m_text);
}
