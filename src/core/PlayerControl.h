#pragma once
#include <optional>

#include "core/XML.h"

class MissionData;
class Mobile;
class Person;
class Ship;

// The object the player steers and the controller that steers it, as the simulation asks for them. The input
// system implements it; Get() is that system while it exists and null before and after, like InputSystem::Get().
class PlayerControl
{
public:
    static PlayerControl* Get() { return s_current; }

    PlayerControl(const PlayerControl&) = delete;
    PlayerControl& operator=(const PlayerControl&) = delete;

    virtual MID GetControlledMID() const = 0;
    virtual bool IsControlled(const Mobile* mobile) const = 0;
    bool IsControlledMID(MID mid) const { return mid != 0 && mid == GetControlledMID(); }
    // The controlled person (with includeShips, also the pilot of a controlled ship), or the controlled ship.
    virtual Person* GetControlledPerson(bool includeShips) const = 0;
    virtual Ship* GetControlledShip() const = 0;
    // The faction of the controlled object; 0 without one.
    virtual int GetControlledFaction() const = 0;
    // Takes control of a person or ship (optionally turning the camera to it), or lets go of it.
    virtual void SetControlledMobile(Mobile* mobile, bool reaimCamera) = 0;
    virtual void ClearControlledMobile() = 0;

    // The analog strength of the control that drives an action or a steer command of the controlled person.
    virtual float GetActionControlValue(const Person* person, int actionType) const = 0;
    virtual float GetSteerControlValue(const Person* person, int steer) const = 0;
    // Whether the fire control is held down.
    virtual bool IsFirePressed() const = 0;
    // Whether either Shift key is held (a command screen's order repeats).
    virtual bool IsShiftDown() const = 0;
    // When the held attack of the person controller started; none while another controller is active.
    virtual std::optional<float> GetAttackStartTime() const = 0;
    // The person controller lets go of a held attack; the ship controller's mouse steers again from the centre.
    virtual void StopPersonAttack() = 0;
    virtual void CenterShipMouse() = 0;
    // The player steers the frozen view of the death camera.
    virtual void SteerDeathCam() = 0;
    // The window's size, which the mouse moves in.
    virtual void SetMouseArea(int width, int height) = 0;

    // Where the player is, for the missions' look-ups: the missions the watched person holds (a watched ship's
    // pilot counts; null without one), whether an object (by the object it rides in) is in the scene on screen,
    // and whether that scene is the surface of a planet.
    virtual const MissionData* GetPlayerMissionData() const = 0;
    virtual bool IsInPlayersScene(MID mid) const = 0;
    virtual bool IsPlayerOnPlanet(MID planet) const = 0;

protected:
    PlayerControl() { s_current = this; }
    virtual ~PlayerControl() { s_current = nullptr; }

private:
    static inline PlayerControl* s_current = nullptr;
};
