#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Person;

// Conversations between characters.
class ConversationSystem : public XML, public Singleton<ConversationSystem>
{
public:
    ConversationSystem();
    ~ConversationSystem() override;

    void Init();
    void Tick();
    // Starts a conversation of the user with the target; 0 when refused.
    // Conversations come with the conversation system: every one is
    // refused until then.
    int BeginConversation(MID target, MID user) { return 0; }
    // Turns a person in a conversation toward its partner (true); no person
    // is in one yet.
    bool FaceConversationPartner(Person* person) { return false; }

    // Whether the player talks to the holo-room simulator or to the flight
    // instructor of the tutorial (no conversation runs yet: false).
    bool IsTalkingToHoloSimulator() const { return false; }
    bool IsTalkingToFlightInstructor() const { return false; }
};
