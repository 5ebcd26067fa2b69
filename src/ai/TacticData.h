#pragma once
#include <OgreVector.h>

#include "objects/MobileData.h"

// A person's combat tactic. Tactics come with the AI; until then the part
// only keeps the path position a tactic reserved (zero for none).
class TacticData : public EmptyMobileData
{
public:
    explicit TacticData(Mobile* owner) : EmptyMobileData(MobileData_Tactic, owner) {}
    TacticData(const TacticData& tmpl, Mobile* owner) : TacticData(owner) {}

    const Ogre::Vector3& GetReservedPosition() const { return m_reservedPosition; }
    void SetReservedPosition(const Ogre::Vector3& position) { m_reservedPosition = position; }
    void ClearReservedPosition() { m_reservedPosition = Ogre::Vector3::ZERO; }
    // When the person's ray first struck a shield and came back at it; -1
    // never.
    float GetTimeFirstHitShield() const { return m_timeFirstHitShield; }
    void SetTimeFirstHitShield(float time) { m_timeFirstHitShield = time; }
    // Where the person's next summon is to appear, as its tactic chose it
    // (zero for no choice), and how many it has summoned.
    const Ogre::Vector3& GetSummonPosition() const { return m_summonPosition; }
    void SetSummonPosition(const Ogre::Vector3& position) { m_summonPosition = position; }
    int GetSummonCount() const { return m_summonCount; }
    // A summon appeared: one more, and the place is used up.
    void CountSummon()
    {
        ++m_summonCount;
        m_summonPosition = Ogre::Vector3::ZERO;
    }

private:
    Ogre::Vector3 m_reservedPosition = Ogre::Vector3::ZERO;
    float m_timeFirstHitShield = -1.0f;
    Ogre::Vector3 m_summonPosition = Ogre::Vector3::ZERO;
    int m_summonCount = 0;
};
