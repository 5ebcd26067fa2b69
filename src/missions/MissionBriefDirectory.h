#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

// How the galaxy map camera frames a brief step's target.
enum BriefCameraView
{
    BriefCameraView_None = 0,
    BriefCameraView_GalaxyViewFlat = 1,
    BriefCameraView_GalaxyViewPerspective = 2,
    BriefCameraView_PlanetView = 3,
    BriefCameraView_SunView = 4,
    BriefCameraView_AlienSpacePortalView = 5,
};

// The kind of place a brief's path starts or ends at.
enum BriefPathObjectType
{
    BriefPathObject_None = 0,
    BriefPathObject_Planet = 1,
    BriefPathObject_Sun = 2,
    BriefPathObject_Galaxy = 3,
    BriefPathObject_AlienSpacePortal = 4,
};

// One step of a mission brief: what is said, where the map camera looks,
// what is scanned and marked, the path drawn, and the pause that follows.
// Its texts may hold the mission's tokens.
class MissionBriefStep : public XML
{
public:
    void LoadXML(const XmlElement& element) override;

    std::string m_voice;
    std::string m_voiceAppend;
    bool m_voiceAppendCrimes = false;
    int m_cameraView = BriefCameraView_None;
    std::string m_cameraTarget;
    std::string m_scanTarget;
    int m_scanType = 0;
    std::string m_targetPlanet;
    std::string m_friendlyPlanet;
    bool m_targetAlienSpacePortal = false;
    std::string m_pathStart;
    int m_pathStartObjectType = BriefPathObject_None;
    std::string m_pathEnd;
    int m_pathEndObjectType = BriefPathObject_None;
    bool m_waitForCamera = false;
    float m_endPause = 2.0f;
    float m_endPauseLowRank = -1.0f;
    bool m_onlyIfAdvancesRank = false;
    bool m_onlyIfAdvancedColonyDefense = false;
    bool m_onlyIfBattleshipDefender = false;
};

// The narrated presentation of a mission: its steps in order.
class MissionBrief : public XML
{
public:
    void LoadXML(const XmlElement& element) override;

    const std::string& GetId() const { return m_id; }
    int GetMissionType() const { return m_missionType; }
    int GetNumSteps() const { return static_cast<int>(m_steps.size()); }
    // The step; null, with an assertion, outside the steps.
    const MissionBriefStep* GetStep(int index) const;

private:
    std::string m_id;
    int m_missionType = 0;
    std::vector<MissionBriefStep> m_steps;
};

// Mission briefs, one per mission type, loaded from mission.xml.
class MissionBriefDirectory : public XML, public Singleton<MissionBriefDirectory>
{
public:
    MissionBriefDirectory();
    ~MissionBriefDirectory() override;

    void Load();
    // Reads every brief; a later brief of a type takes the earlier one's
    // place.
    void LoadXML(const XmlElement& element) override;
    // The brief of a mission type; null, with an assertion, without one.
    const MissionBrief* GetBrief(int type) const;
    // The first brief, in mission type order, of that id; null, with an
    // assertion, without one.
    const MissionBrief* FindBriefByName(const std::string& id) const;

private:
    std::map<int, std::unique_ptr<MissionBrief>> m_briefs;
};
