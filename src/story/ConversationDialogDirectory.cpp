/*
 * Maps each personality to its set of lines and answers requests for a line's words or voice
 * recording. Load opens the file and hands its root to LoadXML, which fills the map; both getters
 * then find their set through SetSaying, so text and voice share one fallback. Load has to run
 * before the first request, because with an empty map every request asserts and returns an empty
 * string.
 */
#include "story/ConversationDialogDirectory.h"

#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/TextDirectory.h"

ConversationDialogDirectory::ConversationDialogDirectory() = default;

ConversationDialogDirectory::~ConversationDialogDirectory() = default;

void ConversationDialogDirectory::Load()
{
    LogMsg("ConversationDialogDirectory::Load", 3);
    const std::string path = kSpreadsheetFolder + std::string("conversation_dialog.xml");
    ReadingFile reading(path);
    LoadXML(XML::OpenDocument(path, "dialog_sets"));
}

void ConversationDialogDirectory::LoadXML(const XmlElement& e)
{
    // The sets are read into a plain list first, so that a repeated personality can be noticed and
    // reported as the map is filled.
    std::vector<ConversationDialogSet> read;
    ReadValueObjectVector(e, "dialog_set", read);
    for (const ConversationDialogSet& set : read)
    {
        auto found = m_sets.find(set.GetPersonality());
        if (found == m_sets.end())
        {
            m_sets.emplace(set.GetPersonality(), set);
            continue;
        }
        GAME_BAD_DATA(std::string("the personality \"") +
                      EnumMap::GetEnumName(EnumMap::Personality, set.GetPersonality()) + "\" has two dialog sets");
        // The later set stands for the personality, with its lines only.
        found->second = set;
    }
}

const ConversationDialogSet* ConversationDialogDirectory::GetDialogSet(int personality) const
{
    // The pointer refers to the set inside the map; adding other personalities does not move it.
    auto found = m_sets.find(personality);
    return found == m_sets.end() ? nullptr : &found->second;
}

const ConversationDialogSet* ConversationDialogDirectory::SetSaying(int personality, int type) const
{
    // At most two steps: the personality's own set, then the Standard one.
    for (int step = 0; step < 2; ++step)
    {
        const ConversationDialogSet* set = GetDialogSet(personality);
        if (!set)
        {
            GAME_ASSERT_FAIL();
            return nullptr;
        }
        // The Standard set is returned even when it lacks the line, so a result that is not null
        // does not prove that the line exists.
        if (set->HasDialog(type) || personality == Personality_Standard)
            return set;
        // A personality without the line goes round once more as Standard, and the check above
        // then returns for certain if that set exists.
        personality = Personality_Standard;
    }
    return nullptr;
}

std::string ConversationDialogDirectory::GetDialogText(int personality, int type) const
{
    const ConversationDialogSet* set = SetSaying(personality, type);
    // The set holds only a text id, which is turned into words at each call.
    return set ? TextDirectory::Get()->LookupText(set->GetText(type)) : std::string();
}

std::string ConversationDialogDirectory::GetDialogVoiceOver(int personality, int type) const
{
    const ConversationDialogSet* set = SetSaying(personality, type);
    return set ? set->GetVoiceOver(type) : std::string();
}
