#pragma once
#include <memory>
#include <string>

#include "core/XML.h"

class Item;
class Mission;

// How a mission's goal is reached. Every mission of a type with a goal owns
// one, chosen by its type: it describes the progress on the mission screen,
// tells the mission system when the goal is reached, and says whether an
// item of the mission may be used now. Some kinds move their mission on by
// themselves (cancelled, failed), reveal targets and have the contact hail
// the player while they are asked.
class MissionProgress : public XML
{
public:
    explicit MissionProgress(Mission* mission) : m_mission(mission) {}
    ~MissionProgress() override = default;

    // The kind that runs missions of the type; null for the types without
    // a goal (None, Scout).
    static std::unique_ptr<MissionProgress> Create(int missionType, Mission* mission);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

    // The progress as the mission screen shows it.
    virtual std::string GetProgressText() const = 0;
    // Whether the goal is reached; the plain kinds answer from the solved
    // flag.
    virtual bool CheckSolved() { return m_solved; }
    // Whether the user may use an item of the mission now; when not, the
    // message says why.
    virtual bool CanUseMissionItem(MID user, const Item* item, std::string& message) { return true; }

    bool IsSolved() const { return m_solved; }
    // The goal counts as reached from now on (the console solves missions
    // by hand).
    void SetSolved() { m_solved = true; }

protected:
    Mission* GetMission() const { return m_mission; }
    // A text with the solved note after it once the goal was reached.
    std::string WithSolvedSuffix(std::string text) const;
    // While the player is still to report for an invasion or a space
    // battle, hostiles at its home station shorten the time left to 300 s.
    void WatchHomeStation() const;
    // The player took the mission, exists, and is free to be told of it: no
    // fade runs and he is not at the communicate screen.
    bool IsPlayersTurn() const;
    // The contact calls the player once the player holds the trigger flag:
    // a hail request from the contact, never two at once. Nothing while a
    // dream sequence runs (duringDream false) or while an unstable wormhole
    // is open (survey).
    void OfferHail(int triggerFlag, bool isUnstableWormhole) const;

    bool m_solved = false;

private:
    Mission* m_mission;
};
