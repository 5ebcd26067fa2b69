#pragma once
#include <OgreCompositorInstance.h>

// Feeds the two Gaussian blur passes their sample offsets and weights: 15
// taps, deviation 3, one texel of the viewport's shorter side apart.
class GaussianListener : public Ogre::CompositorInstance::Listener
{
public:
    static constexpr int kSamples = 15;
    static constexpr int kVerticalPass = 700;
    static constexpr int kHorizontalPass = 701;

    void notifyViewportSize(int width, int height);
    void notifyMaterialSetup(Ogre::uint32 passId, Ogre::MaterialPtr& material) override;
    void notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material) override {}

    const float* GetWeights() const { return m_weights[0]; }
    const float* GetHorizontalOffsets() const { return m_horizontalOffsets[0]; }
    const float* GetVerticalOffsets() const { return m_verticalOffsets[0]; }

private:
    int m_width = 0;
    int m_height = 0;
    float m_weights[kSamples][4] = {};
    float m_horizontalOffsets[kSamples][4] = {};
    float m_verticalOffsets[kSamples][4] = {};
};
