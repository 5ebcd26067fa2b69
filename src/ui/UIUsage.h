#pragma once
#include <list>

#include "core/XML.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class Window;
}
class Mobile;
class Person;

// The prompt that tells the player what "use" would do right now (enter that
// ship, talk to that officer ...): the best use the player's person (or his
// ship's pilot) has, with its target. It keeps out of the way of panels,
// fades and story sequences.
class UIUsage : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Usage;
    // The notification sound of one use and target plays at most this often
    // (seconds of play time).
    static constexpr float kNotifyInterval = 5.0f;

    UIUsage();
    void Init() override {}
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    int GetUsageType() const { return m_usageType; }

private:
    bool IsInTheWay() const;
    void Refresh();
    // True when the use and target played their sound within the interval;
    // otherwise notes that they play it now.
    bool WasNotifiedRecently(int type, MID target);

    struct Notification
    {
        int type;
        MID target;
        float time;
    };

    CEGUI::Window* m_text = nullptr;
    int m_usageType = 0;
    MID m_usageTarget = 0;
    std::list<Notification> m_recentNotifications;
};
