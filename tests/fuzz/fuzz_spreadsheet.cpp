// Spreadsheets and the XML value readers: a document whose root names a
// spreadsheet goes to that spreadsheet's reader, and every element of every
// document goes through each typed reader, its text and its children alike.
#include <CEGUI/String.h>

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "combat/BulletSystem.h"
#include "core/EnumMap.h"
#include "fleets/PirateSystem.h"
#include "support/ObjectWorld.h"
#include "fuzz/FuzzSupport.h"
#include "objects/MobileIds.h"
#include "objects/PersonFactory.h"
#include "render/GraphicsSystem.h"
#include "screens/UICredits.h"
#include "strategy/CommandDirectory.h"
#include "render/WatchCamSequence.h"
#include "sound/SoundLibrary.h"
#include "world/FloatyLightSet.h"
#include "world/HoloScreenDirectory.h"
#include "world/Landscape.h"

namespace
{
// Every reader of values, on the element's own text and, for collections,
// on its children of the first child's name; then the same below, for at
// most `budget` elements.
void ReadValues(const XmlElement& e, int& budget)
{
    // The budget is one counter shared by reference through the whole recursion, so it limits the
    // total of elements read and, with that, the depth of the calls. Starting at 2000, the first
    // call leaves 1999 and the 2000th leaves 0 and still reads its element.
    if (--budget < 0)
        return;
    bool flag = false;
    int number = 0;
    uint32_t unsignedNumber = 0;
    MID mid = 0;
    float real = 0.0f;
    std::string text;
    Ogre::Vector2 vector2;
    Ogre::Vector3 vector3;
    Ogre::Quaternion rotation;
    Ogre::ColourValue colour;
    XML::ReadBool(e, "", flag, false);
    XML::ReadInt(e, "", number, false);
    XML::ReadUInt(e, "", unsignedNumber, false);
    XML::ReadMID(e, "", mid, false);
    XML::ReadFloat(e, "", real, false);
    XML::ReadStdString(e, "", text, false);
    // The same text is tried against four tables, each result overwriting the last: what matters
    // is that the reading runs, not what it gives.
    for (EnumTable table : {EnumMap::Faction, EnumMap::SceneKind, EnumMap::CollisionGroup, EnumMap::SoundType})
        XML::ReadEnum(e, "", number, table, false);
    XML::ReadVector2(e, "", vector2, false);
    XML::ReadVector3(e, "", vector3, false);
    XML::ReadQuaternion(e, "", rotation, false);
    XML::ReadColourValue(e, "", colour, false);
    MID parsed = 0;
    // Parses the string filled by ReadStdString above, so it has to come after it.
    MobileIds::ParseMID(text, parsed);

    // An element without children stops here; the line below dereferences the first child and
    // needs one to exist.
    const int count = e.CountAllChildren();
    if (count == 0)
        return;
    // The first child's name stands for the whole collection. With children b, b and c, the
    // collection readers are asked for b, and c is reached only by the recursion below.
    const std::string child = (*e.Children().begin()).GetName();
    std::vector<int> numbers;
    std::vector<MID> mids;
    std::vector<float> reals;
    std::vector<std::string> texts;
    std::list<std::string> textList;
    std::set<MID> midSet;
    std::vector<int> enums;
    std::vector<Ogre::Vector3> vectors;
    XML::ReadIntVector(e, child, numbers, false);
    XML::ReadMIDVector(e, child, mids, false);
    XML::ReadFloatVector(e, child, reals, false);
    XML::ReadStringVector(e, child, texts, false);
    XML::ReadStringList(e, child, textList);
    XML::ReadIntSet(e, child, midSet);
    XML::ReadEnumVector(e, child, enums, EnumMap::Faction, false);
    XML::ReadVector3List(e, child, vectors, false);
    for (XmlElement c : e.Children())
    {
        // Once the budget is spent the remaining siblings are skipped, rather than each being
        // called just to return at once.
        if (budget <= 0)
            break;
        ReadValues(c, budget);
    }
}

// The spreadsheet readers, chosen by the document's root.
void ReadSpreadsheet(const XmlElement& root, const std::string& path)
{
    // Compared exactly, letter case included. A root that matches no branch is no error: the
    // document then goes through ReadValues alone.
    const std::string kind = root.GetName();
    if (kind == "people")
    {
        // The world already holds every system: swap in a fresh factory.
        PersonFactory::Destroy();
        PersonFactory::Create();
        PersonFactory::Get()->LoadXML(root);
    }
    else if (kind == "text")
    {
        TextDirectory::Destroy();
        TextDirectory::Create();
        TextDirectory::Get()->LoadXML(root);
    }
    else if (kind == "widget_localization_data")
    {
        // Each widget is read into a temporary of its own, so nothing carries over from one to the
        // next.
        for (int i = 0, count = root.CountChildren("widget"); i < count; ++i)
            WidgetLocalizationData().LoadXML(root.GetChild("widget", i));
    }
    else if (kind == "sounds")
        SoundLibrary().LoadXML(root);
    else if (kind == "graphics")
    {
        GraphicsSystem::Destroy();
        GraphicsSystem::Create();
        GraphicsSystem::Get()->LoadXML(root);
    }
    else if (kind == "credits")
    {
        std::vector<CreditsText> captions;
        std::vector<CreditsBackground> pictures;
        float finished = -1.0f;
        UICredits::ReadCredits(root, captions, pictures, finished);
    }
    else if (kind == "camera_sequence_list")
    {
        for (int i = 0, count = root.CountChildren("camera_sequence"); i < count; ++i)
            WatchCamSequence().LoadXML(root.GetChild("camera_sequence", i));
    }
    else if (kind == "demos")
        DemoSystem::Get()->Init(path);
    else if (kind == "universe")
    {
        // LoadUniverse takes the path and not the parsed root, so the input must already be on
        // disk when this runs; the caller writes it before parsing.
        UniverseSystem::Destroy();
        UniverseSystem::Create();
        UniverseSystem::Get()->LoadUniverse(path);
    }
    else if (kind == "dev_settings")
    {
        OptionSystem* options = OptionSystem::Get();
        // The option system is kept from input to input, unlike the systems recreated in other
        // branches. The language is therefore saved before the settings are read and put back
        // after, and the upper-case flag is cleared, so that one input's settings do not change
        // how the next is read.
        const std::string language = options->m_language;
        options->m_devSettingsPath = path;
        options->LoadDevSettings();
        options->m_textLocalizationUpperCase = false;
        options->m_language = language;
    }
    else if (kind == "landscape")
        Landscape().LoadXML(root);
    else if (kind == "holo_screens")
    {
        HoloScreenDirectory::Destroy();
        HoloScreenDirectory::Create()->LoadHoloScreens(path);
    }
    else if (kind == "command_list")
    {
        CommandDirectory::Destroy();
        CommandDirectory::Create()->LoadXML(root);
    }
    else if (kind == "floaty_light_set")
        FloatyLightSet().LoadXML(root);
    else if (kind == "pirate_directory")
    {
        // A fresh system for each directory: a second reading is reported.
        PirateSystem::Destroy();
        PirateSystem::Create()->LoadXML(root);
    }
    else if (kind == "bullets")
    {
        // Init takes no argument, so the path is set first. This system too is kept, not
        // recreated.
        BulletSystem::Get()->m_descriptionPath = path;
        BulletSystem::Get()->Init();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and reused by all later ones, which is why the branches above
    // replace or restore the systems they change.
    static ObjectWorld* world = [] {
        auto* made = new ObjectWorld();
        fuzz::MuteConsoleLog();
        return made;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = world->Write("input.xml", text);
    xmlp::ParseError error;
    const XmlElement root = xmlp::ParseDocument(text, error);
    if (!root)
        return 0;
    // Both passes share the one parsed tree: first the reader for its root, then the typed readers
    // over its elements.
    ReadSpreadsheet(root, path);
    // Set afresh for each input. The walk goes depth first, so of a document with 5000 elements
    // the first 2000 in document order are read.
    int budget = 2000;
    ReadValues(root, budget);
    return 0;
}
