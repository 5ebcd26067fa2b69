#pragma once
#include <vector>

#include "missions/MissionProgress.h"

// The survey of a new galaxy: the player sets five beacons on the target
// planet's surface, which reveal the objects the story names; the contact
// hails him once he holds the rune, and the mission is reached once he
// holds the story flag that solves it. Beacons may not stand within 100 of
// each other.
class SurveyPlanetProgress : public MissionProgress
{
public:
    static constexpr int kBeaconsNeeded = 5;
    static constexpr float kBeaconMinDistance = 100.0f;
    // The reminder to use the beacons, after that long on the surface.
    static constexpr float kBeaconReminderDelay = 60.0f;

    using MissionProgress::MissionProgress;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    std::string GetProgressText() const override;
    bool CheckSolved() override;
    bool CanUseMissionItem(MID user, const Item* item, std::string& message) override;

    // What the story's unstable wormhole hands the survey when it is offered.
    void SetStoryFlags(const std::vector<MID>& reveal, int acquireRuneFlag, int solveMissionFlag);
    bool AreAllBeaconsSet() const { return m_allBeaconsSet; }
    // The objects the beacons reveal: the survey's targets.
    const std::vector<MID>& GetRevealTargets() const { return m_reveal; }
    bool HasDisplayedBeaconHint() const { return m_displayedBeaconHint; }

private:
    // Counts the beacons on the target planet's surface while the player is
    // there: five reveal the targets once; with none after a minute there,
    // the player is reminded once.
    void WatchBeacons();

    bool m_allBeaconsSet = false;
    std::vector<MID> m_reveal;
    int m_acquireRuneFlag = 0;
    int m_solveMissionFlag = 0;
    bool m_displayedBeaconHint = false;
};
