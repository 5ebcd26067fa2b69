/*
 * Plays and shows refusals to the player, and filters out controls repeated too quickly.
 */
#include "input/ControllerSupport.h"

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"

namespace controls
{
void PlayErrorSound()
{
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
}

void ShowTextById(const std::string& id, float seconds)
{
    UITextMessage::Show(TextDirectory::Get()->LookupText(id), seconds);
}

void Refuse(const std::string& id, float seconds)
{
    PlayErrorSound();
    ShowTextById(id, seconds);
}

// A dropped repeat does not restart the interval: after control 4 at 10.0 s, another at 10.2 is
// dropped, but one at 10.4 passes.
bool ControlRepeatGuard::Passes(int control, float now)
{
    GAME_ASSERT(now >= m_lastControlTime);
    if (control == m_lastControl && now - m_lastControlTime < kRepeatInterval)
        return false;
    m_lastControl = control;
    m_lastControlTime = now;
    return true;
}
}
