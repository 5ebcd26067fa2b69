/*
 * Ties the XML names of a conversation topic to its members, with the enum map that each enum
 * value goes through; loading hands the topic to the field reader.
 */
#include "story/ConversationTopic.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "story/TutorialFunction.h"

template <class Io>
void ConversationTopic::Fields(Io& io)
{
    io.EnumList("dialog", dialogs, EnumMap::DialogType);
    io.Records("condition", conditions);
    io.Records("response", responses);
    io.Enum("add_story_flag_to_player", addStoryFlagToPlayer, EnumMap::StoryFlag);
    io.Enum("add_story_flag_to_NPC", addStoryFlagToNPC, EnumMap::StoryFlag);
    io.EnumList("remove_story_flag_from_player", removeStoryFlagFromPlayer, EnumMap::StoryFlag);
    // The spelling is part of the data format: NPC is in capitals in the add name and in lower
    // case here. One flag can go from the NPC, a list from the player.
    io.Enum("remove_story_flag_from_npc", removeStoryFlagFromNpc, EnumMap::StoryFlag);
    io.Enum("tutorial_setup", tutorialSetup, TutorialFunctionName);
    io.Enum("tutorial_solved", tutorialSolved, TutorialFunctionName);
    io.Field("hint_text", hintText);
    io.Enum("hint_control", hintControl, EnumMap::InputControl);
    io.Field("hint_text_joystick", hintTextJoystick);
    io.Enum("hint_control_joystick", hintControlJoystick, EnumMap::InputControl);
}

void ConversationTopic::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
