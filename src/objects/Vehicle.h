#pragma once
#include <string>

#include "objects/Mobile.h"

// A machine of a scene that persons board; it hums with a looping engine
// sound while it is in the active scene. The base of the drop ship.
class Vehicle : public Mobile
{
public:
    Vehicle() : Mobile(MobileType_Vehicle, true) {}
    // A copy of a template; the copy plays no engine sound yet.
    Vehicle(const Vehicle& tmpl);
    Vehicle& operator=(const Vehicle& tmpl);

    // A saved vehicle ("vehicle_instance") starts as a copy of its template.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // The vehicle's own keys, after its Mobile keys.
    template <class Io>
    void Fields(Io& io);
    Mobile* GetDescriptor() const override;
    // Physics.
    bool AddToScene(Scene* scene) override;
    // The custom script's step, then the engine sound.
    void OnSceneActivated(Scene* scene) override;
    // Leaving, a cleared scene and an explosion fade the engine out.
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    void Explode() override;

    // Starts the looping engine sound on the vehicle's node.
    virtual void StartLoopSound();
    // Fades the engine sound out over a second.
    void StopEngineSound();

    const std::string& GetEngineSound() const { return m_soundEngine; }
    float GetEngineSoundVolume() const { return m_soundEngineVol; }
    float GetEngineSoundDistFullVol() const { return m_soundEngineDistFullVol; }
    int GetEngineSoundId() const { return m_engineSoundId; }

protected:
    // Plays the engine sound on the node at that distance and volume and
    // keeps its id.
    void PlayEngineSound(float minDistance, float volume);

private:
    std::string m_soundEngine;
    float m_soundEngineDistFullVol = 30.0f;
    float m_soundEngineVol = 0.7f;
    int m_engineSoundId = 0;
};
