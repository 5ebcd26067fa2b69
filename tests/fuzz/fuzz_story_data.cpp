// The story's data: story.xml (root "StorySystem"), the tutorials
// (tutorial.xml: holo challenges, fade screens, help topics and tips, each
// read from the document) and the intro (intro.xml, read by the intro
// system from its place in the media folder, here the run's own).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/TableFuzz.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"

namespace
{
// A game folder of the run's own, whose media folder holds the intro read.
std::string StoryGameFolder()
{
    static const std::string folder = [] {
        const std::string made = fuzz::ScratchFolder() + "/story/bin/game";
        std::filesystem::create_directories(made);
        std::filesystem::create_directories(fuzz::ScratchFolder() + "/story/media/spreadsheet");
        return made;
    }();
    return folder;
}

void ReadIntro(const uint8_t* data, size_t size)
{
    const std::string folder = StoryGameFolder();
    std::ofstream(fuzz::ScratchFolder() + "/story/media/spreadsheet/intro.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    IntroSystem::Destroy();
    IntroSystem::Create()->Init();
    std::filesystem::current_path(previous);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TableWorld();
    xmlp::ParseError error;
    const XmlElement root = xmlp::ParseDocument(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!root)
        return 0;
    const std::string kind = root.GetName();
    // The intro's document opens as this one parsed, with this root.
    if (xmlp::NamesEqual(kind, "intro"))
    {
        ReadIntro(data, size);
        return 0;
    }
    const XML::ReadingFile reading("input.xml");
    if (xmlp::NamesEqual(kind, "StorySystem"))
    {
        StorySystem::Destroy();
        StorySystem::Create()->LoadXML(root);
    }
    else if (xmlp::NamesEqual(kind, "tutorials"))
    {
        TutorialSystem::Destroy();
        TutorialSystem* tutorials = TutorialSystem::Create();
        tutorials->LoadHoloChallenges(root);
        tutorials->LoadFadeScreenInfos(root);
        tutorials->LoadHelpTopics(root);
        tutorials->LoadTips(root);
    }
    return 0;
}
