#pragma once
#include <OgreParticleEmitter.h>
#include <OgreStringInterface.h>

#include <string>

// A particle emitter that emits exactly like a point emitter and carries a
// sound: when it switches itself on at its first update (no duration) or
// after its repeat delay it starts a positional sound at its particle
// system's node, and when its duration runs out it fades the sound away. A
// switch-on by the start delay alone starts no sound. Scripts name it with
// the emitter type "ParticleSound".
//
// The point emitter's own code lives in the ParticleFX plug-in, which the
// game loads at run time rather than links; its two small operations are
// repeated here on top of Ogre's base emitter.
class ParticleSoundEmitter : public Ogre::ParticleEmitter
{
public:
    static constexpr const char* kTypeName = "ParticleSound";
    static constexpr float kStopFadeSeconds = 3.0f;

    explicit ParticleSoundEmitter(Ogre::ParticleSystem* system);

    void _initParticle(Ogre::Particle* particle) override;
    unsigned short _getEmissionCount(Ogre::Real timeElapsed) override;

    const std::string& GetSoundFile() const { return m_soundFile; }
    void SetSoundFile(const std::string& file) { m_soundFile = file; }
    float GetSoundDistance() const { return m_soundDistance; }
    void SetSoundDistance(float distance) { m_soundDistance = distance; }
    float GetSoundVolume() const { return m_soundVolume; }
    void SetSoundVolume(float volume) { m_soundVolume = volume; }
    bool GetSoundLoop() const { return m_soundLoop; }
    void SetSoundLoop(bool loop) { m_soundLoop = loop; }
    int GetSoundId() const { return m_soundId; }

    class CmdSoundFile : public Ogre::ParamCommand
    {
    public:
        Ogre::String doGet(const void* target) const override;
        void doSet(void* target, const Ogre::String& value) override;
    };
    class CmdSoundDistance : public Ogre::ParamCommand
    {
    public:
        Ogre::String doGet(const void* target) const override;
        void doSet(void* target, const Ogre::String& value) override;
    };
    class CmdSoundVolume : public Ogre::ParamCommand
    {
    public:
        Ogre::String doGet(const void* target) const override;
        void doSet(void* target, const Ogre::String& value) override;
    };
    class CmdSoundLoop : public Ogre::ParamCommand
    {
    public:
        Ogre::String doGet(const void* target) const override;
        void doSet(void* target, const Ogre::String& value) override;
    };

protected:
    unsigned short genConstantEmissionCount(Ogre::Real timeElapsed) override;

private:
    // Starts the sound at the particle system's node; false (after an
    // assertion) when the system hangs on no node.
    bool StartSound();

    std::string m_soundFile = "geyser5.ogg";
    float m_soundDistance = 150.0f;
    float m_soundVolume = 1.0f;
    bool m_soundLoop = true;
    int m_soundId = 0;

    static CmdSoundFile s_cmdSoundFile;
    static CmdSoundDistance s_cmdSoundDistance;
    static CmdSoundVolume s_cmdSoundVolume;
    static CmdSoundLoop s_cmdSoundLoop;
};
