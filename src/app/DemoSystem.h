#pragma once
#include <string>
#include <vector>

#include "core/MediaPaths.h"
#include "core/Singleton.h"
#include "core/XML.h"

// One prepared save of the demonstration and how long it is shown.
class DemoDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_saveGameFileName;
    float m_secDuration = 60.0f;
};

// The demonstration mode: loads prepared saves one after another and lets
// the AI play each for its duration, until switched off.
class DemoSystem : public XML, public Singleton<DemoSystem>
{
public:
    DemoSystem();
    ~DemoSystem() override;

    void Init(const std::string& path = kSpreadsheetFolder + "demo.xml");
    // The keys of that file.
    template <class Io>
    void Fields(Io& io);
    void Tick();

    void SetDemoMode(bool on);
    bool IsActive() const { return m_active; }
    void LoadDemo(int index);
    void NextDemo();
    bool IsCurrentDemoOver() const;
    // Called after every successful load.
    void OnGameLoaded();
    bool IsStrategyPaused() const { return m_active && m_pauseStrategySystem; }

    int GetCurrentIndex() const { return m_currentIndex; }
    size_t GetDemoCount() const { return m_demos.size(); }
    const Ogre::Vector3& GetRememberedPosition() const { return m_rememberedPosition; }
    const Ogre::Quaternion& GetRememberedOrientation() const { return m_rememberedOrientation; }
    bool IsSelectNextTargetPending() const { return m_selectNextTargetPending; }
    void SetSelectNextTargetPending(bool pending) { m_selectNextTargetPending = pending; }

private:
    std::vector<DemoDesc> m_demos;
    bool m_active = false;
    int m_currentIndex = 0;
    float m_startTime = -1.0f;
    bool m_pauseStrategySystem = false;
    Ogre::Vector3 m_rememberedPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_rememberedOrientation = Ogre::Quaternion::IDENTITY;
    bool m_selectNextTargetPending = false;
};
