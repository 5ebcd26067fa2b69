// The console's own control and the debugging read-outs: the command list,
// the output file, line numbers, the tick delay, quitting, call stacks, the
// diagnostics switches, object listings, damage records, resource reports,
// path tests, sound tests, a language reload and a small arithmetic test.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <sstream>

#include <OgreCompositorManager.h>
#include <OgreFontManager.h>
#include <OgreGpuProgramManager.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeletonManager.h>
#include <OgreStringConverter.h>
#include <OgreTextureManager.h>

#include "ai/IndoorPathSystem.h"
#include "ai/PathSystem.h"
#include "app/console/ConsoleCommands.h"
#include "combat/DamageRecord.h"
#include "combat/HealthData.h"
#include "console/DiagnosticsSystem.h"
#include "console/StackWalkerLog.h"
#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "core/TextDirectory.h"
#include "objects/AnimationSystem.h"
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "screens/UIGalaxyView.h"
#include "sound/SoundSystem.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{
void Help(const ConsoleArgs&)
{
    ConsoleSystem::Get()->PrintCommandList();
}

void Clear(const ConsoleArgs&)
{
    ConsoleSystem::Get()->Clear();
}

void ToFile(const ConsoleArgs& words)
{
    // Without a name the text goes to console.txt.
    ConsoleSystem::Get()->WriteToFile(words.size() > 1 ? words[1] : "console.txt");
}

void Numbers(const ConsoleArgs& words)
{
    // A missing word becomes an empty string, so words[1] is not read past the end of the list.
    const std::string word = words.size() > 1 ? words[1] : "";
    if (IsOnWord(word))
    {
        ConsoleSystem::Get()->SetLineNumbers(true);
        Print("Line numbers added.");
    }
    else if (IsOffWord(word))
    {
        ConsoleSystem::Get()->SetLineNumbers(false);
        Print("Line numbers removed.");
    }
    else
        Print("Do you want line numbers on or off?");
}

void TickDelay(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Format:\ntickdelay [ms|off], where ms is some number of milliseconds.");
        return;
    }
    ConsoleSystem* console = ConsoleSystem::Get();
    // "off" is tested before the word is read as a number, and is stored as a delay of 0.
    if (MatchesWord("off", words[1]))
    {
        console->SetTickDelay(0.0f);
        Print("Tick delay:  off");
        return;
    }
    const float delay = ConsoleReal(words[1]);
    console->SetTickDelay(delay);
    Print("Tick delay:  " + Ogre::StringConverter::toString(delay) + "ms");
}

void Quit(const ConsoleArgs&)
{
    LogMsg("ConsoleSystem: quit", 2);
    // A null argument flushes all open C output streams. Doing it first gets their text out before
    // exit runs the static destructors and exit handlers. Exit does not return to the game loop,
    // and objects on the stack are not destroyed.
    std::fflush(nullptr);
    std::exit(0);
}

void StackWalk(const ConsoleArgs&)
{
    StackWalkerLog::WriteCallStack();
}

void Timer(const ConsoleArgs& words)
{
    const std::string word = words.size() > 1 ? words[1] : "";
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    if (IsOnWord(word))
    {
        diagnostics->SetTimersOn(true);
        // The timers are switched on together with the general diagnostics option. The off branch
        // clears the timers alone, so that option stays on until "diagnose off".
        OptionSystem::Get()->m_enableDiagnostics = true;
        Print("Timer on.");
    }
    else if (IsOffWord(word))
    {
        diagnostics->SetTimersOn(false);
        Print("Timer off.");
    }
    else
        Print("Do you want timer on or off?");
}

void Log(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\nlog <on|off>");
        return;
    }
    // This switches only the logging of diagnostic text; the general diagnostics option is left as
    // it is.
    if (IsOnWord(words[1]))
    {
        DiagnosticsSystem::Get()->SetLogText(true);
        Print("Log diagnostic text: on");
    }
    else if (IsOffWord(words[1]))
    {
        DiagnosticsSystem::Get()->SetLogText(false);
        Print("Log diagnostic text:  off");
    }
    else
        Print("Do you want diagnostic logging on or off?");
}

// "on" picks the object the camera watches, "mid" picks one by number, and "off" clears the option
// alone without resetting the diagnosed MID. Each new "on" therefore chooses its object afresh.
void Diagnose(const ConsoleArgs& words)
{
    OptionSystem* options = OptionSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    if (words.size() < 2)
    {
        Print("Do you want diagnostics on or off?\nDiagnostics <on|off>\nDiagnose MID <MID}");
        return;
    }
    const std::string& word = words[1];
    if (IsOnWord(word))
    {
        options->m_enableDiagnostics = true;
        Print("diagnostics on.");
        // The watched object is read once, at this moment; the diagnosed MID is not changed here
        // when the camera later moves to another object.
        diagnostics->SetDiagnosedMID(console::CameraTargetMID());
    }
    else if (IsOffWord(word))
    {
        options->m_enableDiagnostics = false;
        Print("diagnostics off.");
    }
    else if (MatchesWord("mid", word))
    {
        if (words.size() < 3)
        {
            Print("Missing argument.\nDiagnose MID <MID}");
            return;
        }
        const MID mid = static_cast<MID>(ConsoleInt(words[2]));
        // The object is looked up before any switch is set, so a wrong number leaves diagnostics
        // as they were. The lookup also supplies the name for the message.
        const Mobile* mobile = mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
        if (!mobile)
        {
            Print("Invalid MID.");
            return;
        }
        options->m_enableDiagnostics = true;
        diagnostics->SetDiagnosedMID(mid);
        Print("Diagnosing " + mobile->GetName() + "(MID:" + std::to_string(mid) + ")\n");
    }
    else
        Print("Do you want diagnostics on or off?");
}

// Takes the object from the selection when typed alone, or from a typed MID with an optional
// interval after it. "off" and "false" end the output.
void SpewPosition(const ConsoleArgs& words)
{
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    MID mid = 0;
    if (words.size() < 2)
    {
        mid = console::SelectedMID();
        if (mid == 0)
        {
            Print("You must select the mobile you want to enable spewpositions on, or type its MID.");
            return;
        }
    }
    else
    {
        // The stop words must be tested first, since past this point the word is read as a number.
        if (words[1] == "false" || words[1] == "off")
        {
            diagnostics->StopSpew();
            Print("No longer spewing positions.");
            return;
        }
        mid = static_cast<MID>(ConsoleInt(words[1]));
        if (mid == 0)
        {
            Print("Invalid MID.");
            return;
        }
        // Without a third word the interval set earlier stays in force, which is why the message
        // below asks the system for it.
        if (words.size() > 2)
            diagnostics->SetSpewInterval(ConsoleReal(words[2]));
    }
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    if (!mobile)
    {
        Print("Invalid mobile.");
        return;
    }
    diagnostics->SetSpewMID(mid);
    std::ostringstream text;
    // Without a fixed format, precision counts significant digits and not decimals: an interval of
    // 1.234 prints as 1.2. The MID is a whole number and prints in full.
    text.precision(2);
    text << "Spew Positions on MID:" << mid << " - " << mobile->GetName()
         << "\nThrottle:  " << diagnostics->GetSpewInterval() << " sec\n";
    Print(text.str());
}

void DamageRecordCommand(const ConsoleArgs&)
{
    MID mid = console::SelectedMID();
    // As in faceview, the selection comes first and the watched object stands in when nothing is
    // selected.
    if (mid == 0)
        mid = console::CameraTargetMID();
    const Mobile* mobile = mid != 0 ? UniverseSystem::Get()->GetMobileInActiveScene(mid) : nullptr;
    if (!mobile)
    {
        Print("Invalid selection.  You must select a Mobile.");
        return;
    }
    std::string text = "Damage Record of " + mobile->GetName() + ":\n";
    // An object without health data is not an error: the heading and the closing line are printed
    // with nothing between them.
    if (const HealthData* health = mobile->GetHealthData())
        text += health->GetDamageRecord().ToString();
    text += "done.\n";
    Print(text);
}

void ListMobile(MID mid, const Mobile* mobile)
{
    Print(std::to_string(mid) + ":  " + mobile->GetName() + "\n");
}

// The second word decides the list: "all" or "universe" takes everything, "scene" or no word takes
// one scene, and any other word is a part of a name to search for. The two universe-wide forms
// print number and name, the scene form adds positions.
void MIDCommand(const ConsoleArgs& words)
{
    UniverseSystem* universe = UniverseSystem::Get();
    if (words.size() >= 2 && (words[1] == "all" || words[1] == "universe"))
    {
        Print("Mobiles in the universe:\n");
        for (const auto& entry : universe->GetMobiles())
            ListMobile(entry.first, entry.second);
        return;
    }
    if (words.size() >= 2 && words[1] != "scene")
    {
        Print("Mobiles matching this name pattern:\n");
        // The stars on both sides let the typed text stand anywhere in the name: "MID fig"
        // searches with "*fig*".
        const std::string pattern = "*" + words[1] + "*";
        for (const auto& entry : universe->GetMobiles())
            if (MatchesWord(entry.second->GetName(), pattern))
                ListMobile(entry.first, entry.second);
        return;
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // Words other than "scene" have returned by now, so a third word here is the name of a scene
    // that replaces the current one.
    if (words.size() >= 3)
    {
        // The three kinds of scene are tried in a fixed order and the first hit wins, so a stellar
        // scene comes before a station or landscape of the same name.
        scene = universe->GetStellar(words[2], true);
        if (!scene)
            scene = universe->GetStation(words[2], true);
        if (!scene)
            scene = universe->GetLandscape(words[2], true);
        if (!scene)
        {
            Print("Unrecognized scene name.\n");
            return;
        }
    }
    // Reached with null only when no scene was named and there is no current one; the command then
    // prints nothing.
    if (!scene)
        return;
    Print("Mobiles in this scene:\n");
    for (const auto& entry : scene->GetMobiles())
    {
        const Ogre::Vector3 p = entry.second->GetPosition();
        std::ostringstream line;
        // A width holds for the next value only, so it is repeated before each column, while the
        // left alignment stays set. Widths are minimums: a name longer than 20 characters is not
        // cut but pushes its coordinates to the right.
        line << std::left << std::setw(6) << entry.first << ": " << std::setw(20) << entry.second->GetName()
             << "  x=" << std::setw(9) << p.x << "y=" << std::setw(9) << p.y << "z=" << std::setw(9) << p.z << "\n";
        Print(line.str());
    }
}

// Works for any Ogre resource manager, since it needs only the resource iterator and each
// resource's loaded state and name.
template <class Manager>
void ListLoaded(std::string& text, Manager& manager)
{
    // A manager also holds resources that are declared but not loaded; those are skipped. Each
    // entry pairs a handle with its resource.
    for (const auto& entry : manager.getResourceIterator())
        if (entry.second->isLoaded())
            text += entry.second->getName() + "\n";
}

void Memory(const ConsoleArgs& words)
{
    if (words.size() < 2)
    {
        Print("Argument required.\n"
              "memory graphics:  prints Ogre memory usage for textures and stuff\n"
              "memory loaded:  prints all the loaded graphical resources\n"
              "memory unload [resource group]:  calls unloadUnreferencedResourcesInGroup, default is resource group "
              "\"General\"\n"
              "memory dump:  (debug mode only, see vs_debug) dumps the program memory usage from operator new to a "
              "file called memory.text\n");
        return;
    }
    const std::string& word = words[1];
    if (MatchesWord("graphics", word))
    {
        std::ostringstream text;
        // Ogre counts these figures in bytes, one total for each manager.
        text << "CompositorManager=" << Ogre::CompositorManager::getSingleton().getMemoryUsage() << "\n"
             << "FontManager=" << Ogre::FontManager::getSingleton().getMemoryUsage() << "\n"
             << "GpuProgramManager=" << Ogre::GpuProgramManager::getSingleton().getMemoryUsage() << "\n"
             << "HighLevelGpuProgramManager=" << Ogre::HighLevelGpuProgramManager::getSingleton().getMemoryUsage()
             << "\n"
             << "MaterialManager=" << Ogre::MaterialManager::getSingleton().getMemoryUsage() << "\n"
             << "MeshManager=" << Ogre::MeshManager::getSingleton().getMemoryUsage() << "\n"
             << "SkeletonManager=" << Ogre::SkeletonManager::getSingleton().getMemoryUsage() << "\n"
             << "TextureManager=" << Ogre::TextureManager::getSingleton().getMemoryUsage() << "\n";
        Print(text.str());
    }
    else if (MatchesWord("loaded", word))
    {
        std::string text = "Loaded Textures:\n";
        ListLoaded(text, Ogre::TextureManager::getSingleton());
        text += "Loaded Meshes:\n";
        ListLoaded(text, Ogre::MeshManager::getSingleton());
        text += "Loaded Materiales:\n";
        ListLoaded(text, Ogre::MaterialManager::getSingleton());
        Print(text);
    }
    else if (MatchesWord("unload", word))
    {
        const std::string group = words.size() > 2 ? words[2] : "General";
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // Ogre throws an exception for a group it does not know, so the group is looked up first.
        // Only resources that nothing else refers to are unloaded, and the true limits that to
        // those Ogre can load again.
        if (groups.resourceGroupExists(group))
            groups.unloadUnreferencedResourcesInGroup(group, true);
        Print("Unloading resources in group: " + group);
    }
    else if (MatchesWord("dump", word))
        Print("This command only works in debug mode.");
    else
        Print("Unrecognized argument.  Type \"memory\" for a list of valid arguments.");
}

void Path(const ConsoleArgs& words)
{
    Mobile* controlled = console::Controlled();
    if (!controlled || !controlled->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Scene* scene = controlled->GetScene();
    // This flag chooses the path system throughout the command. The node numbers of a path mean
    // something only to the system that solved it, so solving and the later position lookup must
    // use the same flag.
    const bool station = scene && scene->IsStation();
    if (words.size() == 2 && words[1] == "map")
    {
        // The indoor map is drawn whole, while the other system is given the person and his
        // position to draw from.
        Print("Displaying path map");
        if (station)
            IndoorPathSystem::Get()->DrawPathMap();
        else
            PathSystem::Get()->DisplayPathMap(controlled, controlled->GetPosition());
        return;
    }
    if (words.size() != 4)
    {
        Print("Bad format.\npath map\npath <x> <y> <z>\n");
        return;
    }
    const Ogre::Vector3 target(ConsoleReal(words[1]), ConsoleReal(words[2]), ConsoleReal(words[3]));
    // A target of exactly (0, 0, 0) counts as bad input, so the origin itself cannot be tried as a
    // target.
    if (target == Ogre::Vector3::ZERO)
    {
        Print("Bad format.\npath <x> <y> <z>");
        return;
    }
    std::vector<int> path;
    float cost = 0.0f;
    const Ogre::Vector3 from = controlled->GetPosition();
    // Both solvers fill the path and the cost by reference, but they take their arguments in a
    // different order. The result code, not the length of the path, says whether a route was
    // found.
    const int result = station ? IndoorPathSystem::Get()->Solve(path, controlled, from, target, cost)
                               : PathSystem::Get()->Solve(controlled, from, target, path, cost);
    std::ostringstream text;
    if (result == SolveResult_Solved)
    {
        text << "Solved in " << path.size() << " steps:  ";
        for (int node : path)
        {
            // The path holds numbers, not points, so each one is turned into a position by the
            // system that made it.
            const Ogre::Vector3 p = station ? IndoorPathSystem::Get()->GetNodePosition(node)
                                            : PathSystem::Get()->GetCellCentreOnGround(node);
            text << " (" << p << ") ";
        }
    }
    else if (result == SolveResult_NoSolution)
        text << "No solution";
    else if (result == SolveResult_StartEndSame)
        text << "Start end same";
    else
    {
        // The three known results are handled above; another value is unexpected, yet a message is
        // still printed.
        GAME_ASSERT_FAIL();
        text << "Path error";
    }
    Print(text.str());
}

// Route arrows on the open galaxy map from one planet to another.
void Arrow(const ConsoleArgs& words)
{
    Print("This is a test command for testing UIGalaxyView::DrawArrowPath(..)");
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    // The arrows are drawn by the map screen, so it must be both present and active.
    if (!map || !map->IsActive())
    {
        Print("Only usable while UIGalaxyView is open.");
        return;
    }
    const char* const syntax = "Syntax:  arrow <start planet> <end planet>";
    if (words.size() < 3)
    {
        Print(syntax);
        return;
    }
    const Planet* start = UniverseSystem::Get()->GetPlanetByName(words[1]);
    const Planet* end = UniverseSystem::Get()->GetPlanetByName(words[2]);
    if (!start || !end)
    {
        Print("Invalid planets.");
        Print(syntax);
        return;
    }
    Print("Drawing arrows.");
    // The old arrows are cleared first, so only the route asked for now is shown.
    map->GetGalaxyView3D().ClearPathArrows();
    map->DrawArrowPath(start->GetMID(), end->GetMID());
}

void SoundResult(bool ok)
{
    Print(ok ? "command success." : "command failure.");
}

void Sound(const ConsoleArgs& words)
{
    SoundSystem* sound = SoundSystem::Get();
    if (words.size() < 2)
    {
        Print(sound->GetDebugReport());
        return;
    }
    const std::string& word = words[1];
    // "release" must be tested before the two-word branch below, which would take it for the name
    // of a sound file.
    if (MatchesWord("release", word))
    {
        Print("Releasing all 2D and 3D sound samples.\nThis does not affect sound streams.");
        sound->ReleaseSoundSamples();
        return;
    }
    // With two words, anything but "release" is a file to play, so the event sub-commands need at
    // least one more word to be recognised.
    if (words.size() == 2)
    {
        // The sound library's files only: a name that climbs out of the
        // media folder or starts at the root is not played.
        if (!IsSafeRelativePath(word))
        {
            Print("command failure.");
            return;
        }
        Print("Playing sound.");
        sound->PlaySound2D(word, 4, 1.0f, 0.5f, 0.0f, true);
        return;
    }
    if (MatchesWord("event", word) && words.size() >= 3 && MatchesWord("debug", words[2]))
    {
        Print(sound->GetEventReport());
        return;
    }
    // The sound events' sub-commands: the word counts they take, their usage
    // and the call.
    const auto run = [](bool countOk, const char* usage, const std::function<bool()>& call) {
        // The call arrives as a function and runs only after the count is accepted. The calls read
        // words up to index 4, so running them earlier could read past the end. A wrong count
        // prints the usage and then the failure line.
        if (!countOk)
        {
            Print(usage);
            SoundResult(false);
            return;
        }
        SoundResult(call());
    };
    const size_t n = words.size();
    // The path check stands before the load and cuts it off, so a refused path is reported as a
    // failure without reaching the sound system. Capturing by reference holds because run makes
    // the call before this function returns.
    if (MatchesWord("load", word))
        run(n == 3 || n == 4, "Error.\nsound load <fev file> [event group]",
            [&] { return IsSafeRelativePath(words[2]) && sound->LoadEventGroup(words[2], n == 4 ? words[3] : ""); });
    else if (MatchesWord("play", word))
        run(n == 3, "Error.\nsound play <event name>", [&] { return sound->StartEvent(words[2]); });
    else if (MatchesWord("stop", word))
        run(n == 3, "Error.\nsound stop <event name>", [&] { return sound->StopEvent(words[2]); });
    else if (MatchesWord("param", word))
        run(n == 5, "Error.\nsound param <event name> <param name> <param val>",
            [&] { return sound->SetEventParameter(words[3], words[2], ConsoleReal(words[4])); });
    else
        SoundResult(false);
}

void Language(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\nload <language>");
        return;
    }
    Print("*** TEST COMMAND ONLY ***");
    // A language is a folder name of media/localized: a plain name.
    const std::string& name = words[1];
    // A name with a slash, backslash, colon or dot is refused, which rules out parent folders,
    // drive letters and file extensions. "german" passes; "../german" does not.
    if (name.find_first_of("/\\:.") != std::string::npos)
    {
        Print("Bad format.\nload <language>");
        return;
    }
    // Reload takes no argument, so the new language is put into the options before it is called.
    OptionSystem::Get()->m_language = name;
    TextDirectory::Get()->Reload();
}

void Divide(const ConsoleArgs& words)
{
    if (words.size() != 3)
    {
        Print("What numbers do you want to divide?");
        return;
    }
    const int a = ConsoleInt(words[1]);
    const int b = ConsoleInt(words[2]);
    // Neither a zero divisor nor the one quotient an int cannot hold.
    if (b == 0 || (a == INT_MIN && b == -1))
    {
        Print("What numbers do you want to divide?");
        return;
    }
    // Integer division drops the fraction toward zero: 7 and 2 give 3, -7 and 2 give -3.
    Print(std::to_string(a / b));
}

void Animate(const ConsoleArgs& words)
{
    if (words.size() == 2 && MatchesWord("debug", words[1]))
    {
        Print("Animation debug spew enabled.");
        // As with the timers, the general diagnostics option is switched on along with the
        // system's own flag.
        OptionSystem::Get()->m_enableDiagnostics = true;
        AnimationSystem::Get()->SetDebugSpew(true);
        return;
    }
    Print("FIXME broken");
}
}

void RegisterDebugCommands(ConsoleSystem& console)
{
    // Three names lead to the same handler; Diagnose and SpewPosition are likewise entered under
    // two names each, so a change to one of these handlers affects all its spellings.
    for (const char* name : {"?", "commands", "help"})
        console.RegisterCommand(name, Help);
    console.RegisterCommand("clear", Clear);
    console.RegisterCommand("tofile", ToFile);
    console.RegisterCommand("numbers", Numbers);
    console.RegisterCommand("tickdelay", TickDelay);
    console.RegisterCommand("quit", Quit);
    console.RegisterCommand("stackwalk", StackWalk);
    console.RegisterCommand("timer", Timer);
    console.RegisterCommand("log", Log);
    console.RegisterCommand("diagnose", Diagnose);
    console.RegisterCommand("diagnostics", Diagnose);
    console.RegisterCommand("spewposition", SpewPosition);
    console.RegisterCommand("spewpositions", SpewPosition);
    console.RegisterCommand("damagerecord", DamageRecordCommand);
    console.RegisterCommand("MID", MIDCommand);
    console.RegisterCommand("memory", Memory);
    console.RegisterCommand("path", Path);
    console.RegisterCommand("arrow", Arrow);
    console.RegisterCommand("sound", Sound);
    console.RegisterCommand("language", Language);
    console.RegisterCommand("divide", Divide);
    console.RegisterCommand("animate", Animate);
}
