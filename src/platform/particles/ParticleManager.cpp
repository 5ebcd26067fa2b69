/*
 * Owns the effects and ties the life of each to its Ogre particle system. Create makes the system
 * through the scene manager and wraps it; Destroy undoes both, and DestroyAll and Update go
 * through it. Pointers from Create and Find are valid only until then, so a caller that keeps one
 * to a fading effect can lose it in Update.
 */
#include "platform/particles/ParticleManager.h"

#include <OgreException.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>

#include <algorithm>
#include <iostream>

#include "platform/particles/ParticleEffect.h"

namespace particles
{
void PrimeParticlePool(Ogre::ParticleSystem* system)
{
    if (system && system->getParentNode())
        system->_update(0.0f);
}

ParticleManager& ParticleManager::Instance()
{
    static ParticleManager manager;
    return manager;
}

void ParticleManager::SetErrorHandler(ErrorHandler handler)
{
    m_errorHandler = std::move(handler);
}

void ParticleManager::ReportError(const std::string& text) const
{
    if (m_errorHandler)
        m_errorHandler(text);
    else
        std::cerr << "particles: " << text << std::endl;
}

ParticleEffect* ParticleManager::Create(Ogre::SceneManager* sceneManager, const std::string& name,
                                        const std::string& templateName)
{
    // Find knows only the effects made here; a name already used directly in the scene manager
    // makes Ogre throw, which is caught below.
    if (!sceneManager || Find(name) || !Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName))
    {
        ReportError("Cannot create particle system " + name + " from template " + templateName);
        return nullptr;
    }
    Ogre::ParticleSystem* system = nullptr;
    try
    {
        system = sceneManager->createParticleSystem(name, templateName);
    }
    catch (const Ogre::Exception& e)
    {
        ReportError("Cannot create particle system " + name + ": " + e.getDescription());
        return nullptr;
    }
    m_effects.push_back(std::make_unique<ParticleEffect>(sceneManager, system, templateName));
    ParticleEffect* effect = m_effects.back().get();
    if (m_paused)
        effect->SetPaused(true);
    return effect;
}

void ParticleManager::Destroy(ParticleEffect* effect)
{
    // Compares addresses only, so null or a pointer not in the list is ignored without being read.
    auto it = std::find_if(m_effects.begin(), m_effects.end(),
                           [effect](const std::unique_ptr<ParticleEffect>& e) { return e.get() == effect; });
    if (it == m_effects.end())
        return;
    // The effect is read up to the erase, which frees it, so the erase comes last.
    effect->Detach();
    effect->GetSceneManager()->destroyParticleSystem(effect->GetSystem());
    m_effects.erase(it);
}

void ParticleManager::DestroyAll(Ogre::SceneManager* sceneManager)
{
    // Gathered first because Destroy erases from m_effects, which would invalidate a loop running
    // over it.
    std::vector<ParticleEffect*> doomed;
    for (const auto& effect : m_effects)
        if (effect->GetSceneManager() == sceneManager)
            doomed.push_back(effect.get());
    for (ParticleEffect* effect : doomed)
        Destroy(effect);
}

ParticleEffect* ParticleManager::Find(const std::string& name) const
{
    for (const auto& effect : m_effects)
        if (effect->GetName() == name)
            return effect.get();
    return nullptr;
}

void ParticleManager::PauseAll()
{
    m_paused = true;
    for (const auto& effect : m_effects)
        effect->SetPaused(true);
}

void ParticleManager::ResumeAll()
{
    m_paused = false;
    // This also resumes effects that were paused singly through SetPaused.
    for (const auto& effect : m_effects)
        effect->SetPaused(false);
}

void ParticleManager::Update()
{
    std::vector<ParticleEffect*> finished;
    // An effect that has no particles yet but was not told to fade is kept.
    for (const auto& effect : m_effects)
        if (effect->IsFading() && effect->GetParticleCount() == 0)
            finished.push_back(effect.get());
    for (ParticleEffect* effect : finished)
        Destroy(effect);
}
}
