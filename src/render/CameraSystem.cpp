#include "render/CameraSystem.h"

#include "core/LogSystem.h"
#include "core/OptionSystem.h"

CameraSystem::CameraSystem() = default;

CameraSystem::~CameraSystem() = default;

void CameraSystem::Init()
{
    LogMsg("CameraSystem::Init", 3);
}

void CameraSystem::Tick(float dt)
{
}

void CameraSystem::ShowLoadScreen()
{
    m_loadScreenVisible = true;
}

void CameraSystem::HideLoadScreen()
{
    m_loadScreenVisible = false;
}

void CameraSystem::AddLoadScreenLine(const std::string& text)
{
    OptionSystem* options = OptionSystem::Get();
    if (options && options->loading_bar)
        return;
    m_loadScreenLines.push_back(text);
    while (m_loadScreenLines.size() > kLoadScreenLines)
        m_loadScreenLines.pop_front();
    LogMsg("Loading screen: " + text, 2);
}

void CameraSystem::SetLoadProgress(float fraction)
{
    m_loadProgress = fraction;
}

XmlElement CameraSystem::SaveState()
{
    XmlElement element = XmlElement::Create("CameraSystem");
    WriteMID(element, "watched_MID", m_watchedMID);
    return element;
}

void CameraSystem::LoadState(const XmlElement& element)
{
    ReadMID(element, "watched_MID", m_watchedMID, false);
}
