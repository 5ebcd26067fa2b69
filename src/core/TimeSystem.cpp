#include "core/TimeSystem.h"

#include <OgreTimer.h>

#include "core/EnumMap.h"
#include "core/GameSystem.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "platform/particles/ParticleManager.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/StoryCamSystem.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"
#include "ui/UISystem.h"

TimeSystem::TimeSystem() : m_timer(new Ogre::Timer()) {}

TimeSystem::~TimeSystem()
{
    delete m_timer;
}

void TimeSystem::Init()
{
    LogMsg("TimeSystem::Init", 3);
}

uint32_t TimeSystem::GetTimerMilliseconds() const
{
    return static_cast<uint32_t>(m_timer->getMilliseconds());
}

void TimeSystem::Update()
{
    const uint32_t now = GetTimerMilliseconds();
    const uint32_t elapsed = now - m_lastReading;  // unsigned: survives a wrap of the timer
    m_lastReading = now;
    Advance(elapsed);
}

void TimeSystem::Advance(uint32_t milliseconds)
{
    m_dt = milliseconds * 0.001f;
    if (m_dt >= kMaxFrameTime)
        m_dt = kMaxFrameTime;
    m_realTime += m_dt;

    GameSystem* game = GameSystem::Get();
    StoryCamSystem* storyCam = StoryCamSystem::Get();
    const bool initialized = game && game->IsInitialized();
    const bool sequenceRunning = storyCam && storyCam->GetCurrentSequence() != 0;
    if (!m_paused && initialized && !sequenceRunning)
        m_gameTime += m_dt;

    UISystem* ui = UISystem::Get();
    if (m_paused && ui && ui->GetPauseCount() <= 0)
    {
        TextDirectory* texts = TextDirectory::Get();
        UITextMessage::Show(texts ? texts->LookupText("GAME_PAUSED") : "GAME_PAUSED", 0.2f);
    }
}

void TimeSystem::SetPaused(bool pause, bool withSound)
{
    if (pause == m_paused)
        return;
    m_paused = pause;
    SoundSystem* sound = SoundSystem::Get();

    if (pause)
    {
        if (withSound && sound)
        {
            UISystem* ui = UISystem::Get();
            UIScreen* credits = ui ? ui->GetScreen(UIScreen_Credits) : nullptr;
            const bool creditsMusic =
                credits && credits->IsActive() &&
                sound->IsLibrarySoundStreamActive(GetEnum(EnumMap::SoundType, "EndOfGameSoundtrack"));
            for (int group : {SoundSystem::Group3D, SoundSystem::GroupSoundtrack, SoundSystem::GroupVoice,
                              SoundSystem::GroupCutscene})
            {
                if (sound->IsChannelGroupPaused(group))
                    continue;
                if (group == SoundSystem::GroupCutscene && creditsMusic)
                    continue;
                sound->PauseChannelGroup(group, true);
                m_pausedSoundGroups.push_back(group);
            }
            sound->PauseEventCategory("soundtrack", true);
        }
        particles::ParticleManager::Instance().PauseAll();
        return;
    }

    if (sound)
    {
        for (int group : m_pausedSoundGroups)
            sound->PauseChannelGroup(group, false);
        sound->PauseEventCategory("soundtrack", false);
    }
    m_pausedSoundGroups.clear();
    particles::ParticleManager::Instance().ResumeAll();
}

void TimeSystem::ToGameDate(float t, int& year, int& day, int& hour)
{
    const float y = static_cast<float>(t * 0.0001 + kStartYear);
    year = static_cast<int>(y);
    const float f = static_cast<float>(y - year);
    day = static_cast<int>(f * 365 + 1);
    hour = static_cast<int>(static_cast<float>(f - (day - 1) / 365.0) * 365 * 24);
}

std::string TimeSystem::FormatGameDate(float t)
{
    int year = 0;
    int day = 0;
    int hour = 0;
    ToGameDate(t, year, day, hour);
    return std::to_string(year) + ":" + std::to_string(day) + ":" + std::to_string(hour);
}

XmlElement TimeSystem::SaveState()
{
    XmlElement element = XmlElement::Create("TimeSystem");
    WriteFloat(element, "game_time", m_gameTime);
    return element;
}

void TimeSystem::LoadState(const XmlElement& element)
{
    ReadFloat(element, "game_time", m_gameTime, true);
}
