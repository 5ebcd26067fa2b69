/*
 * Binds a script's name and topics to their XML keys, the name being required.
 */
#include "story/ConversationScript.h"

#include "core/FieldReader.h"

template <class Io>
void ConversationScript::Fields(Io& io)
{
    io.Field("script_name", scriptName, kRequired);
    io.Records("topic", topics);
}

void ConversationScript::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
