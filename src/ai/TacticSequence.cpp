/*
 * Holds what the kinds share: reading their settings, a default stop test and the timeout.
 * StartTimeout writes a deadline into the person's TacticData, which HasTimedOut later compares
 * with the clock.
 */
#include "ai/TacticSequence.h"

#include "ai/TacticData.h"
#include "ai/TacticWorld.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

template <class Io>
void TacticSequence::Fields(Io& io)
{
    io.Enum("type", m_type, TacticTypeName, kRequired);
    io.Records("tactic", m_tactics);
    io.Field("sec_timeout", m_secTimeout);
    io.Field("dont_timeout_while_attacking", m_dontTimeoutWhileAttacking);
    io.Field("encourage_tactic_cycling", m_encourageTacticCycling);
    io.Field("is_concurrent_tactic", m_isConcurrentTactic);
    io.Field("sec_interrupt_check", m_secInterruptCheck);
    // The string is the key looked up in the data, so its spelling must match the XML.
    io.Field("interupt_min_eval", m_interuptMinEval);
}

void TacticSequence::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

bool TacticSequence::ShouldStop(Mobile*, Scene*, bool& longBan)
{
    longBan = false;
    return false;
}

bool TacticSequence::HasTimedOut(Mobile* person) const
{
    const TacticData* data = TacticWorld::Get()->GetTacticData(person);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float timeout = data->GetTimeCurrentTacticTimeout();
    // A deadline of -1 means the kind has no timeout.
    if (timeout == -1.0f)
        return false;
    // Attacking only holds the answer back; the deadline does not move, so an overdue kind times
    // out once the attack ends.
    if (m_dontTimeoutWhileAttacking && TacticWorld::Get()->IsAttacking(person))
        return false;
    return timeout < GameNow();
}

void TacticSequence::StartTimeout(Mobile* person) const
{
    TacticData* data = TacticWorld::Get()->GetTacticData(person);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Stored as a point in time: begun at 100 with 20 s, it times out after 120.
    data->SetTimeCurrentTacticTimeout(GameNow() + m_secTimeout);
}
