#pragma once
#include "platform/vegetation/TreeLoader.h"

// Explicitly placed trees whose static actors (their user data) take part in
// ray casts and overlap queries only while their cell is loaded as a batch
// page near the camera.
class TreeLoader3DWithPhysics : public vegetation::TreeLoader3D
{
public:
    using vegetation::TreeLoader3D::TreeLoader3D;

protected:
    void OnTreeLoaded(const vegetation::Page& page, void* userData) override;
    void OnTreeUnloaded(void* userData) override;
};
