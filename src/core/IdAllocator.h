#pragma once
// The ids a system hands out from a counter that its save carries: 1, 2, 3…
// up to the largest id a saved id field accepts. Once that id has been handed
// out the counter is spent: it refuses (kNoId), says so in the log and the game
// goes on without the new object, rather than hand out an id a live object
// still holds.
#include <string>

#include "core/Numbers.h"

class IdAllocator
{
public:
    static constexpr int kNoId = 0;

    // `key` is the counter's name in the save, which the log lines use too.
    explicit IdAllocator(const char* key) : m_key(key) {}

    // The next id, or kNoId once every id has been handed out.
    int Take();

    // The counter as a save stores it (a spent counter as the largest id).
    int GetSaved() const { return m_next > kIdBounds.high ? kIdBounds.high : m_next; }

    // Takes a loaded counter, moved past the highest id the same save holds:
    // a counter saved below its own objects' ids would hand theirs out again.
    void Restore(int saved, int highestLoadedId);

    void Reset() { m_next = 1; }

private:
    const char* m_key;
    // May stand one past kIdBounds.high: spent.
    int m_next = 1;
};
