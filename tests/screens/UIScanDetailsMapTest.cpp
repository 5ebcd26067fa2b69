// The scan details over the galaxy map on the real renderer (under Xvfb):
// closing them turns the map back to its whole galaxy while the map's
// controls are up, and leaves it alone otherwise.
#include <gtest/gtest.h>

#include <string>

#include "app/LoadSaveSystem.h"
#include "core/UIScreenType.h"
#include "objects/Planet.h"
#include "objects/PersonFactory.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyView3D.h"
#include "screens/UIGalaxyView.h"
#include "strategy/Faction.h"
#include "support/GameWindow.h"
#include "support/ObjectWorld.h"
#include "ui/UIScanDetails.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// Two star systems of Virgo on the map; the player, an Ostravine, stands in
// Velmora by its planet; the map looks closely at Ashkar.
class ScanOverTheMap
{
public:
    ScanOverTheMap()
    {
        UniverseSystem::Get()->LoadUniverse(
            m_files.Write("universe.xml", "<universe>" + StellarXml("Velmora") + StellarXml("Ashkar") + "</universe>"));
        Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        planet = new Planet();
        planet->LoadXML(ParseElement("<planet><MID>7501</MID><name>Velmora Prime</name></planet>"));
        SceneSystem::Get()->EnterScene(planet, velmora, Ogre::Vector3(100, 0, 0));
        if (!PersonFactory::Get()->FindTemplate("marine"))
            PersonFactory::Get()->LoadXML(ParseElement(
                "<people><person><template>marine</template><name>marine</name><mesh>Person.mesh</mesh></person>"
                "</people>"));
        Person* player = PersonFactory::Get()->Instantiate("marine");
        player->SetFaction(Faction_Ostravine);
        SceneSystem::Get()->EnterScene(player, velmora, Ogre::Vector3(0, 0, 100));
        CameraSystem::Get()->SetWatchedMID(player->GetMID());
        map = UISystem::Get()->GetScreen<UIGalaxyView>();
        details = UISystem::Get()->GetScreen<UIScanDetails>();
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, true, false);
        map->SelectGalaxy("Virgo");
    }
    ~ScanOverTheMap()
    {
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyViewControls, false, false);
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, false, false);
        UISystem::Get()->DestroyGalaxyMapScene();
        CameraSystem::Get()->SetWatchedMID(0);
        LoadSaveSystem::Get()->DeleteAllMobiles();
    }
    ScanOverTheMap(const ScanOverTheMap&) = delete;
    ScanOverTheMap& operator=(const ScanOverTheMap&) = delete;

    static std::string StellarXml(const std::string& name)
    {
        return "<stellar><name>" + name +
               "</name><galaxy>Virgo</galaxy><skybox>Sky/Test</skybox><allow_pirates>false</allow_pirates></stellar>";
    }
    GalaxyView3D& View() const { return map->GetGalaxyView3D(); }
    // Scans the planet from the map and closes the details again.
    void ScanAndClose() const
    {
        details->ShowFor(planet->GetMID(), true);
        EXPECT_TRUE(details->IsActive());
        details->SetActive(false, true);
    }

    GameWindow window;
    TempDir m_files;
    Planet* planet = nullptr;
    UIGalaxyView* map = nullptr;
    UIScanDetails* details = nullptr;
};
}

// One window per test: a second game window in one process does not draw.
TEST(UIScanDetailsOverTheMap, ClosingTurnsTheMapBackToTheWholeGalaxyWhileItsControlsAreUp)
{
    ScanOverTheMap scan;
    ASSERT_TRUE(scan.View().GetModel());
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyViewControls, true, false);
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_GalaxyViewControls));
    scan.View().FocusOnStellarFar("Ashkar", false);
    ASSERT_NE(scan.View().GetPitch(), -50.0f);

    scan.ScanAndClose();
    EXPECT_FLOAT_EQ(scan.View().GetPitch(), -50.0f) << "looking down on the galaxy";
    EXPECT_FLOAT_EQ(scan.View().GetDistance(), 85.0f);
    EXPECT_FALSE(scan.View().IsCameraMoving()) << "at once, without gliding";

    // Without the map's controls the map keeps its view.
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyViewControls, false, false);
    scan.View().FocusOnStellarFar("Ashkar", false);
    const float pitch = scan.View().GetPitch();
    const float distance = scan.View().GetDistance();
    scan.ScanAndClose();
    EXPECT_FLOAT_EQ(scan.View().GetPitch(), pitch);
    EXPECT_FLOAT_EQ(scan.View().GetDistance(), distance);
}
