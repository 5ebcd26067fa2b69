#pragma once
#include <string>

#include "world/Decor.h"

// Where a door's slide stands.
enum DoorState
{
    DoorState_Open = 0,
    DoorState_Closed = 1,
    DoorState_Moving = 2,
    DoorState_NotSet = 3
};

// A station door: slides open while anything stands near it, with a sound
// as the first one comes and as the last one goes, and blocks the way only
// while it is fully closed. Its mesh carries an "open" skeletal animation.
class Door : public Decor
{
public:
    // How near an object must be to open the door.
    static constexpr float kTriggerRadius = 15.0f;
    // The door plays its animation this much faster than authored.
    static constexpr float kAnimationSpeed = 1.5f;
    // The open end of the animation, as a part of its length.
    static constexpr float kOpenFraction = 0.999f;
    static inline const std::string kOpenSound = "station/DoorSciFi 8006_08_2.ogg";
    static inline const std::string kCloseSound = "station/DoorSciFi 8006_08_3.ogg";

    Door();
    ~Door() override;

    void Update(float dt) override;
    void CreateGraphics(Scene* scene, bool forceNode) override;
    void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) override;
    void OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData) override;
    void CreateTrigger(Scene* scene) override;

    // Moves the "open" animation by step seconds (negative closes) and
    // answers the state it reaches.
    int Animate(float step);
    // Collision follows the state: only a closed door blocks.
    void SetState(int state);

    int GetState() const { return m_state; }
    int GetDoorSoundId() const { return m_doorSoundId; }

private:
    void PlayDoorSound(const std::string& file);

    int m_doorSoundId = 0;
    int m_state = DoorState_NotSet;
};
