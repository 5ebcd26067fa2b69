/*
 * Spawns comets at random points around the camera, at most one particle system each time the
 * interval has passed on the game clock. Update keeps the time of the last comet and calls
 * SpawnComet, which builds a scene node and hangs a timed particle system on it. Fields is the one
 * list that names the saved members, and Reset puts those same members back. The comet count is
 * not saved; it just numbers the particle systems.
 */
#include "story/PyxisSceneScript.h"

#include <string>

#include <OgreSceneNode.h>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "render/CameraSystem.h"
#include "story/StoryWorld.h"

namespace
{
// A comet appears this far from the camera and burns out after its seconds.
constexpr float kPyxisCometNear = 5000.0f;
constexpr float kPyxisCometFar = 10000.0f;
constexpr float kPyxisCometSeconds = 12.0f;
constexpr const char* kPyxisSingleComet = "pu_comet_single";
constexpr const char* kPyxisTripleComet = "pu_comet_triple";
// The values a saved game leaves out.
constexpr float kPyxisResetInterval = 1.0f;
constexpr float kPyxisResetChance = 0.1f;
}

template <class Io>
void PyxisSceneScript::Fields(Io& io)
{
    io.Field("m_tmLastComet", m_lastComet, Omit(-1.0f));
    io.Field("m_fSecCometSpawn", m_secondsBetweenComets, Omit(kPyxisResetInterval));
    io.Field("m_fChanceTripleComet", m_tripleCometChance, Omit(kPyxisResetChance));
}

void PyxisSceneScript::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement PyxisSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<PyxisSceneScript>::Save(*this, name);
}

void PyxisSceneScript::Reset()
{
    m_lastComet = -1.0f;
    m_secondsBetweenComets = kPyxisResetInterval;
    m_tripleCometChance = kPyxisResetChance;
}

void PyxisSceneScript::Update(float dt)
{
    const float now = TimeSystem::Get()->GetGameTime();
    // With the last comet at 10 s and an interval of 1 s, frames before 11 s return here. After
    // Reset the sum is -1 + 1 = 0, so a comet is due from time zero.
    if (now < m_lastComet + m_secondsBetweenComets)
        return;
    // Set before the spawn, so a spawn that fails waits a full interval instead of being tried
    // again on the next frame.
    m_lastComet = now;
    SpawnComet();
}

void PyxisSceneScript::SpawnComet()
{
    const Ogre::Vector3 position = CameraSystem::Get()->GetCameraPosition() +
                                   MathUtil::RandomDirection() * MathUtil::RangeRandom(kPyxisCometNear, kPyxisCometFar);
    const Ogre::Quaternion orientation = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(MathUtil::RandomDirection());
    StoryWorld* world = StoryWorld::Get();
    Ogre::SceneNode* node = world->CreateUnnamedSceneNode(GetScene(), position);
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    node->setOrientation(orientation);
    // A comet lives longer than the interval Reset sets, 12 s against 1 s, so several exist
    // together and the number keeps their names apart.
    const std::string name = "Comet " + std::to_string(m_cometCount);
    ++m_cometCount;
    const char* templateName = MathUtil::Random01() < m_tripleCometChance ? kPyxisTripleComet : kPyxisSingleComet;
    if (!world->MakeParticleSystem(GetScene(), name, templateName, node, true, kPyxisCometSeconds))
        LogErr("PyxisSceneScript: no comet from the template \"" + std::string(templateName) + "\"", 2);
}
