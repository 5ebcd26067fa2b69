// The AI's and the strategy's tables: a document whose root names one
// (activities, knowledge, tactics, usages, action maps, goals, factions)
// goes to its reader, made afresh with the others.
#include <cstdint>

#include "ai/ActivityDirectory.h"
#include "ai/KnowledgeSystem.h"
#include "ai/TacticDirectory.h"
#include "fuzz/TableFuzz.h"
#include "objects/ActionDirectory.h"
#include "objects/UsageDirectory.h"
#include "strategy/FactionSystem.h"
#include "strategy/GoalDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::TableReader readers[] = {
        fuzz::Table<UsageDirectory>("usage"),           fuzz::Table<ActionDirectory>("action_maps"),
        fuzz::Table<KnowledgeSystem>("knowledge_list"), fuzz::Table<ActivityDirectory>("activities"),
        fuzz::Table<TacticDirectory>("tactic"),         fuzz::Table<GoalDirectory>("goal_list"),
        fuzz::Table<FactionSystem>("factions"),
    };
    fuzz::ReadTable(data, size, readers);
    return 0;
}
