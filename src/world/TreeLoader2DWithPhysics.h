#pragma once
#include "platform/vegetation/TreeLoader.h"

// Trees standing on the terrain whose static actors (their user data) take
// part in ray casts and overlap queries only while their cell is loaded as a
// batch page near the camera.
class TreeLoader2DWithPhysics : public vegetation::TreeLoader2D
{
public:
    using vegetation::TreeLoader2D::TreeLoader2D;

protected:
    void OnTreeLoaded(const vegetation::Page& page, void* userData) override;
    void OnTreeUnloaded(void* userData) override;
};
