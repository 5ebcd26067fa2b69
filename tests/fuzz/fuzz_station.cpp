// Station files: the input's root element chooses the reader, so that the
// game's own files seed it as they are. "room_sets": the room sets of
// station interiors, read as the room system reads them at start-up;
// "decor_list": a decor list, read as a scene reads the one its file names;
// anything else (a file that does not parse too): a station descriptor, read
// through a "filename" element as the universe names it (so the hand-over to
// further files and the decor file it names are read too) and its root read
// directly. The files go into the station folder of a runnable tree that
// also holds the game's own station files, so that a fuzzed file can name
// them.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "support/ObjectWorld.h"
#include "world/DecorList.h"
#include "world/RoomSystem.h"
#include "world/Station.h"

namespace fs = std::filesystem;

namespace
{
// The working folder of a runnable tree, two levels below its media folder,
// with the staged station files; answers the station folder.
std::string PrepareStationTree()
{
    const fs::path root = fs::path(fuzz::ScratchFolder()) / "tree";
    const fs::path stations = root / "media" / "station";
    fs::create_directories(root / "bin" / "game");
    fs::create_directories(stations);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fuzz::StageFolder() + "/media/station", error))
        if (entry.is_regular_file(error))
            fs::copy_file(entry.path(), stations / entry.path().filename(), fs::copy_options::overwrite_existing,
                          error);
    if (chdir((root / "bin" / "game").c_str()) != 0)
        return std::string();
    return stations.string();
}

void WriteStationFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void ReadDescriptor(const std::string& folder, const std::string& text, const XmlElement& root)
{
    WriteStationFile(folder + "/input.xml", text);
    xmlp::ParseError error;
    Station().LoadXML(xmlp::ParseDocument("<station><filename>input.xml</filename></station>", error));
    if (root)
        Station().LoadXML(root);
}

void ReadRoomSets(const std::string& folder, const std::string& text)
{
    WriteStationFile(folder + "/room_set.xml", text);
    RoomSystem::Destroy();
    RoomSystem::Create();
    RoomSystem::Get()->Init();
}

void ReadDecorList(const std::string& folder, const std::string& text)
{
    WriteStationFile(folder + "/input_decor.xml", text);
    DecorList list;
    list.Load("station/input_decor.xml", "Fuzzed");
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ObjectWorld* world = [] {
        auto* made = new ObjectWorld();
        fuzz::MuteConsoleLog();
        return made;
    }();
    static const std::string folder = PrepareStationTree();
    (void)world;
    if (folder.empty())
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    xmlp::ParseError error;
    const XmlElement root = xmlp::ParseDocument(text, error);
    const std::string kind = root ? root.GetName() : std::string();
    if (kind == "room_sets")
        ReadRoomSets(folder, text);
    else if (kind == "decor_list")
        ReadDecorList(folder, text);
    else
        ReadDescriptor(folder, text, root);
    return 0;
}
