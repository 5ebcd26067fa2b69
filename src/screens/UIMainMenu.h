#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The main menu, from which the player starts, saves and loads games and
// changes options. It pauses the game and takes the mouse while shown.
class UIMainMenu : public UIScreen
{
public:
    static constexpr int kType = UIScreen_MainMenu;
    // The menu's pages; Page_None means no page has been asked for since the
    // backdrop was last closed.
    enum Page
    {
        Page_Start = 0,
        Page_InGame = 1,
        Page_Options = 2,
        Page_Last = 11,
        Page_None = 12
    };

    UIMainMenu();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Switches to a page: 0 at start-up, 1 in a running game.
    void ShowMenuPage(int page);
    int GetRootPage() const { return m_rootPage; }
    int GetCurrentPage() const { return m_currentPage; }
    // The back key while the menu is up: back to the game when one runs.
    void HandleBack();
    // The deferred close of the menu's backdrop once the menu is hidden;
    // called after rendering.
    void CloseBackdrop();
    bool IsBackdropUp() const { return m_backdropUp; }

private:
    int m_rootPage = Page_None;
    int m_currentPage = Page_None;
    bool m_backdropUp = false;
};
