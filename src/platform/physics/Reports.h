#pragma once
// Report interfaces: what the world tells its owner after each step.
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace physics
{
struct ContactPoint
{
    Vec3 position;            // on the second actor's surface
    Vec3 normal;              // from the second actor towards the first
    float separation = 0.0f;  // negative when the shapes overlap
    float impulse = 0.0f;     // normal impulse applied in the step
};

// One actor pair that touches, started touching or stopped touching in the
// last step. actors[0] is the one created first.
struct ContactPair
{
    Actor* actors[2] = {nullptr, nullptr};
    uint32_t events = 0;    // ContactEvent bits
    Vec3 sumNormalForce;    // total normal force on actors[0] from actors[1]
    Vec3 sumFrictionForce;  // total friction force on actors[0] from actors[1]
    Vec3 firstPoint;        // the first contact point (for an end: the last one seen)
    bool hasPoint = false;
    std::vector<ContactPoint> points;  // this step's points (empty for an end)
};

// Receives contact events after each step, on the thread that called step().
// Do not release actors directly from here: World::ReleaseActor is deferred
// until the delivery is over.
class ContactReport
{
public:
    virtual ~ContactReport() = default;
    virtual void OnContact(const ContactPair& pair) = 0;
};

// Receives trigger events after each step: `other` entered, left or stays in
// the trigger shape. Only shapes of dynamic and kinematic actors are reported.
class TriggerReport
{
public:
    virtual ~TriggerReport() = default;
    virtual void OnTrigger(Shape& trigger, Shape& other, uint32_t event) = 0;
};
}
