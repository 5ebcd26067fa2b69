/*
 * Plays sound events described by event projects; a core class holds the state, and the public
 * system and event classes forward to it. LoadProject indexes event descriptions by path, GetEvent
 * turns one into a single cached instance with its layers' sounds, and Start plays a channel per
 * layer. Update takes the elapsed seconds, moves parameters and fades, and writes the resulting
 * volumes to the channels. Events are handles of index and generation that hold the core weakly,
 * so they turn invalid when it or their instance goes.
 */
#include "platform/audio/SoundEventSystem.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/audio/Device.h"
#include "platform/audio/EventProject.h"

namespace audio
{
// Binary mode keeps the bytes as they are on disk. An empty file succeeds with no bytes, which
// Load then rejects.
bool ReadFileFromDisk(const std::string& path, std::vector<char>& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

namespace
{
// Folds case byte by byte for keys and name comparisons. The lambda takes unsigned char because
// std::tolower is undefined for the negative values a plain char can hold.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// One layer of an instance. `desc` points into the loaded project, and `bytes` shares ownership of
// the memory its stream reads, so it must outlast that stream.
struct LayerState
{
    const EventLayerDesc* desc = nullptr;
    // Stays -1 when the layer names no parameter of its event; LayerVolume then leaves the curve
    // out.
    int parameter = -1;                              // index into the event's parameters
    Sound sound;                                     // a stream of its own, or the shared sample
    std::shared_ptr<const std::vector<char>> bytes;  // what a stream reads
    Channel channel;
};

// A slot for one event, reused after release. `value` and `target` run parallel to the
// description's parameters.
struct Instance
{
    uint32_t generation = 1;
    bool live = false;
    const EventDesc* desc = nullptr;
    ChannelGroup category;
    std::vector<LayerState> layers;
    std::vector<float> value;   // parameter values the layers follow
    std::vector<float> target;  // values asked for
    float volume = 1.0f;
    float fade = 1.0f;
    bool playing = false;
    bool stopping = false;
    // Kept across Stop and Start, so an event paused beforehand starts paused.
    bool paused = false;
};

// A layer file's loaded data: a decoded sample, or the bytes of a stream.
struct LoadedFile
{
    Sound sample;
    std::shared_ptr<const std::vector<char>> bytes;
};
}

class SoundEventSystemCore
{
public:
    // With an inactive device m_master stays null, so Active() is false and loading, event lookup
    // and updates are refused.
    SoundEventSystemCore(Device& device, const ChannelGroup& parent) : m_device(device)
    {
        if (!device.IsActive())
            return;
        m_master = device.CreateGroup("master", parent);
        m_categories["master"] = m_master;
    }

    ~SoundEventSystemCore() { Unload(); }

    bool Active() const { return m_master.IsValid(); }

    // Joins by plain concatenation, so the media path needs its trailing separator: "media/" and
    // "a.wav" give "media/a.wav". A file starting with '/' is taken as it is.
    std::string MediaFile(const std::string& file) const
    {
        return !file.empty() && file[0] == '/' ? file : m_mediaPath + file;
    }

    bool LoadProject(const std::string& file)
    {
        if (!Active())
            return false;
        std::vector<char> data;
        const std::string path = MediaFile(file);
        if (!m_reader(path, data))
        {
            Log(LogLevel::Error, "audio: cannot read the event project \"" + path + "\"");
            return false;
        }
        auto project = std::make_unique<EventProject>();
        std::string error;
        if (!ReadEventProject(std::string(data.begin(), data.end()), path, *project, error))
        {
            Log(LogLevel::Error, "audio: " + error);
            return false;
        }
        for (const EventCategoryDesc& category : project->categories)
        {
            // A category that already exists, "master" included, keeps its group and volume, so
            // several projects can share it.
            if (m_categories.count(Lower(category.name)))
                continue;
            const ChannelGroup parent = GetCategory(category.parent);
            ChannelGroup group = m_device.CreateGroup(category.name, parent);
            group.SetVolume(category.volume);
            m_categories[Lower(category.name)] = group;
        }
        std::vector<const EventDesc*> events;
        for (const EventGroupDesc& group : project->groups)
            Collect(group, events);
        // Checked for all events before any is registered: a failed load destroys `project`, and
        // pointers to its events would dangle in m_eventDescs.
        for (const EventDesc* event : events)
        {
            if (!m_categories.count(Lower(event->category)))
            {
                Log(LogLevel::Error, "audio: " + path + ": the event \"" + event->path +
                                         "\" names the unknown category \"" + event->category + "\"");
                return false;
            }
        }
        for (const EventDesc* event : events)
        {
            // The full path, and the path without the project's name.
            for (const std::string& key : {Lower(event->path), Lower(event->path.substr(project->name.size() + 1))})
            {
                // With projects A and B both holding g/e, "g/e" stays with the one loaded first,
                // while "b/g/e" still reaches B's event.
                if (!m_eventDescs.emplace(key, event).second)
                    Log(LogLevel::Warning,
                        "audio: " + path + ": the event path \"" + key + "\" is taken; the first one stays");
            }
        }
        // Moving the unique_ptr leaves the EventProject in place, so the event pointers stay
        // valid, also when m_projects grows.
        m_projects.push_back(std::move(project));
        return true;
    }

    static void Collect(const EventGroupDesc& group, std::vector<const EventDesc*>& events)
    {
        for (const EventDesc& event : group.events)
            events.push_back(&event);
        for (const EventGroupDesc& child : group.groups)
            Collect(child, events);
    }

    const EventGroupDesc* FindGroup(const std::string& path) const
    {
        const std::string key = Lower(path);
        for (const auto& project : m_projects)
            for (const EventGroupDesc& group : project->groups)
                if (const EventGroupDesc* found = FindGroupIn(group, key, project->name.size() + 1))
                    return found;
        return nullptr;
    }

    // Tries a group before its children. For a project "Game" projectPrefix is 5, so the group
    // "game/ui/menu" also answers to "ui/menu".
    static const EventGroupDesc* FindGroupIn(const EventGroupDesc& group, const std::string& key, size_t projectPrefix)
    {
        const std::string full = Lower(group.path);
        if (full == key || full.substr(projectPrefix) == key)
            return &group;
        for (const EventGroupDesc& child : group.groups)
            if (const EventGroupDesc* found = FindGroupIn(child, key, projectPrefix))
                return found;
        return nullptr;
    }

    // Reads ahead what GetEvent would otherwise load on first use. For streams this fetches only
    // the bytes; each instance opens its own stream later.
    bool LoadGroupData(const std::string& groupPath)
    {
        if (!Active())
            return false;
        const EventGroupDesc* group = FindGroup(groupPath);
        if (!group)
        {
            Log(LogLevel::Error, "audio: no loaded event project has the group \"" + groupPath + "\"");
            return false;
        }
        std::vector<const EventDesc*> events;
        Collect(*group, events);
        bool all = true;
        // Load stands before `&& all`, so one failed layer makes the result false without keeping
        // the remaining layers from loading.
        for (const EventDesc* event : events)
            for (const EventLayerDesc& layer : event->layers)
                all = Load(layer) != nullptr && all;
        return all;
    }

    // Reads a file once and then answers from m_files. Failures are not cached, so a later request
    // tries again. The returned pointer survives further loads because std::map elements do not
    // move.
    const LoadedFile* Load(const EventLayerDesc& layer)
    {
        const std::string path = MediaFile(layer.file);
        // The prefix keeps a file's two forms apart when one layer streams it and another plays it
        // as a sample.
        const std::string key = (layer.stream ? "stream:" : "sample:") + path;
        auto found = m_files.find(key);
        if (found != m_files.end())
            return &found->second;
        std::vector<char> data;
        if (!m_reader(path, data) || data.empty())
        {
            Log(LogLevel::Error, "audio: cannot read the event sound \"" + path + "\"");
            return nullptr;
        }
        LoadedFile file;
        if (layer.stream)
            file.bytes = std::make_shared<const std::vector<char>>(std::move(data));
        else
        {
            file.sample = m_device.CreateSound(data.data(), data.size());
            if (!file.sample)
                return nullptr;
        }
        return &m_files.emplace(key, std::move(file)).first->second;
    }

    Event MakeHandle(int index)
    {
        Event event;
        event.m_core = m_self;
        event.m_index = uint32_t(index);
        event.m_generation = m_instances[size_t(index)].generation;
        return event;
    }

    // Finds the event's instance or, with `create`, makes it. A layer whose file fails to load
    // stays in the list with a null sound, and the event is still returned.
    Event GetEvent(const std::string& path, bool create)
    {
        if (!Active())
            return Event();
        const std::string key = Lower(path);
        auto desc = m_eventDescs.find(key);
        if (desc == m_eventDescs.end())
            return Event();
        // One instance per event, whichever path named it.
        auto cached = m_cache.find(desc->second->path);
        if (cached != m_cache.end())
            return MakeHandle(cached->second);
        if (!create)
            return Event();

        // Takes the first free slot and grows the vector only when all are live. Growth can move
        // the instances, which is why handles and m_cache hold indices, not pointers.
        int index = 0;
        while (index < int(m_instances.size()) && m_instances[size_t(index)].live)
            ++index;
        if (index == int(m_instances.size()))
            m_instances.emplace_back();
        Instance& instance = m_instances[size_t(index)];
        const uint32_t generation = instance.generation;
        // Clears what the slot's former event left but carries the generation over; starting at 1
        // again could bring old handles back to life.
        instance = Instance();
        instance.generation = generation;
        instance.live = true;
        instance.desc = desc->second;
        instance.category = GetCategory(instance.desc->category);
        for (const EventParameterDesc& parameter : instance.desc->parameters)
        {
            instance.value.push_back(parameter.value);
            instance.target.push_back(parameter.value);
        }
        for (const EventLayerDesc& layerDesc : instance.desc->layers)
        {
            LayerState layer;
            layer.desc = &layerDesc;
            for (size_t p = 0; p < instance.desc->parameters.size(); ++p)
                if (Lower(instance.desc->parameters[p].name) == Lower(layerDesc.parameter))
                    layer.parameter = int(p);
            if (const LoadedFile* file = Load(layerDesc))
            {
                // Every instance opens its own stream over the one copy of the bytes, while sample
                // layers share a single decoded sound.
                if (file->bytes)
                {
                    layer.bytes = file->bytes;
                    layer.sound =
                        m_device.CreateSound(file->bytes->data(), file->bytes->size(), SoundStream | SoundBorrowMemory);
                }
                else
                    layer.sound = file->sample;
            }
            instance.layers.push_back(std::move(layer));
        }
        m_cache[instance.desc->path] = index;
        return MakeHandle(index);
    }

    // Null for a slot that is out of range, released, or reused since the handle was made.
    Instance* Find(uint32_t index, uint32_t generation)
    {
        if (index >= m_instances.size())
            return nullptr;
        Instance& instance = m_instances[index];
        return instance.live && instance.generation == generation ? &instance : nullptr;
    }

    // Multiplies the factors: event volume 0.5, fade 0.5 and layer volume 0.8 give 0.2, and a
    // curve value of 0.5 makes it 0.1. Negative products become 0; there is no upper limit.
    float LayerVolume(const Instance& instance, const LayerState& layer) const
    {
        float volume = instance.volume * instance.fade * layer.desc->volume;
        if (layer.parameter >= 0)
            volume *= EvaluateCurve(layer.desc->curve, instance.value[size_t(layer.parameter)]);
        return std::max(0.0f, volume);
    }

    void ApplyVolumes(Instance& instance)
    {
        for (LayerState& layer : instance.layers)
            layer.channel.SetVolume(LayerVolume(instance, layer));
    }

    // Ends playback without a fade. The pause flag, volume and parameter values stay for the next
    // Start.
    void StopNow(Instance& instance)
    {
        for (LayerState& layer : instance.layers)
        {
            layer.channel.Stop();
            layer.channel = Channel();
        }
        instance.playing = false;
        instance.stopping = false;
    }

    // Restarts the event if it already plays. True when at least one layer got a channel.
    bool Start(Instance& instance)
    {
        StopNow(instance);
        // Set before the loop because LayerVolume already uses it there: with a fade-in the first
        // volume is 0.
        instance.fade = instance.desc->fadeIn > 0.0f ? 0.0f : 1.0f;
        bool any = false;
        for (LayerState& layer : instance.layers)
        {
            PlayOptions options;
            options.group = instance.category;
            // Channels begin paused so that loop count, pitch and volume are in place before
            // anything is heard; SetPaused below then applies the event's own state.
            options.paused = true;
            options.priority = instance.desc->priority;
            layer.channel = m_device.Play(layer.sound, options);
            if (!layer.channel)
                continue;
            layer.channel.SetLoopCount(layer.desc->loopCount);
            layer.channel.SetPitch(layer.desc->pitch);
            layer.channel.SetVolume(LayerVolume(instance, layer));
            layer.channel.SetPaused(instance.paused);
            any = true;
        }
        instance.playing = any;
        return any;
    }

    // A fading stop only sets `stopping`; Update lowers the fade and ends the event. Stopping an
    // event that is not playing succeeds.
    bool Stop(Instance& instance, bool immediate)
    {
        if (!instance.playing)
            return true;
        if (immediate || instance.desc->fadeOut <= 0.0f)
            StopNow(instance);
        else
            instance.stopping = true;
        return true;
    }

    // Drops the event to stopped once none of its layers sounds any more.
    bool RefreshPlaying(Instance& instance)
    {
        if (!instance.playing)
            return false;
        // Layers that do not loop forever end by themselves, so `playing` is corrected here
        // whenever Update or IsPlaying asks.
        const bool any = std::any_of(instance.layers.begin(), instance.layers.end(),
                                     [](const LayerState& layer) { return layer.channel.IsPlaying(); });
        if (!any)
            StopNow(instance);
        return any;
    }

    void Update(float dt)
    {
        if (!Active() || dt < 0.0f)
            return;
        for (Instance& instance : m_instances)
        {
            // RefreshPlaying comes before the pause test, so it also runs for paused events. Past
            // this line, fades and parameter seeks advance only while the event plays unpaused.
            if (!instance.live || !RefreshPlaying(instance) || instance.paused)
                continue;
            // Moves each value by at most speed * dt: from 0 towards 1 at speed 2, a step of 0.1 s
            // gives 0.2. The min and max keep it from overshooting the target.
            for (size_t p = 0; p < instance.value.size(); ++p)
            {
                const float speed = instance.desc->parameters[p].seekSpeed;
                float& value = instance.value[p];
                const float target = instance.target[p];
                if (speed <= 0.0f)
                    value = target;
                else if (value < target)
                    value = std::min(target, value + speed * dt);
                else
                    value = std::max(target, value - speed * dt);
            }
            // Fading out starts from the present fade: with fadeOut 2 and dt 0.5 a step takes off
            // 0.25, so it lasts four updates from 1 and two from 0.5. Stop sets `stopping` only
            // for a fadeOut above 0, and the fade is below 1 in the other branch only after a
            // start with fadeIn above 0, so neither division is by zero.
            if (instance.stopping)
            {
                instance.fade -= dt / instance.desc->fadeOut;
                if (instance.fade <= 0.0f)
                {
                    StopNow(instance);
                    continue;
                }
            }
            else if (instance.fade < 1.0f)
                instance.fade = std::min(1.0f, instance.fade + dt / instance.desc->fadeIn);
            ApplyVolumes(instance);
        }
    }

    // An unknown name gives a null group; LoadProject has already checked the names that events
    // use.
    ChannelGroup GetCategory(const std::string& name) const
    {
        auto found = m_categories.find(Lower(name));
        return found != m_categories.end() ? found->second : ChannelGroup();
    }

    int GetEventCount() const { return int(m_cache.size()); }

    std::vector<Event> GetEvents()
    {
        std::vector<Event> events;
        for (const auto& entry : m_cache)
            events.push_back(MakeHandle(entry.second));
        return events;
    }

    // Frees the instances but keeps projects and loaded files, so events can be fetched again
    // without a reload.
    void ReleaseAllEvents()
    {
        for (Instance& instance : m_instances)
        {
            if (!instance.live)
                continue;
            StopNow(instance);
            // Samples are left alone because m_files shares them between instances. Streams are
            // released before layers.clear() drops this instance's hold on their bytes.
            for (LayerState& layer : instance.layers)
                if (layer.bytes)
                    layer.sound.Release();  // a stream of its own
            instance.layers.clear();
            instance.live = false;
            // The new generation invalidates every handle to this slot. Skipping 0 on wrap-around
            // means no live instance carries it.
            if (++instance.generation == 0)
                instance.generation = 1;
        }
        m_cache.clear();
    }

    // Instances go first because they use the sounds in m_files and point to descriptions in
    // m_projects.
    void Unload()
    {
        ReleaseAllEvents();
        for (auto& file : m_files)
            file.second.sample.Release();
        m_files.clear();
        m_eventDescs.clear();
        m_projects.clear();
    }

    Device& m_device;
    // Weak, since a shared pointer to itself would keep the core alive forever.
    std::weak_ptr<SoundEventSystemCore> m_self;
    ChannelGroup m_master;
    std::map<std::string, ChannelGroup> m_categories;  // by lower-case name
    std::string m_mediaPath;
    FileReader m_reader = ReadFileFromDisk;
    std::vector<std::unique_ptr<EventProject>> m_projects;
    std::map<std::string, const EventDesc*> m_eventDescs;  // by lower-case path
    std::map<std::string, int> m_cache;                    // event path -> instance
    std::vector<Instance> m_instances;
    std::map<std::string, LoadedFile> m_files;
};

// ---------------------------------------------------------------------------
// SoundEventSystem

SoundEventSystem::SoundEventSystem(Device& device, const ChannelGroup& parent)
    : m_core(std::make_shared<SoundEventSystemCore>(device, parent))
{
    // Done here because the core's own constructor runs before a shared pointer to it exists.
    // MakeHandle copies this into every event.
    m_core->m_self = m_core;
}

SoundEventSystem::~SoundEventSystem() = default;

// Loaded files are cached under their joined path, so after a change the same relative name is
// looked up and read anew.
void SoundEventSystem::SetMediaPath(const std::string& path)
{
    m_core->m_mediaPath = path;
}

// An empty reader restores reading from disk, so m_reader can be called without a check.
void SoundEventSystem::SetFileReader(FileReader reader)
{
    m_core->m_reader = reader ? std::move(reader) : FileReader(ReadFileFromDisk);
}

bool SoundEventSystem::LoadProject(const std::string& file)
{
    return m_core->LoadProject(file);
}
bool SoundEventSystem::LoadGroupData(const std::string& groupPath)
{
    return m_core->LoadGroupData(groupPath);
}
Event SoundEventSystem::GetEvent(const std::string& path)
{
    return m_core->GetEvent(path, true);
}
// Answers only for events that GetEvent has already made; it neither creates an instance nor loads
// files.
Event SoundEventSystem::FindEvent(const std::string& path) const
{
    return m_core->GetEvent(path, false);
}
int SoundEventSystem::GetEventCount() const
{
    return m_core->GetEventCount();
}
std::vector<Event> SoundEventSystem::GetEvents() const
{
    return m_core->GetEvents();
}
ChannelGroup SoundEventSystem::GetCategory(const std::string& name) const
{
    return m_core->GetCategory(name);
}
void SoundEventSystem::Update(float dt)
{
    m_core->Update(dt);
}
void SoundEventSystem::ReleaseAllEvents()
{
    m_core->ReleaseAllEvents();
}
void SoundEventSystem::Unload()
{
    m_core->Unload();
}

// ---------------------------------------------------------------------------
// Event

namespace
{
// `core` keeps the state alive for the length of a call. `instance` points into a vector that
// GetEvent may grow, so it must not be stored beyond that call.
struct LiveEvent
{
    std::shared_ptr<SoundEventSystemCore> core;
    Instance* instance = nullptr;
    explicit operator bool() const { return instance != nullptr; }
};

LiveEvent Resolve(const std::weak_ptr<SoundEventSystemCore>& weak, uint32_t index, uint32_t generation)
{
    LiveEvent live;
    live.core = weak.lock();
    if (live.core)
        live.instance = live.core->Find(index, generation);
    return live;
}
}

bool Event::IsValid() const
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    return bool(live);
}

std::string Event::GetPath() const
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    return live ? live.instance->desc->path : std::string();
}

bool Event::Start()
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    return live && live.core->Start(*live.instance);
}

bool Event::Stop(bool immediate)
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    return live && live.core->Stop(*live.instance, immediate);
}

// The flag is stored even when nothing plays, for Start to hand to the new channels.
bool Event::SetPaused(bool paused)
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    if (!live)
        return false;
    live.instance->paused = paused;
    for (LayerState& layer : live.instance->layers)
        layer.channel.SetPaused(paused);
    return true;
}

bool Event::IsPaused() const
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    return live && live.instance->paused;
}

// More than a read despite the const: RefreshPlaying resets the instance once its last layer has
// ended.
bool Event::IsPlaying() const
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    return live && live.core->RefreshPlaying(*live.instance);
}

bool Event::SetVolume(float volume)
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    if (!live)
        return false;
    live.instance->volume = std::max(0.0f, volume);
    live.core->ApplyVolumes(*live.instance);
    return true;
}

float Event::GetVolume() const
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    return live ? live.instance->volume : 1.0f;
}

// Clamps to the parameter's range, so 12 becomes 10 in a range of 0 to 10. Without a seek speed
// the value jumps and the volumes follow at once; otherwise only the target changes and Update
// moves the value. False for an unknown name.
bool Event::SetParameter(const std::string& name, float value)
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    if (!live)
        return false;
    Instance& instance = *live.instance;
    for (size_t p = 0; p < instance.desc->parameters.size(); ++p)
    {
        const EventParameterDesc& desc = instance.desc->parameters[p];
        if (Lower(desc.name) != Lower(name))
            continue;
        instance.target[p] = std::min(desc.maximum, std::max(desc.minimum, value));
        if (desc.seekSpeed <= 0.0f)
        {
            instance.value[p] = instance.target[p];
            live.core->ApplyVolumes(instance);
        }
        return true;
    }
    return false;
}

// Reports the value the layers follow now, which lags behind the one asked for during a seek. On
// failure `value` is left untouched.
bool Event::GetParameter(const std::string& name, float& value) const
{
    const LiveEvent live = Resolve(m_core, m_index, m_generation);
    if (!live)
        return false;
    const Instance& instance = *live.instance;
    for (size_t p = 0; p < instance.desc->parameters.size(); ++p)
    {
        if (Lower(instance.desc->parameters[p].name) == Lower(name))
        {
            value = instance.value[p];
            return true;
        }
    }
    return false;
}
}
