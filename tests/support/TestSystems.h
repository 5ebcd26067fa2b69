#pragma once
// Creates the systems a test or a benchmark asks for, through the game's
// system table, and destroys them at the end in the game's shutdown order.
// The systems are created, not initialised; the hooks the game installs
// between its basics and its systems are installed too (once the clock
// exists). The game's top, GameSystem, exists around them as in the game
// (made here unless the test made it).
#include <initializer_list>
#include <string>
#include <vector>

#include "app/SystemTable.h"

class TestSystems
{
public:
    // Every system of the game, as GameSystem::CreateSystems makes them.
    struct Everything
    {
    };
    static constexpr Everything kAll{};

    // The named systems ("TimeSystem", "SoundSystem", ...), in the game's
    // creation order whatever the order given; an unknown name throws.
    TestSystems(std::initializer_list<const char*> names);
    explicit TestSystems(Everything);
    ~TestSystems();

    TestSystems(const TestSystems&) = delete;
    TestSystems& operator=(const TestSystems&) = delete;

    // Creates one more system (one not created yet).
    void Add(const std::string& name);

    // Takes the game through its staged start-up with every system call
    // skipped, as far as the frame loop goes before play: the game counts as
    // initialised (the input system takes input from then on).
    static void FinishStartUp();

private:
    void Create(const std::vector<const SystemTable::Entry*>& entries);

    std::vector<const SystemTable::Entry*> m_created;
    bool m_createdGame = false;
};
