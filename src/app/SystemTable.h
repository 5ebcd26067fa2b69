#pragma once
#include <string>
#include <vector>

#include "core/SystemEntry.h"

// Every system, directory and factory of the game, each described once: how
// it is created and destroyed, the calls and captions of its staged
// initialisation, its calls in each frame, its place in the shutdown and,
// for a system that keeps state in the save game, its element. GameSystem
// and LoadSaveSystem walk this table; a new system is one entry in
// SystemTable.cpp (see docs/HACKING.md). The factories of the object kinds
// are described in the kind table (objects/MobileKinds.cpp) and joined here.
//
// Existence: in the running game every system of the table exists from
// GameSystem::CreateSystems to GameSystem::Shutdown, so code may call
// X::Get() without checking it for null. Tests and benchmarks create the
// systems they need through the table as well (tests/support/TestSystems.h).
class SystemTable
{
public:
    // The types of an entry (core/SystemEntry.h).
    using Phase = SystemPhase;
    using Arg = SystemArg;
    using InitItem = SystemInitItem;
    using TickItem = SystemTickItem;
    using Entry = SystemEntry;

    // In creation order.
    static const std::vector<Entry>& Entries();
    static const Entry* Find(const std::string& name);
    static const std::vector<const Entry*>& InShutdownOrder();
    static const std::vector<const Entry*>& InSaveOrder();
    static const std::vector<const Entry*>& InLoadOrder();
    // The initialisation items of every system, by step and slot.
    static const std::vector<const InitItem*>& InitItems();
    // The calls of one phase, by position.
    static const std::vector<const TickItem*>& Ticks(Phase phase);
};
