#include "combat/HealthData.h"

#include <OgreControllerManager.h>
#include <OgreEntity.h>
#include <OgreSubEntity.h>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"

HealthData::HealthData(Mobile* owner) : MobileData(MobileData_Health)
{
    m_owner = owner;
}

HealthData::HealthData(const HealthData& source, Mobile* owner) : HealthData(source)
{
    m_owner = owner;
}

template <class Io>
void HealthData::Fields(Io& io)
{
    io.Field("base_health", m_baseHealth, Omit(100.0f));
    io.Field("health", m_health);
    io.Field("max_health", m_maxHealth);
    io.Field("m_fPercentDamageReduction", m_percentDamageReduction, Omit(0.0f));
    io.Field("m_fPointsDamageReduction", m_pointsDamageReduction, Omit(0.0f));
    io.Field("never_die", m_neverDie, Omit(false));
    io.Field("can_be_damaged", m_canBeDamaged, Omit(true));
    io.Field("uses_damage_texture_pass", m_usesDamageTexturePass, Omit(false));
}

void HealthData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement HealthData::SaveXML(const std::string& name)
{
    return FieldWriter<HealthData>::Save(*this, name);
}

float HealthData::SubtractHealth(float damage)
{
    m_health -= damage;
    if (m_health < 0.0f)
        m_health = 0.0f;
    return m_health;
}

bool HealthData::Equals(const HealthData& o) const
{
    return m_baseHealth == o.m_baseHealth && m_health == o.m_health && m_maxHealth == o.m_maxHealth &&
           m_percentDamageReduction == o.m_percentDamageReduction &&
           m_pointsDamageReduction == o.m_pointsDamageReduction && m_neverDie == o.m_neverDie &&
           m_canBeDamaged == o.m_canBeDamaged && m_usesDamageTexturePass == o.m_usesDamageTexturePass;
}

void HealthData::StampShaderTime(Ogre::Entity* entity)
{
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::ControllerManager* controllers = Ogre::ControllerManager::getSingletonPtr();
    const float now = controllers ? controllers->getElapsedTime() : 0.0f;
    for (size_t i = 0; i < entity->getNumSubEntities(); ++i)
        entity->getSubEntity(i)->setCustomParameter(kShaderTimeParameter, Ogre::Vector4(now, 0.0f, 0.0f, 0.0f));
}
