#pragma once
// A world for ship tests: the game's own ship and component spreadsheets and
// factions read into their factories, the systems a ship reaches, star
// systems to put ships in, and optionally a sound system on the loopback
// device with test tones under the ship sounds' names.
#include <memory>
#include <string>
#include <vector>

#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "objects/ComponentFactory.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "platform/audio/AudioTestSupport.h"
#include "sound/SoundSystem.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/SceneSupport.h"
#include "travel/DockSystem.h"
#include "travel/JumpSystem.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace shiptest
{
inline std::string SpreadsheetPath(const std::string& file)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/" + file;
}

class ShipWorld : public ObjectWorld
{
public:
    ShipWorld()
    {
        FactionSystem::Get()->LoadXML(XML::OpenDocument(SpreadsheetPath("faction.xml"), "factions"));
        ComponentFactory::Get()->LoadXML(XML::OpenDocument(SpreadsheetPath("component.xml"), "components"));
        ShipFactory::Get()->LoadXML(XML::OpenDocument(SpreadsheetPath("ship.xml"), "ships"));
        Engine::ResetThrusterSoundClock();
        SetGameTime(100.0f);
    }

    ~ShipWorld()
    {
        for (auto& scene : m_scenes)
            scene->Clear();
        SceneSystem::Get()->SetCurrentScene(nullptr);
        m_scenes.clear();
    }

    void SetGameTime(float t) const { TimeSystem::Get()->SetGameTime(t); }
    float GameTime() const { return TimeSystem::Get()->GetGameTime(); }

    // A scene of the kind that the world owns; current when asked. Objects
    // put into it take no scene presence (there is no scene manager).
    template <class Kind>
    Kind* MakeScene(const std::string& name, bool current)
    {
        auto scene = std::make_unique<Kind>();
        scene->SetName(name);
        Kind* made = scene.get();
        m_scenes.push_back(std::move(scene));
        if (current)
            SceneSystem::Get()->SetCurrentScene(made);
        return made;
    }

    // A new ship of a template of ship.xml, standing in the scene.
    Ship* MakeShip(const std::string& templateName, Scene* scene, const Ogre::Vector3& at = Ogre::Vector3::ZERO)
    {
        Ship* ship = ShipFactory::Get()->Instantiate(templateName);
        if (!ship)
            return nullptr;
        ship->SetStoredPosition(at);
        if (scene)
            PutInScene(*scene, ship);
        else
            m_loose.emplace_back(ship);
        return ship;
    }

    // Makes the ship the player's: controlled, watched and the player's own.
    void MakePlayers(Ship* ship) const
    {
        InputSystem::Get()->SetControlledMID(ship->GetMID());
        CameraSystem::Get()->SetWatchedMID(ship->GetMID());
        IntroSystem::Get()->SetPlayerMIDs(IntroSystem::Get()->GetPlayerMID(), ship->GetMID());
    }

    // A sound system on the loopback device whose ship sounds are test
    // tones: each name gets its own pitch.
    void StartSound(const std::vector<std::pair<std::string, double>>& tones)
    {
        for (const auto& tone : tones)
        {
            const std::vector<char> bytes = audiotest::MakeToneFile(tone.second, 4.0, 0.5f);
            Write("media/sound/" + tone.first, std::string(bytes.begin(), bytes.end()));
        }
        const std::string keep = Write("media/sound/.keep", "");
        SoundSystem::Destroy();
        SoundSystem::Create();
        SoundSystem::Get()->SetSoundFolder(keep.substr(0, keep.rfind('/') + 1));
        SoundSystem::Get()->SetSettingsFolder(keep.substr(0, keep.rfind("media/")) + "Settings");
        SoundSystem::Get()->Init(audiotest::LoopbackConfig());
    }

    // The level of a tone in the next tenth of a second of the mix.
    double ToneLevel(double hz) const
    {
        return audiotest::ToneLevel(audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410), hz);
    }

private:
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::vector<std::unique_ptr<Ship>> m_loose;
};
}
