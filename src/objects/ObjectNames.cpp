/*
 * Turns objects, scenes and wormholes into display text through look-ups in TextDirectory. The
 * functions build on one another: a wormhole's name comes from a planet or scene name, a station's
 * from its ship's name, and a location text is a looked-up pattern whose $...$ markers are filled
 * with such names. No result is kept, so a name follows the state of the objects at each call.
 */
#include "objects/ObjectNames.h"

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "objects/Mobile.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "world/Scene.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
const std::string kInvalid = "INVALID";
}

std::string GetMobileName(const Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return kInvalid;
    }
    // The type test makes the downcast valid. The wormhole path cannot loop back here endlessly,
    // since it asks only for the name of a planet or of that planet's scene.
    if (mobile->IsMobileType(MobileType_Wormhole))
        return GetWormholeName(static_cast<const Wormhole*>(mobile));
    return TextDirectory::Get()->LookupTextOrSame(mobile->GetName());
}

std::string GetSceneName(Scene* scene)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return kInvalid;
    }
    switch (scene->GetKind())
    {
    case Scene::KindStellar:
        // A stellar with stable points hides its own name behind the shared one.
        return TextDirectory::Get()->LookupText(scene->AsStellar()->HasStablePoints() ? "Wormhole Space"
                                                                                      : scene->GetName());
    case Scene::KindLandscape:
        return TextDirectory::Get()->LookupText(scene->GetName());
    case Scene::KindStation:
        // A station has no name of its own to fall back on, so one without a ship asserts.
        if (const Mobile* ship = scene->AsStation()->GetAssociatedShip())
            return GetMobileName(ship);
        GAME_ASSERT_FAIL();
        return kInvalid;
    default:
        GAME_ASSERT_FAIL();
        return kInvalid;
    }
}

std::string GetWormholeName(const Wormhole* wormhole)
{
    if (!wormhole)
    {
        GAME_ASSERT_FAIL();
        return kInvalid;
    }
    if (wormhole->GetStability() != Wormhole::Stable)
        return TextDirectory::Get()->LookupText("Unstable Wormhole");
    std::string text = TextDirectory::Get()->LookupText("STABLE_WORMHOLE_NAME");
    const Mobile* planet = UniverseSystem::Get()->FindMobileByTypeAndName(MobileType_Planet, wormhole->GetPlanet2());
    Scene* planetScene = planet ? planet->GetScene() : nullptr;
    // A missing planet and a planet in no scene both end here, even if only the planet's name
    // would have been used.
    if (!planetScene)
    {
        GAME_ASSERT_FAIL();
        return kInvalid;
    }
    const Mobile* linked = UniverseSystem::Get()->GetMobile(wormhole->GetLinkedWormholeMID());
    // A linked wormhole that cannot be found counts as being in the same scene, so the text then
    // names the planet.
    const bool otherStellar = linked && linked->GetScene() != wormhole->GetScene();
    TextDirectory::InsertVar(text, "$DESTINATION$", otherStellar ? GetSceneName(planetScene) : GetMobileName(planet));
    return text;
}

std::string GetLocationText(const Mobile* mobile)
{
    TextDirectory* texts = TextDirectory::Get();
    Scene* scene = mobile ? mobile->GetScene() : nullptr;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return texts->LookupText("LOCATION_UNKNOWN");
    }
    std::string text;
    switch (scene->GetKind())
    {
    case Scene::KindStellar:
    {
        const Planet* planet = UniverseSystem::Get()->GetNearestPlanet(scene->AsStellar(), mobile->GetPosition());
        // Without a planet the pattern would keep an unfilled $PLANET$, so the scene's name stands
        // alone.
        if (!planet)
            return GetSceneName(scene);
        text = texts->LookupText("LOCATION_NEAR_PLANET");
        TextDirectory::InsertVar(text, "$STELLAR$", GetSceneName(scene));
        TextDirectory::InsertVar(text, "$PLANET$", GetMobileName(planet));
        return text;
    }
    case Scene::KindLandscape:
        text = texts->LookupText("LOCATION_PLANET");
        TextDirectory::InsertVar(text, "$PLANET$", GetSceneName(scene));
        return text;
    case Scene::KindStation:
        text = texts->LookupText("LOCATION_STATION");
        TextDirectory::InsertVar(text, "$STATION$", GetSceneName(scene));
        return text;
    default:
        GAME_ASSERT_FAIL();
        return texts->LookupText("LOCATION_UNKNOWN");
    }
}
