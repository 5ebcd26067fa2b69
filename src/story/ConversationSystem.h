#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Conversations between characters.
class ConversationSystem : public XML, public Singleton<ConversationSystem>
{
public:
    ConversationSystem();
    ~ConversationSystem() override;

    void Init();
    void Tick();

    // Whether the player talks to the holo-room simulator or to the flight
    // instructor of the tutorial (no conversation runs yet: false).
    bool IsTalkingToHoloSimulator() const { return false; }
    bool IsTalkingToFlightInstructor() const { return false; }
};
