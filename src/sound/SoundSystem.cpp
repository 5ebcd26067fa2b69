#include "sound/SoundSystem.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/EnumMap.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"

namespace
{
const int kAllGroups[] = {SoundSystem::Group3D, SoundSystem::GroupVoice, SoundSystem::GroupVoiceNoPause,
                          SoundSystem::GroupUI, SoundSystem::GroupCutscene, SoundSystem::GroupSoundtrack};

// The groups in the order they are made, with their names.
const std::pair<int, const char*> kGroupNames[] = {
    {SoundSystem::Group3D, "3D"},           {SoundSystem::GroupUI, "UI"},
    {SoundSystem::GroupSoundtrack, "Soundtrack"}, {SoundSystem::GroupCutscene, "Cutscene"},
    {SoundSystem::GroupVoice, "Voice"},     {SoundSystem::GroupVoiceNoPause, "VoiceNoPause"},
};

// The keys of the settings file and the save element, with the group each
// holds; the master volume has its own key.
const std::pair<const char*, int> kVolumeKeys[] = {
    {"gameplay_vol", SoundSystem::Group3D},
    {"soundtrack_vol", SoundSystem::GroupSoundtrack},
    {"ui_vol", SoundSystem::GroupUI},
    {"voice_vol", SoundSystem::GroupVoice},
};
const char* const kMasterKey = "master_vol";
const char* const kSoundtrackCategory = "Soundtrack";
const char* const kMasterCategory = "master";

bool SoundIsDisabled()
{
    const OptionSystem* options = OptionSystem::Get();
    return options && options->disable_sound;
}

// Reads the four group keys of a settings file or save element (each 1 when
// missing) and hands each value to `apply`; the voice value goes to both
// voice groups.
template <class Apply>
void ReadGroupVolumes(const XmlElement& element, Apply apply)
{
    for (const auto& key : kVolumeKeys)
    {
        float value = 1.0f;
        XML::ReadFloat(element, key.first, value, false);
        apply(key.second, value);
        if (key.second == SoundSystem::GroupVoice)
            apply(SoundSystem::GroupVoiceNoPause, value);
    }
}

// Writes the four group keys with the values `get` gives, then the master.
template <class Get>
void WriteGroupVolumes(XmlElement& element, Get get, float master)
{
    for (const auto& key : kVolumeKeys)
        XML::WriteFloat(element, key.first, get(key.second));
    XML::WriteFloat(element, kMasterKey, master);
}
}

SoundSystem::SoundSystem()
{
    for (int group : kAllGroups)
    {
        m_userVolumes[group] = 1.0f;
        m_volumeScales[group] = 1.0f;
    }
}

SoundSystem::~SoundSystem()
{
    m_samples2D.clear();
    m_samples3D.clear();
    m_groups.clear();
    m_eventSystem.reset();
    m_device.reset();
}

void SoundSystem::Init()
{
    Init(audio::DeviceConfig());
}

void SoundSystem::Init(const audio::DeviceConfig& config)
{
    LogMsg("SoundSystem::Init", 3);
    if (SoundIsDisabled())
        return;

    LogMsg("SoundSystem::CreateFMODSystem", 3);
    m_device = std::make_unique<audio::Device>(config);
    if (!m_device->IsActive())
    {
        LogErr("SoundSystem::Init: no sound device; the game runs silent", 3);
        m_device.reset();
        return;
    }
    m_eventSystem = std::make_unique<audio::EventSystem>(*m_device);
    m_eventSystem->SetMediaPath(kEventMediaFolder);

    LogMsg("SoundSystem::CreateChannelGroups", 3);
    CreateChannelGroups();

    LogMsg("SoundLibrary::Init", 3);
    m_library.Init();

    LogMsg("SoundSystem::LoadSettings", 3);
    LoadSettings();

    if (m_soundFolder.empty())
        m_soundFolder = kSoundFolder;

    LogMsg("SoundSystem::Mute", 3);
    MuteChannelGroup(true, Group3D);
}

bool SoundSystem::IsActive() const
{
    return m_device && m_device->IsActive();
}

void SoundSystem::CreateChannelGroups()
{
    GAME_ASSERT(m_groups.empty());
    for (const auto& entry : kGroupNames)
    {
        audio::ChannelGroup group = m_device->CreateGroup(entry.second);
        if (!group)
        {
            GAME_ASSERT_FAIL();
            LogErr(std::string("SoundSystem::CreateChannelGroups: cannot create ") + entry.second, 3);
            continue;
        }
        m_groups[entry.first] = group;
        group.SetPaused(m_pausedGroups.count(entry.first) != 0);
        ApplyGroupVolume(entry.first);
    }
    GAME_ASSERT(m_groups.size() == std::size(kGroupNames));
}

void SoundSystem::Tick(float dt)
{
    if (!IsActive())
        return;
    m_eventSystem->Update(dt);
    m_device->Update();
}

// Volumes.

void SoundSystem::SetGroupVolume(int group, float volume)
{
    if (!IsActive())
        return;
    const auto found = m_userVolumes.find(group);
    if (found == m_userVolumes.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    found->second = volume;
    ApplyGroupVolume(group);
}

float SoundSystem::GetGroupVolume(int group) const
{
    if (!IsActive())
        return 1.0f;
    const auto found = m_userVolumes.find(group);
    if (found == m_userVolumes.end())
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    return found->second;
}

void SoundSystem::SetGroupVolumeScale(int group, float scale)
{
    if (!IsActive())
        return;
    const auto found = m_volumeScales.find(group);
    if (found == m_volumeScales.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    found->second = scale;
    ApplyGroupVolume(group);
}

float SoundSystem::GetGroupVolumeScale(int group) const
{
    if (!IsActive())
        return 1.0f;
    const auto found = m_volumeScales.find(group);
    if (found == m_volumeScales.end())
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    return found->second;
}

void SoundSystem::ResetGroupVolumeScales()
{
    for (int group : kAllGroups)
        SetGroupVolumeScale(group, 1.0f);
}

void SoundSystem::ApplyGroupVolume(int group)
{
    const auto user = m_userVolumes.find(group);
    const auto scale = m_volumeScales.find(group);
    if (user == m_userVolumes.end() || scale == m_volumeScales.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float volume = user->second * scale->second;
    GetChannelGroup(group).SetVolume(volume);
    if (group == GroupSoundtrack)
        GetSoundtrackCategory().SetVolume(volume);
}

void SoundSystem::SetMasterVolume(float volume)
{
    if (!IsActive())
        return;
    m_device->GetMasterGroup().SetVolume(volume);
    m_eventSystem->GetCategory(kMasterCategory).SetVolume(volume);
}

float SoundSystem::GetMasterVolume() const
{
    if (!IsActive())
        return 1.0f;
    return m_device->GetMasterGroup().GetVolume();
}

// The settings file.

std::string SoundSystem::GetSettingsPath() const
{
    std::string folder = m_settingsFolder;
    if (folder.empty() && LoadSaveSystem::Get())
        folder = LoadSaveSystem::Get()->GetSettingsFolder();
    return folder + "/sound.xml";
}

void SoundSystem::LoadSettings()
{
    if (!IsActive())
        return;
    const std::string path = GetSettingsPath();
    LogMsg("SoundSystem::LoadSettings checking FileExists", 3);
    if (!LoadSaveSystem::FileExists(path))
        return;

    LogMsg("SoundSystem::LoadSettings calling openFileHelperW", 3);
    // A damaged settings file must not stop the game: keep the defaults.
    std::string error;
    const XmlElement root = TryOpenDocument(path, "settings", error);
    if (!root)
    {
        LogErr("SoundSystem::LoadSettings: " + error, 3);
        return;
    }

    LogMsg("SoundSystem::LoadSettings calling LoadDataMember", 3);
    LogMsg("SoundSystem::LoadSettings calling SetUserVolume", 3);
    ReadGroupVolumes(root, [this](int group, float value) { SetGroupVolume(group, value); });

    LogMsg("SoundSystem::LoadSettings calling SetMasterVolume", 3);
    float master = 1.0f;
    ReadFloat(root, kMasterKey, master, false);
    SetMasterVolume(master);
}

void SoundSystem::SaveSettings()
{
    if (!IsActive())
        return;
    const std::string path = GetSettingsPath();
    const std::string folder = path.substr(0, path.rfind('/'));
    if (LoadSaveSystem::Get() && m_settingsFolder.empty())
        LoadSaveSystem::CreateDirectory(LoadSaveSystem::Get()->GetDocumentsFolder());
    LoadSaveSystem::CreateDirectory(folder);

    XmlElement root = XmlElement::Create("settings");
    WriteGroupVolumes(root, [this](int group) { return GetGroupVolume(group); }, GetMasterVolume());

    // Written beside the old file and renamed over it, so that a failed write
    // never leaves the user without settings.
    const std::string temporary = path + ".tmp";
    const int result = WriteDocument(root, temporary);
    if (result != 0 || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string("XML Save Error (SoundSystem::SaveSettings):  ") +
                   (result != 0 ? xmlp::ErrorText(result) : "rename failed"),
               3);
        std::remove(temporary.c_str());
    }
}

// Save games.

XmlElement SoundSystem::SaveState() const
{
    XmlElement element = XmlElement::Create("SoundSystem");
    WriteGroupVolumes(element, [this](int group) { return GetGroupVolumeScale(group); }, GetMasterVolume());
    return element;
}

void SoundSystem::LoadState(const XmlElement& element)
{
    // The master volume is the user's own and survives loading a game.
    ReadGroupVolumes(element, [this](int group, float value) { SetGroupVolumeScale(group, value); });
}

// Channel groups.

audio::ChannelGroup SoundSystem::GetChannelGroup(int group) const
{
    if (!IsActive())
        return audio::ChannelGroup();
    const auto found = m_groups.find(group);
    return found != m_groups.end() ? found->second : m_device->GetMasterGroup();
}

void SoundSystem::SetChannelGroup(audio::Channel& channel, int group)
{
    const audio::ChannelGroup target = GetChannelGroup(group);
    if (!channel.IsPlaying() || !target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    channel.SetGroup(target);
}

audio::ChannelGroup SoundSystem::GetSoundtrackCategory() const
{
    return IsActive() ? m_eventSystem->GetCategory(kSoundtrackCategory) : audio::ChannelGroup();
}

void SoundSystem::PauseChannelGroup(int group, bool pause)
{
    if (pause)
        m_pausedGroups.insert(group);
    else
        m_pausedGroups.erase(group);
    GetChannelGroup(group).SetPaused(pause);
    if (group == GroupSoundtrack)
        GetSoundtrackCategory().SetPaused(pause);
}

bool SoundSystem::IsChannelGroupPaused(int group) const
{
    return m_pausedGroups.count(group) != 0;
}

void SoundSystem::MuteChannelGroup(bool mute, int group)
{
    GetChannelGroup(group).SetMuted(mute);
    if (group == GroupSoundtrack)
        GetSoundtrackCategory().SetMuted(mute);
}

void SoundSystem::PauseEventCategory(const std::string& category, bool pause)
{
    if (pause)
        m_pausedCategories.insert(ToLower(category));
    else
        m_pausedCategories.erase(ToLower(category));
    if (IsActive())
        m_eventSystem->GetCategory(category).SetPaused(pause);
}

bool SoundSystem::IsEventCategoryPaused(const std::string& category) const
{
    return m_pausedCategories.count(ToLower(category)) != 0;
}

// Unpositioned effects.

void SoundSystem::PlaySound2D(const std::string& file, int group, float priority, float volume, float pan,
                              bool oncePerFrame)
{
    if (!IsActive())
        return;
    if (volume < 0.0f || volume > 1.0f || pan < -1.0f || pan > 1.0f || priority < 0.0f || priority > 1.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (volume == 0.0f)
        return;
    if (oncePerFrame && TimeSystem::Get())
    {
        const float now = TimeSystem::Get()->GetRealTime();
        if (now == m_lastOncePerFrameTime)
            return;
        m_lastOncePerFrameTime = now;
    }
    const audio::Sound sample = GetSoundSample2D(file);
    if (!sample)
        return;

    audio::PlayOptions options;
    options.group = GetChannelGroup(group);
    options.priority = static_cast<int>(256.0f - priority * 256.0f);
    audio::Channel channel = m_device->Play(sample, options);
    if (!channel)
    {
        LogErr("SoundSystem::PlaySoundEffect:  null pChannel", 3);
        return;
    }
    channel.SetLoopCount(0);
    channel.SetVolume(volume);
    channel.SetPan(pan);
}

void SoundSystem::PlayLibrarySound(int type, int group, float priority, float volume, float pan,
                                   bool oncePerFrame)
{
    if (!IsActive())
        return;
    PlaySound2D(m_library.GetSoundFile(type), group, priority, volume, pan, oncePerFrame);
}

void SoundSystem::PlayUISound(int type, bool oncePerFrame)
{
    if (!IsActive() || IsChannelGroupPaused(GroupUI))
        return;
    if (type == GetEnum(EnumMap::SoundType, "UI_Hover"))
        oncePerFrame = false;
    const float volume = SoundLibrary::GetControlledFaction() == SoundLibrary::kFactionZozarOvizo
                             ? kUIVolumeZozarOvizo
                             : kUIVolume;
    PlaySound2D(m_library.GetSoundFile(type), GroupUI, 0.9f, volume, 0.0f, oncePerFrame);
}

bool SoundSystem::IsSoundTypePlaying(int soundType) const
{
    return false;
}

// Sample caches.

audio::Sound SoundSystem::GetSoundSample2D(const std::string& file)
{
    return GetSoundSample(m_samples2D, file, audio::SoundDefault, "GetSoundSample2D");
}

audio::Sound SoundSystem::GetSoundSample3D(const std::string& file)
{
    return GetSoundSample(m_samples3D, file, audio::Sound3D, "GetSoundSample3D");
}

audio::Sound SoundSystem::GetSoundSample(SampleCache& cache, const std::string& file, unsigned flags,
                                         const char* caller)
{
    if (!IsActive())
        return audio::Sound();
    const auto found = cache.find(file);
    if (found != cache.end())
    {
        GAME_ASSERT(found->second.IsValid());
        return found->second;
    }
    std::vector<char> data;
    if (!ReadSoundFile(file, data, caller))
        return audio::Sound();
    audio::Sound sample = m_device->CreateSound(data.data(), data.size(), flags);
    if (!sample)
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string(caller) + " - cannot decode sound file: " + file, 2);
        return audio::Sound();
    }
    cache[file] = sample;
    return sample;
}

bool SoundSystem::ReadSoundFile(const std::string& file, std::vector<char>& data, const char* caller) const
{
    const std::string path = GetSoundFilePath(file);
    Ogre::ResourceGroupManager* resources = Ogre::ResourceGroupManager::getSingletonPtr();
    if (resources)
    {
        try
        {
            const std::string& defaultGroup = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
            const std::string group = resources->resourceExists(defaultGroup, path)
                                          ? defaultGroup
                                          : Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
            Ogre::DataStreamPtr stream = resources->openResource(path, group);
            if (!stream || stream->size() == 0)
            {
                GAME_ASSERT_FAIL();
                return false;
            }
            data.resize(stream->size());
            const size_t read = stream->read(data.data(), data.size());
            GAME_ASSERT(read == data.size());
            data.resize(read);
            return read > 0;
        }
        catch (const Ogre::Exception& e)
        {
            GAME_ASSERT_FAIL();
            LogErr(std::string(caller) + " - bad sound file: " + file + ": " + e.getDescription(), 2);
            return false;
        }
    }
    // Without resource groups (tools and tests) the file is read from disk.
    std::ifstream in(path, std::ios::binary);
    if (in)
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string(caller) + " - bad sound file: " + file + ": cannot read " + path, 2);
        return false;
    }
    return true;
}

std::string SoundSystem::GetSoundFilePath(const std::string& file) const
{
    const OptionSystem* options = OptionSystem::Get();
    if (options && options->use_otar_archive)
    {
        Ogre::String base;
        Ogre::String folder;
        Ogre::StringUtil::splitFilename(file, base, folder);
        return base;
    }
    return m_soundFolder + file;
}

void SoundSystem::ReleaseSoundSamples()
{
    for (SampleCache* cache : {&m_samples2D, &m_samples3D})
    {
        for (auto& entry : *cache)
            entry.second.Release();
        cache->clear();
    }
}

void SoundSystem::StopSoundsOnNode(Ogre::SceneNode* node)
{
    GAME_ASSERT(node);
}
