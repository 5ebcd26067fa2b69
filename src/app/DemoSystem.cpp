#include "app/DemoSystem.h"

#include "ai/ActivitySystem.h"
#include "core/FieldReader.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "render/CameraSystem.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"

template <class Io>
void DemoDesc::Fields(Io& io)
{
    io.Field("save_game_file_name", m_saveGameFileName, kRequired);
    io.Field("sec_duration", m_secDuration, kRequired);
}

void DemoDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

DemoSystem::DemoSystem() = default;

DemoSystem::~DemoSystem() = default;

// The demonstration file: the saves in turn, and whether the strategy
// system is held while they play.
template <class Io>
void DemoSystem::Fields(Io& io)
{
    io.Records("demo", m_demos);
    io.Field("pause_strategy_system", m_pauseStrategySystem);
}

void DemoSystem::Init(const std::string& path)
{
    LogMsg("DemoSystem::Init", 3);
    const XmlElement root = XML::OpenDocument(path, "demos");
    m_demos.clear();
    FieldReader::Load(*this, root);
}

void DemoSystem::SetDemoMode(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    if (on)
    {
        // The cycle plays with the AI on, also after a demo save that was
        // loaded with it held for a return to the start.
        ActivitySystem::Get()->SetAIDisabled(false);
        m_currentIndex = 0;
        LoadDemo(0);
        return;
    }
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    if (Mobile* mobile = watched != 0 ? UniverseSystem::Get()->GetMobile(watched) : nullptr)
        InputSystem::Get()->SetControlledMobile(mobile, true);
}

void DemoSystem::LoadDemo(int index)
{
    if (index < 0 || index >= static_cast<int>(m_demos.size()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The name goes through the save-path check: a demo entry cannot name a
    // file outside the Saved Games folder.
    LoadSaveSystem::Get()->LoadGame(m_demos[index].m_saveGameFileName, false);
}

void DemoSystem::NextDemo()
{
    if (m_demos.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_currentIndex = (m_currentIndex + 1) % static_cast<int>(m_demos.size());
    LoadDemo(m_currentIndex);
}

bool DemoSystem::IsCurrentDemoOver() const
{
    if (!m_active || m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_demos.size()) || m_startTime < 0.0f)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_startTime + m_demos[m_currentIndex].m_secDuration <= TimeSystem::Get()->GetGameTime();
}

void DemoSystem::OnGameLoaded()
{
    InputSystem* input = InputSystem::Get();
    if (m_active)
    {
        if (input->GetControlledMID() != 0)
            input->ClearControlledMobile();
        m_startTime = TimeSystem::Get()->GetGameTime();
        return;
    }
    if (OptionSystem::Get()->m_gdcMode && input->GetControlledMID() != 0)
        if (const Mobile* controlled = UniverseSystem::Get()->GetMobile(input->GetControlledMID()))
        {
            m_rememberedPosition = controlled->GetPosition();
            m_rememberedOrientation = controlled->GetOrientation();
        }
}

void DemoSystem::Tick()
{
    const bool loadPending = LoadSaveSystem::Get()->IsLoadPending();
    if (m_active)
    {
        if (loadPending)
            return;
        const bool noWatched = CameraSystem::Get()->GetWatchedMID() == 0;
        if ((noWatched || IsCurrentDemoOver()) && InputSystem::Get()->GetControlledMID() == 0)
            NextDemo();
    }
    // A presentation save of the Demo screen starts with the next enemy
    // targeted, once it has loaded and its AI acts.
    if (OptionSystem::Get()->m_gdcMode && m_selectNextTargetPending && !ActivitySystem::Get()->IsAIDisabled() &&
        !loadPending)
    {
        if (UISelection* selection = UISystem::Get()->GetScreen<UISelection>())
        {
            selection->ClearTarget();
            selection->SelectNextTarget(false);
        }
        m_selectNextTargetPending = false;
    }
}
