#pragma once

class Mobile;
class Trigger;

// What a trigger with a function does when an object enters or leaves it;
// afterwards the current scene's script hears of it.
class TriggerFunctionHandler
{
public:
    static void OnEnter(Mobile* mobile, Trigger* trigger);
    static void OnLeave(Mobile* mobile, Trigger* trigger);

    // Seconds a DisplayMessage trigger shows its text.
    static constexpr float kMessageSeconds = 5.0f;
    // The usage a ComAccess trigger offers, and its text.
    static constexpr int kComAccessUsage = 12;
    static constexpr const char* kComAccessText = "COMMUNICATIONS_ACCESS";
};
