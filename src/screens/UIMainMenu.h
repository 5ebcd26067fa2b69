#pragma once
#include <list>
#include <string>

#include <CEGUI/UDim.h>
#include <OgreCompositorInstance.h>
#include <OgreRenderQueueListener.h>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
namespace Ogre
{
class Camera;
class Entity;
class RenderWindow;
class SceneManager;
class SceneNode;
class Viewport;
}
namespace particles
{
class ParticleEffect;
}
class CharacterOption;

// The main menu: the hub from which the player starts a new game, saves,
// loads, reads the help, changes options, watches the credits and quits. It
// pauses the game and takes the mouse while shown, opens the other front-end
// screens itself and keeps track of the open one through its current page.
class UIMainMenu : public UIScreen, public Ogre::RenderQueueListener, public Ogre::CompositorInstance::Listener
{
public:
    static constexpr int kType = UIScreen_MainMenu;
    static constexpr int kSlotCount = 7;
    // The menu's pages; Page_None means no page has been asked for since the
    // backdrop was last closed.
    enum Page
    {
        Page_Start = 0,
        Page_InGame = 1,
        Page_Options = 2,
        Page_NewGame = 3,
        Page_Load = 4,
        Page_Save = 5,
        Page_Help = 6,
        Page_Credits = 7,
        Page_Controls = 8,
        Page_Graphics = 9,
        Page_Sound = 10,
        Page_Difficulty = 11,
        Page_Last = 11,
        Page_None = 12
    };
    // What a button slot does.
    enum Action
    {
        Action_NewGame = 0,
        Action_Save = 1,
        Action_Load = 2,
        Action_Help = 3,
        Action_Options = 4,
        Action_Credits = 5,
        Action_Quit = 6,
        Action_Controls = 7,
        Action_Graphics = 8,
        Action_Sound = 9,
        Action_Difficulty = 10,
        Action_None = 11
    };

    UIMainMenu();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // The menu lays itself out; the base fitting does not apply.
    void FitToAspectRatio(float) override {}
    void OnDialogResult(bool accepted) override;

    // Switches to a page: 0 at start-up, 1 in a running game. The first page
    // after the backdrop closed is the root page of the visit.
    void ShowMenuPage(int page);
    int GetRootPage() const { return m_rootPage; }
    int GetCurrentPage() const { return m_currentPage; }
    int GetSlotAction(int slot) const { return m_slotActions[slot]; }
    int GetHistoryIndex() const { return m_historyIndex; }
    // Leaves the current sub-page or sub-screen.
    void GoBack();
    // The menu's ambience, which the credits replace with their own music.
    void StartMenuMusic();
    void StopMenuMusic();
    // The back key while the menu is up: back, back to the game, or the quit
    // question.
    void HandleBack();
    // The deferred close of the menu's backdrop once the menu is hidden;
    // called after rendering.
    void CloseBackdrop();
    bool IsBackdropUp() const { return m_backdropUp; }
    // Escape asked for the menu in the frame that closed it: the UI asks
    // again once that frame is drawn and the backdrop is gone.
    void AskAgainAfterBackdrop() { m_askedWhileClosing = true; }
    bool TakeAskAfterBackdrop()
    {
        const bool asked = m_askedWhileClosing;
        m_askedWhileClosing = false;
        return asked;
    }

    // The aspect ratio of the menu area: the largest centred box of it in the
    // window holds the menu, its screens and the menu scene.
    static constexpr float kMenuAspect = 1.375f;
    struct Area
    {
        float left = 0.0f;
        float top = 0.0f;
        float width = 1.0f;
        float height = 1.0f;
    };
    // The menu area, in fractions of a window of that aspect ratio.
    static Area ComputeMenuArea(float aspect);
    // Lays the menu out for a render window of that many pixels.
    void UpdateLayout(float width, float height);
    // The window's viewports were removed by someone else.
    void ForgetViewports()
    {
        m_frontViewport = nullptr;
        m_backgroundViewport = nullptr;
    }
    // The sky's heading and pitch in degrees.
    void SetSkyOrientation(float heading, float pitch);

    // The showcase character on the platform: one of the new game's
    // character options holding its first weapon, drawn over the menu. The
    // variant picks one of the person's alternate meshes (-1: its own).
    void CreateMenuCharacter(const CharacterOption* option, bool teleport, int variant);
    void DestroyMenuCharacter();
    // The teleport flash and sound at the character.
    void PlayTeleportEffect();
    // The hum and boost loop of the ship the camera watches are streams of
    // their own, which stopping the 3D sounds leaves playing: a game started
    // or loaded from the menu stops them at once, the boost without its end.
    static void StopWatchedShipEngine();
    // The scene in front of the menu's panels; null while the backdrop is
    // down or without a render window.
    Ogre::SceneManager* GetMenuSceneManager() const { return m_menuSceneManager; }
    // The option the showcase rotation stands on.
    int GetShowcaseOptionIndex() const { return m_characterOptionIndex; }

    // After the UI is drawn in queue 100 the menu camera's matrices and the
    // front viewport are set again for the character drawn in queue 101.
    void renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool& repeat) override;
    // The backdrop's brightness pass takes the player's brightness setting
    // every frame it is drawn, so a change shows at once.
    void notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material) override;

private:
    void SubscribeEvents();
    bool OnMenuButtonClicked(const CEGUI::EventArgs& args);
    bool OnBackButtonClicked(const CEGUI::EventArgs& args);
    bool OnReturnToGameClicked(const CEGUI::EventArgs& args);
    bool OnGreenlightClicked(const CEGUI::EventArgs& args);
    bool OnKelvarothGamesClicked(const CEGUI::EventArgs& args);
    bool OnExtraButtonHover(const CEGUI::EventArgs& args);
    // The pointer came onto a slot's button (it lights up): logged.
    bool OnSlotButtonHover(const CEGUI::EventArgs& args);
    void OpenWebAddress(const std::string& settingName, const std::string& address);

    void RunAction(int action);
    void StartNewGame();
    void OpenSave();
    void OpenOptions();
    void ConfirmQuit();
    // Shows the action's page and opens its screen.
    void OpenScreenOfAction(int action);

    void SetSlot(int slot, int action);
    void SetDPadNeighbours(int first, int last, bool withBack, bool withReturn);
    void FocusSecondSlot();
    void UpdateSlideIn();
    // The back story under the menu, one entry every 8 seconds.
    void ShowHistoryEntry(int index);
    void UpdateHistory();
    // The bar and the pictures follow the button under the pointer.
    void UpdateHover();
    void UpdateExtraButtons();
    void HideOtherScreens();
    void RestoreHiddenScreens();

    // The 3D backdrop behind the menu: a sky, a turning station and a planet
    // in the background scene, and the menu scene in front in which the UI is
    // drawn. Built on every show; torn down by CloseBackdrop.
    void CreateBackdrop();
    void CreateScenes();
    void CreateCameras();
    void CreateViewports(Ogre::RenderWindow* window);
    void CreateBackgroundObjects();
    void DestroyBackdrop();
    void ClearStationShaderParams(Ogre::Entity* station);
    void RotateStation(float dt);

    // One option per frame is instantiated each time the menu opens, behind
    // a fade from black; true while that work took this frame.
    bool PreloadCharacters();
    void UpdateCharacter(float dt);
    void EquipMenuCharacter(const CharacterOption* option);
    void RemoveMenuCharacterGuns();
    void SetCharacterShaderParams();
    void SetCharacterRenderQueue(Ogre::uint8 queue, bool withParticles);
    // The first unlocked option from that index on (wrapping); -1 when all
    // are locked.
    static int UnlockedOptionFrom(int index);
    void ForgetMenuScene();

    CEGUI::Window* m_buttons[kSlotCount] = {};
    CEGUI::Window* m_pictures[kSlotCount] = {};
    CEGUI::Window* m_slider = nullptr;
    CEGUI::Window* m_backButton = nullptr;
    CEGUI::Window* m_returnButton = nullptr;
    CEGUI::Window* m_greenlightButton = nullptr;
    CEGUI::Window* m_kelvarothButton = nullptr;
    int m_rootPage = Page_None;
    int m_currentPage = Page_None;
    int m_slotActions[kSlotCount] = {Action_None, Action_None, Action_None, Action_None,
                                     Action_None, Action_None, Action_None};
    int m_animatedSlots = 0;
    CEGUI::UDim m_buttonWidth{1.0f, 0.0f};
    CEGUI::UDim m_buttonHeight{1.0f, 0.0f};
    float m_slideInStart = -1.0f;
    CEGUI::Window* m_hoveredButton = nullptr;
    float m_lastHoverSound = -1.0f;
    bool m_askedWhileClosing = false;
    float m_historyShownAt = -1.0f;
    int m_historyIndex = 0;
    bool m_newGamePending = false;
    bool m_quitPending = false;
    std::list<UIScreen*> m_hiddenScreens;
    bool m_backdropUp = false;
    Ogre::SceneManager* m_menuSceneManager = nullptr;
    Ogre::SceneManager* m_backgroundSceneManager = nullptr;
    Ogre::Camera* m_menuCamera = nullptr;
    Ogre::Camera* m_backgroundCamera = nullptr;
    Ogre::Viewport* m_frontViewport = nullptr;
    Ogre::Viewport* m_backgroundViewport = nullptr;
    Ogre::SceneNode* m_stationNode = nullptr;
    Ogre::SceneNode* m_characterNode = nullptr;
    Ogre::Entity* m_characterEntity = nullptr;
    std::string m_idleAnimation;
    float m_animationSpeed = 1.0f;
    float m_lastCharacterChange = -1.0f;
    int m_characterOptionIndex = 0;
    particles::ParticleEffect* m_teleportEffect = nullptr;
    Ogre::SceneNode* m_teleportNode = nullptr;
    int m_preloadCounter = 0;
};
