#pragma once
// A world for ship tests and benchmarks: the game's own ship and component
// spreadsheets and factions read into their factories, the systems a ship
// reaches, star systems to put ships in, optionally a current star system
// where ships fly on their actors and show their effects, and a sound system
// on the loopback device with test tones under the ship sounds' names.
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "objects/ComponentFactory.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/particles/ParticleManager.h"
#include "sound/SoundSystem.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/RenderTestFiles.h"
#include "support/SceneSupport.h"
#include "travel/DockSystem.h"
#include "travel/JumpSystem.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/SceneCameraWorld.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace shiptest
{
inline std::string SpreadsheetPath(const std::string& file)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/" + file;
}

// The game's factions, components and ship templates, read into their
// factories.
inline void LoadGameShips()
{
    FactionSystem::Get()->LoadXML(XML::OpenDocument(SpreadsheetPath("faction.xml"), "factions"));
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(SpreadsheetPath("component.xml"), "components"));
    ShipFactory::Get()->LoadXML(XML::OpenDocument(SpreadsheetPath("ship.xml"), "ships"));
}

class ShipWorld : public ObjectWorld
{
public:
    ShipWorld()
    {
        LoadGameShips();
        Engine::ResetThrusterSoundClock();
        SetGameTime(100.0f);
    }

    ~ShipWorld()
    {
        // Nobody's ship: deleting the player's ship would start the death
        // camera.
        InputSystem::Get()->SetControlledMID(0);
        CameraSystem::Get()->SetWatchedMID(0);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        CloseFlightScene();
        for (auto& scene : m_scenes)
        {
            for (const auto& entry : std::map<MID, Mobile*>(scene->GetMobiles()))
            {
                TakeFromScene(*scene, entry.second);
                delete entry.second;
            }
            scene->Clear();
        }
        SceneSystem::Get()->SetCurrentScene(nullptr);
        m_scenes.clear();
        if (m_root || m_windowRoot)
            Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
        if (!m_oldCwd.empty())
            GAME_ASSERT(chdir(m_oldCwd.c_str()) == 0);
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

    // The current star system with a scene manager (Ogre without a window,
    // the generated ship meshes and textures, the ship camera's motion
    // cylinder and the ship particle scripts), a physics world and the camera
    // looking in. Without a window, textures are names only.
    // Ships entered there get their entities, actors and engine effects.
    // In a window (under Xvfb) the scene can be drawn. One per world.
    Stellar* MakeFlightScene(const std::string& name, bool inWindow = false)
    {
        GAME_ASSERT(!m_root && !m_windowRoot);
        if (inWindow)
            m_windowRoot = std::make_unique<WindowRoot>(320, 240);
        else
            m_root = std::make_unique<HeadlessRoot>(true);
        if (!Ogre::TextureManager::getSingletonPtr())
            m_textures = std::make_unique<Ogre::DefaultTextureManager>();
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
            std::string(TALMIREK_STAGE_DIR) + "/media/textures", "FileSystem", Ogre::RGN_DEFAULT);
        AddGeneratedModels(
            m_scripts,
            {"generated_models.material", "MotionCylinder.material", "ship_effects.material", "ship_effects.particle"},
            Ogre::RGN_DEFAULT);
        // In a window the game's ships wear the hull that shows hit marks:
        // its GLSL programs need the render system that comes with a window.
        if (inWindow)
            AddGeneratedModels(m_hitMarkScripts, {"hit_marks.material", "HitMarks.vert", "HitMarks.frag"}, "HitMarks");
        m_flightScene = MakeScene<Stellar>(name, true);
        m_flightScene->SetSceneManager(Root()->createSceneManager());
        m_flightScene->SetActive(true);
        m_flightScene->SetPhysicsScene(PhysicsFactory::Get()->CreatePhysicsScene(0.0f));
        // The camera looks into the scene, as when the game activates one.
        SceneCameraWorld::OnSceneActivated(m_flightScene);
        return m_flightScene;
    }

    // A new ship of a template entered into a scene at a point (in the
    // current scene it gets its scene presence).
    Ship* EnterShip(const std::string& templateName, Scene* scene, const Ogre::Vector3& at)
    {
        Ship* ship = ShipFactory::Get()->Instantiate(templateName);
        if (ship)
            SceneSystem::Get()->EnterScene(ship, scene, at);
        return ship;
    }

    // Game frames of the ships in the current scene: the game clock, each
    // ship's update (components, flight) and the physics step.
    void RunFrames(int frames, float dt) const
    {
        Scene* scene = SceneSystem::Get()->GetCurrentScene();
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->AddGameTime(dt);
            for (const auto& entry : std::map<MID, Mobile*>(scene->GetMobiles()))
                if (entry.second->IsMobileType(MobileType_Ship))
                    entry.second->AsShip()->Update(dt);
            PhysicsSystem::Get()->Tick(dt);
        }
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

    // Takes every object out of the flight scene and deletes it, then the
    // scene's physics world and scene manager.
    void CloseFlightScene()
    {
        if (!m_flightScene)
            return;
        // The camera leaves first, as when the game deactivates a scene.
        SceneCameraWorld::OnSceneDeactivated();
        for (const auto& entry : std::map<MID, Mobile*>(m_flightScene->GetMobiles()))
        {
            Mobile* mobile = entry.second;
            if (mobile->GetScene() == m_flightScene)
                mobile->RemoveFromScene();
            TakeFromScene(*m_flightScene, mobile);
            delete mobile;
        }
        PhysicsSystem::Get()->HandleDeletionList();
        PhysicsFactory::Get()->DestroyPhysicsScene(m_flightScene->GetPhysicsScene());
        m_flightScene->SetPhysicsScene(nullptr);
        // As the scene does when it goes: its particle effects first, or the
        // manager of every effect would keep them after their engine objects.
        particles::ParticleManager::Instance().DestroyAll(m_flightScene->GetSceneManager());
        Root()->destroySceneManager(m_flightScene->GetSceneManager());
        m_flightScene->SetSceneManager(nullptr);
        SceneSystem::Get()->SetCurrentScene(nullptr);
        m_flightScene = nullptr;
    }

    // A sound system on the loopback device, run from a game folder of the
    // temporary home with the game's sound.xml, whose ship sounds are test
    // tones: each name gets its own pitch.
    void StartSound(const std::vector<std::pair<std::string, double>>& tones)
    {
        for (const auto& tone : tones)
        {
            const std::vector<char> bytes = audiotest::MakeToneFile(tone.second, 4.0, 0.5f);
            Write("media/sound/" + tone.first, std::string(bytes.begin(), bytes.end()));
        }
        Write("media/spreadsheet/sound.xml", ReadTextFile(SpreadsheetPath("sound.xml")));
        const std::string game = Write("bin/game/.keep", "");
        char old[4096];
        if (m_oldCwd.empty() && getcwd(old, sizeof(old)))
            m_oldCwd = old;
        GAME_ASSERT(chdir(game.substr(0, game.rfind('/')).c_str()) == 0);
        const std::string keep = Write("media/sound/.keep", "");
        SoundSystem::Destroy();
        SoundSystem::Create();
        SoundSystem::Get()->SetSoundFolder(keep.substr(0, keep.rfind('/') + 1));
        SoundSystem::Get()->SetSettingsFolder(keep.substr(0, keep.rfind("media/")) + "Settings");
        SoundSystem::Get()->Init(audiotest::LoopbackConfig());
    }

    // The player's scout boosting in Velmora on the loopback device, its
    // engine's four sounds test tones: its hum and boost loop are playing.
    Ship* FlyBoostingScout()
    {
        StartSound({{"ship/engine_hum.ogg", 300.0},
                    {Engine::kBoostLoopSound, 600.0},
                    {Engine::kBoostStartSound, 900.0},
                    {Engine::kBoostEndSound, 1200.0}});
        Stellar* stellar = MakeFlightScene("Velmora");
        SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
        Ship* ship = ShipFactory::Get()->Instantiate("scout");
        MakePlayers(ship);
        SceneSystem::Get()->EnterScene(ship, stellar, Ogre::Vector3::ZERO);
        ship->GetEngine()->SetSpeedBoost(true);
        return ship;
    }

    // The level of a tone in the next tenth of a second of the mix.
    double ToneLevel(double hz) const
    {
        return audiotest::ToneLevel(audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410), hz);
    }

    // The window of a flight scene made in one.
    const WindowRoot* Window() const { return m_windowRoot.get(); }

private:
    Ogre::Root* Root() const { return m_windowRoot ? m_windowRoot->Get() : m_root->Get(); }

    std::string m_oldCwd;
    std::unique_ptr<HeadlessRoot> m_root;
    std::unique_ptr<WindowRoot> m_windowRoot;
    // Goes before the root.
    std::unique_ptr<Ogre::DefaultTextureManager> m_textures;
    Stellar* m_flightScene = nullptr;
    TempDir m_scripts;
    TempDir m_hitMarkScripts;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::vector<std::unique_ptr<Ship>> m_loose;
};
}
