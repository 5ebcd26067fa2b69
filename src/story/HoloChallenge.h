#pragma once
#include <string>

#include "core/XML.h"

// The kinds of holo-room challenge.
enum HoloChallengeType
{
    HoloChallenge_None = 0,
    HoloChallenge_Race = 1,
    HoloChallenge_Shoot = 2,
    HoloChallenge_Melee = 3,
};

// The stages of a visit to the holo room.
enum HoloStage
{
    HoloStage_None = 0,
    HoloStage_Beginning = 1,
    HoloStage_ActivateTeleporter = 2,
    HoloStage_EnterHoloRoom = 3,
    HoloStage_PostEnterHoloRoom = 4,
    HoloStage_CameraIntro = 5,
    HoloStage_TalkSimulatorIntro = 6,
    HoloStage_ChallengeBegin = 7,
    HoloStage_ChallengeUnderway = 8,
    HoloStage_ChallengeFailed = 9,
    HoloStage_ChallengeComplete = 10,
    HoloStage_TalkSimulatorFailed = 11,
    HoloStage_TalkSimulatorComplete = 12,
    HoloStage_ExitHoloRoom = 13,
    HoloStage_Done = 14,
};

// One holo-room challenge of the tutorial spreadsheet. For now it holds its
// kind and what the challenge display counts down: the time limit and the
// targets to hit. The room's set-up comes with the holo-room lessons.
class HoloChallenge : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetType() const { return m_type; }
    // Seconds the challenge may take; -1 for no limit.
    float GetSecTimeLimit() const { return m_secTimeLimit; }
    // Targets to hit; 0 when targets are not counted.
    int GetNumTargetsToComplete() const { return m_numTargetsToComplete; }

private:
    int m_type = HoloChallenge_None;
    float m_secTimeLimit = -1.0f;
    int m_numTargetsToComplete = 0;
};
