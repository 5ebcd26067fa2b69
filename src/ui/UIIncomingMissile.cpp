/*
 * Rebuilds a small list of warning rows from the bullets now in flight and from a list of recent
 * destruction times. Update limits the pace and hands over to Rebuild, which lets ShowDiffused
 * take the first rows, fills the next ones with incoming shots and hides what is left. Both kinds
 * share the same windows, so each sets the text, colour and alignment of every row it takes.
 * Refreshes are paced in real time, while destroyed missiles age in game time.
 */
#include "ui/UIIncomingMissile.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <string>
#include <utility>

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/EMP.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "core/UIText.h"

namespace
{
const char* const kTelemetrySound = "ui/Telemetry 8004_68.ogg";
const char* const kDiffusedColour = "tl:ff33aa33 tr:ff33aa33 bl:ff33aa33 br:ff33aa33";
const char* const kInReachColour = "tl:ffdd1111 tr:ffdd1111 bl:ffdd1111 br:ffdd1111";
const char* const kOutOfReachColour = "tl:ffaaaa00 tr:ffaaaa00 bl:ffaaaa00 br:ffaaaa00";

// Rows count from 0 here and from 1 in the layout: row 0 is "Display1".
std::string RowPath(int index)
{
    return "IncomingMissile/Display" + std::to_string(index + 1);
}
}

UIIncomingMissile::UIIncomingMissile() : UIScreen(ScreenAlign_KeepCentre, kType, "IncomingMissile", false, false)
{
    for (int i = 0; i < kRows; ++i)
    {
        m_rows[i] = LayoutWindow(RowPath(i));
        m_distances[i] = LayoutWindow(RowPath(i) + "/Distance");
    }
}

void UIIncomingMissile::SetActive(bool show, bool runHooks)
{
    // Only a real change resets anything. Showing sets the count to 0, so missiles already on
    // their way sound the warning at the first rebuild; hiding forgets the destroyed ones.
    if (show != m_active)
    {
        SetWindowVisible(show);
        if (show)
            m_shownIncoming = 0;
        else
            m_diffusedTimes.clear();
    }
    UIScreen::SetActive(show, runHooks);
}

void UIIncomingMissile::AddDiffusedMissiles(int count)
{
    const float now = TimeSystem::Get()->GetGameTime();
    // One entry per missile, all with the same time, so each gets its own row and they expire
    // together.
    for (int i = 0; i < count; ++i)
        m_diffusedTimes.push_back(now);
}

void UIIncomingMissile::Update(float)
{
    // Rebuild uses the watched ship without testing it, so it must be reached only past this
    // check.
    if (!m_active || !CameraSystem::Get()->GetWatchedShip())
        return;
    const float now = TimeSystem::Get()->GetRealTime();
    if (now < m_nextRefresh)
        return;
    m_nextRefresh = now + kRefreshInterval;
    Rebuild();
}

void UIIncomingMissile::ShowRow(int row, bool show)
{
    if (m_rows[row])
        m_rows[row]->setVisible(show);
    if (m_distances[row])
        m_distances[row]->setVisible(show);
}

int UIIncomingMissile::ShowDiffused()
{
    const float now = TimeSystem::Get()->GetGameTime();
    // A missile destroyed at 10.0 keeps its row up to 11.0 and is dropped at the first rebuild
    // after that.
    m_diffusedTimes.erase(std::remove_if(m_diffusedTimes.begin(), m_diffusedTimes.end(),
                                         [now](float time) { return time + kDiffusedShownFor < now; }),
                          m_diffusedTimes.end());
    const int rows = std::min(static_cast<int>(m_diffusedTimes.size()), kRows);
    const CEGUI::String text = ToCEGUIString(TextDirectory::Get()->LookupText("MISSILE_DIFFUSED"));
    for (int i = 0; i < rows; ++i)
    {
        if (!m_rows[i])
            continue;
        m_rows[i]->setVisible(true);
        m_rows[i]->setText(text);
        m_rows[i]->setProperty("TextColours", kDiffusedColour);
        // CEGUI 0.8's name for centred text.
        m_rows[i]->setProperty("HorzFormatting", "CentreAligned");
        if (m_distances[i])
            m_distances[i]->setVisible(false);
    }
    // A row whose window is missing still counts as taken, so the incoming shots start at the same
    // row either way.
    return rows;
}

void UIIncomingMissile::Rebuild()
{
    Ship* ship = CameraSystem::Get()->GetWatchedShip();
    int row = ShowDiffused();

    const EMP* emp = ship->HasComponent(ShipComponent_EMP) ? ship->GetEMP() : nullptr;
    // Without an EMP the reach is 0, which no distance is below, so every shot gets the
    // out-of-reach colour.
    const float reach = emp ? emp->GetRange() : 0.0f;

    std::vector<std::pair<float, Bullet*>> incoming;
    const Ogre::Vector3 position = ship->GetPosition();
    for (Bullet* bullet : BulletSystem::Get()->GetBullets())
        if (bullet->m_targetMID == ship->GetMID())
            incoming.emplace_back(position.distance(bullet->GetPosition()), bullet);
    // Only the distances are compared; shots equally far away keep the order of the bullet list.
    std::stable_sort(incoming.begin(), incoming.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    TextDirectory* texts = TextDirectory::Get();
    const CEGUI::String warning = ToCEGUIString(texts->LookupText("INCOMING_MISSILE"));
    int filled = 0;
    for (const auto& entry : incoming)
    {
        if (row >= kRows)
            break;
        const float distance = entry.first;
        const char* colour = reach > distance ? kInReachColour : kOutOfReachColour;
        if (m_rows[row])
        {
            m_rows[row]->setVisible(true);
            m_rows[row]->setText(warning);
            m_rows[row]->setProperty("HorzFormatting", "LeftAligned");
            m_rows[row]->setProperty("TextColours", colour);
        }
        if (m_distances[row])
        {
            m_distances[row]->setVisible(true);
            m_distances[row]->setProperty("TextColours", colour);
            // Hundreds of world units read as kilometres (the space scale).
            m_distances[row]->setText(ToCEGUIString(std::to_string(static_cast<long>(distance / 100.0f)) + " " +
                                                    texts->LookupText("DISTANCE_KM")));
        }
        ++row;
        ++filled;
    }
    // The sound plays when more rows are filled than at the last rebuild, for example 2 after 1.
    // With all three already filled a further missile is silent, as the count stays at 3.
    if (filled > m_shownIncoming)
        SoundSystem::Get()->PlaySound2D(kTelemetrySound, SoundSystem::Group3D, 1.0f, 0.5f, 0.0f, true);
    m_shownIncoming = filled;
    for (; row < kRows; ++row)
        ShowRow(row, false);
}
