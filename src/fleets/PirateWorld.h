#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"

// What the pirate bands ask of the game above the fleets: the player's rank,
// the star systems they may gather in, making their crewed ships and taking
// them away again, and what keeps a band from leaving. The game implements it
// (app/GamePirateWorld.h); Get() is that implementation while it exists.
class PirateWorld
{
public:
    static PirateWorld* Get() { return s_current; }

    PirateWorld(const PirateWorld&) = delete;
    PirateWorld& operator=(const PirateWorld&) = delete;

    // What a band's pilot and ship are made of.
    struct CrewedShip
    {
        std::string personTemplate;
        std::string personName;
        std::string shipTemplate;
        std::string shipName;
        std::string hullOverride;  // empty: the template's hull
        int deathStoryFlag = 0;    // given to whoever destroys the ship
    };

    virtual int GetPlayerRank() const = 0;
    // The upgrade level of a ship template; false when there is none.
    virtual bool GetShipTemplateLevel(const std::string& templateName, int& level) const = 0;

    // --- Where bands gather --------------------------------------------------------------------
    // The names of the universe's star systems, and whether one takes pirates
    // now (it allows them, is revealed, lies in the home galaxy and is not
    // the current scene).
    virtual std::vector<std::string> GetStellarNames() const = 0;
    virtual bool TakesPirates(const std::string& stellar) const = 0;
    // The star system the person is in (in his ship's, when aboard one);
    // empty when none, or when the id names no person.
    virtual std::string GetPersonStellar(MID person) const = 0;

    // --- Making and unmaking -------------------------------------------------------------------
    // A pirate piloting his ship, not yet in any scene; false when either
    // could not be made (what was made is deleted again).
    virtual bool MakeCrewedShip(const CrewedShip& what, MID& pilot, MID& ship) const = 0;
    // Puts a made ship into the star system at the point.
    virtual void PlaceShip(MID ship, const std::string& stellar, const Ogre::Vector3& position) const = 0;
    // Deletes made ships and their pilots that are in no scene yet.
    virtual void DeleteUnplaced(const std::vector<MID>& ships) const = 0;
    // Queues the ship for deletion; false when the id names another kind.
    virtual bool DeleteShip(MID ship) const = 0;

    // --- The leader ----------------------------------------------------------------------------
    enum class Leader
    {
        Gone,
        Person,
        NotPerson
    };
    virtual Leader GetLeader(MID leader) const = 0;
    // The ship the leader sits in and pilots; 0 when none.
    virtual MID GetLeaderShip(MID leader) const = 0;
    // What keeps a band from leaving: the bounty list open, the leader's ship
    // in the player's scene, a bounty mission on it.
    virtual bool IsBountyListOpen() const = 0;
    virtual bool IsInCurrentScene(MID ship) const = 0;
    virtual bool IsBountyTarget(MID ship) const = 0;

protected:
    PirateWorld() { s_current = this; }
    virtual ~PirateWorld() { s_current = nullptr; }

private:
    static inline PirateWorld* s_current = nullptr;
};
