#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// A live band of pirates: made from a pirate description, led by one pilot.
struct PirateBand
{
    std::string desc;
    MID leader = 0;
    std::vector<MID> ships;
};
