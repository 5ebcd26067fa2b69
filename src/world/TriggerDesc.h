#pragma once
#include <string>

#include <OgreVector.h>

#include "core/XML.h"

// What happens when an object enters or leaves a trigger; stored by the
// names of EnumMap::TriggerFunction.
enum TriggerFunction
{
    TriggerFunction_None = 0,
    TriggerFunction_DisplayMessage = 1,
    TriggerFunction_TutorialArea = 2,
    TriggerFunction_NearTutorialExit = 3,
    TriggerFunction_Teleporter = 4,
    TriggerFunction_HoloChallengeTarget = 5,
    TriggerFunction_AlienHomeMoonDir1 = 6,
    TriggerFunction_AlienHomeMoonDir2 = 7,
    TriggerFunction_AlienHomeMoonDir3 = 8,
    TriggerFunction_AlienHomeMoonDir4 = 9,
    TriggerFunction_AlienHomeMoonDir5 = 10,
    TriggerFunction_AlienMotherShipWormhole = 11,
    TriggerFunction_AlienHomeMaze = 12,
    TriggerFunction_AlienArenaFight = 13,
    TriggerFunction_ComAccess = 14,
};

// A box trigger: its full size, its position (for a decor an offset from the
// decor, for a scene trigger a place in the scene), its function and data.
class TriggerDesc : public XML
{
public:
    // "position" (optional), "size", "function" (a function name) and
    // "data" (optional). An unknown function name is logged and reads as none.
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    Ogre::Vector3 m_size = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    int m_function = TriggerFunction_None;
    std::string m_data;
};
