#pragma once
// The ids of the objects: the counter that hands out new ones (kept in the
// save game) and an id as a file gives it.
#include <string>

#include "core/XML.h"

class MobileIds
{
public:
    static MID GetNextMID() { return s_nextMID; }
    static void SetNextMID(MID value) { s_nextMID = value; }
    // The next free id: the counter's value, or the first one after it that
    // no registered object holds; past the largest id the count goes on at 1.
    static MID AllocateMID();
    // An id as a file gives it: true, with the value, for a positive decimal
    // number that fits the id (blanks around it allowed); false for anything
    // else, 0 and the -1 of templates included.
    static bool ParseMID(const std::string& text, MID& value);

private:
    static inline MID s_nextMID = 1000;
};
