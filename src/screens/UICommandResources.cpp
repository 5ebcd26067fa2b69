/*
 * Shows a faction's resource stock and income for as long as the player is able to command it from
 * the galaxy map. Update works out the visibility on each call and hands it to SetActive, which
 * acts on a change alone and calls Refresh when the display appears. A change of stock while it
 * stays visible reaches the label through a further call to Refresh.
 */
#include "screens/UICommandResources.h"

#include <sstream>

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "objects/Person.h"
#include "screens/UICommandOrders.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr int kResourcesTooltipLine = 80;
}

UICommandResources::UICommandResources() : UIScreen(ScreenAlign_KeepRight, kType, "CommandResources", false, false)
{
    m_resources = LayoutWindow("CommandResources/Resources");
}

void UICommandResources::Init() {}

void UICommandResources::Update(float)
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    const bool visible =
        UISystem::Get()->IsScreenActive(UIScreen_GalaxyViewControls) && player &&
        (CommandSystem::Get()->CanCommandFaction(player) || OptionSystem::Get()->m_autoFactionCommander);
    SetActive(visible, false);
}

void UICommandResources::SetActive(bool show, bool runHooks)
{
    // Update calls this again and again with the same answer, so what follows runs just at the
    // switch.
    if (show == m_active)
        return;
    SetWindowVisible(show);
    // Has to come before Refresh, which gives up while m_active is false.
    UIScreen::SetActive(show, runHooks);
    if (show)
        Refresh();
}

std::string UICommandResources::FormatIncome(float income)
{
    std::ostringstream out;
    // Counts significant digits, not decimals: 12.345 becomes 12.3 and 0.5 stays 0.5, while 1234
    // turns into 1.23e+03.
    out.precision(3);
    out << income;
    return out.str();
}

void UICommandResources::Refresh()
{
    if (!m_active)
        return;
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!player)
        return;
    const FactionResources* resources = FactionSystem::Get()->GetFactionResources(player->GetFaction());
    if (!resources)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    commandui::SetText(m_resources, std::to_string(resources->GetResources()));
    const std::string head =
        std::string("[font='FontNormal'][colour='FF000000']") + commandui::Text("TOOLTIP_RESOURCES");
    // Just the heading is wrapped; the income follows on a line of its own.
    CEGUI::String tooltip = InsertLineBreaks(ToCEGUIString(head), kResourcesTooltipLine);
    std::string income = commandui::Text("RESOURCES_PER_SECOND");
    TextDirectory::InsertVar(income, "$RESOURCE$",
                             FormatIncome(ColonySystem::Get()->GetFactionIncome(player->GetFaction())));
    tooltip += "\n";
    tooltip += ToCEGUIString(income);
    if (m_window)
        m_window->setTooltipText(tooltip);
}
