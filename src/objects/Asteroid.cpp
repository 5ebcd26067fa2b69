/*
 * Gives a drifting rock its physics, its saved motion and the shader time of its material. The two
 * velocity members carry the motion between saves: loading fills them, OnSceneActivated passes
 * them to the actor that AddToScene requested, and saving reads the actor's live values back if
 * there is one. Templates come from AsteroidFactory, by the name kept in m_templateName.
 */
#include "objects/Asteroid.h"

#include <OgreControllerManager.h>
#include <OgreEntity.h>
#include <OgreSubEntity.h>

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "objects/AsteroidFactory.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "world/Stellar.h"

Asteroid::Asteroid(const Asteroid& tmpl) : Mobile(tmpl)
{
    FieldCopier::Copy(*this, tmpl);
}

Asteroid& Asteroid::operator=(const Asteroid& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    FieldCopier::Copy(*this, tmpl);
    // Not yet shown.
    m_shaderTime = 0.0f;
    return *this;
}

// The asteroid's keys after its Mobile keys.
template <class Io>
void Asteroid::Fields(Io& io)
{
    // Writing goes through locals so that saving leaves the members alone. The instance key is
    // written here but read in LoadXML, which needs it before the other fields.
    if constexpr (Io::kWriting)
    {
        io.Field("asteroid_instance", m_templateName);
        // Away from the current scene the rock has no actor and keeps the
        // velocities it was given.
        Ogre::Vector3 linear =
            Body().GetActor() ? PhysicsSystem::GetActorLinearVelocity(Body().GetActor()) : m_positionalVelocity;
        Ogre::Vector3 angular =
            Body().GetActor() ? PhysicsSystem::GetActorAngularVelocity(Body().GetActor()) : m_angularVelocity;
        io.Field("positional_velocity", linear);
        io.Field("angular_velocity", angular);
    }
    else
    {
        io.Field("positional_velocity", m_positionalVelocity);
        io.Field("angular_velocity", m_angularVelocity);
    }
}

Asteroid::~Asteroid()
{
    // The cast to Stellar is valid because the scene's kind is tested first; scenes of other kinds
    // are not told.
    if (m_scene && m_scene->GetKind() == Scene::KindStellar)
        static_cast<Stellar*>(m_scene)->ForgetAsteroid(this);
}

void Asteroid::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "template", m_templateName, false);
    // A saved asteroid starts as a copy of its template; the saved keys win.
    if (e.GetChild("asteroid_instance"))
    {
        std::string templateName;
        ReadStdString(e, "asteroid_instance", templateName, true);
        // The assignment overwrites the whole asteroid, so it has to come before the field and
        // Mobile loads below. With an unknown template the error is logged and loading goes on
        // with the saved keys.
        if (const Asteroid* tmpl = AsteroidFactory::Get()->FindTemplate(templateName))
            *this = *tmpl;
        else
            LogErr("Asteroid: no asteroid template \"" + templateName + "\"", 2);
    }
    FieldReader::Load(*this, e);
    Mobile::LoadXML(e);
}

XmlElement Asteroid::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    FieldWriter<Asteroid> io(e, nullptr);
    Fields(io);
    return e;
}

bool Asteroid::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    // Runs after the Mobile part has succeeded, so a refused asteroid requests no physics.
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, false);
    if (m_entity)
        m_entity->setRenderQueueGroup(75);
    return true;
}

void Asteroid::OnSceneActivated(Scene* scene)
{
    Mobile::OnSceneActivated(scene);
    // A rock at rest has nothing to pass on, so a missing actor counts as an error only if there
    // is a drift or spin to apply.
    if (m_positionalVelocity == Ogre::Vector3::ZERO && m_angularVelocity == Ogre::Vector3::ZERO)
        return;
    if (!Body().GetActor())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_positionalVelocity != Ogre::Vector3::ZERO)
        PhysicsSystem::SetActorLinearVelocity(Body().GetActor(), m_positionalVelocity);
    if (m_angularVelocity != Ogre::Vector3::ZERO)
        PhysicsSystem::SetActorAngularVelocity(Body().GetActor(), m_angularVelocity);
}

void Asteroid::Update(float dt)
{
    Mobile::Update(dt);
    if (!m_entity)
        return;
    // The time travels in the first component. It is the stamped moment of appearance, not a
    // running clock, so the same value is sent until the next stamp.
    const Ogre::Vector4 time(m_shaderTime, 0.0f, 0.0f, 0.0f);
    for (unsigned i = 0; i < m_entity->getNumSubEntities(); ++i)
        m_entity->getSubEntity(i)->setCustomParameter(kShaderTimeParameter, time);
}

Mobile* Asteroid::GetDescriptor() const
{
    return const_cast<Asteroid*>(GetTemplate());
}

const Asteroid* Asteroid::GetTemplate() const
{
    // Templates and asteroids without a template name leave here, since FindTemplate asserts when
    // it finds nothing.
    if (IsTemplate() || m_templateName.empty())
        return nullptr;
    return AsteroidFactory::Get()->FindTemplate(m_templateName);
}

void Asteroid::StampShaderTime()
{
    // Without a controller manager the stamp falls back to 0; the pointer is tested first because
    // getSingleton needs an existing instance.
    m_shaderTime =
        Ogre::ControllerManager::getSingletonPtr() ? Ogre::ControllerManager::getSingleton().getElapsedTime() : 0.0f;
}
