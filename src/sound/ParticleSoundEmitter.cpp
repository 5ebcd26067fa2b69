/*
 * Emits particles from a single point and ties a positional sound to the times the emitter is
 * switched on. For each update _getEmissionCount passes the elapsed time to
 * genConstantEmissionCount, which runs the duration, repeat and start timers, starts or fades the
 * sound and returns how many particles are due; _initParticle then fills in each new particle. The
 * command objects at the end turn script text into the sound settings and back, so a script's
 * values are in place before the first update plays anything.
 */
#include "sound/ParticleSoundEmitter.h"

#include <OgreParticle.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include "core/LogSystem.h"
#include "sound/SoundSystem.h"

// Ogre's parameter dictionary keeps pointers to these command objects, so they are static and
// shared by all emitters; they hold no state of their own.
ParticleSoundEmitter::CmdSoundFile ParticleSoundEmitter::s_cmdSoundFile;
ParticleSoundEmitter::CmdSoundDistance ParticleSoundEmitter::s_cmdSoundDistance;
ParticleSoundEmitter::CmdSoundVolume ParticleSoundEmitter::s_cmdSoundVolume;
ParticleSoundEmitter::CmdSoundLoop ParticleSoundEmitter::s_cmdSoundLoop;

ParticleSoundEmitter::ParticleSoundEmitter(Ogre::ParticleSystem* system) : Ogre::ParticleEmitter(system)
{
    mType = kTypeName;
    // Off until the first emission update switches it on with its sound.
    mEnabled = false;
    // True only the first time this class name is seen: the dictionary is shared by the whole
    // class, so the parameters are added once, by the first emitter made.
    if (createParamDictionary("ParticleSoundEmitter"))
    {
        addBaseParameters();
        Ogre::ParamDictionary* dictionary = getParamDictionary();
        dictionary->addParameter(Ogre::ParameterDef("sound_file",
                                                    "The sound filename to play when this particle system is enabled.",
                                                    Ogre::PT_STRING),
                                 &s_cmdSoundFile);
        dictionary->addParameter(
            Ogre::ParameterDef("sound_distance", "The maximum distance this sound can be heard from.", Ogre::PT_REAL),
            &s_cmdSoundDistance);
        dictionary->addParameter(
            Ogre::ParameterDef("sound_volume", "The volume at which this sound will play.", Ogre::PT_REAL),
            &s_cmdSoundVolume);
        dictionary->addParameter(
            Ogre::ParameterDef("sound_loop", "Whether the sound should loop or not.", Ogre::PT_BOOL), &s_cmdSoundLoop);
    }
}

// As the point emitter: every particle starts at the emitter's position.
void ParticleSoundEmitter::_initParticle(Ogre::Particle* particle)
{
    Ogre::ParticleEmitter::_initParticle(particle);
    particle->mPosition = mPosition;
    genEmissionDirection(mPosition, particle->mDirection);
    // Scales the direction vector in place by the emission speed, so the direction must have been
    // generated first.
    genEmissionVelocity(particle->mDirection);
    // Both values start equal: Ogre's affectors work out a particle's age from the total and the
    // time left.
    particle->mTimeToLive = particle->mTotalTimeToLive = genEmissionTTL();
    genEmissionColour(particle->mColour);
}

unsigned short ParticleSoundEmitter::_getEmissionCount(Ogre::Real timeElapsed)
{
    return genConstantEmissionCount(timeElapsed);
}

bool ParticleSoundEmitter::StartSound()
{
    Ogre::SceneNode* node = mParent ? mParent->getParentSceneNode() : nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The two delays of -1 keep SoundSystem from repeating the sound, since the emitter has its
    // own repeat timer. An id of 0, meaning nothing plays, still counts as success, so particles
    // are emitted in a silent game too.
    m_soundId = SoundSystem::Get()->PlaySound3D(m_soundFile, node, mPosition, m_soundDistance, 0.5f, m_soundVolume,
                                                m_soundLoop, SoundSystem::Group3D, -1.0f, -1.0f);
    return true;
}

unsigned short ParticleSoundEmitter::genConstantEmissionCount(Ogre::Real timeElapsed)
{
    // When the sound cannot start for lack of a node, the emitter stays off and tries again at the
    // next update.
    if (mDurationMax == 0.0f && !mEnabled)
    {
        // Without a duration the emitter runs for good: on at once, with
        // no duration or repeat timers.
        if (!StartSound())
            return 0;
        mEnabled = true;
    }

    if (mEnabled)
    {
        // The fraction of a particle is carried over. At 25 particles a second and steps of 0.05 s
        // each step adds 1.25, so four steps give 1, 1, 1 and 2 particles.
        mRemainder += mEmissionRate * timeElapsed;
        const unsigned short count = static_cast<unsigned short>(mRemainder);
        mRemainder -= count;
        if (mDurationMax != 0.0f)
        {
            // The particles counted for the step in which the duration ends are still returned
            // below.
            mDurationRemain -= timeElapsed;
            if (mDurationRemain <= 0.0f)
            {
                // Besides switching off, Ogre's setEnabled draws a new repeat delay, which the
                // code below counts down from the next update on.
                setEnabled(false);
                SoundSystem::Get()->StopSound3D(m_soundId, kStopFadeSeconds);
                m_soundId = 0;
            }
        }
        return count;
    }

    // A maximum repeat delay of 0 means the emitter does not come back after its duration.
    if (mRepeatDelayMax != 0.0f)
    {
        mRepeatDelayRemain -= timeElapsed;
        if (mRepeatDelayRemain <= 0.0f)
        {
            // Draws a new duration as well, so each repeat can last a different time.
            setEnabled(true);
            StartSound();
        }
    }
    if (mStartTime != 0.0f)
    {
        mStartTime -= timeElapsed;
        if (mStartTime <= 0.0f)
        {
            setEnabled(true);
            // Zero marks the start delay as used, so it switches the emitter on once only.
            mStartTime = 0.0f;
        }
    }
    return 0;
}

namespace
{
ParticleSoundEmitter& SoundEmitter(void* target)
{
    // Ogre hands the target over as an untyped pointer. The cast holds because these commands are
    // registered only in this class's dictionary.
    return *static_cast<ParticleSoundEmitter*>(target);
}
const ParticleSoundEmitter& SoundEmitter(const void* target)
{
    return *static_cast<const ParticleSoundEmitter*>(target);
}
}

Ogre::String ParticleSoundEmitter::CmdSoundFile::doGet(const void* target) const
{
    return SoundEmitter(target).GetSoundFile();
}

void ParticleSoundEmitter::CmdSoundFile::doSet(void* target, const Ogre::String& value)
{
    SoundEmitter(target).SetSoundFile(value);
}

Ogre::String ParticleSoundEmitter::CmdSoundDistance::doGet(const void* target) const
{
    return Ogre::StringConverter::toString(SoundEmitter(target).GetSoundDistance(), 6);
}

void ParticleSoundEmitter::CmdSoundDistance::doSet(void* target, const Ogre::String& value)
{
    SoundEmitter(target).SetSoundDistance(Ogre::StringConverter::parseReal(value));
}

Ogre::String ParticleSoundEmitter::CmdSoundVolume::doGet(const void* target) const
{
    return Ogre::StringConverter::toString(SoundEmitter(target).GetSoundVolume(), 6);
}

void ParticleSoundEmitter::CmdSoundVolume::doSet(void* target, const Ogre::String& value)
{
    // Text that is no number reads as 0, and PlaySound3D plays nothing at volume 0.
    SoundEmitter(target).SetSoundVolume(Ogre::StringConverter::parseReal(value));
}

Ogre::String ParticleSoundEmitter::CmdSoundLoop::doGet(const void* target) const
{
    return Ogre::StringConverter::toString(SoundEmitter(target).GetSoundLoop());
}

void ParticleSoundEmitter::CmdSoundLoop::doSet(void* target, const Ogre::String& value)
{
    SoundEmitter(target).SetSoundLoop(Ogre::StringConverter::parseBool(value));
}
