#include "world/Projector.h"

#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "render/CameraSystem.h"
#include "world/GalaxyHologram.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

Projector::Projector()
{
    m_update = true;
}

Projector::~Projector() = default;

Ogre::SceneNode* Projector::GetModelNode() const
{
    if (!m_hologramNode || m_hologramNode->numChildren() == 0)
        return nullptr;
    return static_cast<Ogre::SceneNode*>(m_hologramNode->getChild(0));
}

void Projector::CreateGraphics(Scene* scene, bool forceNode)
{
    Decor::CreateGraphics(scene, forceNode);
    if (!m_entity || !m_sceneNode)
    {
        GAME_ASSERT_FAIL();
        LogErr("Projector " + GetEntityName() + ": no table to show a hologram over", 2);
        return;
    }
    m_hologramNode = m_sceneNode->createChildSceneNode(kHologramOffset);
    Ogre::SceneNode* model = m_hologramNode->createChildSceneNode();
    model->pitch(Ogre::Degree(kModelTiltDegrees));
    // A new model for each activation; the one of the last is deleted here.
    m_galaxyModel = GalaxyHologram::Make(kModelScale);
    if (!m_galaxyModel)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_galaxyModel->Build(model, kGalaxy, SceneSystem::Get()->GetSceneManager());
}

void Projector::Update(float dt)
{
    if (!m_hologramNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Vector3 toCamera = CameraSystem::Get()->GetCameraPosition() - m_hologramNode->_getDerivedPosition();
    toCamera.y = 0.0f;
    // Facing is set in the world, so that a table turned in the room still
    // shows the hologram's face to the camera.
    m_hologramNode->_setDerivedOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(toCamera, Ogre::Vector3::ZERO));
    if (Ogre::SceneNode* model = GetModelNode())
        model->yaw(Ogre::Degree(dt * kTurnDegreesPerSecond), Ogre::Node::TS_LOCAL);
}

void Projector::RemoveFromScene(Scene* scene, bool cleared, bool forceDestroy)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Decor::RemoveFromScene(scene, cleared, forceDestroy);
    if (!cleared)
    {
        if (m_galaxyModel)
            m_galaxyModel->Clear();
        return;
    }
    // The scene manager took the model's objects and nodes with it.
    m_galaxyModel.reset();
    m_hologramNode = nullptr;
}

// The projector reacts to nobody; its trigger only checks that its scene is
// the one in play.
void Projector::OnTriggerEnter(Mobile*, const ActorUserData*)
{
    SceneInPlay();
}

void Projector::OnTriggerLeave(Mobile*, const ActorUserData*)
{
    SceneInPlay();
}

void Projector::CreateTrigger(Scene* scene)
{
    CreateNearbyTrigger(scene, kTriggerRadius);
}
