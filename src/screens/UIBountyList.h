#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "core/XML.h"

struct PirateBand;

// The list of bounties.
class UIBountyList : public UIScreen
{
public:
    static constexpr int kType = UIScreen_BountyList;

    UIBountyList();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // The power of a pirate band, 1 to 10: the rank of its leader's ship and
    // a fifth of each follower's, rounded.
    static int GetPiratePower(const PirateBand* band);
    // The bounty officer the list was asked of.
    void SetBountyOfficer(MID officer) { m_bountyOfficer = officer; }
    MID GetBountyOfficer() const { return m_bountyOfficer; }

private:
    MID m_bountyOfficer = 0;
};
