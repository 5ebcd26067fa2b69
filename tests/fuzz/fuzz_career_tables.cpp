// The career's tables: a document whose root names the missions, the
// badges or the skills goes to its directory, made afresh with the others.
#include <cstdint>

#include "fuzz/TableFuzz.h"
#include "missions/MissionBadgeDirectory.h"
#include "missions/MissionBriefDirectory.h"
#include "missions/SkillDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::TableReader readers[] = {
        fuzz::Table<SkillDirectory>("skills"),
        fuzz::Table<MissionBadgeDirectory>("mission_badge_list"),
        fuzz::Table<MissionBriefDirectory>("mission_brief_list"),
    };
    fuzz::ReadTable(data, size, readers);
    return 0;
}
