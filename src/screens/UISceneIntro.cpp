#include "screens/UISceneIntro.h"

#include <CEGUI/Window.h>

#include <algorithm>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "sound/SoundSystem.h"
#include "story/StoryCamSystem.h"
#include "ui/UISystem.h"

UISceneIntro::UISceneIntro() : UIScreen(ScreenAlign_KeepCentre, kType, "SceneIntro", false, false)
{
    m_textWindow = LayoutWindow("SceneIntro/Text");
}

void UISceneIntro::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    if (show)
        Clear();
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UISceneIntro::Clear()
{
    if (m_textWindow)
        m_textWindow->setText("");
    m_pendingText.clear();
    m_lastChunkTime = -1.0f;
    m_typingInterval = 0.0f;
    if (m_window)
        m_window->setAlpha(1.0f);
}

void UISceneIntro::ShowCaption(const std::string& text)
{
    LogMsg("UISceneIntro::ShowCaption: " + text, 2);
    // A story sequence, running or about to begin, shows the place its own
    // way: the line is dropped, not kept for later.
    const StoryCamSystem* story = StoryCamSystem::Get();
    if (story->GetCurrentSequence() != 0 || story->HasQueuedSequence())
        return;
    if (!IsActive())
        SetActive(true, false);
    m_pendingText += text + "\n";
}

void UISceneIntro::Update(float dt)
{
    if (!IsActive())
        return;
    TypeNextChunk(dt);
    if (m_pendingText.empty())
        UpdateFadeOut(dt);
}

void UISceneIntro::TypeNextChunk(float dt)
{
    UISystem* ui = UISystem::Get();
    if (ui->IsFadingIn() || ui->IsScreenActive(UIScreen_TimeLine) || ui->IsScreenActive(UIScreen_Landing) ||
        m_pendingText.empty())
        return;
    const float now = GameNow();
    if (now < m_lastChunkTime + m_typingInterval)
        return;
    // A long frame types several characters, never past a line break.
    size_t characters = 1;
    if (m_typingInterval > 0.0f)
        characters = static_cast<size_t>(std::max(1.0f, dt / m_typingInterval));
    // The text is UTF-8: a character is its lead byte with the continuation
    // bytes after it, never typed in halves.
    size_t length = 0;
    while (length < m_pendingText.size() && characters > 0)
    {
        ++length;
        while (length < m_pendingText.size() && (static_cast<unsigned char>(m_pendingText[length]) & 0xC0) == 0x80)
            ++length;
        --characters;
    }
    std::string chunk = m_pendingText.substr(0, length);
    const size_t lineEnd = chunk.find('\n');
    if (lineEnd != std::string::npos)
    {
        chunk.resize(lineEnd + 1);
        m_typingInterval = kLineInterval;
    }
    else if (m_typingInterval != kCharacterInterval)
    {
        // Each line starts with the teleprinter's sound.
        SoundSystem::Get()->PlayUISound(GetEnum(EnumMap::SoundType, "UI_AddText"), false);
        m_typingInterval = kCharacterInterval;
    }
    if (m_textWindow)
        m_textWindow->appendText(ToCEGUIString(chunk));
    m_pendingText.erase(0, chunk.size());
    m_lastChunkTime = now;
}

void UISceneIntro::UpdateFadeOut(float dt)
{
    if (GameNow() < m_lastChunkTime + kHoldTime || !m_window)
        return;
    const float alpha = m_window->getAlpha() - dt * kFadeRate;
    if (alpha < 0.0f)
        SetActive(false, false);
    else
        m_window->setAlpha(alpha);
}
