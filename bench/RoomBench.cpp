// Station interiors: assembling Velmora Station and a generated interior of
// 60 hallways in a row (pieces, links and the visibility rays between
// them), a change of the camera's room with 100 persons aboard, and the
// room tick while the camera stays in one room. It exits with 2 when an
// assembly takes 200 ms or more, a room change 0.3 ms or more, or the tick
// 5 µs or more (medians).
//
//   RoomBench [repeats]     (default 200)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "objects/Person.h"
#include "world/StationRooms.h"

using scenetest::kHallwayPiece;
using scenetest::Light;
using scenetest::Prop;
using scenetest::StationRooms;

namespace
{
constexpr int kGeneratedRooms = 60;
constexpr int kPersons = 100;
constexpr double kMaxAssemblySeconds = 0.2;
constexpr double kMaxRoomChangeSeconds = 0.0003;
constexpr double kMaxTickSeconds = 0.000005;

std::string ReadSource(const std::string& relative)
{
    std::ifstream in(std::string(TALMIREK_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What lies between the root element's tags.
std::string Inside(const std::string& text, const std::string& root)
{
    const size_t open = text.find("<" + root + ">");
    const size_t close = text.rfind("</" + root + ">");
    if (open == std::string::npos || close == std::string::npos)
        return "";
    return text.substr(open + root.size() + 2, close - open - root.size() - 2);
}

// Loads and assembles an interior; answers the seconds it took, or -1 when
// no room came of it.
double Assemble(StationRooms& rooms, const std::string& roomSet, const std::string& decors)
{
    const bench::Clock::time_point start = bench::Clock::now();
    Station* station = rooms.Activate(roomSet, decors);
    const double seconds = bench::Seconds(start);
    return station && !rooms.m_rooms->GetRoomPieces().empty() ? seconds : -1.0;
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    bool slow = false;
    auto report = [&slow](const char* what, double seconds, double limit, double unit, const char* unitName) {
        std::printf("%-44s %10.3f %s\n", what, seconds / unit, unitName);
        slow = slow || seconds < 0.0 || seconds >= limit;
    };

    // Velmora Station, its room set renamed to the one the test station uses.
    {
        StationRooms rooms;
        std::string roomSet = Inside(ReadSource("media/station/room_set.xml"), "room_sets");
        const size_t name = roomSet.find("<name>Velmora</name>");
        if (name != std::string::npos)
            roomSet.replace(name, 20, "<name>test</name>");
        const double seconds =
            Assemble(rooms, roomSet, Inside(ReadSource("media/station/velmora_station_decor.xml"), "decor_list"));
        std::printf("Velmora Station: %zu rooms\n", rooms.m_rooms->GetRoomPieces().size());
        report("assembling Velmora Station", seconds, kMaxAssemblySeconds, 1e-3, "ms");
    }

    StationRooms rooms;
    std::string decors;
    for (int i = 0; i < kGeneratedRooms; ++i)
        decors += Prop("StationHallway.mesh", Ogre::Vector3(20.0f * i, 0, 0)) + Light(Ogre::Vector3(20.0f * i, 5, 0));
    const double assembly =
        Assemble(rooms, "<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>", decors);
    std::printf("generated interior: %zu rooms\n", rooms.m_rooms->GetRoomPieces().size());
    report("assembling 60 hallways", assembly, kMaxAssemblySeconds, 1e-3, "ms");

    Station* station = rooms.m_rooms->GetStation();
    if (!station)
        return 1;
    for (int i = 0; i < kPersons; ++i)
        if (Person* person = PersonFactory::Get()->Instantiate("marine"))
            SceneSystem::Get()->EnterScene(person, station,
                                           Ogre::Vector3(20.0f * float(i % kGeneratedRooms), 1, float(i % 3) - 1));

    // The camera steps between two neighbouring rooms in the middle.
    Ogre::SceneNode* camera = CameraSystem::Get()->GetCameraNode();
    if (!camera)
        return 1;
    std::vector<double> changes;
    for (int i = 0; i < repeats; ++i)
    {
        camera->_setDerivedPosition(Ogre::Vector3(i % 2 ? 600.0f : 620.0f, 3, 0));
        const bench::Clock::time_point start = bench::Clock::now();
        rooms.m_rooms->Tick();
        changes.push_back(bench::Seconds(start));
    }
    report("room change with 100 persons (median)", bench::Median(changes), kMaxRoomChangeSeconds, 1e-3, "ms");

    std::vector<double> ticks;
    camera->_setDerivedPosition(Ogre::Vector3(602, 3, 0));
    rooms.m_rooms->Tick();
    for (int i = 0; i < repeats * 10; ++i)
    {
        const bench::Clock::time_point start = bench::Clock::now();
        rooms.m_rooms->Tick();
        ticks.push_back(bench::Seconds(start));
    }
    report("tick inside one room (median)", bench::Median(ticks), kMaxTickSeconds, 1e-6, "us");
    return slow ? 2 : 0;
}
