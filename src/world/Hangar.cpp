/*
 * Slides the two gates of a station hangar between their closed and open positions. Init has to
 * run first, with the station as the current scene: it finds the gate decors in the hangar's room
 * and remembers where they stand as closed. OpenGates and CloseGates only stamp a start time and
 * play the sound; Update derives the open fraction from the game time and places both gates by it,
 * so no error builds up between frames. At most one of the two start times is set, and -1 marks an
 * unset one.
 */
#include "world/Hangar.h"

#include <algorithm>

#include <OgreSceneNode.h>

#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "sound/SoundSystem.h"
#include "world/Decor.h"
#include "world/RoomPiece.h"
#include "world/RoomSystem.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

template <class Io>
void Hangar::Fields(Io& io)
{
    io.Field("name", m_name, kRequired);
    io.Field("room_position", m_roomPosition, kRequired);
    io.Field("lower_gate", m_lowerGateMesh, kRequired);
    io.Field("upper_gate", m_upperGateMesh, kRequired);
    io.Field("lower_gate_open_offset", m_lowerGateOpenOffset, kRequired);
    io.Field("upper_gate_open_offset", m_upperGateOpenOffset, kRequired);
    io.Field("sec_animation", m_secAnimation, kRequired);
    io.Field("sound", m_sound, kRequired);
}

void Hangar::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

bool Hangar::IsDecorInRoom(const RoomPiece* room, const Decor* decor)
{
    if (!room || !decor)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const std::vector<Ogre::Entity*>& entities = room->GetEntities();
    return decor->GetEntity() && std::find(entities.begin(), entities.end(), decor->GetEntity()) != entities.end();
}

void Hangar::Init(Station* station)
{
    m_timeOpen = -1.0f;
    m_timeClose = -1.0f;
    // With both gates known, a repeated call resets only the times. Reading the positions again
    // from gates that stand open would record the open place as the closed one.
    if (m_lowerGate && m_upperGate)
        return;
    if (!station || SceneSystem::Get()->GetCurrentScene() != station)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    RoomSystem* rooms = RoomSystem::Get();
    const RoomPiece* room = rooms->FindRoomPiece(m_roomPosition);
    if (!room)
    {
        GAME_ASSERT_FAIL();
        LogErr("Hangar " + m_name + ": no room at " + Ogre::StringConverter::toString(m_roomPosition), 2);
        return;
    }
    for (const auto& entry : station->GetDecors())
    {
        Decor* decor = entry.second;
        if (!decor->GetEntity() || !decor->GetSceneNode() || !IsDecorInRoom(room, decor))
            continue;
        // If several decors in the room share a gate's mesh, the last one visited is kept.
        if (decor->GetMesh() == m_lowerGateMesh)
        {
            m_lowerGate = decor;
            m_lowerGateClosedPosition = decor->GetSceneNode()->getPosition();
        }
        if (decor->GetMesh() == m_upperGateMesh)
        {
            m_upperGate = decor;
            m_upperGateClosedPosition = decor->GetSceneNode()->getPosition();
        }
    }
    if (!m_lowerGate || !m_upperGate)
    {
        GAME_ASSERT_FAIL();
        LogErr("Hangar " + m_name + ": the gate " + (m_lowerGate ? m_upperGateMesh : m_lowerGateMesh) +
                   " is not in its room",
               2);
    }
}

float Hangar::OpenFraction(float now) const
{
    // A hangar without an animation time stands at the end of its motion.
    auto progress = [this, now](float start) {
        // With an animation of 4 seconds started at 10, the progress is 0.25 at 11 and stays 1
        // from 14 on.
        return m_secAnimation > 0.0f ? MathUtil::Clamp((now - start) / m_secAnimation, 0.0f, 1.0f) : 1.0f;
    };
    if (m_timeOpen != -1.0f)
        return progress(m_timeOpen);
    // Closing is the same progress taken from 1: a second into a 4-second closing the fraction is
    // 0.75.
    if (m_timeClose != -1.0f)
        return 1.0f - progress(m_timeClose);
    return 0.0f;
}

void Hangar::Update()
{
    const float f = OpenFraction(TimeSystem::Get()->GetGameTime());
    // The position is always counted from the closed one: an offset of 8 upwards at a fraction of
    // 0.25 puts the gate 2 above it.
    MoveGate(m_upperGate, m_upperGateClosedPosition + f * m_upperGateOpenOffset);
    MoveGate(m_lowerGate, m_lowerGateClosedPosition + f * m_lowerGateOpenOffset);
    // True from the first movement of opening until closing has run right to its end.
    m_open = f > 0.0f;
}

void Hangar::MoveGate(Decor* gate, const Ogre::Vector3& position)
{
    Ogre::SceneNode* node = gate ? gate->GetSceneNode() : nullptr;
    // A gate already in place is left alone, which spares Ogre from updating the node again; a
    // gate that was not found is passed over.
    if (node && node->getPosition() != position)
        node->setPosition(position);
}

void Hangar::OpenGates()
{
    if (m_timeOpen != -1.0f)
        return;
    m_timeOpen = TimeSystem::Get()->GetGameTime();
    m_timeClose = -1.0f;
    PlaySound();
}

void Hangar::CloseGates()
{
    // After Init both times are -1, so closing a hangar that was not opened does nothing and stays
    // silent.
    if (m_timeClose != -1.0f || m_timeOpen == -1.0f)
        return;
    m_timeClose = TimeSystem::Get()->GetGameTime();
    m_timeOpen = -1.0f;
    PlaySound();
}

void Hangar::PlaySound() const
{
    if (!m_lowerGate)
        return;
    SoundSystem::Get()->PlaySound3DAt(m_sound, m_lowerGate->GetPosition(), 100.0f, 1.0f, 1.0f, false, 0.0f, 0.0f);
}
