#pragma once
#include "console/DiagnosticsWorld.h"

// The objects, scene, camera and screens as the diagnostics read them.
class GameDiagnosticsWorld : public DiagnosticsWorld
{
public:
    // Makes the game's diagnostics world the current one, once.
    static void Install();

    std::optional<std::string> GetObjectReport(MID mid) const override;
    std::optional<std::string> GetSpewLine(MID mid) const override;
    std::string GetPositionText() const override;
    bool IsInLandscape() const override;
    std::optional<size_t> GetBatchCount() const override;
    std::optional<Ogre::RenderTarget::FrameStats> GetFrameStats() const override;
    void MarkDiagnosedMID(MID mid) override;
};
