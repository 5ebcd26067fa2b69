/*
 * Loads a personality's dialog entries into a map keyed by dialog type and answers text and voice
 * queries from it. LoadXML passes each parsed entry to Enter, which settles duplicates, and the
 * two getters then only read the map.
 */
#include "story/ConversationDialogSet.h"

#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"

void ConversationDialogSet::LoadXML(const XmlElement& e)
{
    // Read before the entries, because Enter names the personality when it reports a duplicate.
    ReadEnum(e, "personality", m_personality, EnumMap::Personality, true);
    std::vector<ConversationDialog> read;
    ReadValueObjectVector(e, "dialog_entry", read);
    for (const ConversationDialog& dialog : read)
        Enter(dialog);
}

void ConversationDialogSet::Enter(const ConversationDialog& dialog)
{
    auto found = m_dialogs.find(dialog.GetType());
    if (found != m_dialogs.end())
    {
        GAME_BAD_DATA(std::string("the dialog \"") + EnumMap::GetEnumName(EnumMap::DialogType, dialog.GetType()) +
                      "\" appears twice in the set \"" + EnumMap::GetEnumName(EnumMap::Personality, m_personality) +
                      "\"");
        // Assigned by hand, since emplace would leave the earlier entry in place.
        found->second = dialog;
        return;
    }
    m_dialogs.emplace(dialog.GetType(), dialog);
}

std::string ConversationDialogSet::GetText(int type) const
{
    auto found = m_dialogs.find(type);
    if (found != m_dialogs.end())
        return found->second.GetText();
    GAME_ASSERT_FAIL();
    // A type outside 0 to DialogType_Last is not looked up and answers the empty string.
    const char* name = type >= 0 && type <= DialogType_Last ? EnumMap::GetEnumName(EnumMap::DialogType, type) : "";
    LogErr(std::string("ConversationDialogSet::GetText error: ") + name + " = " + std::to_string(type), 2);
    return name;
}

std::string ConversationDialogSet::GetVoiceOver(int type) const
{
    auto found = m_dialogs.find(type);
    if (found == m_dialogs.end())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const std::vector<std::string>& voices = found->second.GetVoiceOvers();
    if (voices.empty())
        return std::string();
    // With three recordings the index runs from 0 to 2; an empty list had to leave earlier, as its
    // upper bound would be -1.
    return voices[MathUtil::RandomInt(0, static_cast<int>(voices.size()) - 1)];
}
