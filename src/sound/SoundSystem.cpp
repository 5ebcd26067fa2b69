/*
 * Plays the game's sounds: cached samples for flat and positional effects, streams read from
 * memory, a queue of voice-overs and named events. A request loads its data through ReadSoundFile,
 * starts a channel in one of the volume groups and leaves a record in a map or queue; Tick then
 * moves, fades, repeats and frees what those records hold. Init builds the device, the event
 * system and the groups before it loads volumes. Without a device IsActive is false, and playing
 * calls return without effect.
 */
#include "sound/SoundSystem.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <iterator>
#include <optional>
#include <sstream>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/ListenerView.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/SaveGames.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"

namespace
{
// Each group needs an entry here: the constructor fills the volume maps from this list, and the
// volume setters assert on a group the maps lack.
const int kAllGroups[] = {SoundSystem::Group3D, SoundSystem::GroupVoice,    SoundSystem::GroupVoiceNoPause,
                          SoundSystem::GroupUI, SoundSystem::GroupCutscene, SoundSystem::GroupSoundtrack};

// The groups in the order they are made, with their names.
const std::pair<int, const char*> kGroupNames[] = {
    {SoundSystem::Group3D, "3D"},
    {SoundSystem::GroupUI, "UI"},
    {SoundSystem::GroupSoundtrack, "Soundtrack"},
    {SoundSystem::GroupCutscene, "Cutscene"},
    {SoundSystem::GroupVoice, "Voice"},
    {SoundSystem::GroupVoiceNoPause, "VoiceNoPause"},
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
    return OptionSystem::Get()->m_disableSound;
}

// The volumes of a settings file or save element: the four groups' keys
// (each 1 when missing), then the master's.
struct VolumeFile
{
    // Entry i belongs to kVolumeKeys[i]. A new key needs its own 1.0f here, because array elements
    // without an initialiser would be 0 and mute the group.
    float groups[std::size(kVolumeKeys)] = {1.0f, 1.0f, 1.0f, 1.0f};
    float master = 1.0f;

    // One list of fields serves both reading and writing, so the keys of the two cannot drift
    // apart.
    template <class Io>
    void Fields(Io& io)
    {
        for (size_t i = 0; i < std::size(kVolumeKeys); ++i)
            io.Field(kVolumeKeys[i].first, groups[i]);
        io.Field(kMasterKey, master);
    }

    // Hands each group's value to `apply`; the voice value goes to both
    // voice groups.
    template <class Apply>
    void ApplyGroups(Apply apply) const
    {
        for (size_t i = 0; i < std::size(kVolumeKeys); ++i)
        {
            apply(kVolumeKeys[i].second, groups[i]);
            if (kVolumeKeys[i].second == SoundSystem::GroupVoice)
                apply(SoundSystem::GroupVoiceNoPause, groups[i]);
        }
    }

    // The groups' values that `get` gives, and the master.
    template <class Get>
    static VolumeFile Of(Get get, float master)
    {
        VolumeFile file;
        // Only the groups with a key are asked. GroupVoiceNoPause has none, so its value is not
        // saved and comes back as that of GroupVoice.
        for (size_t i = 0; i < std::size(kVolumeKeys); ++i)
            file.groups[i] = get(kVolumeKeys[i].second);
        file.master = master;
        return file;
    }
};
}

SoundSystem::SoundSystem()
{
    // The volumes exist before any device does, so CreateChannelGroups finds a value to apply for
    // each group.
    for (int group : kAllGroups)
    {
        m_userVolumes[group] = 1.0f;
        m_volumeScales[group] = 1.0f;
    }
}

SoundSystem::~SoundSystem()
{
    // Event handles go before the event system they came from, and the event system before the
    // device it stands on.
    m_events.clear();
    m_eventSystem.reset();
    // Streams read their compressed data from our buffers: the sounds go
    // first, then the buffers.
    for (auto& entry : m_streams)
    {
        entry.second.sound.Release();
        FreeBuffer(entry.second.buffer);
    }
    m_streams.clear();
    // Streams that ended since the last Tick still hold buffers; they must be freed before the
    // count below is checked.
    FreeFinishedStreams();
    // This counts buffers, not bytes. Each NewBuffer needs one FreeBuffer, so anything but 0 here
    // is a leak or a double count.
    if (m_soundFileDataAllocated != 0)
    {
        GAME_ASSERT_FAIL();
        LogErr("SoundSystem::~SoundSystem():  m_nSoundFileDataAllocated = " + std::to_string(m_soundFileDataAllocated),
               3);
    }
    m_samples2D.clear();
    m_samples3D.clear();
    m_groups.clear();
    m_eventSystem.reset();
    // The device goes last, after the sounds and groups made from it.
    m_device.reset();
}

void SoundSystem::Init()
{
    Init(audio::DeviceConfig());
}

void SoundSystem::Init(const audio::DeviceConfig& config)
{
    LogMsg("SoundSystem::Init", 3);
    // Returning before the device is made leaves IsActive false, and that is what switches off the
    // rest of the class.
    if (SoundIsDisabled())
        return;

    LogMsg("SoundSystem::CreateFMODSystem", 3);
    // The event system stands on the device: making the device is its
    // creation and its start, the device its low-level system.
    LogMsg("SoundSystem:  EventSystem_Create", 3);
    LogMsg("SoundSystem:  m_pFMODEventSystem->init", 3);
    m_device = std::make_unique<audio::Device>(config);
    if (!m_device->IsActive())
    {
        LogErr("SoundSystem::Init: no sound device; the game runs silent", 3);
        // Dropping the device leaves the system in the same state as when sound is disabled.
        m_device.reset();
        return;
    }
    LogMsg("SoundSystem:  m_pFMODEventSystem->getSystemObject", 3);
    m_eventSystem = std::make_unique<audio::SoundEventSystem>(*m_device);
    LogMsg("SoundSystem:  m_pFMODEventSystem->setMediaPath", 3);
    m_eventSystem->SetMediaPath(kEventMediaFolder);
    // Event projects are data: the files they name must stay in the media
    // folder.
    m_eventSystem->SetFileReader([](const std::string& path, std::vector<char>& data) {
        // The path must begin with the event folder. Only the rest is tested further, because
        // IsInsideMediaFolder works on paths relative to the folder.
        const std::string prefix = kEventMediaFolder;
        if (path.compare(0, prefix.size(), prefix) != 0 || !IsInsideMediaFolder(path.substr(prefix.size())))
        {
            LogErr("SoundSystem: refused event file outside the media folder: " + path, 2);
            return false;
        }
        return audio::ReadFileFromDisk(path, data);
    });

    LogMsg("SoundSystem::CreateChannelGroups", 3);
    // The groups must exist before LoadSettings runs: GetChannelGroup falls back to the master
    // group, so a group's volume applied earlier would land on the master.
    CreateChannelGroups();

    LogMsg("SoundLibrary::Init", 3);
    m_library.Init();

    LogMsg("SoundSystem::LoadSettings", 3);
    LoadSettings();

    // A folder set before Init is kept.
    if (m_soundFolder.empty())
        m_soundFolder = kSoundFolder;

    LogMsg("SoundSystem::Mute", 3);
    // Positional sounds start muted and stay unheard until MuteChannelGroup is called with false
    // for this group.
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
            // The group stays out of the map, so its sounds play on the master group.
            continue;
        }
        m_groups[entry.first] = group;
        // A pause asked for before the groups existed was only remembered; it takes effect here.
        group.SetPaused(m_pausedGroups.count(entry.first) != 0);
        ApplyGroupVolume(entry.first);
    }
    GAME_ASSERT(m_groups.size() == std::size(kGroupNames));
}

void SoundSystem::Tick(float dt)
{
    if (!IsActive())
        return;
    // Fades run on while the game is paused, so a sound stopped just before a pause still dies
    // away.
    UpdateFades(dt);
    // While the game is paused positional sounds and the listener stay put.
    if (!TimeSystem::Get()->IsPaused())
    {
        Update3DSounds();
        Update();
    }
    m_eventSystem->Update(dt);
    // Refills streams and reports the channels that ended (streams among
    // them land in the finished list).
    m_device->Update();
    // Runs after the device update, whose end reports take finished streams out of m_streams; the
    // next voice-over can then start in the same tick.
    UpdateVoiceSpool();
    // Ended streams are freed here and not in their end callback, so that no sound is released
    // while the device is still reporting on it.
    FreeFinishedStreams();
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
    // The player's setting and the game's scale are stored apart, so that changing one leaves the
    // other as it was.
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
    // This is the player's setting alone, without the scale; SaveSettings relies on that to keep a
    // temporary scale out of the file.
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

// Puts every group back to the player's own volume, since a scale of 1 leaves the product
// unchanged.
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
    // A user volume of 0.8 with a scale of 0.5 plays at 0.4.
    const float volume = user->second * scale->second;
    GetChannelGroup(group).SetVolume(volume);
    // The event system has its own soundtrack category. It must follow the group, or soundtrack
    // events would keep their old volume.
    if (group == GroupSoundtrack)
        GetSoundtrackCategory().SetVolume(volume);
}

void SoundSystem::SetMasterVolume(float volume)
{
    if (!IsActive())
        return;
    m_device->GetMasterGroup().SetVolume(volume);
    // Events have a master category of their own, so both are set together; GetMasterVolume can
    // then read the device's alone.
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
    // A settings folder set on this object takes the place of the one from SaveGames.
    std::string folder = m_settingsFolder;
    if (folder.empty())
        folder = SaveGames::Get()->GetSettingsFolder();
    return folder + "/sound.xml";
}

void SoundSystem::LoadSettings()
{
    if (!IsActive())
        return;
    const std::string path = GetSettingsPath();
    LogMsg("SoundSystem::LoadSettings checking FileExists", 3);
    // Without a file, as on a first start, the current volumes stay.
    if (!SaveGames::FileExists(path))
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
    VolumeFile volumes;
    {
        XML::ReadingFile reading(path);
        FieldReader::Load(volumes, root);
    }
    LogMsg("SoundSystem::LoadSettings calling SetUserVolume", 3);
    // A key missing from the file reads as 1, so an older or shortened file gives full volume for
    // that group.
    volumes.ApplyGroups([this](int group, float value) { SetGroupVolume(group, value); });

    LogMsg("SoundSystem::LoadSettings calling SetMasterVolume", 3);
    SetMasterVolume(volumes.master);
}

void SoundSystem::SaveSettings()
{
    if (!IsActive())
        return;
    const std::string path = GetSettingsPath();
    // Cuts off the file name, because the folder has to exist before the file can be written.
    const std::string folder = path.substr(0, path.rfind('/'));
    // SaveGames decides the path only when no folder was set here, so its documents folder is
    // needed only then.
    if (m_settingsFolder.empty())
        SaveGames::CreateDirectory(SaveGames::Get()->GetDocumentsFolder());
    SaveGames::CreateDirectory(folder);

    VolumeFile volumes = VolumeFile::Of([this](int group) { return GetGroupVolume(group); }, GetMasterVolume());
    XmlElement root = FieldWriter<VolumeFile>::Save(volumes, "settings");

    // Written beside the old file and renamed over it, so that a failed write
    // never leaves the user without settings.
    const std::string temporary = path + ".tmp";
    const int result = WriteDocument(root, temporary);
    // The rename is tried only after a complete write; if either step fails, the old settings file
    // is still in place.
    if (result != 0 || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string("XML Save Error (SoundSystem::SaveSettings):  ") +
                   (result != 0 ? xmlp::ErrorText(result) : "rename failed"),
               3);
        // Removes the half-written or unrenamed copy, so failed saves leave nothing behind.
        std::remove(temporary.c_str());
    }
}

// Save games.

XmlElement SoundSystem::SaveState()
{
    // A save game holds the scales set by the game, not the player's volumes. The master is
    // written along with them, but LoadState does not apply it.
    VolumeFile volumes = VolumeFile::Of([this](int group) { return GetGroupVolumeScale(group); }, GetMasterVolume());
    return FieldWriter<VolumeFile>::Save(volumes, "SoundSystem");
}

void SoundSystem::LoadState(const XmlElement& element)
{
    // The master volume is the user's own and survives loading a game.
    VolumeFile volumes;
    FieldReader::Load(volumes, element);
    // A group missing from the element gets scale 1, so nothing is left over from the game played
    // before.
    volumes.ApplyGroups([this](int group, float value) { SetGroupVolumeScale(group, value); });
}

// Channel groups.

audio::ChannelGroup SoundSystem::GetChannelGroup(int group) const
{
    if (!IsActive())
        return audio::ChannelGroup();
    const auto found = m_groups.find(group);
    // An unknown group, or one that could not be made, yields the master group. Callers that must
    // not touch the master have to check m_groups themselves, as EnableEcho does.
    return found != m_groups.end() ? found->second : m_device->GetMasterGroup();
}

void SoundSystem::SetChannelGroup(audio::Channel& channel, int group)
{
    const audio::ChannelGroup target = GetChannelGroup(group);
    // A channel that has ended cannot change groups; that is reported and the channel left alone.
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
    // Remembered even without a device, so that groups made later start out paused. This is a set
    // and not a count: one unpause undoes any number of pauses.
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
    // With sound disabled nothing counts as paused, whatever was remembered.
    if (SoundIsDisabled())
        return false;
    return m_pausedGroups.count(group) != 0;
}

void SoundSystem::MuteChannelGroup(bool mute, int group)
{
    // Unlike a pause, a mute is kept only on the group itself, so it has to come after
    // CreateChannelGroups.
    GetChannelGroup(group).SetMuted(mute);
    if (group == GroupSoundtrack)
        GetSoundtrackCategory().SetMuted(mute);
}

bool SoundSystem::PauseEventCategory(const std::string& category, bool pause)
{
    // Names are stored in lower case, so that a pause and its unpause match even when spelled with
    // different capitals.
    if (pause)
        m_pausedCategories.insert(ToLower(category));
    else
        m_pausedCategories.erase(ToLower(category));
    if (!IsActive())
        return false;
    audio::ChannelGroup found = m_eventSystem->GetCategory(category);
    found.SetPaused(pause);
    // False tells the caller that the event system has no such category; the wish stays in
    // m_pausedCategories all the same.
    return found.IsValid();
}

bool SoundSystem::IsEventCategoryPaused(const std::string& category) const
{
    if (SoundIsDisabled())
        return false;
    return m_pausedCategories.count(ToLower(category)) != 0;
}

// Unpositioned effects.

void SoundSystem::PlaySound2D(const std::string& file, int group, float priority, float volume, float pan,
                              bool oncePerFrame)
{
    if (!IsActive())
        return;
    // Volume and priority run from 0 to 1 and pan from -1 to 1; a value outside is reported and
    // nothing plays.
    if (volume < 0.0f || volume > 1.0f || pan < -1.0f || pan > 1.0f || priority < 0.0f || priority > 1.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A silent sound would only take up a channel.
    if (volume == 0.0f)
        return;
    if (oncePerFrame)
    {
        const float now = TimeSystem::Get()->GetRealTime();
        // One time stamp serves all files and groups: the first sound with this flag in a frame
        // wins and the others are dropped. The exact comparison needs GetRealTime to give the same
        // value throughout a frame.
        if (now == m_lastOncePerFrameTime)
            return;
        m_lastOncePerFrameTime = now;
    }
    const audio::Sound sample = GetSoundSample2D(file);
    if (!sample)
        return;

    audio::PlayOptions options;
    options.group = GetChannelGroup(group);
    // Channel priorities run the other way, with 0 the most important. So 1 becomes 0, 0.5 becomes
    // 128, and 0.9 becomes 25 after the fraction is cut off.
    options.priority = static_cast<int>(256.0f - priority * 256.0f);
    audio::Channel channel = m_device->Play(sample, options);
    if (!channel)
    {
        LogErr("SoundSystem::PlaySoundEffect:  null pChannel", 3);
        return;
    }
    // No extra loops: the sound plays once.
    channel.SetLoopCount(0);
    channel.SetVolume(volume);
    channel.SetPan(pan);
}

void SoundSystem::PlayLibrarySound(int type, int group, float priority, float volume, float pan, bool oncePerFrame)
{
    if (!IsActive())
        return;
    // The file depends on the faction of the object the player controls now, so the same type can
    // sound different from one call to the next.
    PlaySound2D(m_library.GetSoundFile(type), group, priority, volume, pan, oncePerFrame);
}

void SoundSystem::PlayUISound(int type, bool oncePerFrame)
{
    // Interface sounds asked for while their group is paused are dropped, not kept for later.
    if (!IsActive() || IsChannelGroupPaused(GroupUI))
        return;
    // Hover sounds neither wait for the one slot per frame nor use it up, so a click in the same
    // frame is still heard.
    if (type == GetEnum(EnumMap::SoundType, "UI_Hover"))
        oncePerFrame = false;
    const float volume =
        SoundLibrary::GetControlledFaction() == SoundLibrary::kFactionZozarOvizo ? kUIVolumeZozarOvizo : kUIVolume;
    PlaySound2D(m_library.GetSoundFile(type), GroupUI, 0.9f, volume, 0.0f, oncePerFrame);
}

// Sample caches.

audio::Sound SoundSystem::GetSoundSample2D(const std::string& file)
{
    // The two caches are separate because a sample is made with its flags: a file used both flat
    // and positionally is loaded once for each.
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
        // Only samples that loaded are entered, so an invalid one means it was released without
        // leaving the cache.
        GAME_ASSERT(found->second.IsValid());
        return found->second;
    }
    std::vector<char> data;
    if (!ReadSoundFile(file, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, data, caller))
        return audio::Sound();
    // The bytes end with this call, so the flags given here must not include SoundBorrowMemory,
    // which the streams use with a buffer that lives on.
    audio::Sound sample = m_device->CreateSound(data.data(), data.size(), flags);
    if (!sample)
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string(caller) + " - cannot decode sound file: " + file, 2);
        // Failures are not cached; the next request reads the file again.
        return audio::Sound();
    }
    cache[file] = sample;
    return sample;
}

bool SoundSystem::ReadSoundFile(const std::string& file, const std::string& resourceGroup, std::vector<char>& data,
                                const char* caller) const
{
    // Checked on the name as given, before a folder is put in front of it, so the test applies to
    // the caller's part alone.
    if (!IsInsideMediaFolder(file))
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string(caller) + " - bad sound file: " + file + ": outside the media folder", 2);
        return false;
    }
    const std::string path = GetSoundFilePath(file);
    Ogre::ResourceGroupManager* resources = Ogre::ResourceGroupManager::getSingletonPtr();
    const bool archived = OptionSystem::Get()->m_useOtarArchive;
    // Sounds packed in an archive are found through the resource groups;
    // loose files under the sound folder are read from disk when no
    // resource location holds them.
    if (resources && (archived || resources->resourceExistsInAnyGroup(path)))
    {
        try
        {
            // The requested group is preferred; if it does not hold the file, Ogre searches the
            // other groups for it.
            const bool known =
                resources->resourceGroupExists(resourceGroup) && resources->resourceExists(resourceGroup, path);
            const std::string group =
                known ? resourceGroup : Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
            Ogre::DataStreamPtr stream = resources->openResource(path, group);
            if (!stream || stream->size() == 0)
            {
                GAME_ASSERT_FAIL();
                return false;
            }
            data.resize(stream->size());
            const size_t read = stream->read(data.data(), data.size());
            GAME_ASSERT(read == data.size());
            // A short read keeps only the bytes that arrived, so the decoder never sees the zeros
            // the buffer was filled with.
            data.resize(read);
            return read > 0;
        }
        catch (const Ogre::Exception& e)
        {
            // Ogre reports a resource it cannot find by throwing. Turned into false here, a
            // missing sound costs the sound and not the game.
            GAME_ASSERT_FAIL();
            LogErr(std::string(caller) + " - bad sound file: " + file + ": " + e.getDescription(), 2);
            return false;
        }
    }
    // An empty file counts as a failure, as it does for resources above.
    if (!audio::ReadFileFromDisk(path, data) || data.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string(caller) + " - bad sound file: " + file + ": cannot read " + path, 2);
        return false;
    }
    return true;
}

std::string SoundSystem::GetSoundFilePath(const std::string& file) const
{
    if (OptionSystem::Get()->m_useOtarArchive)
    {
        Ogre::String base;
        Ogre::String folder;
        Ogre::StringUtil::splitFilename(file, base, folder);
        // With the archive in use the folder part is dropped: "ui/click.ogg" becomes "click.ogg".
        // File names must therefore be unique across folders.
        return base;
    }
    // No separator is added, so m_soundFolder has to end with one.
    return m_soundFolder + file;
}

void SoundSystem::ReleaseSoundSamples()
{
    for (SampleCache* cache : {&m_samples2D, &m_samples3D})
    {
        for (auto& entry : *cache)
            entry.second.Release();
        // Entries left behind would be handed out again by GetSoundSample although they are
        // released.
        cache->clear();
    }
}

bool SoundSystem::IsInsideMediaFolder(const std::string& file)
{
    return IsSafeRelativePath(file);
}

float SoundSystem::Now() const
{
    return TimeSystem::Get()->GetRealTime();
}

void SoundSystem::LogFMODError(const char* call, int result, int level) const
{
    GAME_ASSERT_FAIL();
    // Without a call name there is only the assertion and no log line.
    if (call)
        LogErr(std::string(call) + " (FMOD_RESULT=" + std::to_string(result) + ")", level);
}

// Positional sounds.

int SoundSystem::PlaySound3D(const std::string& file, Ogre::SceneNode* node, const Ogre::Vector3& offset,
                             float minDistance, float priority, float volume, bool loop, int group, float minDelay,
                             float maxDelay)
{
    // An id of 0 means that nothing plays and nothing waits.
    if (!IsActive() || volume == 0.0f)
        return 0;
    // The limit is soft: when it is reached, only sounds that are both unlooped and of low
    // priority are refused; loops and important sounds still start.
    if (m_sounds3D.size() >= kMax3DSounds && !loop && priority <= kCheapSoundPriority)
        return 0;
    const audio::Sound sample = GetSoundSample3D(file);
    if (!sample)
        return 0;

    Sound3DInstance record;
    record.soundId = ++m_nextSoundId;
    record.sound = sample;
    record.offset = offset;
    record.node = node;
    record.minDistance = minDistance;
    record.priority = priority;
    record.volume = volume;
    record.group = group;
    record.minDelay = minDelay;
    record.maxDelay = maxDelay;

    // The first playing waits too: with delays of 5 and 10 the sound starts 5 to 10 seconds from
    // now. It already has its id, so the caller can stop it while it waits.
    if (maxDelay > 0.0f)
    {
        // Delayed sounds play once each time they start; the loop flag is
        // not kept.
        record.startTime = Now() + MathUtil::RangeRandom(minDelay, maxDelay);
        m_pending3D.push(record);
        return record.soundId;
    }

    record.channel = Start3DChannel(record);
    if (!record.channel)
    {
        LogErr("SoundSystem::PlaySound3D:  null pChannel", 3);
        return 0;
    }
    // -1 loops without end, replacing the single play that Start3DChannel set.
    if (loop)
        record.channel.SetLoopCount(-1);
    m_sounds3D[record.soundId] = record;
    // The channel was started paused, so the sound is placed before it is first heard; unpausing
    // earlier could let it start from the wrong spot.
    record.Update3DAttributes();
    record.channel.SetPaused(false);
    return record.soundId;
}

// Plays a record's sample paused, on its group, with its volume, distances
// and priority; the caller places and unpauses it.
audio::Channel SoundSystem::Start3DChannel(const Sound3DInstance& record)
{
    audio::PlayOptions options;
    options.group = GetChannelGroup(record.group);
    options.paused = true;
    // The same turned-round scale as in PlaySound2D: 0.5 becomes 128.
    options.priority = static_cast<int>(256.0f - record.priority * 256.0f);
    audio::Channel channel = m_device->Play(record.sound, options);
    if (!channel)
        return channel;
    channel.SetLoopCount(0);
    channel.SetVolume(record.volume);
    channel.Set3DMinMaxDistance(record.minDistance, k3DMaxDistance);
    return channel;
}

int SoundSystem::PlaySound3DAt(const std::string& file, const Ogre::Vector3& position, float minDistance,
                               float priority, float volume, bool loop, float minDelay, float maxDelay)
{
    // Without a node the offset itself is the world position.
    return PlaySound3D(file, nullptr, position, minDistance, priority, volume, loop, Group3D, minDelay, maxDelay);
}

int SoundSystem::PlaySound3DOnNode(const std::string& file, Ogre::SceneNode* node, float minDistance, float priority,
                                   float volume, bool loop, int group, float minDelay, float maxDelay)
{
    return PlaySound3D(file, node, Ogre::Vector3::ZERO, minDistance, priority, volume, loop, group, minDelay, maxDelay);
}

int SoundSystem::PlayDockBeamSound(Ogre::SceneNode* node, float minDistance, float priority, float volume,
                                   float minDelay, float maxDelay)
{
    if (!IsActive())
        return 0;
    // Asks for a loop, but PlaySound3D drops that flag when the maximum delay is above 0; the beam
    // then plays once per start.
    return PlaySound3DOnNode(m_library.GetSoundFile(GetEnum(EnumMap::SoundType, "DockBeam")), node, minDistance,
                             priority, volume, true, Group3D, minDelay, maxDelay);
}

void SoundSystem::DropPending(const std::function<bool(const Sound3DInstance&)>& drop)
{
    // A priority queue can remove only its top, so the queue is emptied and the records to keep go
    // into a new one.
    PendingQueue kept;
    while (!m_pending3D.empty())
    {
        if (!drop(m_pending3D.top()))
            kept.push(m_pending3D.top());
        m_pending3D.pop();
    }
    m_pending3D = std::move(kept);
}

void SoundSystem::StopSound3D(int id, float fadeSeconds)
{
    if (!IsActive())
        return;
    const auto found = m_sounds3D.find(id);
    if (found != m_sounds3D.end())
    {
        // Only the channel moves to the fade list. With its record gone the sound no longer
        // follows its node, and its end does not queue a repeat.
        m_fading3D.push_back({found->second.channel, fadeSeconds});
        m_sounds3D.erase(found);
    }
    // A repeating sound keeps its id while it waits, so the id may be in the queue and not among
    // the playing sounds.
    DropPending([id](const Sound3DInstance& record) { return record.soundId == id; });
}

void SoundSystem::StopSoundsOnNode(Ogre::SceneNode* node)
{
    if (!IsActive() || !node)
        return;
    for (auto it = m_sounds3D.begin(); it != m_sounds3D.end();)
    {
        if (it->second.node == node)
        {
            // The fade entry holds no node, so the sound can die away over a second after the node
            // is destroyed.
            m_fading3D.push_back({it->second.channel, 1.0f});
            it = m_sounds3D.erase(it);
        }
        else
            ++it;
    }
    // A sound waiting to repeat on the node would use it after the scene
    // destroyed it.
    DropPending([node](const Sound3DInstance& record) { return record.node == node; });
}

void SoundSystem::DetachSoundsFromNode(Ogre::SceneNode* node)
{
    if (!IsActive() || !node)
        return;
    for (auto& [id, record] : m_sounds3D)
        if (record.node == node)
        {
            // The world position must be taken while the node is still set. An offset of (0, 1, 0)
            // on a node at (10, 0, 0) becomes the fixed point (10, 1, 0), so the sound does not
            // jump.
            record.offset = record.GetWorldPosition();
            record.node = nullptr;
        }
    // Waiting sounds are dropped and not moved. One that is playing with a delay still repeats,
    // from its fixed point.
    DropPending([node](const Sound3DInstance& record) { return record.node == node; });
}

void SoundSystem::StopAll3DSounds()
{
    if (!IsActive())
        return;
    for (auto& entry : m_sounds3D)
    {
        if (!entry.second.channel.GetId())
            LogErr("SoundSystem::PlaySoundEffect:  null pChannel", 3);
        // Stopped at once, without a fade; the sounds already fading are cut off below as well.
        entry.second.channel.Stop();
    }
    m_sounds3D.clear();
    m_pending3D = PendingQueue();
    for (Fade& fade : m_fading3D)
        fade.channel.Stop();
    m_fading3D.clear();
}

const Sound3DInstance* SoundSystem::Get3DSound(int id) const
{
    const auto found = m_sounds3D.find(id);
    // The pointer leads into the map, so it must not be kept past the next Tick or stop. A sound
    // waiting to repeat gives null.
    return found != m_sounds3D.end() ? &found->second : nullptr;
}

bool SoundSystem::IsSound3DPending(int id) const
{
    // The queue cannot be walked in place, so a copy is emptied instead.
    PendingQueue copy = m_pending3D;
    for (; !copy.empty(); copy.pop())
        if (copy.top().soundId == id)
            return true;
    return false;
}

void SoundSystem::Update3DSounds()
{
    if (!IsActive() || TimeSystem::Get()->IsPaused())
        return;
    const float now = Now();
    // A negative last time means no update has run yet, so the first call gets through. After
    // that, calls within k3DUpdateInterval of the last update do nothing.
    if (m_last3DUpdate >= 0.0f && now - m_last3DUpdate <= k3DUpdateInterval)
        return;
    m_last3DUpdate = now;

    for (auto it = m_sounds3D.begin(); it != m_sounds3D.end();)
    {
        Sound3DInstance& record = it->second;
        if (record.channel.IsPlaying())
        {
            record.Update3DAttributes();
            ++it;
            continue;
        }
        // The channel has ended. A sound with a delay goes back to the queue under the same id, so
        // the caller's id stays good through all repeats.
        if (record.maxDelay > 0.0f)
        {
            // A copy, because the record itself is erased below.
            Sound3DInstance again = record;
            again.channel = audio::Channel();
            again.startTime = now + MathUtil::RangeRandom(record.minDelay, record.maxDelay);
            m_pending3D.push(again);
        }
        it = m_sounds3D.erase(it);
    }

    // Looking at the top alone is enough only while the queue gives the earliest start time first.
    while (!m_pending3D.empty() && now >= m_pending3D.top().startTime)
    {
        Sound3DInstance record = m_pending3D.top();
        m_pending3D.pop();
        record.channel = Start3DChannel(record);
        if (!record.channel)
        {
            GAME_ASSERT_FAIL();
            // A repeat that gets no channel is dropped and not queued again.
            continue;
        }
        // -1 marks the record as playing once more.
        record.startTime = -1.0f;
        record.Update3DAttributes();
        record.channel.SetPaused(false);
        m_sounds3D[record.soundId] = record;
    }
}

void SoundSystem::UpdateFades(float dt)
{
    if (!IsActive())
        return;
    for (std::list<Fade>* fades : {&m_fading3D, &m_fadingStreams})
    {
        for (auto it = fades->begin(); it != fades->end();)
        {
            // A channel that ended, was stolen or is gone leaves the list.
            if (!it->channel.IsPlaying())
            {
                it = fades->erase(it);
                continue;
            }
            // The fade time is for a full volume of 1. With 2 seconds and steps of 0.1 each step
            // takes off 0.05, so a sound at 0.5 is gone after 1 second. A time of 0 stops the
            // sound on the first pass.
            const float volume = it->seconds > 0.0f ? it->channel.GetVolume() - dt / it->seconds : 0.0f;
            if (volume <= 0.0f)
            {
                // For a stream this leads to its end report, through which OnStreamEnd takes it
                // out of m_streams.
                it->channel.Stop();
                it = fades->erase(it);
                continue;
            }
            it->channel.SetVolume(volume);
            ++it;
        }
    }
}

void SoundSystem::Update()
{
    if (!IsActive())
        return;
    // Without a pose the listener stays where it was. The velocity passed is zero, as it is for
    // the sounds, so movement does not shift the pitch.
    if (const std::optional<ListenerView::Pose> pose = ListenerView::Get()->GetListenerPose())
    {
        const Ogre::Vector3& p = pose->position;
        const Ogre::Vector3& forward = pose->forward;
        const Ogre::Vector3& up = pose->up;
        m_device->SetListener(audio::Vec3{p.x, p.y, p.z}, audio::Vec3{}, audio::Vec3{forward.x, forward.y, forward.z},
                              audio::Vec3{up.x, up.y, up.z});
    }
}

// Streams.

SoundSystem::Buffer SoundSystem::NewBuffer(std::vector<char>&& data)
{
    ++m_soundFileDataAllocated;
    // The bytes stay at the same address while their owner moves from m_streams to the finished
    // list, which the borrowing sound depends on.
    return std::make_unique<std::vector<char>>(std::move(data));
}

void SoundSystem::FreeBuffer(Buffer& buffer)
{
    // An empty handle is ignored, so the count goes down once for each buffer.
    if (!buffer)
        return;
    buffer.reset();
    --m_soundFileDataAllocated;
}

void SoundSystem::FreeFinishedStreams()
{
    for (FinishedStream& finished : m_finishedStreams)
    {
        GAME_ASSERT(finished.buffer != nullptr);
        // The sound reads from the buffer, so it goes first.
        finished.sound.Release();
        FreeBuffer(finished.buffer);
    }
    m_finishedStreams.clear();
}

// Hands an ended stream's sound and buffer to the finished list.
void SoundSystem::RetireStream(StreamEntry& entry)
{
    // The entry is left without its buffer, so the caller has to erase it straight away.
    m_finishedStreams.push_back({entry.sound, std::move(entry.buffer)});
}

void SoundSystem::PlaySoundStream(const std::string& file, int group, bool loop, float volume)
{
    if (!IsActive())
        return;
    auto found = m_streams.find(file);
    if (found != m_streams.end())
    {
        // There is one stream per file: a second request while it plays is ignored, even if it
        // names another group or volume.
        if (found->second.channel.IsPlaying())
            return;
        // It ended, but its end report has not come yet: the report must
        // not free the new stream, and the old buffer is freed once.
        m_retiredStreamChannels.push_back(found->second.channel);
        RetireStream(found->second);
        m_streams.erase(found);
    }

    std::vector<char> data;
    if (!ReadSoundFile(file, "Sound", data, "PlaySoundStream"))
        return;
    // The buffer comes first and must outlive the sound, which reads from this memory instead of
    // copying it.
    Buffer buffer = NewBuffer(std::move(data));
    audio::Sound sound =
        m_device->CreateSound(buffer->data(), buffer->size(), audio::SoundStream | audio::SoundBorrowMemory);
    if (!sound)
    {
        GAME_ASSERT_FAIL();
        LogErr("FMOD::System::createStream " + file + " (FMOD_RESULT=" + std::to_string(-1) + ")", 2);
        FreeBuffer(buffer);
        return;
    }
    audio::PlayOptions options;
    options.group = GetChannelGroup(group);
    options.paused = true;
    // The most important channel priority, the same as 1 on the scale of the other play calls.
    options.priority = 0;
    audio::Channel channel = m_device->Play(sound, options);
    if (!channel)
    {
        GAME_ASSERT_FAIL();
        // The sound goes before the memory it reads from, here as elsewhere.
        sound.Release();
        FreeBuffer(buffer);
        return;
    }
    channel.SetVolume(volume);
    channel.SetLoopCount(loop ? -1 : 0);
    // The callback and the map entry are both in place before the channel is unpaused, so the end
    // report of even a very short stream finds its entry.
    channel.SetEndCallback([this](const audio::ChannelEnd& end) { OnStreamEnd(end); });
    m_streams[file] = StreamEntry{channel, sound, std::move(buffer)};
    channel.SetPaused(false);
}

void SoundSystem::PlayLibrarySoundStream(int type, int group, bool loop, float volume)
{
    if (IsActive())
        PlaySoundStream(m_library.GetSoundFile(type), group, loop, volume);
}

void SoundSystem::StopSound(const std::string& file, float fadeSeconds)
{
    if (!IsActive())
        return;
    const auto found = m_streams.find(file);
    // Stopping a file that is not streaming is allowed and does nothing.
    if (found == m_streams.end())
        return;
    const audio::Channel channel = found->second.channel;
    for (const Fade& fade : m_fadingStreams)
        if (fade.channel == channel)
            return;  // a second stop neither restarts nor shortens the fade
    // The stream stays in m_streams while it fades, so it still counts as active and a new request
    // for the same file is ignored until it ends.
    if (fadeSeconds != 0.0f)
        m_fadingStreams.push_back({channel, fadeSeconds});
    else
        found->second.channel.Stop();
}

void SoundSystem::StopLibrarySound(int type, float fadeSeconds)
{
    if (IsActive())
        StopSound(m_library.GetSoundFile(type), fadeSeconds);
}

bool SoundSystem::IsSoundStreamActive(const std::string& file) const
{
    // True from the start until the end report, so paused and fading streams count too.
    return IsActive() && m_streams.count(file) != 0;
}

bool SoundSystem::IsLibrarySoundStreamActive(int type) const
{
    return IsActive() && IsSoundStreamActive(m_library.GetSoundFile(type));
}

void SoundSystem::SetSoundStreamVolume(const std::string& file, int group, float volume)
{
    if (!IsActive())
        return;
    if (volume < 0.0f || volume > 1.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const auto found = m_streams.find(file);
    if (found == m_streams.end())
    {
        GAME_ASSERT_FAIL();
        // A stream that is missing is started instead, looping and at the wanted volume, after the
        // assertion.
        PlaySoundStream(file, group, true, volume);
        return;
    }
    found->second.channel.SetVolume(volume);
}

void SoundSystem::SetLibrarySoundStreamVolume(int type, float volume)
{
    // The group matters only if the stream is not there and SetSoundStreamVolume has to start it.
    if (IsActive())
        SetSoundStreamVolume(m_library.GetSoundFile(type), GroupCutscene, volume);
}

void SoundSystem::SetSoundStreamPitch(const std::string& file, float factor)
{
    if (!IsActive())
        return;
    const auto found = m_streams.find(file);
    if (factor < 0.5f || factor > 2.0f || found == m_streams.end() || !found->second.channel.IsPlaying())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const audio::Sound sound = found->second.channel.GetSound();
    if (!sound)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The factor applies to the sound's own rate and not to the current one, so calls do not add
    // up: at 44100 Hz a factor of 2 gives 88200, and 1 goes back to normal.
    found->second.channel.SetFrequency(sound.GetDefaultFrequency() * factor);
}

audio::Channel SoundSystem::GetStreamChannel(const std::string& file) const
{
    const auto found = m_streams.find(file);
    return found != m_streams.end() ? found->second.channel : audio::Channel();
}

void SoundSystem::OnStreamEnd(const audio::ChannelEnd& end)
{
    if (!IsActive())
        return;
    for (auto it = m_streams.begin(); it != m_streams.end(); ++it)
    {
        // Reports carry the channel and not the file name, so the entry is found by comparing
        // channels.
        if (it->second.channel != end.channel)
            continue;
        GAME_ASSERT(it->second.buffer != nullptr);
        RetireStream(it->second);
        m_streams.erase(it);
        return;
    }
    // This channel's entry was already replaced by a new stream of the same file in
    // PlaySoundStream. Its buffer has been handed over there, so the report is only crossed off.
    const auto retired = std::find(m_retiredStreamChannels.begin(), m_retiredStreamChannels.end(), end.channel);
    if (retired != m_retiredStreamChannels.end())
    {
        m_retiredStreamChannels.erase(retired);
        return;
    }
    GAME_ASSERT_FAIL();
}

// Voice-overs.

void SoundSystem::QueueVoiceOver(const std::string& file)
{
    if (!IsActive())
        return;
    // A name in m_currentVoiceOver means the slot is taken. The first voice-over starts at once
    // with its own volume; later ones wait and use the queued volume.
    if (m_currentVoiceOver.empty())
    {
        m_currentVoiceOver = file;
        PlaySoundStream(file, GroupVoiceNoPause, false, kVoiceOverFirstVolume);
    }
    else
        m_voiceOverQueue.push_back(file);
}

void SoundSystem::UpdateVoiceSpool()
{
    if (!IsActive())
        return;
    // Waits until the current stream has left m_streams. A file that failed to start never got in,
    // so the queue moves on at the next tick instead of hanging.
    if (!m_currentVoiceOver.empty() && m_streams.count(m_currentVoiceOver))
        return;
    m_currentVoiceOver.clear();
    if (m_voiceOverQueue.empty())
        return;
    // Set before playing, so that QueueVoiceOver sees the slot as taken.
    m_currentVoiceOver = m_voiceOverQueue.front();
    m_voiceOverQueue.pop_front();
    PlaySoundStream(m_currentVoiceOver, GroupVoiceNoPause, false, kVoiceOverQueuedVolume);
}

void SoundSystem::StopVoiceOvers()
{
    if (!IsActive())
        return;
    // Stopped without a fade. The name is cleared straight after, so a new voice-over can start
    // without waiting for the end report.
    if (!m_currentVoiceOver.empty())
        StopSound(m_currentVoiceOver, 0.0f);
    m_currentVoiceOver.clear();
    m_voiceOverQueue.clear();
}

// Events.

audio::Event SoundSystem::GetEvent(const std::string& name, bool create)
{
    if (!IsActive())
        return audio::Event();
    const auto cached = m_events.find(name);
    if (cached != m_events.end())
        return cached->second;
    // Without the create flag only events used before are found, which lets stop, pause and state
    // calls leave unused events unloaded.
    if (!create)
        return audio::Event();
    audio::Event event = m_eventSystem->GetEvent(name);
    if (!event)
    {
        LogFMODError(("EventSystem::getEvent " + name).c_str(), -1, 2);
        // A missing event is not cached, so each later request looks for it and reports it again.
        return event;
    }
    m_events[name] = event;
    return event;
}

bool SoundSystem::LoadEventGroup(const std::string& file, const std::string& group)
{
    if (!IsActive())
        return false;
    // The project has to be loaded before its group data can be. An empty group name loads the
    // project alone.
    if (!m_eventSystem->LoadProject(file))
    {
        LogFMODError(("EventSystem::load " + file).c_str(), -1, 3);
        return false;
    }
    if (group.empty())
        return true;
    if (!m_eventSystem->LoadGroupData(group))
    {
        LogFMODError(("EventGroup::loadEventData " + group).c_str(), -1, 3);
        return false;
    }
    return true;
}

bool SoundSystem::StartEvent(const std::string& name)
{
    // A missing event has already been reported by GetEvent.
    audio::Event event = GetEvent(name, true);
    if (!event)
        return false;
    // Start is called even if the event already plays; PlayEvent is the call that leaves a playing
    // event alone.
    if (!event.Start())
    {
        LogFMODError(("Event::start " + name).c_str(), -1, 2);
        return false;
    }
    return true;
}

bool SoundSystem::StopEvent(const std::string& name)
{
    audio::Event event = GetEvent(name, false);
    if (!event)
    {
        // Stopping an event that was never fetched is reported, except in a silent game, where no
        // event can be.
        GAME_ASSERT(!IsActive());
        return false;
    }
    return event.Stop(false);
}

bool SoundSystem::PauseEvent(const std::string& name)
{
    audio::Event event = GetEvent(name, false);
    return event && event.SetPaused(true);
}

bool SoundSystem::PlayEvent(const std::string& name)
{
    audio::Event event = GetEvent(name, true);
    if (!event)
        return false;
    // An event that is playing but paused skips the start and is only resumed below, so it goes on
    // from where PauseEvent held it.
    if (!event.IsPlaying() && !event.Start())
    {
        LogFMODError(("Event::start " + name).c_str(), -1, 2);
        return false;
    }
    if (event.IsPaused() && !event.SetPaused(false))
    {
        LogFMODError(("Event::setPaused " + name).c_str(), -1, 2);
        return false;
    }
    return true;
}

bool SoundSystem::SetEventVolume(const std::string& name, float volume)
{
    // A silent game reports success, unlike the other event calls.
    if (!IsActive())
        return true;
    audio::Event event = GetEvent(name, true);
    return event && event.SetVolume(volume);
}

bool SoundSystem::SetEventParameter(const std::string& parameter, const std::string& eventName, float value)
{
    // Parameters reach only events already fetched; this call does not load one.
    audio::Event event = GetEvent(eventName, false);
    if (!event)
        return false;
    if (!event.SetParameter(parameter, value))
    {
        GAME_ASSERT_FAIL();
        LogErr("SoundSystem::SetEventParameter: no parameter \"" + parameter + "\" in " + eventName, 2);
        return false;
    }
    return true;
}

bool SoundSystem::GetEventState(const std::string& name)
{
    const audio::Event event = GetEvent(name, false);
    return event && event.IsPlaying();
}

void SoundSystem::ReleaseAllEvents()
{
    if (!IsActive())
        return;
    // The cached handles go first, since unloading removes the events they stand for.
    m_events.clear();
    m_eventSystem->Unload();
}

std::string SoundSystem::GetEventReport() const
{
    std::ostringstream out;
    out << "num events = " << m_events.size() << "\n";
    for (const auto& entry : m_events)
    {
        // Bit 1 says the handle is valid and kEventStatePlaying is added while it plays; an
        // invalid handle shows 0.
        const int state = entry.second ? (1 | (entry.second.IsPlaying() ? kEventStatePlaying : 0)) : 0;
        out << entry.first << ": state=0x" << std::hex << state << std::dec << "\n";
    }
    return out.str();
}

// Echo and reports.

void SoundSystem::EnableEcho()
{
    if (!IsActive())
        return;
    audio::ChannelGroup group = GetChannelGroup(Group3D);
    // GetChannelGroup would have given the master group if the 3D group is missing, and the echo
    // would then lie over all sounds.
    if (!m_groups.count(Group3D))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!group.EnableEcho(0.1f, 0.5f))
        LogErr("SoundSystem::EnableEcho: the sound device has no effects", 3);
}

void SoundSystem::DisableEcho()
{
    if (IsActive())
        GetChannelGroup(Group3D).DisableEcho();
}

bool SoundSystem::IsEchoEnabled() const
{
    return IsActive() && GetChannelGroup(Group3D).IsEchoEnabled();
}

std::string SoundSystem::CachedSampleNames(const audio::Sound& sound) const
{
    std::string names;
    // Looks the name up backwards by comparing handles, as a playing record keeps its sample but
    // not the file name.
    for (const auto& entry : m_samples3D)
        if (entry.second == sound)
            names += entry.first + " ";
    return names;
}

std::string SoundSystem::GetDebugReport() const
{
    std::ostringstream out;
    auto flags = [&out](const audio::Channel& channel) {
        if (channel.IsPaused())
            out << " *PAUSED*";
        if (!channel.IsPlaying())
            out << " *NOT_PLAYING*";
    };
    out << "3D Sounds:\n";
    for (const auto& entry : m_sounds3D)
    {
        const Sound3DInstance& record = entry.second;
        out << " - " << CachedSampleNames(record.sound);
        if (record.node)
            out << " node=" << record.node->getName();
        else
            out << " pos=" << Ogre::StringConverter::toString(record.offset);
        // The precision stays set on the stream, so the fade times further down are also printed
        // with three digits.
        out << " ch=" << record.channel.GetId() << " pri=" << std::setprecision(3) << record.priority;
        flags(record.channel);
        out << "\n";
    }
    out << "Sound Streams:\n";
    for (const auto& entry : m_streams)
    {
        out << " - " << entry.first << " ch=" << entry.second.channel.GetId();
        flags(entry.second.channel);
        out << "\n";
    }
    if (!m_currentVoiceOver.empty() || !m_voiceOverQueue.empty())
    {
        out << "Stream Spool:\n - cur: " << m_currentVoiceOver << "\n";
        for (const std::string& file : m_voiceOverQueue)
            out << " - " << file << "\n";
    }
    // Both fade lists print in the same form, and an empty one leaves out its heading as well.
    const std::pair<const char*, const std::list<Fade>*> fades[] = {{"Fading 3D Sounds:", &m_fading3D},
                                                                    {"Fading Sounds Streams:", &m_fadingStreams}};
    for (const auto& list : fades)
    {
        if (list.second->empty())
            continue;
        out << list.first << "\n";
        for (const Fade& fade : *list.second)
            out << " - ch= " << fade.channel.GetId() << " t=" << fade.seconds << "\n";
    }
    return out.str();
}
