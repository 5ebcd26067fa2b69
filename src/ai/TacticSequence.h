#pragma once
#include <vector>

#include "ai/Tactic.h"
#include "ai/TacticType.h"
#include "core/XML.h"

class Mobile;
class Scene;

// A tactic kind: its steps, its timeout and how it takes part in the choice
// of kinds, read once from its element of tactic.xml. One instance of each
// kind serves every person; what a person's kind has done lives in the
// person's TacticData. A kind says how well it suits a person now, when it
// should stop, and what it sets up when it begins and clears when it ends.
class TacticSequence : public XML
{
public:
    ~TacticSequence() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // How much the kind suits the person in the scene now; 0 or less rules
    // it out.
    virtual float Score(Mobile* person, Scene* scene) = 0;
    // Asked every think while the kind runs: true ends it; longBan asks for
    // the long ban.
    virtual bool ShouldStop(Mobile* person, Scene* scene, bool& longBan);
    virtual void Begin(Mobile* person) = 0;
    virtual void End(Mobile* person) = 0;

    // Whether the person's running kind is past its timeout: never while it
    // attacks, unless the kind times out even then.
    bool HasTimedOut(Mobile* person) const;
    void StartTimeout(Mobile* person) const;

    TacticType GetType() const { return static_cast<TacticType>(m_type); }
    const std::vector<Tactic>& GetTactics() const { return m_tactics; }
    float GetTimeout() const { return m_secTimeout; }
    bool EncouragesTacticCycling() const { return m_encourageTacticCycling; }
    bool IsConcurrentTactic() const { return m_isConcurrentTactic; }
    float GetInterruptCheck() const { return m_secInterruptCheck; }
    bool HasInterruptCheck() const { return m_secInterruptCheck >= 0.0f; }
    float GetInterruptMinEval() const { return m_interuptMinEval; }

protected:
    int m_type = TacticType_None;
    std::vector<Tactic> m_tactics;
    float m_secTimeout = 20.0f;
    bool m_dontTimeoutWhileAttacking = true;
    bool m_encourageTacticCycling = true;
    bool m_isConcurrentTactic = false;
    float m_secInterruptCheck = -1.0f;
    float m_interuptMinEval = 1.0f;
};
