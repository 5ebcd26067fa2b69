// The news history beside the galaxy map on the real renderer (under Xvfb):
// which news a player of a rank reads, the entries' date, brief, icon and
// tooltip, the selection that stays on its item as the oldest news goes, the
// map aimed and marked by a selection, the date that follows the clock, the
// refusal without news and the panel that closes with the map.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <CEGUI/LeftAlignedRenderedString.h>
#include <CEGUI/RenderedStringWordWrapper.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/LoadSaveSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "fleets/EnergyFluctuationNewsItem.h"
#include "fleets/NewColonyNewsItem.h"
#include "fleets/NewsSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyModel.h"
#include "screens/UIGalaxyView.h"
#include "screens/UINewsHistory.h"
#include "screens/UITextMessage.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/GameWindow.h"
#include "support/ObjectWorld.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
std::string HistoryStellarXml(const std::string& name, const std::string& galaxy)
{
    return "<stellar><name>" + name + "</name><galaxy>" + galaxy +
           "</galaxy><skybox>Sky/Test</skybox><allow_pirates>false</allow_pirates></stellar>";
}

// Velmora Prime in Virgo and Cinder Hollow in Orion; the player is an
// Ostravine of rank 3 in Velmora whom the camera watches; the map is open.
class NewsHistoryPanel
{
public:
    NewsHistoryPanel()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        UniverseSystem::Get()->LoadUniverse(
            m_files.Write("universe.xml", "<universe>" + HistoryStellarXml("Velmora", "Virgo") +
                                              HistoryStellarXml("Ashkar", "Orion") + "</universe>"));
        Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        prime = AddPlanet(velmora, "Velmora Prime", 7401);
        hollow = AddPlanet(UniverseSystem::Get()->GetStellar("Ashkar", false), "Cinder Hollow", 7402);
        if (!PersonFactory::Get()->FindTemplate("marine"))
            PersonFactory::Get()->LoadXML(ParseElement(
                "<people><person><template>marine</template><name>marine</name><mesh>Person.mesh</mesh></person>"
                "</people>"));
        player = PersonFactory::Get()->Instantiate("marine");
        player->SetFaction(Faction_Ostravine);
        SceneSystem::Get()->EnterScene(player, velmora, Ogre::Vector3(0, 0, 100));
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        CameraSystem::Get()->SetWatchedMID(player->GetMID());
        SetRank(3);
        NewsSystem::Get()->ResetState();
        TimeSystem::Get()->SetGameTime(5000.0f);
        history = UISystem::Get()->GetScreen<UINewsHistory>();
        map = UISystem::Get()->GetScreen<UIGalaxyView>();
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, true, false);
        map->SelectGalaxy("Virgo");
    }
    ~NewsHistoryPanel()
    {
        if (history->IsActive())
            history->SetActive(false, false);
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, false, false);
        UISystem::Get()->DestroyGalaxyMapScene();
        NewsSystem::Get()->ResetState();
        CameraSystem::Get()->SetWatchedMID(0);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        LoadSaveSystem::Get()->DeleteAllMobiles();
    }
    NewsHistoryPanel(const NewsHistoryPanel&) = delete;
    NewsHistoryPanel& operator=(const NewsHistoryPanel&) = delete;

    static Planet* AddPlanet(Stellar* stellar, const std::string& name, int mid)
    {
        auto* planet = new Planet();
        planet->LoadXML(
            ParseElement("<planet><MID>" + std::to_string(mid) + "</MID><name>" + name + "</name></planet>"));
        SceneSystem::Get()->EnterScene(planet, stellar, Ogre::Vector3(100, 0, 0));
        return planet;
    }
    void SetRank(int rank) const
    {
        ASSERT_NE(player->GetRankData(), nullptr);
        player->GetRankData()->SetRank(rank);
    }
    NewsItem* AddColony(int faction, const Planet* planet, float time) const
    {
        return NewsSystem::Get()->AddNewsItem(
            std::make_unique<NewColonyNewsItem>(faction, planet->GetMID(), time, planet->GetName()));
    }
    NewsItem* AddSurge(float time) const
    {
        return NewsSystem::Get()->AddNewsItem(std::make_unique<EnergyFluctuationNewsItem>(time));
    }
    std::vector<NewsItem*> Listed() const
    {
        std::vector<NewsItem*> items;
        CEGUI::ItemListbox* list = history->GetList();
        for (size_t i = 0; i < list->getItemCount(); ++i)
            items.push_back(UINewsHistory::GetEntryItem(list->getItemFromIndex(i)));
        return items;
    }
    NewsItem* Selected() const { return UINewsHistory::GetEntryItem(history->GetList()->getFirstSelectedItem()); }
    void Select(const NewsItem* item) const
    {
        CEGUI::ItemListbox* list = history->GetList();
        for (size_t i = 0; i < list->getItemCount(); ++i)
            if (UINewsHistory::GetEntryItem(list->getItemFromIndex(i)) == item)
                list->getItemFromIndex(i)->select();
    }
    // The planet the enemy (or friendly) ping sits on; empty when none.
    std::string Marked(bool enemy) const
    {
        const GalaxyModel* model = map->GetGalaxyView3D().GetModel();
        const Ogre::ParticleSystem* ping = model ? (enemy ? model->GetEnemyPing() : model->GetFriendlyPing()) : nullptr;
        if (!ping || !ping->getParentSceneNode())
            return "";
        for (const char* planet : {"Velmora Prime", "Cinder Hollow"})
            if (ping->getParentSceneNode() == model->FindPlanetNodeByName(planet))
                return planet;
        return "?";
    }
    static std::string Dated(const std::string& id, float time)
    {
        int year = 0;
        int day = 0;
        int hour = 0;
        TimeSystem::ToGameDate(time, year, day, hour);
        std::string text = TextDirectory::Get()->LookupText(id);
        TextDirectory::InsertVar(text, "$YEAR$", std::to_string(year));
        TextDirectory::InsertVar(text, "$DAY$", std::to_string(day));
        return text;
    }

    GameWindow window;
    TempDir m_files;
    Planet* prime = nullptr;
    Planet* hollow = nullptr;
    Person* player = nullptr;
    UINewsHistory* history = nullptr;
    UIGalaxyView* map = nullptr;
};
}

// One window per test: a second game window in one process does not draw.
TEST(UINewsHistory, APlayerBelowRankSevenReadsHisFactionsNewsAndTheGalaxysFromSevenAll)
{
    NewsHistoryPanel panel;
    NewsItem* own = panel.AddColony(Faction_Ostravine, panel.prime, 4000.0f);
    NewsItem* zid = panel.AddColony(Faction_Zid, panel.hollow, 4100.0f);
    NewsItem* surge = panel.AddSurge(4200.0f);
    panel.history->SetActive(true, true);
    ASSERT_TRUE(panel.history->IsActive());
    EXPECT_EQ(panel.Listed(), (std::vector<NewsItem*>{own, surge}));

    // The entries: date and brief, the faction's icon or the exclamation
    // mark, the summary as the tooltip.
    CEGUI::ItemListbox* list = panel.history->GetList();
    const CEGUI::ItemEntry* first = list->getItemFromIndex(0);
    std::string text = NewsHistoryPanel::Dated("NEWS_HISTORY_ENTRY", 4000.0f);
    TextDirectory::InsertVar(text, "$DETAILS$", own->GetBrief());
    EXPECT_EQ(first->getText().c_str(), text);
    EXPECT_EQ(std::string(first->getProperty("FactionIconImage").c_str()),
              ToCeguiImageName(FactionSystem::GetFactionIcon(Faction_Ostravine)));
    EXPECT_EQ(std::string(list->getItemFromIndex(1)->getProperty("FactionIconImage").c_str()),
              "TaharezLook/Exclamation");
    const std::string tooltip = first->getTooltipText().c_str();
    EXPECT_EQ(tooltip.rfind("[colour='FF000000'][font='FontSmall']", 0), 0u) << tooltip;
    EXPECT_EQ(tooltip.substr(tooltip.find(']', tooltip.find("[font")) + 1), InsertLineBreaks(own->GetSummary(), 70));

    panel.SetRank(7);
    panel.history->RefreshList();
    EXPECT_EQ(panel.Listed(), (std::vector<NewsItem*>{own, zid, surge}));
    panel.history->Update(0.016f);
    EXPECT_EQ(NewsHistoryPanel::Dated("NEWS_HISTORY_DATE", 5000.0f),
              UISystem::FindWindow("NewsHistory/Date")->getText().c_str());
}

// The selection stays on its item while news arrive, also once the list is
// full and its oldest items go (their places shift by one each time).
TEST(UINewsHistory, TheSelectionStaysOnItsItemAsTheOldestNewsGo)
{
    NewsHistoryPanel panel;
    for (int i = 0; i < 100; ++i)
        panel.AddSurge(100.0f + i);
    NewsItem* kept = NewsSystem::Get()->GetNewsItem(50);
    NewsItem* oldest = NewsSystem::Get()->GetNewsItem(0);
    panel.history->SetActive(true, true);
    panel.Select(kept);
    ASSERT_EQ(panel.Selected(), kept);

    NewsItem* newest = panel.AddSurge(300.0f);
    ASSERT_EQ(NewsSystem::Get()->GetNewsCount(), 100);
    EXPECT_EQ(NewsSystem::Get()->GetNewsItem(49), kept) << "the item moved up a place";
    EXPECT_EQ(panel.Selected(), kept);
    const std::vector<NewsItem*> listed = panel.Listed();
    ASSERT_EQ(listed.size(), 100u);
    EXPECT_EQ(listed.back(), newest) << "the new item at the bottom";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), oldest), 0) << "the oldest went";

    // The oldest item selected goes, and with it the selection.
    panel.Select(NewsSystem::Get()->GetNewsItem(0));
    panel.AddSurge(301.0f);
    EXPECT_EQ(panel.Selected(), nullptr);
}

// A selection aims the map at the news' planet and marks it by how the
// watched side stands to the news' faction; clearing it clears the marks.
TEST(UINewsHistory, ASelectionAimsTheMapAndMarksThePlanetByTheFactionsStanding)
{
    NewsHistoryPanel panel;
    panel.SetRank(7);
    NewsItem* zid = panel.AddColony(Faction_Zid, panel.hollow, 4100.0f);
    NewsItem* own = panel.AddColony(Faction_Ostravine, panel.prime, 4000.0f);
    panel.history->SetActive(true, true);

    panel.Select(zid);
    EXPECT_EQ(panel.map->GetViewedGalaxy(), "Orion");
    EXPECT_EQ(panel.Marked(true), "Cinder Hollow");
    EXPECT_EQ(panel.Marked(false), "");
    EXPECT_TRUE(panel.map->GetGalaxyView3D().IsCameraMoving()) << "the camera glides to the planet";

    panel.Select(own);
    EXPECT_EQ(panel.map->GetViewedGalaxy(), "Virgo");
    EXPECT_EQ(panel.Marked(false), "Velmora Prime");
    EXPECT_EQ(panel.Marked(true), "");

    panel.history->GetList()->clearAllSelections();
    EXPECT_EQ(panel.Marked(false), "");
    EXPECT_EQ(panel.Marked(true), "");
}

// Without news the panel stays closed and says so; open, it closes in the
// frame after the map, without its hooks; its date follows the clock.
TEST(UINewsHistory, WithoutNewsItStaysClosedAndItClosesWithTheMap)
{
    NewsHistoryPanel panel;
    panel.history->SetActive(true, true);
    EXPECT_FALSE(panel.history->IsActive());
    const UITextMessage* message = UISystem::Get()->GetScreen<UITextMessage>();
    EXPECT_TRUE(message->IsActive());
    EXPECT_EQ(message->GetText(), TextDirectory::Get()->LookupText("NEWS_HISTORY_NONE"));

    panel.AddSurge(4000.0f);
    panel.history->SetActive(true, true);
    ASSERT_TRUE(panel.history->IsActive());
    TimeSystem::Get()->SetGameTime(5300.0f);
    panel.history->Update(0.016f);
    EXPECT_EQ(UISystem::FindWindow("NewsHistory/Date")->getText().c_str(),
              NewsHistoryPanel::Dated("NEWS_HISTORY_DATE", TimeSystem::Get()->GetGameTime()));

    UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, false, false);
    EXPECT_TRUE(panel.history->IsActive()) << "until its next frame";
    panel.history->Update(0.016f);
    EXPECT_FALSE(panel.history->IsActive());
    EXPECT_EQ(panel.history->GetList()->getItemCount(), 0u);
}

// A news list longer than the panel, in a panel too narrow for a line: every
// entry goes on over more lines inside the list, beside its scroll bar, with
// no sideways scroll bar, and shows its whole text.
TEST(UINewsHistory, AnEntryWrapsInsideTheListBesideItsScrollBar)
{
    NewsHistoryPanel panel;
    for (int i = 0; i < 30; ++i)
        panel.AddColony(Faction_Ostravine, i % 2 ? panel.prime : panel.hollow, 100.0f * static_cast<float>(i));
    panel.history->SetActive(true, true);
    ASSERT_TRUE(panel.history->IsActive());
    CEGUI::ItemListbox* list = panel.history->GetList();
    ASSERT_EQ(list->getItemCount(), 30u);
    const CEGUI::Font* font = list->getItemFromIndex(0)->getFont();
    ASSERT_NE(font, nullptr);
    // Room for half the first entry's text beside its icon.
    list->setWidth(CEGUI::UDim(0.0f, font->getTextExtent(list->getItemFromIndex(0)->getText()) * 0.5f +
                                         3.0f * font->getLineSpacing() + 20.0f));
    EXPECT_TRUE(list->getVertScrollbar()->isVisible());
    EXPECT_FALSE(list->getHorzScrollbar()->isVisible());
    const float width = list->getItemRenderArea().getWidth();
    for (size_t i = 0; i < list->getItemCount(); ++i)
    {
        CEGUI::ItemEntry* entry = list->getItemFromIndex(i);
        EXPECT_LE(entry->getPixelSize().d_width, width + 0.5f) << i;
        EXPECT_GE(entry->getPixelSize().d_height, 2.0f * font->getLineSpacing()) << i << " wraps";
        const CEGUI::WidgetLookFeel& look =
            CEGUI::WidgetLookManager::getSingleton().getWidgetLook(entry->getLookNFeel());
        const CEGUI::Rectf area = look.getNamedArea("TextArea").getArea().getPixelRect(*entry);
        CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> drawn(entry->getRenderedString());
        drawn.format(entry, area.getSize());
        EXPECT_LE(drawn.getHorizontalExtent(entry), area.getWidth() + 0.5f) << i;
        EXPECT_LE(drawn.getVerticalExtent(entry), area.getHeight() + 0.5f) << i << " shown whole";
    }
}
