#include "objects/MobileData.h"

const char* const MobileDataTypeName[] = {
    "None",       "Effect",       "Health",    "Shadow",    "Usage",   "Action", "Activity",       "Animation",
    "Combat",     "Conversation", "Equipment", "Knowledge", "Mission", "Path",   "PersonMovement", "Pilot",
    "Possession", "Rank",         "Shop",      "Skill",     "Tactic",  ""};
