/*
 * Builds the blur's sample tables from the viewport size and hands them to the shaders.
 * notifyViewportSize must run first, as notifyMaterialSetup only uploads what the tables hold,
 * choosing the horizontal or vertical offsets by pass id; both directions share one set of
 * weights.
 */
#include "render/GaussianListener.h"

#include <algorithm>

#include <OgreMaterial.h>
#include <OgreMath.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include "core/LogSystem.h"

namespace
{
void SetSamples(Ogre::Pass* pass, const float* offsets, const float* weights)
{
    if (!pass || !pass->hasFragmentProgram())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::GpuProgramParametersSharedPtr params = pass->getFragmentProgramParameters();
    // Each table goes up as 15 groups of four floats, matching the [kSamples][4] arrays row by
    // row.
    params->setNamedConstant("sampleOffsets", offsets, GaussianListener::kSamples, 4);
    params->setNamedConstant("sampleWeights", weights, GaussianListener::kSamples, 4);
}
}

void GaussianListener::notifyViewportSize(int width, int height)
{
    m_width = width;
    m_height = height;
    const float deviation = 3.0f;
    // At 1920 x 1080 one step is 1/1080 in both directions; the lower bound of 1 prevents division
    // by zero.
    const float texel = 1.0f / static_cast<float>(std::max(1, std::min(width, height)));

    const auto setWeight = [this](int i, float weight) {
        m_weights[i][0] = m_weights[i][1] = m_weights[i][2] = weight;
        m_weights[i][3] = 1.0f;
    };
    setWeight(0, Ogre::Math::gaussianDistribution(0.0f, 0.0f, deviation));
    for (int c = 0; c < 4; ++c)
        m_horizontalOffsets[0][c] = m_verticalOffsets[0][c] = 0.0f;
    for (int i = 1; i < 8; ++i)
    {
        setWeight(i, Ogre::Math::gaussianDistribution(static_cast<float>(i), 0.0f, deviation));
        m_horizontalOffsets[i][0] = i * texel;
        m_horizontalOffsets[i][1] = 0.0f;
        m_verticalOffsets[i][0] = 0.0f;
        m_verticalOffsets[i][1] = i * texel;
    }
    // Samples 8 to 14 mirror 1 to 7 on the other side of the centre: sample 8 takes the weight of
    // 1 and its negated offset, 14 those of 7.
    for (int i = 8; i < kSamples; ++i)
    {
        setWeight(i, m_weights[i - 7][0]);
        m_horizontalOffsets[i][0] = -m_horizontalOffsets[i - 7][0];
        m_horizontalOffsets[i][1] = -m_horizontalOffsets[i - 7][1];
        m_verticalOffsets[i][0] = -m_verticalOffsets[i - 7][0];
        m_verticalOffsets[i][1] = -m_verticalOffsets[i - 7][1];
    }
}

void GaussianListener::notifyMaterialSetup(Ogre::uint32 passId, Ogre::MaterialPtr& material)
{
    if (passId != kHorizontalPass && passId != kVerticalPass)
        return;
    // The best technique is known only after the material is loaded and compiled.
    material->load();
    if (passId == kHorizontalPass)
    {
        Ogre::Technique* technique = material->getBestTechnique();
        SetSamples(technique ? technique->getPass(0) : nullptr, m_horizontalOffsets[0], m_weights[0]);
    }
    else
    {
        SetSamples(material->getTechnique(0)->getPass(0), m_verticalOffsets[0], m_weights[0]);
    }
}
