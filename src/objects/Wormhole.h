#pragma once
#include <string>

#include "objects/Mobile.h"

namespace particles
{
class ParticleEffect;
}
class Stellar;

// One end of a pair of wormholes in a star system. A ship flying in is
// hidden, flashes out and is carried through the tunnel space to the linked
// wormhole. A stable wormhole is a solid gate with a box entrance any ship
// may use; any other is an invisible body with a wide sphere entrance that
// only the player's ship passes, when the player holds the story flag it
// asks for, and it may start a dream sequence on the first visit.
class Wormhole : public Mobile
{
public:
    enum Stability
    {
        StabilityNone = 0,
        Stable = 1,
        Fluctuating = 2,
        Chaotic = 3,
        AlienStellar = 4
    };
    // The stable gate's entrance box; a ship passes within its width plus
    // the ship's shield radius.
    static const Ogre::Vector3 kEntranceBox;
    static constexpr float kEntranceDistance = 470.0f;
    // The unstable wormhole's hidden body and its entrance sphere.
    static constexpr float kUnstableBodyRadius = 100.0f;
    static constexpr float kUnstableEntranceRadius = 500.0f;
    static constexpr unsigned char kParticleRenderQueue = 81;

    Wormhole() : Mobile(MobileType_Wormhole, false) {}
    // A copy of a template (the factory's instances): everything but the
    // particles and the dream sequence's triggered state.
    Wormhole(const Wormhole& tmpl);
    // A saved wormhole taking its template's values; it keeps its own rune
    // flag and starts with its dream sequence not triggered (the save's own
    // keys are read afterwards).
    Wormhole& operator=(const Wormhole& tmpl);
    ~Wormhole() override;

    template <class Io>
    void Fields(Io& io);
    void LoadXML(const XmlElement& element) override;
    // Saved as the differences from its template.
    XmlElement SaveXML(const std::string& name) override;
    // The entrance for the wormhole's stability and its particles.
    bool AddToScene(Scene* scene) override;
    // A wormhole keeps its entering the current scene to itself: its script
    // is not told.
    void OnSceneActivated(Scene* scene) override {}
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    Mobile* GetDescriptor() const override;
    // A ship flying into the entrance passes when the rules of the
    // wormhole's stability let it.
    void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) override;

    const Wormhole* GetTemplate() const;
    bool IsStable() const { return m_stability == Stable; }
    int GetStability() const { return m_stability; }
    MID GetLinkedWormholeMID() const { return m_linkedWormholeMID; }
    void SetLinkedWormholeMID(MID mid) { m_linkedWormholeMID = mid; }
    const std::string& GetPlanet1() const { return m_planet1; }
    const std::string& GetPlanet2() const { return m_planet2; }
    bool HasBothPlanets() const { return !m_planet1.empty() && !m_planet2.empty(); }
    const std::string& GetWormholeStellar() const { return m_wormholeStellar; }
    void SetWormholeStellar(const std::string& name) { m_wormholeStellar = name; }
    // Sets the four names of a link (see WormholeFactory::SetWormholeLink).
    void SetLink(MID linkedWormhole, const std::string& planet1, const std::string& planet2,
                 const std::string& wormholeStellar);
    const std::string& GetParticle() const { return m_particle; }
    particles::ParticleEffect* GetParticleSystem() const { return m_particleSystem; }
    const std::string& GetDreamSequence() const { return m_dreamSequence; }
    bool IsDreamSequenceTriggered() const { return m_triggeredDreamSequence; }
    // A new dream sequence, not yet triggered.
    void SetDreamSequence(const std::string& name, int unlockDreamSequenceFlag, int unlockWormholeFlag,
                          int acquireRuneFlag);
    int GetUnlockDreamSequenceFlag() const { return m_unlockDreamSequenceFlag; }
    int GetUnlockWormholeFlag() const { return m_unlockWormholeFlag; }
    int GetAcquireRuneFlag() const { return m_acquireRuneFlag; }
    void SetAcquireRuneFlag(int flag) { m_acquireRuneFlag = flag; }
    // Whether the linked wormhole stands in another star system, and in a
    // star system of another galaxy; false with an assertion when either end
    // stands in no star system.
    bool IsLinkedToOtherStellar() const;
    bool IsLinkedToOtherGalaxy() const;

private:
    // The star systems of this end and of the linked end; false with an
    // assertion when either is missing.
    bool FindLinkedStellars(const Stellar*& own, const Stellar*& linked) const;
    // Whether the ship may pass now (may start the dream sequence instead).
    bool LetsPass(Ship* ship);
    void DestroyParticles();

    int m_stability = Stable;
    MID m_linkedWormholeMID = 0;
    std::string m_planet1;
    std::string m_planet2;
    std::string m_wormholeStellar;
    std::string m_particle;
    particles::ParticleEffect* m_particleSystem = nullptr;
    std::string m_dreamSequence;
    bool m_triggeredDreamSequence = false;
    int m_unlockDreamSequenceFlag = 0;
    int m_unlockWormholeFlag = 0;
    int m_acquireRuneFlag = 0;
};
