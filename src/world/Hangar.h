#pragma once
#include <string>

#include <OgreVector.h>

#include "core/XML.h"

class Decor;
class RoomPiece;
class Station;

// A station room through which ships leave: two gate props of the room, a
// lower and an upper one, that slide along their open offsets over a fixed
// time when a ship launches from a berth of the room ("hangar" of the
// station file).
class Hangar : public XML
{
public:
    // All keys are required.
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::string& GetName() const { return m_name; }
    const Ogre::Vector3& GetRoomPosition() const { return m_roomPosition; }
    Decor* GetLowerGate() const { return m_lowerGate; }
    Decor* GetUpperGate() const { return m_upperGate; }
    // The gates are not fully closed.
    bool IsOpen() const { return m_open; }

    // At each activation of the station: finds the gates in the room that
    // holds the room position (looked up anew, the interior is rebuilt at
    // every activation) and starts closed.
    void Init(Station* station);
    // Moves the gates for the game time.
    void Update();
    void OpenGates();
    void CloseGates();

    // Whether the decor's entity is one of the room's.
    static bool IsDecorInRoom(const RoomPiece* room, const Decor* decor);

private:
    // Puts the gate's node at the position. Its body, when it has one, stays
    // where the shut gate stands: the craft going out make no contacts inside
    // a station, so only those on foot meet it, and it keeps them in while
    // the hangar stands open for a launch (beyond the gate there is no
    // floor).
    static void MoveGate(Decor* gate, const Ogre::Vector3& position);
    // How far open the gates stand now, 0 closed to 1 open.
    float OpenFraction(float now) const;
    void PlaySound() const;

    std::string m_name;
    Ogre::Vector3 m_roomPosition = Ogre::Vector3::ZERO;
    std::string m_lowerGateMesh;
    std::string m_upperGateMesh;
    Decor* m_lowerGate = nullptr;
    Decor* m_upperGate = nullptr;
    Ogre::Vector3 m_lowerGateOpenOffset = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_upperGateOpenOffset = Ogre::Vector3::ZERO;
    float m_secAnimation = 0.0f;
    std::string m_sound;
    Ogre::Vector3 m_lowerGateClosedPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_upperGateClosedPosition = Ogre::Vector3::ZERO;
    float m_timeOpen = -1.0f;
    float m_timeClose = -1.0f;
    bool m_open = false;
};
