#pragma once
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;

// Offers, withdraws and carries out the context-sensitive "use": boarding a
// ship or drop ship, talking to or trading with a person, answering a hail,
// reading the news, firing a stored effect, working a device, activating a
// rune, opening the communications list, showing scan details. The entries
// live in the mobiles' UsageData.
class UsageSystem : public XML, public Singleton<UsageSystem>
{
public:
    UsageSystem();
    ~UsageSystem() override;

    // Offers the user a use of the target when the kind's rules allow it;
    // timeout in seconds, -1 for none; the text id overrides the prompt.
    void AddUsage(Mobile* user, int type, MID target, float timeout, const std::string& textOverride);
    // Withdraws the user's entries of the kind for the target (0: any).
    void RemoveUsage(Mobile* user, int type, MID target);
    // Carries out the user's best use; false when there was none.
    bool Use(Mobile* user);
    // Carries out one use.
    void Dispatch(Mobile* user, int type, MID target);

private:
    // "<target> does not respond" with the error sound.
    static void Refuse(Mobile* target);
    static void TalkTo(Mobile* user, int type, Mobile* target);
};
