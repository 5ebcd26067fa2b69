#pragma once
#include <string>

#include <OgreVector.h>

class Landscape;
class Mobile;

// The steps of a drop ship's delivery that its pilot's tasks ask for, one at
// a time: the drop ship system carries them out (travel/DropShipSystem.h).
// Get() is that system while it exists, null before and after.
class DropShipSteps
{
public:
    static DropShipSteps* Get() { return s_current; }

    DropShipSteps(const DropShipSteps&) = delete;
    DropShipSteps& operator=(const DropShipSteps&) = delete;

    // The drop ship the pilot sits in; null, with an assertion, when he sits
    // in none.
    virtual Mobile* GetContainingDropShip(const Mobile* pilot) const = 0;
    // The planet surface the drop ship is over; null elsewhere.
    virtual Landscape* GetLandscapeOf(const Mobile* dropShip) const = 0;
    // The drop spot the drop ship holds; -1 for none.
    virtual int GetDropSpotIndex(const Mobile* dropShip) const = 0;
    // 0 while troops are still to get out, 1 once only the pilot is left.
    virtual int GetDisembarkStage(const Mobile* dropShip) const = 0;
    // The surface the pilot was told to fly to (the fact DestinationScene he
    // knows); false when he knows none.
    virtual bool GetDestinationScene(Mobile* pilot, std::string& landscape) const = 0;
    // Puts the drop ship high above the named surface unless it is there
    // already; false (with an assertion) when there is no such surface.
    virtual bool FlyToLandscape(Mobile* dropShip, const std::string& landscape) = 0;

    virtual bool SelectDropSpot(Landscape* landscape, Mobile* dropShip) = 0;
    virtual void ReleaseDropSpot(Landscape* landscape, Mobile* dropShip) = 0;
    virtual Ogre::Vector3 GetDropPosition(const Mobile* dropShip) const = 0;
    virtual bool HasReachedLandingHeight(const Mobile* dropShip) const = 0;
    virtual bool LandingStep(const Ogre::Vector3& target, Mobile* dropShip, float dt) = 0;
    virtual bool BeginDisembark(Mobile* dropShip, Mobile* pilot) = 0;
    virtual bool IsDisembarkFinished(Mobile* dropShip) = 0;
    virtual bool DepartTurn(Mobile* dropShip, Landscape* landscape, float dt) = 0;
    virtual void DepartClimb(Mobile* dropShip, Landscape* landscape, float dt) = 0;
    virtual bool CompleteDeparture(Landscape* landscape, Mobile* dropShip) = 0;
    // Parks the drop ship on a free drop ship spot of its pilot's home
    // station and ends the pilot's activity; false (with an assertion) when
    // there is no home, station or spot.
    virtual bool EnterHomeDock(Mobile* dropShip, Mobile* pilot) = 0;

protected:
    DropShipSteps() { s_current = this; }
    virtual ~DropShipSteps() { s_current = nullptr; }

private:
    static inline DropShipSteps* s_current = nullptr;
};
