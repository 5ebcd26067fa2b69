#pragma once
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/MediaPaths.h"
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "platform/audio/Device.h"
#include "platform/audio/SoundEventSystem.h"
#include "sound/Sound3DInstance.h"
#include "sound/SoundLibrary.h"

namespace Ogre
{
class SceneNode;
}

// Sound effects, streams, events and the user's volumes.
//
// Every channel group sounds at the user's volume (Settings/sound.xml) times
// a game-driven scale (kept in save games). With "disable sound" set, or
// without a sound device, nothing is made and every call answers its neutral
// value (nothing played, volumes 1, queries false).
class SoundSystem : public XML, public SavedSystem, public Singleton<SoundSystem>
{
public:
    enum ChannelGroup
    {
        GroupMaster = 0,
        Group3D = 1,
        GroupVoice = 2,
        GroupVoiceNoPause = 3,
        GroupUI = 4,
        GroupCutscene = 5,
        GroupSoundtrack = 6
    };

    static inline const std::string kEventMediaFolder = kSoundFolder + "fmod/";
    static constexpr float kUIVolume = 0.35f;
    static constexpr float kUIVolumeZozarOvizo = 0.5f;
    // Once this many positional sounds play, cheap one-shot sounds are refused.
    static constexpr size_t kMax3DSounds = 33;
    static constexpr float kCheapSoundPriority = 0.2f;
    static constexpr float k3DMaxDistance = 10000000.0f;
    // Positions of playing sounds are refreshed at most this often (seconds).
    static constexpr float k3DUpdateInterval = 0.1f;
    static constexpr float kVoiceOverFirstVolume = 0.35f;
    static constexpr float kVoiceOverQueuedVolume = 0.4f;
    static constexpr int kEventStatePlaying = 8;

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
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    // The game's volume scales return to 1.
    void ResetState() override { ResetGroupVolumeScales(); }

    // Channel groups: values outside 1..6 name the master group.
    audio::ChannelGroup GetChannelGroup(int group) const;
    void SetChannelGroup(audio::Channel& channel, int group);
    void PauseChannelGroup(int group, bool pause);
    bool IsChannelGroupPaused(int group) const;
    void MuteChannelGroup(bool mute, int group);
    // False when sound is off or no loaded project has the category.
    bool PauseEventCategory(const std::string& category, bool pause);
    bool IsEventCategoryPaused(const std::string& category) const;

    // Unpositioned effects. File names are relative to the sound folder;
    // priority and volume in 0..1, pan in -1 (left) .. 1 (right). With
    // oncePerFrame, at most one such sound starts per frame.
    void PlaySound2D(const std::string& file, int group, float priority, float volume, float pan, bool oncePerFrame);
    void PlayLibrarySound(int type, int group, float priority, float volume, float pan, bool oncePerFrame);
    void PlayUISound(int type, bool oncePerFrame);

    // The sample caches: a sample is decoded once and kept by file name.
    audio::Sound GetSoundSample2D(const std::string& file);
    audio::Sound GetSoundSample3D(const std::string& file);
    void ReleaseSoundSamples();
    std::string GetSoundFilePath(const std::string& file) const;
    void SetSoundFolder(const std::string& folder) { m_soundFolder = folder; }

    const SoundLibrary& GetLibrary() const { return m_library; }
    SoundLibrary& GetLibrary() { return m_library; }

    // Positional sounds. Each call answers the sound's id (from 2 on), or 0
    // when nothing was started or queued. A maximum delay above 0 plays the
    // sound after a random pause between the two delays, and again after
    // each end, under the same id, until it is stopped.
    int PlaySound3D(const std::string& file, Ogre::SceneNode* node, const Ogre::Vector3& offset, float minDistance,
                    float priority, float volume, bool loop, int group, float minDelay, float maxDelay);
    int PlaySound3DAt(const std::string& file, const Ogre::Vector3& position, float minDistance, float priority,
                      float volume, bool loop, float minDelay, float maxDelay);
    int PlaySound3DOnNode(const std::string& file, Ogre::SceneNode* node, float minDistance, float priority,
                          float volume, bool loop, int group, float minDelay, float maxDelay);
    int PlayDockBeamSound(Ogre::SceneNode* node, float minDistance, float priority, float volume, float minDelay,
                          float maxDelay);
    void StopSound3D(int id, float fadeSeconds);
    // Fades out every sound on the node over a second and forgets the ones
    // waiting to repeat on it, so that nothing uses the node once it is gone.
    void StopSoundsOnNode(Ogre::SceneNode* node);
    // The sounds playing on the node let go of it and play out where it
    // was; the ones waiting to repeat on it are forgotten, so that nothing
    // uses the node once it is gone.
    void DetachSoundsFromNode(Ogre::SceneNode* node);
    void StopAll3DSounds();
    const Sound3DInstance* Get3DSound(int id) const;
    bool IsSound3DPending(int id) const;
    void Update3DSounds();
    void UpdateFades(float dt);
    // The listener (from the camera) and the event system.
    void Update();

    // Streams, known by file name: each file plays at most once at a time.
    void PlaySoundStream(const std::string& file, int group, bool loop, float volume);
    void PlayLibrarySoundStream(int type, int group, bool loop, float volume);
    void StopSound(const std::string& file, float fadeSeconds);
    void StopLibrarySound(int type, float fadeSeconds);
    bool IsSoundStreamActive(const std::string& file) const;
    bool IsLibrarySoundStreamActive(int type) const;
    void SetSoundStreamVolume(const std::string& file, int group, float volume);
    void SetLibrarySoundStreamVolume(int type, float volume);
    void SetSoundStreamPitch(const std::string& file, float factor);
    // The channel of a playing stream (null when there is none).
    audio::Channel GetStreamChannel(const std::string& file) const;
    // Run by the device when a stream's channel ended.
    void OnStreamEnd(const audio::ChannelEnd& end);
    int GetSoundFileDataAllocated() const { return m_soundFileDataAllocated; }

    // Voice-overs, one after another on the no-pause voice group.
    void QueueVoiceOver(const std::string& file);
    void StopVoiceOvers();
    void UpdateVoiceSpool();
    const std::string& GetCurrentVoiceOver() const { return m_currentVoiceOver; }

    // Sound events (media/sound/fmod/) and their categories.
    bool LoadEventGroup(const std::string& file, const std::string& group);
    bool StartEvent(const std::string& name);
    bool StopEvent(const std::string& name);
    bool PauseEvent(const std::string& name);
    bool PlayEvent(const std::string& name);
    bool SetEventVolume(const std::string& name, float volume);
    bool SetEventParameter(const std::string& parameter, const std::string& event, float value);
    bool GetEventState(const std::string& name);
    void ReleaseAllEvents();
    std::string GetEventReport() const;

    // An echo on the game-world group.
    void EnableEcho();
    void DisableEcho();
    bool IsEchoEnabled() const;

    std::string GetDebugReport() const;
    void LogFMODError(const char* call, int result, int level) const;

    // A sound file named by data must stay inside the media folder: no
    // absolute names, no ".." steps.
    static bool IsInsideMediaFolder(const std::string& file);

private:
    using SampleCache = std::map<std::string, audio::Sound>;
    using Buffer = std::unique_ptr<std::vector<char>>;

    struct StreamEntry
    {
        audio::Channel channel;
        audio::Sound sound;
        Buffer buffer;
    };
    struct FinishedStream
    {
        audio::Sound sound;
        Buffer buffer;
    };
    struct Fade
    {
        audio::Channel channel;
        float seconds;
    };
    struct StartsLater
    {
        bool operator()(const Sound3DInstance& a, const Sound3DInstance& b) const { return a.startTime > b.startTime; }
    };
    using PendingQueue = std::priority_queue<Sound3DInstance, std::vector<Sound3DInstance>, StartsLater>;

    float Now() const;
    audio::Channel Start3DChannel(const Sound3DInstance& record);
    void DropPending(const std::function<bool(const Sound3DInstance&)>& drop);
    void FreeFinishedStreams();
    Buffer NewBuffer(std::vector<char>&& data);
    void FreeBuffer(Buffer& buffer);
    void RetireStream(StreamEntry& entry);
    audio::Event GetEvent(const std::string& name, bool create);
    std::string CachedSampleNames(const audio::Sound& sound) const;

    void CreateChannelGroups();
    void ApplyGroupVolume(int group);
    audio::Sound GetSoundSample(SampleCache& cache, const std::string& file, unsigned flags, const char* caller);
    bool ReadSoundFile(const std::string& file, const std::string& resourceGroup, std::vector<char>& data,
                       const char* caller) const;
    audio::ChannelGroup GetSoundtrackCategory() const;

    std::unique_ptr<audio::Device> m_device;
    std::unique_ptr<audio::SoundEventSystem> m_eventSystem;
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

    // Events fetched so far, by name.
    std::map<std::string, audio::Event> m_events;
    // Streams by file name; streams that ended wait here for the next tick.
    std::map<std::string, StreamEntry> m_streams;
    std::list<FinishedStream> m_finishedStreams;
    // Channels of streams replaced after they ended, whose end report is
    // still on its way.
    std::vector<audio::Channel> m_retiredStreamChannels;
    int m_soundFileDataAllocated = 0;
    std::string m_currentVoiceOver;
    std::list<std::string> m_voiceOverQueue;
    std::map<int, Sound3DInstance> m_sounds3D;
    int m_nextSoundId = 1;
    PendingQueue m_pending3D;
    float m_last3DUpdate = -1.0f;
    std::list<Fade> m_fading3D;
    std::list<Fade> m_fadingStreams;
};
