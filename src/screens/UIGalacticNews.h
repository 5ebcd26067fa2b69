#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/UIScreenType.h"
#include "core/XML.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
class NewsItem;
class SceneImage;
class Stellar;

// One unit line of a report as a record: the unit's kind, name, upgrade
// level, object id and whether it was destroyed. Every key is optional when
// read back.
class GalacticNewsUnitInfo : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

    template <class Io>
    void Fields(Io& io);

    int m_unitType = 0;
    std::string m_name;
    int m_upgradeLevel = 0;
    MID m_mid = 0;
    bool m_destroyed = false;
};

// The galactic news report: one news item over the galaxy map, which is
// aimed at the place of the event and turns slowly behind it. A headline,
// the place, the summary in the colour of what it means for the player's
// side; for battles the defender's and the attacker's frames with their
// turning emblems, home bases and losses; a picture for a new technology;
// and the news music.
class UIGalacticNews : public UIScreen
{
public:
    static constexpr int kType = UIScreen_GalacticNews;
    // How fast the map turns behind the report, in degrees a second.
    static constexpr float kMapTurnRate = 5.0f;
    // The sound library's news music, by kind.
    static constexpr int kNewsMusic = 60;
    static constexpr int kPlanetBattleMusic = 59;
    static constexpr int kSpaceBattleMusic = 58;
    static inline const std::string kPortalMusic = "soundtrack/MusicSciFi SFSE03_49.ogg";

    UIGalacticNews();
    ~UIGalacticNews() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float ratio) override;

    // Opens the report on the item.
    void ShowNewsItem(NewsItem* item);
    // The sound library type of the news music playing; 0 for none.
    int GetNewsMusicType() const { return m_newsMusicType; }
    SceneImage* GetDefenderEmblem() const { return m_defenderEmblem.get(); }
    SceneImage* GetAttackerEmblem() const { return m_attackerEmblem.get(); }

    // The lines of a side's losses in a planet battle or a space battle
    // ("$NUM$" filled, one a line, only counts above 0).
    static std::string PlanetBattleLines(const std::vector<std::pair<std::string, int>>& counts);
    static std::string SpaceBattleLines(const std::vector<int>& destroyed);

private:
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnButtonEnters(const CEGUI::EventArgs& args);
    // Each kind's display; false where a look-up failed.
    bool ShowNewBattleShip(const NewsItem& item);
    bool ShowNewColony(const NewsItem& item);
    bool ShowNewStation(const NewsItem& item);
    bool ShowPlanetBattle(const NewsItem& item);
    bool ShowSpaceBattle(const NewsItem& item);
    bool ShowEnergyFluctuation(const NewsItem& item);
    bool ShowAlienSpacePortal(const NewsItem& item);
    bool ShowAlienPlanetInvasion(const NewsItem& item);
    bool ShowNewTech(const NewsItem& item);
    void StartMusic(int type);
    void StopMusic();
    // The galaxy map's view of the event.
    void AimMapAt(const Stellar& stellar);
    void FrameMap(const std::string& galaxy);
    void MarkPlanet(const std::string& planet, bool friendly);
    void SetText(CEGUI::Window* window, const std::string& text);
    void SetSummary(const NewsItem& item, int relation);
    void ShowFrames(bool show);
    void SetSide(bool defender, int faction, const std::string& homeBase, const std::string& units,
                 const std::string& logoMesh);
    void SetEmblem(SceneImage* emblem, const std::string& mesh);
    // The relation of the item's faction to the watched one, for the news of
    // things built.
    int BuiltRelation(int faction) const;
    static int WatchedFaction();
    static std::string PlayerGalaxy();

    CEGUI::Window* m_event = nullptr;
    CEGUI::Window* m_location = nullptr;
    CEGUI::Window* m_defenderFrame = nullptr;
    CEGUI::Window* m_defenderFaction = nullptr;
    CEGUI::Window* m_defenderEmblemWindow = nullptr;
    CEGUI::Window* m_defenderHomeBase = nullptr;
    CEGUI::Window* m_defenderUnits = nullptr;
    CEGUI::Window* m_attackerFrame = nullptr;
    CEGUI::Window* m_attackerFaction = nullptr;
    CEGUI::Window* m_attackerEmblemWindow = nullptr;
    CEGUI::Window* m_attackerHomeBase = nullptr;
    CEGUI::Window* m_attackerUnits = nullptr;
    CEGUI::Window* m_summary = nullptr;
    CEGUI::Window* m_image = nullptr;
    CEGUI::Window* m_closeButton = nullptr;
    CEGUI::Window* m_closeButtonAlt = nullptr;
    std::unique_ptr<SceneImage> m_defenderEmblem;
    std::unique_ptr<SceneImage> m_attackerEmblem;
    int m_newsMusicType = 0;
    float m_closeButtonWidth = 0.0f;
};
