/*
 * Configures Ogre's integrated texture shadows for one directional light whose view is cut into
 * three depth maps. SetUp puts the technique, texture count, camera setup and split points in
 * place, and ApplyQuality then sizes the maps by index. SetUp has to come first, because Ogre
 * accepts a texture config only for an index below the count set there.
 */
#include "render/SplitShadows.h"

#include <OgreGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreShadowCameraSetupPSSM.h>

#include "core/LogSystem.h"

namespace
{
// Graphics shadow qualities.
enum ShadowQuality
{
    ShadowLow = 2,
    ShadowMedium = 3,
    ShadowHigh = 4
};
}

bool SplitShadows::SetUp(Ogre::SceneManager* sceneManager, const Settings& settings)
{
    if (!sceneManager)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The last of the four split points ends the third split, so shadows and splits stop at the
    // same distance.
    const float farDistance = settings.splitPoints[kSplits];
    sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_TEXTURE_MODULATIVE_INTEGRATED);
    sceneManager->setShadowFarDistance(farDistance);
    sceneManager->setShadowTextureCountPerLightType(Ogre::Light::LT_DIRECTIONAL, kSplits);
    sceneManager->setShadowTextureCount(kSplits);
    sceneManager->setShadowTexturePixelFormat(Ogre::PF_FLOAT32_R);
    sceneManager->setShadowTextureCasterMaterial(
        Ogre::MaterialManager::getSingleton().getByName("shadow_caster_no_shadow"));

    auto pssm = std::make_shared<Ogre::PSSMShadowCameraSetup>();
    pssm->setSplitPoints(
        Ogre::PSSMShadowCameraSetup::SplitPointList(std::begin(settings.splitPoints), std::end(settings.splitPoints)));
    pssm->setSplitPadding(settings.splitPadding);
    for (size_t i = 0; i < kSplits; ++i)
        pssm->setOptimalAdjustFactor(i, settings.optimalAdjustFactors[i]);
    pssm->setCameraLightDirectionThreshold(Ogre::Degree(settings.cameraLightDirectionThreshold));
    sceneManager->setShadowCameraSetup(pssm);

    Ogre::GpuProgramManager* programs = Ogre::GpuProgramManager::getSingletonPtr();
    // The conditional yields a temporary map, which the const reference keeps alive to the end of
    // the function. Its entries are shared pointers, so the constant set below still reaches the
    // engine's own parameters.
    const auto& shared =
        programs ? programs->getAvailableSharedParameters() : Ogre::GpuProgramManager::SharedParametersMap();
    auto found = shared.find("PSSMSharedParams");
    if (found == shared.end())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float* points = settings.splitPoints;
    found->second->setNamedConstant("pssmSplitPoints", Ogre::Vector4(points[0], points[1], points[2], points[3]));
    return true;
}

bool SplitShadows::ApplyQuality(Ogre::SceneManager* sceneManager, int quality)
{
    if (!sceneManager)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    unsigned sizes[kSplits];
    switch (quality)
    {
    case ShadowLow:
        sizes[0] = sizes[1] = sizes[2] = 1024;
        break;
    case ShadowMedium:
        // Index 0 is the split nearest the camera, where a shadow texel covers the most screen, so
        // it gets the larger map first.
        sizes[0] = 2048;
        sizes[1] = sizes[2] = 1024;
        break;
    case ShadowHigh:
        sizes[0] = sizes[1] = sizes[2] = 2048;
        break;
    default:
        GAME_ASSERT_FAIL();
        return false;
    }
    for (size_t i = 0; i < kSplits; ++i)
        sceneManager->setShadowTextureConfig(i, sizes[i], sizes[i], Ogre::PF_FLOAT32_R);
    return true;
}
