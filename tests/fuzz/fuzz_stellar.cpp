// Star system files: the input is a file of the stellar folder, read as the
// universe reads it, through a "filename" element (so the file reader's own
// checks and the hand-over to further files run), and its root element is
// also read directly, as a stellar written inline in the universe is. The
// folder also holds the game's own star systems, so that a fuzzed file can
// hand over to them and they back to it.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ObjectWorld.h"
#include "fuzz/FuzzSupport.h"
#include "world/Stellar.h"

namespace fs = std::filesystem;

namespace
{
// The working folder of a runnable tree, two levels below its media folder,
// with the staged star systems; the input goes to media/stellar/input.xml.
std::string PrepareTree()
{
    const fs::path root = fs::path(fuzz::ScratchFolder()) / "tree";
    const fs::path stellars = root / "media" / "stellar";
    fs::create_directories(root / "bin" / "game");
    fs::create_directories(stellars);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fuzz::StageFolder() + "/media/stellar", error))
        if (entry.is_regular_file(error))
            fs::copy_file(entry.path(), stellars / entry.path().filename(), fs::copy_options::overwrite_existing,
                          error);
    if (chdir((root / "bin" / "game").c_str()) != 0)
        return std::string();
    return (stellars / "input.xml").string();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ObjectWorld* world = [] {
        auto* made = new ObjectWorld();
        fuzz::MuteConsoleLog();
        return made;
    }();
    static const std::string input = PrepareTree();
    (void)world;
    if (input.empty())
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out << text;
    }
    xmlp::ParseError error;
    const XmlElement byName = xmlp::ParseDocument("<stellar><filename>input.xml</filename></stellar>", error);
    Stellar().LoadXML(byName);
    const XmlElement root = xmlp::ParseDocument(text, error);
    if (root)
        Stellar().LoadXML(root);
    return 0;
}
