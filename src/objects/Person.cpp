#include "objects/Person.h"

#include "ai/PathData.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsFactory.h"
#include "objects/PersonFactory.h"
#include "world/SceneSystem.h"

Person::Person()
    : Mobile(MobileType_Person, true), m_movementData(new PersonMovementData(this)), m_pathData(new PathData(this))
{
}

Person::Person(const Person& tmpl)
    : Mobile(tmpl), m_movementData(new PersonMovementData(*tmpl.m_movementData, this)),
      m_pathData(new PathData(*tmpl.m_pathData, this))
{
}

Person::~Person()
{
    delete m_movementData;
    delete m_pathData;
}

Mobile* Person::GetDescriptor() const
{
    return PersonFactory::Get()->FindTemplate(m_templateName);
}

void Person::LoadXML(const XmlElement& e)
{
    Mobile::LoadXML(e);
    ReadStdString(e, "template", m_templateName, false);
    // A saved person holds only what differs from its template.
    if (!IsTemplate())
    {
        if (const Person* tmpl = static_cast<const Person*>(GetDescriptor()))
        {
            if (tmpl != this)
            {
                delete m_movementData;
                m_movementData = new PersonMovementData(*tmpl->m_movementData, this);
                delete m_pathData;
                m_pathData = new PathData(*tmpl->m_pathData, this);
            }
        }
    }
    if (e.CountChildren("person_movement_data") > 0)
        m_movementData->LoadXML(e.GetChild("person_movement_data", 0));
}

XmlElement Person::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "template", m_templateName);
    XmlElement movement = m_movementData->SaveXML("person_movement_data");
    e.AttachChild(movement);
    return e;
}

bool Person::AddToScene(Scene* scene)
{
    bool ok = Mobile::AddToScene(scene);
    if (SceneSystem::Get()->IsCurrentScene(scene))
    {
        ok = m_movementData->OnAddToScene(scene) && ok;
        if (!m_movementData->non_moving)
            PhysicsFactory::Get()->CreatePersonController(this, scene);
    }
    return ok;
}

void Person::RemoveFromScene()
{
    PhysicsFactory::Get()->ReleasePersonController(this);
    m_movementData->OnRemoveFromScene();
    Mobile::RemoveFromScene();
}

void Person::OnSceneCleared()
{
    PhysicsFactory::Get()->ReleasePersonController(this);
    m_movementData->OnSceneCleared();
    Mobile::OnSceneCleared();
}
