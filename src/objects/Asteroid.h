#pragma once
#include "objects/Mobile.h"

// A rock drifting in a star system. It keeps its drift and spin across
// saves and hands its material the time it appeared, so the rock can fade
// in where the asteroid field placed it.
class Asteroid : public Mobile
{
public:
    // The material parameter that receives the time the rock appeared.
    static constexpr size_t kShaderTimeParameter = 72;

    Asteroid() : Mobile(MobileType_Asteroid, true) {}
    // A copy of a template: its field lists (the velocities); not yet shown.
    Asteroid(const Asteroid& tmpl);
    Asteroid& operator=(const Asteroid& tmpl);
    // Leaves the asteroid fields of its star system.
    ~Asteroid() override;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // The asteroid's own keys, after its Mobile keys.
    template <class Io>
    void Fields(Io& io);
    // Makes the asteroid's dynamic actor.
    bool AddToScene(Scene* scene) override;
    // Gives the actor the saved drift and spin.
    void OnSceneActivated(Scene* scene) override;
    // Hands the shader time to every part of the rock's entity.
    void Update(float dt) override;
    Mobile* GetDescriptor() const override;
    const Asteroid* GetTemplate() const;

    // The rock appears now (the render engine's controller time).
    void StampShaderTime();
    float GetShaderTime() const { return m_shaderTime; }
    const Ogre::Vector3& GetPositionalVelocity() const { return m_positionalVelocity; }
    const Ogre::Vector3& GetAngularVelocity() const { return m_angularVelocity; }

private:
    Ogre::Vector3 m_positionalVelocity = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_angularVelocity = Ogre::Vector3::ZERO;
    float m_shaderTime = 0.0f;
};
