#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"
#include "platform/audio/Device.h"
#include "platform/audio/EventSystem.h"
#include "sound/SoundLibrary.h"

// Sound effects, streams, events and the user's volumes.
//
// Every channel group sounds at the user's volume (Settings/sound.xml) times
// a game-driven scale (kept in save games). With "disable sound" set, or
// without a sound device, nothing is made and every call answers its neutral
// value (nothing played, volumes 1, queries false).
class SoundSystem : public XML, public Singleton<SoundSystem>
{
public:
    enum ChannelGroup { GroupMaster = 0, Group3D = 1, GroupVoice = 2, GroupVoiceNoPause = 3, GroupUI = 4,
                        GroupCutscene = 5, GroupSoundtrack = 6 };

    static constexpr const char* kSoundFolder = "../../media/sound/";
    static constexpr const char* kEventMediaFolder = "../../media/sound/fmod/";
    static constexpr float kUIVolume = 0.35f;
    static constexpr float kUIVolumeZozarOvizo = 0.5f;

    SoundSystem();
    ~SoundSystem() override;

    void Init();
    // Init on a device of the caller's choice (tests use the loopback one).
    void Init(const audio::DeviceConfig& config);
    void Tick(float dt);

    // True when a device plays (sound is not off and a device could be had).
    bool IsActive() const;
    // The device, for tests that listen to the mix; null while sound is off.
    audio::Device* GetDevice() const { return IsActive() ? m_device.get() : nullptr; }

    // Volumes.
    void SetGroupVolume(int group, float volume);
    float GetGroupVolume(int group) const;
    void SetGroupVolumeScale(int group, float scale);
    float GetGroupVolumeScale(int group) const;
    void ResetGroupVolumeScales();
    void SetMasterVolume(float volume);
    float GetMasterVolume() const;

    // The user's settings file, Settings/sound.xml.
    void LoadSettings();
    void SaveSettings();
    // The folder of the settings file; by default the user's Settings folder.
    void SetSettingsFolder(const std::string& folder) { m_settingsFolder = folder; }
    std::string GetSettingsPath() const;

    // The save-game element "SoundSystem".
    XmlElement SaveState() const;
    void LoadState(const XmlElement& element);

    // Channel groups: values outside 1..6 name the master group.
    audio::ChannelGroup GetChannelGroup(int group) const;
    void SetChannelGroup(audio::Channel& channel, int group);
    void PauseChannelGroup(int group, bool pause);
    bool IsChannelGroupPaused(int group) const;
    void MuteChannelGroup(bool mute, int group);
    void PauseEventCategory(const std::string& category, bool pause);
    bool IsEventCategoryPaused(const std::string& category) const;

    // Unpositioned effects. File names are relative to the sound folder;
    // priority and volume in 0..1, pan in -1 (left) .. 1 (right). With
    // oncePerFrame, at most one such sound starts per frame.
    void PlaySound2D(const std::string& file, int group, float priority, float volume, float pan,
                     bool oncePerFrame);
    void PlayLibrarySound(int type, int group, float priority, float volume, float pan, bool oncePerFrame);
    void PlayUISound(int type, bool oncePerFrame);
    bool IsSoundTypePlaying(int soundType) const;

    // The sample caches: a sample is decoded once and kept by file name.
    audio::Sound GetSoundSample2D(const std::string& file);
    audio::Sound GetSoundSample3D(const std::string& file);
    void ReleaseSoundSamples();
    // Fades out the positional sounds attached to a scene node (before the
    // node is destroyed). No positional sound is tied to a node yet.
    void StopSoundsOnNode(Ogre::SceneNode* node);
    std::string GetSoundFilePath(const std::string& file) const;
    void SetSoundFolder(const std::string& folder) { m_soundFolder = folder; }

    const SoundLibrary& GetLibrary() const { return m_library; }
    SoundLibrary& GetLibrary() { return m_library; }

private:
    using SampleCache = std::map<std::string, audio::Sound>;

    void CreateChannelGroups();
    void ApplyGroupVolume(int group);
    audio::Sound GetSoundSample(SampleCache& cache, const std::string& file, unsigned flags,
                                const char* caller);
    bool ReadSoundFile(const std::string& file, std::vector<char>& data, const char* caller) const;
    audio::ChannelGroup GetSoundtrackCategory() const;

    std::unique_ptr<audio::Device> m_device;
    std::unique_ptr<audio::EventSystem> m_eventSystem;
    float m_lastOncePerFrameTime = -1.0f;
    SampleCache m_samples2D;
    SampleCache m_samples3D;
    SoundLibrary m_library;
    std::string m_soundFolder;
    std::string m_settingsFolder;
    std::map<int, audio::ChannelGroup> m_groups;
    std::map<int, float> m_userVolumes;
    std::map<int, float> m_volumeScales;
    // Which groups and event categories the game has paused; kept even while
    // sound is off, so that pausing and resuming pair up the same way.
    std::set<int> m_pausedGroups;
    std::set<std::string> m_pausedCategories;
};
