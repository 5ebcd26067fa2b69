#pragma once
// A station scene for interior tests: a room set and a decor list given as
// text, made current, with helpers for props, lights and the camera.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include "platform/audio/AudioTestSupport.h"
#include "objects/Dock.h"
#include "objects/Ship.h"
#include "sound/SoundSystem.h"
#include "world/RoomSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"

namespace scenetest
{
// A ship of that MID and name wearing the mesh, in no scene yet.
inline Ship* MakeNamedShip(MID mid, const std::string& name, const std::string& mesh = "ShipStation.mesh")
{
    Ship* ship = new Ship();
    ship->LoadXML(
        Parse("<ship><MID>" + std::to_string(mid) + "</MID><name>" + name + "</name><mesh>" + mesh + "</mesh></ship>"));
    return ship;
}

// The station's ship in the star system at that point: named after the
// station, with a dock; null dock when it took none.
inline Ship* MakeCarrier(Station* station, Scene* stellar, MID mid, const Ogre::Vector3& at, Dock*& dock)
{
    Ship* carrier = MakeNamedShip(mid, station->GetName());
    carrier->SetStation(true);
    dock = new Dock();
    if (!carrier->AddComponent(dock))
    {
        delete dock;
        dock = nullptr;
    }
    SceneSystem::Get()->EnterScene(carrier, stellar, at);
    station->SetAssociatedShip(carrier);
    return carrier;
}

// A hallway 20 long along x, joined at both ends.
inline const char* const kHallwayPiece = "<room_piece><mesh>StationHallway.mesh</mesh><room_type>Hallway</room_type>"
                                         "<join_point>-10 3 0</join_point><join_point>10 3 0</join_point>"
                                         "<bounding_box_min>-10 0 -4</bounding_box_min>"
                                         "<bounding_box_max>10 6 4</bounding_box_max></room_piece>";

// A prop of the decor list; kind is its element ("decor", "door", ...).
inline std::string Prop(const std::string& mesh, const Ogre::Vector3& at, bool physics = true,
                        const std::string& kind = "decor")
{
    return "<" + kind + "><mesh>" + mesh + "</mesh>" + (physics ? "<physics_mesh>" + mesh + "</physics_mesh>" : "") +
           "<position>" + Ogre::StringConverter::toString(at) + "</position><rotation>1 0 0 0</rotation></" + kind +
           ">";
}

// A ship hangar 30 long along x, joined at its inner end; its gates stand at
// the outer end.
inline const char* const kHangarPiece = "<room_piece><mesh>StationHangar.mesh</mesh><room_type>ShipHangar</room_type>"
                                        "<join_point>0 3 0</join_point><bounding_box_min>0 0 -15</bounding_box_min>"
                                        "<bounding_box_max>30 12 15</bounding_box_max></room_piece>";

// The hangar's walls and its two gates (here without bodies of their own).
inline std::string HangarProps()
{
    return Prop("StationHangar.mesh", Ogre::Vector3::ZERO) +
           Prop("StationHangarGateLower.mesh", Ogre::Vector3(29.7f, 0, 0), false) +
           Prop("StationHangarGateUpper.mesh", Ogre::Vector3(29.7f, 5, 0), false);
}

inline std::string Light(const Ogre::Vector3& at)
{
    return "<light><type>point</type><position>" + Ogre::StringConverter::toString(at) +
           "</position><colour>1 1 1</colour><range>20</range></light>";
}

// A station scene made current from a room set and a decor list.
class StationRooms
{
public:
    StationRooms() { m_rooms = RoomSystem::Create(); }
    ~StationRooms()
    {
        if (SceneSystem::Get()->HasCurrentScene())
            SceneSystem::Get()->DeactivateCurrentScene();
        RoomSystem::Destroy();
    }
    StationRooms(const StationRooms&) = delete;
    StationRooms& operator=(const StationRooms&) = delete;

    // stationKeys: more keys of the station element (hangars, dock spots);
    // places: more elements of the universe (star systems); beforeEntering
    // runs once the universe is read, before the station is entered.
    Station* Activate(const std::string& roomSet, const std::string& decors, const std::string& stationKeys = "",
                      const std::string& places = "", const std::function<void()>& beforeEntering = nullptr)
    {
        world.Write("media/station/room_set.xml", "<room_sets>" + roomSet + "</room_sets>");
        m_rooms->LoadRoomSets();
        world.Write("media/decor/rooms.xml", "<decor_list>" + decors + "</decor_list>");
        world.LoadUniverse("<universe>" + places + "</universe>");
        // Stations are founded during play: this one is built as the
        // station factory builds one, from its scene file.
        Station* station = new Station();
        station->SetStationDescriptor("test");
        station->LoadXML(Parse("<station><name>Test Station</name><decor_file>decor/rooms.xml</decor_file>"
                               "<entrance_position>0 1 0</entrance_position><room_set>test</room_set>"
                               "<troop_spawn_location>0 1 0</troop_spawn_location>"
                               "<troop_spawn_radius>5</troop_spawn_radius>" +
                               stationKeys + "</station>"));
        UniverseSystem::Get()->AddDynamicStation(station);
        if (beforeEntering)
            beforeEntering();
        if (station)
            SceneSystem::Get()->ActivateScene(station);
        return station;
    }

    // A sound system on the loopback device that plays the game's generated
    // sounds, in place of the world's.
    void StartSound() const
    {
        world.Write("media/spreadsheet/sound.xml", "<sounds></sounds>");
        SoundSystem::Destroy();
        SoundSystem::Create();
        SoundSystem::Get()->SetSoundFolder(std::string(TALMIREK_STAGE_DIR) + "/media/sound/");
        SoundSystem::Get()->Init(audiotest::LoopbackConfig());
    }
    // The positional sounds started so far that play the file.
    static int SoundsOf(const std::string& file)
    {
        int count = 0;
        for (int id = 2; id < 500; ++id)
            if (const Sound3DInstance* sound = SoundSystem::Get()->Get3DSound(id))
                count += sound->sound == SoundSystem::Get()->GetSoundSample3D(file);
        return count;
    }

    // Puts the camera at a point and runs the room system's frame.
    void CameraAt(const Ogre::Vector3& at) const
    {
        Ogre::SceneNode* camera = CameraSystem::Get()->GetCameraNode();
        ASSERT_NE(camera, nullptr);
        camera->_setDerivedPosition(at);
        m_rooms->Tick();
    }

    // The visible rooms seen from a piece, index to depth.
    std::map<int, int> Seen(int piece) const { return m_rooms->GetRoomPieces().at(piece).GetVisibleRooms(); }

    SceneWorld world;
    RoomSystem* m_rooms = nullptr;
};
}
