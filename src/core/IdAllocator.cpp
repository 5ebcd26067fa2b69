/*
 * Counts ids upward until the allowed range is used up, and after a load lifts the counter above
 * the ids in use.
 */
#include "core/IdAllocator.h"

#include <algorithm>

#include "core/LogSystem.h"

int IdAllocator::Take()
{
    if (m_next > kIdBounds.high)
    {
        LogErr(std::string(m_key) + ": every id has been handed out; nothing new that needs one is made");
        return kNoId;
    }
    return m_next++;
}

void IdAllocator::Restore(int saved, int highestLoadedId)
{
    // With 7 as highest loaded id and a saved counter of 5, both next and the new counter are 8.
    const int next = highestLoadedId >= kIdBounds.high ? kIdBounds.high + 1 : highestLoadedId + 1;
    if (saved < next && highestLoadedId > 0)
        LogErr(std::string(m_key) + " " + std::to_string(saved) + " is not above the saved id " +
                   std::to_string(highestLoadedId) + "; new ids start at " + std::to_string(next),
               2);
    m_next = std::max(saved, next);
}
