#pragma once
#include <cstddef>

namespace Ogre
{
class SceneManager;
}

// Texture shadows in parallel splits of the view from one directional
// light, as the scenes with sun or ceiling shadows set them up: three float
// depth maps whose sizes follow the graphics shadow quality, drawn with the
// "shadow_caster_no_shadow" material, and the split points given to the
// receiving programs through the shared parameters "PSSMSharedParams".
class SplitShadows
{
public:
    static constexpr size_t kSplits = 3;

    struct Settings
    {
        // The near end of the first split, the three split ends (the last
        // is also the shadow far distance).
        float splitPoints[kSplits + 1];
        float splitPadding;
        float optimalAdjustFactors[kSplits];
        // Degrees.
        float cameraLightDirectionThreshold;
    };

    // Turns the split shadows on in a scene manager; false (with an
    // assertion) without a scene manager or without the shared parameters.
    static bool SetUp(Ogre::SceneManager* sceneManager, const Settings& settings);
    // Sizes the shadow maps by the graphics shadow quality: 2 all 1024,
    // 3 the nearest 2048 and the others 1024, 4 all 2048. Other qualities
    // assert and change nothing.
    static bool ApplyQuality(Ogre::SceneManager* sceneManager, int quality);
};
