/*
 * Keeps the history of a two-party talk and whose turn it is. AddLine stores each line with its
 * time and derives the next turn through GetOtherParticipant, while the query methods only read
 * the stored lines.
 */
#include "story/Conversation.h"

#include <algorithm>

#include "core/LogSystem.h"

Conversation::Conversation(int id, MID first, MID second, float now)
    : m_id(id), m_first(first), m_second(second), m_timeOfLastLine(now), m_turn(second)
{
}

MID Conversation::GetOtherParticipant(MID mid) const
{
    if (mid == m_first)
        return m_second;
    if (mid == m_second)
        return m_first;
    GAME_ASSERT_FAIL();
    return 0;
}

void Conversation::AddLine(const ConversationLine& line, float now)
{
    GAME_ASSERT(Involves(line.speaker));
    m_timeOfLastLine = now;
    m_lines.push_back(line);
    // Between 7 and 9 the turn starts at 9; after 9 speaks it is 7. Testing Involves first keeps
    // GetOtherParticipant from asserting for an outsider.
    m_turn = Involves(line.speaker) ? GetOtherParticipant(line.speaker) : 0;
    GAME_ASSERT(m_turn != 0);
}

bool Conversation::HasLineWithDialogIn(const std::vector<int>& dialogs) const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const ConversationLine& line) {
        return std::find(dialogs.begin(), dialogs.end(), line.dialog) != dialogs.end();
    });
}

bool Conversation::LastLineDialogIs(int dialog) const
{
    return !m_lines.empty() && m_lines.back().dialog == dialog;
}

bool Conversation::LastLineTutorialIs(int tutorialFunction) const
{
    return !m_lines.empty() && m_lines.back().tutorialSolved == tutorialFunction;
}
