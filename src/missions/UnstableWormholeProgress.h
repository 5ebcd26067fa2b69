#pragma once
#include "missions/MissionProgress.h"

// Investigating an unstable wormhole: reached once the player holds the
// story flag of the wormhole's uploaded energy reading; the cartographer
// hails him once the dream sequence that the wormhole begins is over.
class UnstableWormholeProgress : public MissionProgress
{
public:
    using MissionProgress::MissionProgress;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    std::string GetProgressText() const override;
    bool CheckSolved() override;

    float GetEnergySignatureProgress() const { return m_energySignatureProgress; }
    float GetTimeLastSignatureProgress() const { return m_timeLastSignatureProgress; }

private:
    // Kept with the mission for the wormhole's scanning, which reads them.
    float m_energySignatureProgress = 0.0f;
    float m_timeLastSignatureProgress = -1.0f;
};
