#pragma once
#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class ItemEntry;
class ItemListbox;
class Window;
}
class NewsItem;

// The side panel of the galaxy map that lists the news the player may read,
// oldest first, under the game's date; an entry shows the date and a brief
// with the faction's icon, its tooltip the whole summary. Selecting one aims
// the map at the place of the news. It lives only while the map shows.
class UINewsHistory : public UIScreen
{
public:
    static constexpr int kType = UIScreen_NewsHistory;
    static constexpr float kSlideSeconds = 0.35f;
    static constexpr float kNoNewsSeconds = 3.0f;
    // From this rank on the player reads every faction's news.
    static constexpr int kAllNewsRank = 7;

    UINewsHistory();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Lists the news anew while the panel shows; the entry selected stays so.
    void RefreshList();
    bool OnSelectionChanged(const CEGUI::EventArgs& args);

    CEGUI::ItemListbox* GetList() const { return m_list; }
    // The news item an entry stands for; null when it has left the news.
    static NewsItem* GetEntryItem(const CEGUI::ItemEntry* entry);
    // Whether the player reads the item here.
    static bool IsListed(const NewsItem& item);

private:
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnCloseEnters(const CEGUI::EventArgs& args);
    void UpdateDate();
    void ClearMapMarks();

    CEGUI::ItemListbox* m_list = nullptr;
    CEGUI::Window* m_date = nullptr;
    CEGUI::Window* m_closeButton = nullptr;
    // A rebuild of the list selects no news anew.
    bool m_refreshing = false;
    int m_year = 0;
    int m_day = 0;
};
