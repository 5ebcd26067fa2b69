#include "screens/GalaxyView3D.h"

void GalaxyView3D::DestroyScene()
{
    if (!m_destroyRequested)
        return;
    // The map's scene comes with the galaxy map itself; the request is done.
    m_destroyRequested = false;
}
