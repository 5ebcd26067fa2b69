#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"

// The story's description of an unstable wormhole: when it opens (the
// player's rank points and story flags), the two star systems it joins, the
// dream it leads to, the story flags that steer its investigation (the dream
// unlocked and begun, the energy reading uploaded, the passage unlocked, the
// rune found, the survey solved) and the objects the survey's beacons
// reveal.
class UnstableWormholeDesc : public XML
{
public:
    template <class Io>
    void Fields(Io& io);
    void LoadXML(const XmlElement& element) override;

    int m_revealAtRankPoints = 0;
    std::vector<int> m_requiredStoryFlags;
    std::string m_startStellar;
    Ogre::Vector3 m_startPosition = Ogre::Vector3::ZERO;
    std::string m_endStellar;
    Ogre::Vector3 m_endPosition = Ogre::Vector3::ZERO;
    std::string m_dreamSequence;
    int m_unlockDreamSequenceFlag = 0;
    int m_dreamSequenceBeginFlag = 0;
    int m_uploadEnergyReadingFlag = 0;
    int m_unlockWormholeFlag = 0;
    int m_acquireRuneFlag = 0;
    int m_solveMissionFlag = 0;
    std::vector<MID> m_beaconRevealMIDs;
};
