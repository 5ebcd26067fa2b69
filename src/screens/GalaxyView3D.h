#pragma once

// The 3D scene of the galaxy map. Its scene is torn down after rendering,
// once a close has been asked for.
class GalaxyView3D
{
public:
    // Carries out a requested teardown; nothing without one.
    void DestroyScene();
    void RequestDestroyScene() { m_destroyRequested = true; }
    bool IsDestroyRequested() const { return m_destroyRequested; }

private:
    bool m_destroyRequested = false;
};
