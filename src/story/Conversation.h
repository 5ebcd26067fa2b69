#pragma once
#include <vector>

#include "core/XML.h"
#include "story/ConversationResponse.h"

// One line said in a conversation: who said it, the line (none for a line
// that only reports a tutorial step done) and the tutorial step it reports.
struct ConversationLine
{
    MID speaker = 0;
    int dialog = 0;
    int tutorialSolved = 0;
};

// Two speakers taking turns. The one addressed speaks first; each line said
// passes the turn to the other.
class Conversation
{
public:
    Conversation(int id, MID first, MID second, float now);

    int GetId() const { return m_id; }
    MID GetFirstParticipant() const { return m_first; }
    MID GetSecondParticipant() const { return m_second; }
    float GetTimeOfLastLine() const { return m_timeOfLastLine; }
    MID GetTurn() const { return m_turn; }
    const std::vector<ConversationResponse>& GetResponses() const { return m_responses; }
    void SetResponses(const std::vector<ConversationResponse>& responses) { m_responses = responses; }
    const std::vector<ConversationLine>& GetLines() const { return m_lines; }

    // The partner of a participant; one who takes no part asserts and gets 0.
    MID GetOtherParticipant(MID mid) const;
    bool Involves(MID mid) const { return mid == m_first || mid == m_second; }
    // Records the line now and passes the turn to the speaker's partner (a
    // speaker who takes no part asserts; the line is kept, the turn is 0).
    void AddLine(const ConversationLine& line, float now);
    bool HasLineWithDialogIn(const std::vector<int>& dialogs) const;
    // The last line's dialog and reported step; an empty history matches
    // nothing.
    bool LastLineDialogIs(int dialog) const;
    bool LastLineTutorialIs(int tutorialFunction) const;

private:
    int m_id = 0;
    MID m_first = 0;
    MID m_second = 0;
    float m_timeOfLastLine = 0.0f;
    MID m_turn = 0;
    std::vector<ConversationResponse> m_responses;
    std::vector<ConversationLine> m_lines;
};
