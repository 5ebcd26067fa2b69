#pragma once
// Sound events on top of the device: designed sounds made of layers, with
// parameters and categories, described in event project files (the format
// is described at the top of EventProject.cpp).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/ChannelGroup.h"

namespace audio
{
class Device;
class SoundEventSystemCore;

// One event of a loaded project; the event system keeps one instance per
// event, so every handle to the same path names the same sound. A null or
// stale handle (after SoundEventSystem::ReleaseAllEvents) answers false, volume 1
// and not playing, and changes nothing.
class Event
{
public:
    Event() = default;

    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }
    std::string GetPath() const;

    // Starts every layer (an event that plays starts over). False when no
    // layer could start.
    bool Start();
    // Not immediate: fades out over the event's fade_out, then stops.
    bool Stop(bool immediate = false);
    bool SetPaused(bool paused);
    bool IsPaused() const;
    // From Start until every layer ended or the stop (and its fade) is done;
    // paused or not.
    bool IsPlaying() const;

    bool SetVolume(float volume);
    float GetVolume() const;

    // Clamped to the parameter's range; it reaches the layers at once or,
    // with a seek speed, over the following updates. False for a name the
    // event does not have.
    bool SetParameter(const std::string& name, float value);
    // The value the layers follow now (which may still be seeking).
    bool GetParameter(const std::string& name, float& value) const;

private:
    friend class SoundEventSystemCore;
    std::weak_ptr<SoundEventSystemCore> m_core;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

// Reads a whole file into `data`; false when it cannot.
using FileReader = std::function<bool(const std::string& path, std::vector<char>& data)>;
// The default reader: the file as it lies on disk.
bool ReadFileFromDisk(const std::string& path, std::vector<char>& data);

// Loads event projects and plays their events on a device, which must
// outlive it. Categories are channel groups below the category "master",
// itself a group below `parent` (null: the device's master group). On a
// silent device nothing loads and every call answers its neutral value.
class SoundEventSystem
{
public:
    explicit SoundEventSystem(Device& device, const ChannelGroup& parent = ChannelGroup());
    ~SoundEventSystem();
    SoundEventSystem(const SoundEventSystem&) = delete;
    SoundEventSystem& operator=(const SoundEventSystem&) = delete;

    // Where project files and layer files are found (a prefix, such as
    // "../../media/sound/"). Absolute names are used as they are.
    void SetMediaPath(const std::string& path);
    // How files are read (default: from the file system).
    void SetFileReader(FileReader reader);

    // Reads a project file and makes its categories; its events can then be
    // had. False (with a logged message) when it cannot be read.
    bool LoadProject(const std::string& file);
    // Loads the sounds of every event in a group (its path, with or without
    // the project name) now rather than when each event is first had.
    bool LoadGroupData(const std::string& groupPath);

    // The event at `path` ("project/group/event" or "group/event"), made the
    // first time it is asked for; null when no loaded project has it.
    Event GetEvent(const std::string& path);
    // The same, but only an event that was had before; never makes one.
    Event FindEvent(const std::string& path) const;
    int GetEventCount() const;  // events made so far
    std::vector<Event> GetEvents() const;

    // A category by name, matched without regard to case; null when unknown.
    ChannelGroup GetCategory(const std::string& name) const;

    // Once per frame: parameter seeking, fades, events that ended.
    void Update(float dt);

    // Stops every event at once and forgets them; their handles go stale.
    void ReleaseAllEvents();
    // ReleaseAllEvents, then frees every loaded sound and forgets the
    // projects. Categories stay, with their settings.
    void Unload();

private:
    std::shared_ptr<SoundEventSystemCore> m_core;
};
}
