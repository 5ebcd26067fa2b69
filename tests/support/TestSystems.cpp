/*
 * Creates chosen game systems from the system table and later destroys just those it created. Both
 * constructors and Add turn their request into table entries and hand them to the private Create,
 * which records what it made in m_created. The destructor goes by that record, so systems that
 * existed beforehand are left to their owner.
 */
#include "support/TestSystems.h"

#include <algorithm>
#include <stdexcept>

#include "app/GameSystem.h"
#include "core/TimeSystem.h"
#include "platform/xml/XmlDocument.h"
#include "story/StorySystem.h"

namespace
{
const SystemTable::Entry& EntryNamed(const std::string& name)
{
    const SystemTable::Entry* entry = SystemTable::Find(name);
    if (!entry)
        throw std::invalid_argument("no system named " + name);
    return *entry;
}
}

TestSystems::TestSystems(std::initializer_list<const char*> names)
{
    std::vector<const SystemTable::Entry*> entries;
    for (const char* name : names)
        entries.push_back(&EntryNamed(name));
    Create(entries);
}

TestSystems::TestSystems(Everything)
{
    std::vector<const SystemTable::Entry*> entries;
    for (const SystemTable::Entry& entry : SystemTable::Entries())
        entries.push_back(&entry);
    Create(entries);
}

TestSystems::~TestSystems()
{
    // The table gives the order and m_created only the choice, so systems added late still go at
    // their proper place.
    for (const SystemTable::Entry* entry : SystemTable::InShutdownOrder())
        if (std::find(m_created.begin(), m_created.end(), entry) != m_created.end())
            entry->destroy();
    if (m_createdGame)
        GameSystem::Destroy();
}

void TestSystems::Add(const std::string& name)
{
    Create({&EntryNamed(name)});
}

void TestSystems::FinishStartUp()
{
    GameSystem* game = GameSystem::Get();
    // The observer answers true for each call, which skips it, so the stages pass without the
    // systems being initialised.
    game->SetCallObserver([](const std::string&, float) { return true; });
    // Start-up is staged, so it takes repeated calls until the game reports that it is done.
    while (!game->IsInitialized())
        game->InitializeSystems();
    game->SetCallObserver(nullptr);
}

void TestSystems::Create(const std::vector<const SystemTable::Entry*>& entries)
{
    if (!GameSystem::Get())
    {
        GameSystem::Create();
        m_createdGame = true;
    }
    // Noted before the loop, so that only a story made by this very call gets the empty time line;
    // a later Add leaves a test's story alone.
    const bool hadStory = StorySystem::Get() != nullptr;
    // Walks the table and not the request, which gives the game's creation order and makes a name
    // listed twice harmless. Entries are matched by address, so they must be the table's own.
    for (const SystemTable::Entry& entry : SystemTable::Entries())
        if (std::find(entries.begin(), entries.end(), &entry) != entries.end() && !entry.exists())
        {
            entry.create();
            m_created.push_back(&entry);
        }
    // The game's story always holds the aliens' time line, which the planets
    // a world enters are looked up in: a made-up world's story starts with
    // an empty one, which a test's own story replaces.
    if (StorySystem* story = StorySystem::Get(); story && !hadStory)
    {
        xmlp::ParseError error;
        story->LoadXML(
            xmlp::ParseDocument("<StorySystem><time_line><faction>Alien</faction></time_line></StorySystem>", error));
    }
    // Also reached by Add, so a clock added later brings the hooks with it.
    if (TimeSystem::Get())
        GameSystem::InstallHooks();
}
