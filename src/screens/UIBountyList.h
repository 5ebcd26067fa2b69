#pragma once
#include <memory>
#include <vector>

#include <CEGUI/Rect.h>

#include "core/UIScreenType.h"
#include "core/XML.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}
class Mobile;
struct PirateBand;
class Person;
class SceneImage;

// The list of bounties a bounty officer offers: one active pirate band at a
// time, paged with Prev and Next, with its leader's name, faction, crimes,
// last known place and story, a power meter, pictures of the lead ship and
// of a follower, and what the hunt pays with the player's rank meter. Accept
// makes the band a bounty mission for the player, with the officer as its
// contact; a band clearly stronger than the player's ship asks first.
class UIBountyList : public UIScreen
{
public:
    static constexpr int kType = UIScreen_BountyList;
    static constexpr int kBountyRankPoints = 3;

    UIBountyList();
    ~UIBountyList() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void OnDialogResult(bool accepted) override;

    // The power of a pirate band, 1 to 10: the rank of its leader's ship and
    // a fifth of each follower's, rounded.
    static int GetPiratePower(const PirateBand* band);
    // The bounty officer the list was asked of.
    void SetBountyOfficer(MID officer) { m_bountyOfficer = officer; }
    MID GetBountyOfficer() const { return m_bountyOfficer; }
    // The position of the band shown among the active bands.
    int GetBountyIndex() const { return m_bountyIndex; }

    void ShowPrevious();
    void ShowNext();
    // The Accept button: a warning first against a band much stronger than
    // the player's ship, else the bounty at once.
    void OnAccept();
    void AcceptBounty();

    SceneImage* GetLeadShipImage() const { return m_leadShipImage.get(); }
    SceneImage* GetFollowerShipImage() const { return m_followerShipImage.get(); }

private:
    bool OnPrevClicked(const CEGUI::EventArgs& args);
    bool OnNextClicked(const CEGUI::EventArgs& args);
    bool OnAcceptClicked(const CEGUI::EventArgs& args);
    bool OnCloseClicked(const CEGUI::EventArgs& args);
    bool OnButtonHover(const CEGUI::EventArgs& args);

    // The active bands; none shows "NO_BOUNTIES" and closes the screen.
    std::vector<PirateBand> ActiveBandsOrClose();
    void ShowCurrentBounty();
    void ShowPower(int power);
    void ShowLeadShip(const Mobile& ship);
    // False when the follower's template is missing.
    bool ShowFollowers(const PirateBand& band);
    void ShowReward(const PirateBand& band, const Person& player);
    void PulseGainBar(float dt);

    MID m_bountyOfficer = 0;
    int m_bountyIndex = 0;
    std::unique_ptr<SceneImage> m_leadShipImage;
    std::unique_ptr<SceneImage> m_followerShipImage;
    bool m_pulseRising = false;
    float m_powerFullWidth = 0.0f;
    float m_rankBarFullWidth = 0.0f;
    CEGUI::URect m_rankBarArea;
};
