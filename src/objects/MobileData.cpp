/*
 * Names the kinds of object data parts and finds the matching part in the owner's template person.
 */
#include "objects/MobileData.h"

#include "objects/Mobile.h"
#include "objects/Person.h"

// Indexed by MobileDataType, so entry 2 is "Health"; the empty string at 21 follows
// MobileData_Tactic.
const char* const MobileDataTypeName[] = {
    "None",       "Effect",       "Health",    "Shadow",    "Usage",   "Action", "Activity",       "Animation",
    "Combat",     "Conversation", "Equipment", "Knowledge", "Mission", "Path",   "PersonMovement", "Pilot",
    "Possession", "Rank",         "Shop",      "Skill",     "Tactic",  ""};

const MobileData* MobileData::GetTemplatePart() const
{
    const Mobile* tmpl = m_owner ? m_owner->GetDescriptor() : nullptr;
    // The kind test must precede the static_cast, which checks nothing itself.
    if (!tmpl || !tmpl->IsMobileType(MobileType_Person))
        return nullptr;
    const Person* person = static_cast<const Person*>(tmpl);
    for (int i = 0; i < Person::kPartCount; ++i)
        if (const MobileData* part = person->GetPart(i); part && part->GetType() == m_type)
            return part;
    return nullptr;
}
