#pragma once
// The player's scout at full speed in a star system drawn in the game's
// window (under Xvfb), watched by the ship camera and flown through the
// input system on the real input library: the game's screens can hold the
// mouse, and a test pad plugged in steers and throttles. The game's own
// window and graphics system are the one Ogre root; the world keeps no
// second one.
#include <gtest/gtest.h>

#include <OISInputManager.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "support/GameWindow.h"
#include "support/InputTestDevices.h"
#include "support/SceneSupport.h"
#include "support/ShipWorld.h"
#include "support/TestSystems.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

class FlightWindow
{
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    FlightWindow()
    {
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->Init();
        shiptest::LoadGameShips();
        m_stellar.SetName("Velmora");
        m_stellar.SetSceneManager(GraphicsSystem::Get()->CreateSceneManager("FlightWindow"));
        m_stellar.SetActive(true);
        m_stellar.SetPhysicsScene(PhysicsFactory::Get()->CreatePhysicsScene(0.0f));
        SceneSystem::Get()->SetCurrentScene(&m_stellar);
        SceneCameraWorld::OnSceneActivated(&m_stellar);
        m_ship = ShipFactory::Get()->Instantiate("scout");
        SceneSystem::Get()->EnterScene(m_ship, &m_stellar, Ogre::Vector3::ZERO);
        CameraSystem::Get()->SetWatchedMID(m_ship->GetMID());
        CameraSystem::Get()->AttachCameraToWatched();
        input->SetControlledMobile(m_ship, false);
        m_ship->Body().SetVelocity(m_ship->GetEngine()->GetMaxSpeed());
        // Play has begun: the input system takes input.
        TestSystems::FinishStartUp();
        // The first frame in the scene steers nothing; the first capture
        // sends the devices' requests to the X server.
        Frame();
        Frame();
        m_asserts = Asserts();
    }

    ~FlightWindow()
    {
        EXPECT_EQ(Asserts(), m_asserts);
        InputSystem::Get()->ClearControlledMobile();
        CameraSystem::Get()->SetWatchedMID(0);
        SceneCameraWorld::OnSceneDeactivated();
        m_ship->RemoveFromScene();
        TakeFromScene(m_stellar, m_ship);
        delete m_ship;
        // What the test made in the scene (persons a console command spawned)
        // goes while the scene's physics still holds their triggers.
        for (const auto& entry : m_stellar.GetMobiles())
            if (!entry.second->IsDeleteQueued())
                m_stellar.QueueDelete(entry.second, 0.0f);
        m_stellar.ProcessDeleteQueue(0.0f, true);
        PhysicsSystem::Get()->HandleDeletionList();
        PhysicsFactory::Get()->DestroyPhysicsScene(m_stellar.GetPhysicsScene());
        m_stellar.SetPhysicsScene(nullptr);
        GraphicsSystem::Get()->DestroySceneManager(m_stellar.GetSceneManager());
        m_stellar.SetSceneManager(nullptr);
        SceneSystem::Get()->SetCurrentScene(nullptr);
    }

    FlightWindow(const FlightWindow&) = delete;
    FlightWindow& operator=(const FlightWindow&) = delete;

    Ship* PlayersShip() const { return m_ship; }
    Stellar& Scene() { return m_stellar; }
    static int Asserts() { return LogSystem::Get()->GetCountedAssertTotal(); }
    // The assertions so far were asked for (a test of refusals that assert).
    void AcceptAsserts() { m_asserts = Asserts(); }

    // Plugs a pad in and flies with the ship gamepad scheme: the next look
    // for devices finds it.
    TestJoyStick* PlugPad()
    {
        m_factory = std::make_unique<TestJoyStickFactory>("Test pad", 6, 0, 11);
        InputSystem::Get()->GetInputManager()->addFactoryCreator(m_factory.get());
        InputSystem::Get()->SetShipSchemeType(Scheme_ShipGamepad);
        InputSystem::Get()->ActivateShipControlScheme();
        Frame(InputSystem::kDeviceCheckInterval + 0.1f);
        return m_factory->Made();
    }

    // The raw stick value that reads as value after the dead zone of 0.2:
    // a raw r gives (|r| - 1638) / 31130.
    static int Raw(float value)
    {
        const float r = std::ceil(std::abs(value) * 31130.0f + 1638.0f);
        return static_cast<int>(value < 0.0f ? -r : r);
    }

    // A frame of play time (the clock takes at most a tenth of a second a
    // step here) and the input system's tick.
    static void Frame(float seconds = kFrame)
    {
        for (uint32_t left = static_cast<uint32_t>(seconds * 1000.0f + 0.5f); left > 0;)
        {
            const uint32_t step = std::min<uint32_t>(left, 100);
            TimeSystem::Get()->Advance(step);
            left -= step;
        }
        InputSystem::Get()->Tick(seconds);
    }
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

private:
    // The pad's factory outlives the window's systems: the input system
    // closes the pad through it when it goes.
    std::unique_ptr<TestJoyStickFactory> m_factory;
    GameWindow m_window;
    Stellar m_stellar;
    Ship* m_ship = nullptr;
    int m_asserts = 0;
};
