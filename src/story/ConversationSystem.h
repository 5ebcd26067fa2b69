#pragma once
#include "core/Singleton.h"
#include <string>

#include "core/XML.h"

class Mobile;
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
    // Whether the player is free to read a speaker's message: no
    // conversation holds him (none runs yet).
    bool IsPlayerIdleInSpace() const { return true; }
    // The conversation the person takes part in; 0 for none (none runs
    // yet).
    int FindConversation(MID person) const { return 0; }
    // Whether the communicate screen shows the person (no conversation
    // runs yet).
    bool IsCommunicatingWith(MID person) const { return false; }
    // How a speaker introduces himself in messages: his name and his role
    // (roles come with the conversations; none is given yet).
    std::string GetConversationName(const Mobile* speaker) const;
    std::string GetConversationTitle(const Mobile* speaker) const { return std::string(); }
};
