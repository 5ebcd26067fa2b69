#include "objects/Flier.h"

#include "combat/DamageSystem.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/FlierFactory.h"

void Flier::OnMobileContact(Mobile* other, const Ogre::Vector3& point)
{
    if (!other)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_contactDirection = GetOrientation().Inverse() * (point - GetPosition());
    m_contactDirection.normalise();
    m_timeLastContact = TimeSystem::Get()->GetGameTime();
}

void Flier::OnObstacleContact()
{
    DamageSystem::Get()->ApplyDamage(this, 5.0f * TimeSystem::Get()->GetFrameTime(), 1, 0, 0, 0, 0, GetPosition(),
                                     Ogre::ColourValue::White, 0);
}

void Flier::LoadXML(const XmlElement& e)
{
    ReadTemplateAndInstance(*this, e, "flier_instance", *FlierFactory::Get());
    Mobile::LoadXML(e);
}

XmlElement Flier::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "flier_instance", m_templateName);
    return e;
}

Mobile* Flier::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<Flier*>(FlierFactory::Get()->FindTemplate(m_templateName));
}
