/*
 * Builds a set of glowing orbs from its XML description and moves them with Ogre node animations.
 * Activate needs the loaded descriptions: it creates one ribbon trail for the set, then for each
 * light a node with a closed path, a billboard, dust and, if asked for, a point light. Update only
 * advances the animation states gathered on the way, and Deactivate drops the pointers. The set's
 * id is part of the Ogre names, so that several sets can share a scene manager without a clash.
 */
#include "world/FloatyLightSet.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreBillboardSet.h>
#include <OgreKeyFrame.h>
#include <OgreParticleEmitter.h>
#include <OgreRibbonTrail.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "sound/SoundSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
unsigned s_nextSetId = 1;
}

template <class Io>
void FloatyLightSet::FloatyLightDesc::Fields(Io& io)
{
    io.List("point", points, kRequired);
    io.Field("sec_per_point", sec_per_point, kRequired);
    io.Field("colour", colour);
    io.Field("colour_change", colour_change);
}

void FloatyLightSet::FloatyLightDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

// The id is taken at construction and not at activation, so a set keeps the same Ogre names if it
// is activated again.
FloatyLightSet::FloatyLightSet() : m_id(s_nextSetId++) {}

FloatyLightSet::~FloatyLightSet() = default;

template <class Io>
void FloatyLightSet::Fields(Io& io)
{
    io.Field("position", m_position, kRequired);
    io.Field("orientation", m_orientation);
    io.Field("length", m_length);
    io.Records("floaty_light", m_floatyLights);
    io.Field("attach_light", m_attachLight);
    io.Field("sound_loop", m_soundLoop);
    io.Field("sound_vol", m_soundVol);
    io.Field("sound_dist_full_vol", m_soundDistFullVol);
}

void FloatyLightSet::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

std::string FloatyLightSet::GetTrailName() const
{
    return "RibbonTrail #" + std::to_string(m_id);
}

std::string FloatyLightSet::GetOrbName(size_t index) const
{
    // The dash keeps id and index apart: light 12 of set 1 is "1-12", while light 2 of set 11 is
    // "11-2".
    return "Floaty Light " + std::to_string(m_id) + "-" + std::to_string(index);
}

void FloatyLightSet::Activate(Scene* scene)
{
    if (!scene || SceneSystem::Get()->GetCurrentScene() != scene || !scene->GetSceneManager())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SceneManager* manager = scene->GetSceneManager();
    const std::string trailName = GetTrailName();
    Ogre::NameValuePairList params;
    // The trail needs a chain for each light, because addNode takes up one chain per node and Ogre
    // throws when none is free.
    params["numberOfChains"] = std::to_string(m_floatyLights.size());
    params["maxElements"] = "25";
    m_ribbonTrail = static_cast<Ogre::RibbonTrail*>(manager->createMovableObject(trailName, "RibbonTrail", &params));
    m_ribbonTrail->setMaterialName(kTrailMaterial, Ogre::RGN_AUTODETECT);
    // Ogre spreads the trail length over the maximum number of elements, so the default length of
    // 25 gives 25 elements of one unit each.
    m_ribbonTrail->setTrailLength(m_length);
    m_ribbonTrail->setRenderQueueGroup(kRenderQueue);
    if (Ogre::SceneNode* trailNode = scene->Graph().CreateSceneNode(trailName, m_position, m_orientation))
        trailNode->attachObject(m_ribbonTrail);

    for (size_t i = 0; i < m_floatyLights.size(); ++i)
    {
        const FloatyLightDesc& desc = m_floatyLights[i];
        m_ribbonTrail->setInitialColour(i, desc.colour);
        m_ribbonTrail->setColourChange(i, desc.colour_change);
        // Widths scale with the set's length, and the change is subtracted per second: at the
        // default 25 a ribbon starts 0.625 wide, loses 0.125 a second and has vanished after 5
        // seconds.
        m_ribbonTrail->setInitialWidth(i, m_length * 0.025f);
        m_ribbonTrail->setWidthChange(i, m_length * 0.005f);

        Ogre::SceneNode* node = CreateOrbNode(scene, i, desc);
        if (!node)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        m_ribbonTrail->addNode(node);
        const std::string name = GetOrbName(i);

        const std::string orbName = "Floaty Light " + std::to_string(m_id) + " Orb " + std::to_string(i);
        if (Ogre::BillboardSet* orb = scene->Graph().CreateBillboardSet(orbName, 1, kOrbMaterial))
        {
            orb->createBillboard(Ogre::Vector3::ZERO, desc.colour);
            // The orb and its dust scale with the length too: the default 25 gives a billboard
            // about 4.17 across and a dust scale of 2.5.
            orb->setDefaultDimensions(m_length / 6.0f, m_length / 6.0f);
            orb->setRenderQueueGroup(kRenderQueue);
            node->attachObject(orb);
            orb->setRenderingDistance(kRenderingDistance);
        }
        else
        {
            GAME_ASSERT_FAIL();
        }

        if (particles::ParticleEffect* dust =
                scene->Graph().CreateParticleSystem(name + " particles", kDustTemplate, node, true, -1.0f))
        {
            dust->SetRenderQueueGroup(kRenderQueue);
            dust->SetRenderingDistance(kRenderingDistance);
            dust->SetScale(m_length / 10.0f);
            // Only the first emitter takes the light's colour; further ones keep what the template
            // gives them.
            if (dust->GetNumEmitters() > 0)
                dust->GetEmitter(0)->setColour(desc.colour);
        }
        else
        {
            GAME_ASSERT_FAIL();
        }

        if (m_attachLight)
            scene->Graph().CreatePointLight(node, name, kLightRange, false, desc.colour);

        if (i == 0 && !m_soundLoop.empty())
            SoundSystem::Get()->PlaySound3DOnNode(m_soundLoop, node, m_soundDistFullVol, 0.6f, m_soundVol, true,
                                                  SoundSystem::Group3D, -1.0f, -1.0f);
    }
}

Ogre::SceneNode* FloatyLightSet::CreateOrbNode(Scene* scene, size_t index, const FloatyLightDesc& desc)
{
    // Both points[0] and the remainder by count further down need at least one point.
    if (desc.points.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr("FloatyLightSet " + std::to_string(m_id) + ": the floaty light " + std::to_string(index) +
                   " has no points",
               2);
        return nullptr;
    }
    const std::string name = GetOrbName(index);
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, ToWorld(desc.points[0]), Ogre::Quaternion::IDENTITY);
    if (!node)
        return nullptr;
    Ogre::SceneManager* manager = scene->GetSceneManager();
    const size_t count = desc.points.size();
    Ogre::Animation* path = manager->createAnimation(name, static_cast<float>(count) * desc.sec_per_point);
    path->setInterpolationMode(Ogre::Animation::IM_SPLINE);
    Ogre::NodeAnimationTrack* track = path->createNodeTrack(1, node);
    // There is one key more than there are points, as the last repeats the first and closes the
    // path. With 3 points and 2 seconds a leg the animation lasts 6 seconds, with keys at 0, 2, 4
    // and 6, the one at 6 being points[0] again.
    for (size_t k = 0; k <= count; ++k)
    {
        Ogre::TransformKeyFrame* key = track->createNodeKeyFrame(static_cast<float>(k) * desc.sec_per_point);
        key->setTranslate(ToWorld(desc.points[k % count]));
    }
    // The animation must already exist under this name, since Ogre looks it up to give the state
    // its length.
    Ogre::AnimationState* state = manager->createAnimationState(name);
    if (!state)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // A new state starts disabled, and without this the orb would not follow its path.
    state->setEnabled(true);
    m_animationStates.push_back(state);
    return node;
}

void FloatyLightSet::Update(float dt)
{
    // Ogre states loop unless told otherwise, so the time wraps at the end of the path and the orb
    // goes round again. Before Activate and after Deactivate the list is empty and nothing
    // happens.
    for (Ogre::AnimationState* state : m_animationStates)
        state->addTime(dt);
}

void FloatyLightSet::Deactivate()
{
    // Nothing is deleted, as the scene manager owns these objects. Clearing the list keeps a later
    // Update from touching states that went with the manager.
    m_ribbonTrail = nullptr;
    m_animationStates.clear();
}
