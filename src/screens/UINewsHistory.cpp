/*
 * Slides in a list of news and turns the galaxy map to the place of the entry selected. Opening
 * goes through SetActive, which turns down an empty news store, closes rival panels and calls
 * RefreshList to write an entry per readable item, with the item's pointer kept in it.
 * OnSelectionChanged goes back from entry to item through GetEntryItem, then marks and focuses the
 * map. m_refreshing links the two, so that a rebuild's own selection events do not move the map.
 * Update closes the panel with the map and keeps the slides and the date going.
 */
#include "screens/UINewsHistory.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "fleets/AlienSpacePortalNewsItem.h"
#include "fleets/NewsItem.h"
#include "fleets/NewsSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyView3D.h"
#include "screens/UIGalaxyView.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/FactionSystem.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"
#include "ui/UIWrappedListEntry.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
const char* const kHistoryEntryType = "TaharezLook/NewsHistoryListboxItem";
const char* const kNoFactionIcon = "set:TaharezLook image:Exclamation";
// CEGUI text tags with the colour as alpha, red, green, blue, so opaque black; they hold for the
// summary put behind them.
const char* const kHistoryTooltipStyle = "[colour='FF000000'][font='FontSmall']";
constexpr int kHistoryTooltipLineLength = 70;

std::string HistoryText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// "Year 2412, day 31" with the date of the game time.
std::string WithDate(const std::string& id, float time)
{
    int year = 0;
    int day = 0;
    int hour = 0;
    TimeSystem::ToGameDate(time, year, day, hour);
    std::string text = HistoryText(id);
    TextDirectory::InsertVar(text, "$YEAR$", std::to_string(year));
    TextDirectory::InsertVar(text, "$DAY$", std::to_string(day));
    return text;
}

// Null while the map screen is missing or its 3D view has no model, so callers test the result
// before they mark or focus.
GalaxyView3D* HistoryMapView()
{
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    return map && map->GetGalaxyView3D().GetModel() ? &map->GetGalaxyView3D() : nullptr;
}
}

UINewsHistory::UINewsHistory() : UIScreen(ScreenAlign_KeepRight, kType, "NewsHistory", true, false)
{
    m_list = static_cast<CEGUI::ItemListbox*>(LayoutWindow("NewsHistory/List"));
    m_date = LayoutWindow("NewsHistory/Date");
    m_closeButton = LayoutWindow("NewsHistory/CloseButton");
    if (m_list)
    {
        CEGUI::Scrollbar* scroll = m_list->getVertScrollbar();
        // With multi-clicks wanted, CEGUI turns a quick second press into a double-click event
        // instead of another press, and fast clicks on the scrollbar would get lost.
        scroll->setWantsMultiClickEvents(false);
        scroll->getDecreaseButton()->setWantsMultiClickEvents(false);
        scroll->getIncreaseButton()->setWantsMultiClickEvents(false);
        UIWrappedListEntry::FollowWidthOf(*m_list);
    }
}

void UINewsHistory::Init()
{
    if (m_list)
        m_list->subscribeEvent(CEGUI::ItemListbox::EventSelectionChanged,
                               CEGUI::Event::Subscriber(&UINewsHistory::OnSelectionChanged, this));
    if (m_closeButton)
    {
        m_closeButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                      CEGUI::Event::Subscriber(&UINewsHistory::OnClose, this));
        m_closeButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                      CEGUI::Event::Subscriber(&UINewsHistory::OnCloseEnters, this));
    }
    if (m_list && m_closeButton)
    {
        // The pad can reach the close button only from the list and back, so the links are made
        // only when both windows exist.
        AddDPadNeighbour(m_list, {{DPad_Right, m_closeButton}});
        AddDPadNeighbour(m_closeButton, {{DPad_Down, m_list}, {DPad_Left, m_list}});
    }
}

bool UINewsHistory::OnClose(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

bool UINewsHistory::OnCloseEnters(const CEGUI::EventArgs&)
{
    SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

void UINewsHistory::Update(float)
{
    // The panel goes with the map.
    if (m_active && !UISystem::Get()->IsScreenActive(UIScreen_GalaxyView))
        SetActive(false, false);
    // The slides advance whether or not the panel is active, as SlideOut starts only after it has
    // been made inactive.
    UpdateSlideIn();
    UpdateSlideOut();
    UpdateDate();
}

void UINewsHistory::UpdateDate()
{
    int year = 0;
    int day = 0;
    int hour = 0;
    TimeSystem::ToGameDate(GameNow(), year, day, hour);
    // Called each frame, so the text is looked up and set only when the year or the day changes; a
    // new hour alone changes nothing.
    if (year == m_year && day == m_day)
        return;
    m_year = year;
    m_day = day;
    if (m_date)
        m_date->setText(ToCEGUIString(WithDate("NEWS_HISTORY_DATE", GameNow())));
}

void UINewsHistory::SetActive(bool show, bool runHooks)
{
    // A repeated call ends here, so it neither starts a slide again nor rebuilds the list.
    if (show == m_active)
        return;
    UISystem* ui = UISystem::Get();
    // The refusal comes before the base call: the panel stays inactive and no other panel is
    // closed for it.
    if (show && NewsSystem::Get()->GetNewsCount() == 0)
    {
        UITextMessage::Show(HistoryText("NEWS_HISTORY_NONE"), kNoNewsSeconds);
        SoundSystem::Get()->PlayUISound(UISound_Error, false);
        return;
    }
    UIScreen::SetActive(show, runHooks);
    if (!show)
    {
        if (m_list)
            m_list->resetList();
        // The marks belong to the selected entry and must not stay on the map once the panel is
        // gone.
        ClearMapMarks();
        SlideOut(Slide_Right, kSlideSeconds);
        return;
    }
    // The base call has already made this panel active, which keeps the observatory's Update from
    // opening that panel again at once.
    for (int screen : {UIScreen_ScanDetails, UIScreen_Observatory})
        if (ui->IsScreenActive(screen))
            ui->SetScreenActive(screen, false, false);
    SlideIn(Slide_Left, kSlideSeconds);
    SetFocusWindow(m_list);
    // Has to follow the base call, because RefreshList does nothing while m_active is false.
    RefreshList();
}

void UINewsHistory::ClearMapMarks()
{
    if (GalaxyView3D* view = HistoryMapView())
    {
        view->ClearEnemyMark();
        view->ClearFriendlyMark();
    }
}

// From kAllNewsRank on everything is listed; below it, news without a faction and the player's
// own. A player of faction 2 at rank 6 reads items of factions 0 and 2 but not 3, and at rank 7
// those of 3 as well. Without a player or rank data the faction rule alone decides.
bool UINewsHistory::IsListed(const NewsItem& item)
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (player && player->GetRankData() && player->GetRankData()->GetRank() >= kAllNewsRank)
        return true;
    const int faction = item.GetFaction();
    return faction == 0 || faction == FactionSystem::Get()->GetPlayerFaction();
}

NewsItem* UINewsHistory::GetEntryItem(const CEGUI::ItemEntry* entry)
{
    if (!entry)
        return nullptr;
    // The entry keeps its item, whose place in the news moves as the oldest
    // items go; an item that went is found no more.
    const void* kept = entry->getUserData();
    // The kept pointer is only compared with the items still in the news and never followed, since
    // its item may be gone.
    const NewsSystem* news = NewsSystem::Get();
    for (int i = 0; i < news->GetNewsCount(); ++i)
        if (NewsItem* item = news->GetNewsItem(i); item == kept)
            return item;
    return nullptr;
}

void UINewsHistory::RefreshList()
{
    if (!m_active || !m_list)
        return;
    // Taken before resetList empties the list. It is null when nothing was selected, and null
    // items are skipped below, so null matches no entry.
    const NewsItem* selected = GetEntryItem(m_list->getFirstSelectedItem());
    // The rebuild keeps the selection and leaves the map as it is.
    const bool wasRefreshing = m_refreshing;
    // The former value is put back at the end rather than false, so a nested call would not lift
    // the guard of the outer one.
    m_refreshing = true;
    // The entries are laid out once, when they are all in.
    m_list->beginInitialisation();
    m_list->resetList();
    const NewsSystem* news = NewsSystem::Get();
    CEGUI::ItemEntry* last = nullptr;
    for (int index = 0; index < news->GetNewsCount(); ++index)
    {
        NewsItem* item = news->GetNewsItem(index);
        if (!item || !IsListed(*item))
            continue;
        CEGUI::ItemEntry* entry = UIWrappedListEntry::Create(kHistoryEntryType);
        std::string text = WithDate("NEWS_HISTORY_ENTRY", item->GetTime());
        TextDirectory::InsertVar(text, "$DETAILS$", item->GetBrief());
        entry->setText(ToCEGUIString(text));
        entry->setFont("FontSmall");
        const int faction = item->GetFaction();
        const std::string icon = faction != 0 ? FactionSystem::GetFactionIcon(faction) : kNoFactionIcon;
        entry->setProperty("FactionIconImage", ToCEGUIString(ToCeguiImageName(icon)));
        entry->setTooltipText(
            ToCEGUIString(kHistoryTooltipStyle + InsertLineBreaks(item->GetSummary(), kHistoryTooltipLineLength)));
        // The id is the index in the news, not the row: with item 1 held back, the first two rows
        // carry 0 and 2. It goes stale as old items leave, so GetEntryItem uses the user data
        // instead.
        entry->setID(static_cast<CEGUI::uint>(index));
        entry->setUserData(item);
        m_list->addItem(entry);
        // Selected only once it is in the list, so that the list knows of it; the event this
        // raises is held back by m_refreshing.
        if (item == selected)
            entry->setSelected(true);
        last = entry;
    }
    m_list->endInitialisation();
    UIWrappedListEntry::LayOut(*m_list);
    // Scrolls to the last entry listed, the newest one, even when the selected entry is further
    // up; the layout must be done by then.
    if (last)
        m_list->ensureItemIsVisibleVert(*last);
    m_refreshing = wasRefreshing;
}

bool UINewsHistory::OnSelectionChanged(const CEGUI::EventArgs&)
{
    if (m_refreshing || !m_list)
        return true;
    UniverseSystem* universe = UniverseSystem::Get();
    const MID watchedMid = CameraSystem::Get()->GetWatchedMID();
    const Mobile* watched = watchedMid ? universe->GetMobile(watchedMid) : nullptr;
    // Friend or foe is judged from the watched mobile's faction, so without one the map is left
    // alone.
    if (!watched)
        return true;
    const CEGUI::ItemEntry* entry = m_list->getFirstSelectedItem();
    // The selection was taken back, so the marks it made go too.
    if (!entry)
    {
        ClearMapMarks();
        return true;
    }
    const NewsItem* item = GetEntryItem(entry);
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    // News with neither a planet nor an alien portal leaves the map as it is and only plays the
    // sound.
    if (!item->GetViewPlanet().empty())
    {
        const Planet* planet = universe->GetPlanetByName(item->GetViewPlanet());
        Scene* scene = planet ? planet->GetScene() : nullptr;
        if (!scene || !scene->IsStellar())
        {
            GAME_ASSERT_FAIL();
            return true;
        }
        if (map)
            map->SelectGalaxy(scene->AsStellar()->GetGalaxy());
        if (GalaxyView3D* view = HistoryMapView())
        {
            // One mark at a time: the mark of the other kind is cleared before the new one is set,
            // or the planet of an earlier entry would stay marked.
            if (FactionSystem::Get()->AreFactionsHostile(watched->GetFaction(), item->GetFaction()))
            {
                view->ClearFriendlyMark();
                view->MarkEnemyPlanet(planet->GetName());
            }
            else
            {
                view->ClearEnemyMark();
                view->MarkFriendlyPlanet(planet->GetName());
            }
            view->FocusOnPlanet(planet->GetName(), true);
        }
    }
    else if (item->GetType() == NewsType_AlienSpacePortal)
    {
        // The cast is unchecked and relies on the type value: an item that reports this type must
        // be an AlienSpacePortalNewsItem.
        const auto* portal = static_cast<const AlienSpacePortalNewsItem*>(item);
        Stellar* stellar = universe->GetStellar(portal->GetStellar(), true);
        if (!stellar)
        {
            GAME_ASSERT_FAIL();
            return true;
        }
        if (map)
            map->SelectGalaxy(stellar->GetGalaxy());
        if (GalaxyView3D* view = HistoryMapView())
            view->FocusOnStellarFar(stellar->GetName(), true);
    }
    // A selection made while the panel is still sliding in stays silent.
    if (!IsSlidingIn())
        SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    return true;
}
