#pragma once
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "fleets/PirateBand.h"

// Pirate bands: from the player's third rank, until the alien invasion
// begins, bands made from the pirate directory's descriptions gather in
// the star systems of the home galaxy, at most three with a living leader
// at once and each description once a game, and leave again when their
// time is up and nobody holds them.
class PirateSystem : public XML, public SavedSystem, public Singleton<PirateSystem>
{
public:
    PirateSystem();
    ~PirateSystem() override;

    void LoadPirateDirectory();
    void LoadXML(const XmlElement& element) override;
    // The step, once per 10.81 s of game time.
    void Update();

    // Makes one band; the description it came from, or null.
    const PirateDesc* GeneratePirate();
    void CheckForPirateDepartures();
    // Queues the band's ships for deletion (the band stays listed).
    void DeletePirateBand(const PirateBand& band);

    // The description of that name; null, reported, when there is none.
    const PirateDesc* FindPirateDesc(const std::string& name) const;
    const std::vector<std::unique_ptr<PirateDesc>>& GetDescs() const { return m_descs; }
    // Forgets the leaders that are gone, then counts the bands whose leader
    // lives.
    int CountActiveBands();
    std::vector<PirateBand> GetActiveBands();
    // The first band made from the description, with or without a leader;
    // null when none.
    const PirateBand* FindBandByDesc(const std::string& desc) const;
    // A band takes to space as made elsewhere (a bounty's own band).
    void AddBand(const PirateBand& band) { m_bands.push_back(band); }

    // The leader's and the followers' ship templates and the number of
    // followers for the description at the player's rank.
    std::string GetLeaderShipTemplate(const PirateDesc& desc) const;
    std::string GetFollowerShipTemplate(const PirateDesc& desc) const;
    int GetFollowerCount(const PirateDesc& desc) const;

    void Reset();
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { Reset(); }

private:
    const PirateDesc* PickPirateDesc() const;
    bool IsPirateDescInUse(const std::string& name) const;
    bool ChooseBandLocation(std::string& stellar, Ogre::Vector3& centre) const;
    bool IsBandInStellar(const std::string& stellar) const;

    std::vector<std::unique_ptr<PirateDesc>> m_descs;
    std::list<PirateBand> m_bands;
    float m_tmLastUpdate = -1.0f;
};
