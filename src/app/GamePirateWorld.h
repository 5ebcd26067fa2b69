/*
 * Gives the pirate code its view of the game through the PirateWorld interface: what it may ask
 * about the player, stellars and bounties, and how it makes, places and deletes ships.
 */
#pragma once
#include "fleets/PirateWorld.h"

// The game as the pirate bands see it.
class GamePirateWorld : public PirateWorld
{
public:
    // Makes the game's pirate world the current one, once.
    static void Install();

    int GetPlayerRank() const override;
    bool GetShipTemplateLevel(const std::string& templateName, int& level) const override;
    std::vector<std::string> GetStellarNames() const override;
    bool TakesPirates(const std::string& stellar) const override;
    std::string GetPersonStellar(MID person) const override;
    // Pilot and ship come back through the two references, so read them after a true result.
    bool MakeCrewedShip(const CrewedShip& what, MID& pilot, MID& ship) const override;
    void PlaceShip(MID ship, const std::string& stellar, const Ogre::Vector3& position) const override;
    void DeleteUnplaced(const std::vector<MID>& ships) const override;
    bool DeleteShip(MID ship) const override;
    Leader GetLeader(MID leader) const override;
    MID GetLeaderShip(MID leader) const override;
    bool IsBountyListOpen() const override;
    bool IsInCurrentScene(MID ship) const override;
    bool IsBountyTarget(MID ship) const override;
};
