/*
 * Names the XML keys of a conversation response in one template, Fields, and leaves the reading to
 * FieldReader.
 */
#include "story/ConversationResponse.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"

template <class Io>
void ConversationResponse::Fields(Io& io)
{
    // The only key marked as required; the four below are optional.
    io.Enum("dialog", dialog, EnumMap::DialogType, kRequired);
    io.Records("condition", conditions);
    io.Field("end_conversation", endConversation);
    io.Enum("add_story_flag_to_player", addStoryFlagToPlayer, EnumMap::StoryFlag);
    io.Enum("remove_story_flag_from_player", removeStoryFlagFromPlayer, EnumMap::StoryFlag);
}

void ConversationResponse::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
