#pragma once
#include <optional>
#include <string>

#include <OgreRenderTarget.h>

#include "core/XML.h"

// What the diagnostics read of the running game: the objects, the scene,
// the camera and the screens. The game's top implements it; Get() is null
// before it is installed (the diagnostics then report nothing on objects).
class DiagnosticsWorld
{
public:
    static DiagnosticsWorld* Get() { return s_current; }

    DiagnosticsWorld(const DiagnosticsWorld&) = delete;
    DiagnosticsWorld& operator=(const DiagnosticsWorld&) = delete;

    // The report on an object (name, position, its AI or fleet state); none
    // when no object has the MID.
    virtual std::optional<std::string> GetObjectReport(MID mid) const = 0;
    // One line on an object's whereabouts; none when it is gone or in no
    // scene.
    virtual std::optional<std::string> GetSpewLine(MID mid) const = 0;
    // The watched object's place, facing, speed and MID for the position
    // overlay.
    virtual std::string GetPositionText() const = 0;
    // Whether the current scene is a planet's surface.
    virtual bool IsInLandscape() const = 0;
    // The batches the camera's render target drew last frame; none without
    // a camera viewport.
    virtual std::optional<size_t> GetBatchCount() const = 0;
    // The render window's frame statistics; none without a window.
    virtual std::optional<Ogre::RenderTarget::FrameStats> GetFrameStats() const = 0;
    // The name-tag screen marks the diagnosed object.
    virtual void MarkDiagnosedMID(MID mid) = 0;

protected:
    // The newest world is the current one; when it goes, the one before it
    // is current again.
    DiagnosticsWorld() : m_previous(s_current) { s_current = this; }
    virtual ~DiagnosticsWorld()
    {
        if (s_current == this)
            s_current = m_previous;
    }

private:
    static inline DiagnosticsWorld* s_current = nullptr;
    DiagnosticsWorld* m_previous;
};
