#pragma once
#include <deque>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

// The one game camera, its operators and effects, and the loading screen.
class CameraSystem : public XML, public Singleton<CameraSystem>
{
public:
    static constexpr size_t kLoadScreenLines = 4;

    CameraSystem();
    ~CameraSystem() override;

    void Init();
    void Tick(float dt);

    void ShowLoadScreen();
    void HideLoadScreen();
    // Adds a caption line; only the last four are kept. With the option
    // "loading bar" on, the bar is shown instead and no line is added.
    void AddLoadScreenLine(const std::string& text);
    void SetLoadProgress(float fraction);

    // The saved state: the object the camera watches.
    XmlElement SaveState();
    void LoadState(const XmlElement& element);
    MID GetWatchedMID() const { return m_watchedMID; }
    void SetWatchedMID(MID mid) { m_watchedMID = mid; }

    bool IsLoadScreenVisible() const { return m_loadScreenVisible; }
    const std::deque<std::string>& GetLoadScreenLines() const { return m_loadScreenLines; }
    float GetLoadProgress() const { return m_loadProgress; }

private:
    bool m_loadScreenVisible = false;
    std::deque<std::string> m_loadScreenLines;
    float m_loadProgress = 0.0f;
    MID m_watchedMID = 0;
};
