#pragma once
#include <type_traits>

#include "core/SavedSystem.h"
#include "core/SystemEntry.h"

// Builds the entry of system T (a Singleton); the calls are named
// "T::Method" from the system's name and the method's. Written with the
// macros below:
//   SYSTEM(CargoSystem).Init(52, 2, CALL(Init)).Tick(SystemPhase::World, 175, SystemArg::FrameTime, CALL_WITH(Update))
template <class T>
class DescribeSystem
{
public:
    explicit DescribeSystem(const char* name)
    {
        m_entry.name = name;
        m_entry.create = [] { T::Create(); };
        // Shutdown deletes a singleton only while it exists.
        m_entry.destroy = [] {
            if (T::Get())
                T::Destroy();
        };
        m_entry.exists = [] { return T::Get() != nullptr; };
    }

    // Its place in the shutdown: lower positions are destroyed first.
    DescribeSystem& Shutdown(int position)
    {
        m_entry.shutdownPosition = position;
        return *this;
    }
    // A call of the staged initialisation at (step, slot).
    DescribeSystem& Init(int step, int slot, const char* method, void (*run)(T&))
    {
        m_entry.init.push_back({step, slot, Name(method), {}, [run] { run(*T::Get()); }});
        return *this;
    }
    // A loading-screen line at (step, slot), announcing this system's work.
    DescribeSystem& Caption(int step, int slot, const char* caption)
    {
        m_entry.init.push_back({step, slot, {}, caption, {}});
        return *this;
    }
    // A frame call without an argument.
    DescribeSystem& Tick(SystemPhase phase, int position, const char* method, void (*run)(T&))
    {
        m_entry.ticks.push_back({phase, position, Name(method), SystemArg::None, {}, [run](float) { run(*T::Get()); }});
        return *this;
    }
    // A frame call given the frame time or the simulation step.
    DescribeSystem& Tick(SystemPhase phase, int position, SystemArg arg, const char* method, void (*run)(T&, float))
    {
        m_entry.ticks.push_back({phase, position, Name(method), arg, {}, [run](float dt) { run(*T::Get(), dt); }});
        return *this;
    }
    // Makes the last frame call conditional.
    DescribeSystem& When(bool (*condition)())
    {
        m_entry.ticks.back().when = condition;
        return *this;
    }
    // Its element in the save game, at this position, and read back at the
    // load position (0: never read).
    DescribeSystem& Saves(int savePosition, int loadPosition)
    {
        m_entry.savePosition = savePosition;
        m_entry.loadPosition = loadPosition;
        if constexpr (std::is_base_of_v<SavedSystem, T>)
            m_entry.saved = [] { return static_cast<SavedSystem*>(T::Get()); };
        return *this;
    }

    operator SystemEntry() const { return m_entry; }

private:
    std::string Name(const char* method) const { return m_entry.name + "::" + method; }

    SystemEntry m_entry;
};

#define SYSTEM(T) DescribeSystem<T>(#T)
// A method by name, called on the system.
#define CALL(method) #method, [](auto& system) { system.method(); }
#define CALL_WITH(method) #method, [](auto& system, float value) { system.method(value); }
