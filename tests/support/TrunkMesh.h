#pragma once
#include <string>
#include <vector>

#include <OgreManualObject.h>
#include <OgreMesh.h>

// A 2 x 6 x 2 box standing on its origin, made in memory in the default
// group: a tree trunk or a rock for vegetation tests. Its corners and
// triangles are given for a physics shape of the same size.
struct TrunkMesh
{
    std::vector<Ogre::Vector3> corners;
    std::vector<Ogre::uint32> indices;

    TrunkMesh()
    {
        for (float y : {0.0f, 6.0f})
            for (float z : {-1.0f, 1.0f})
                for (float x : {-1.0f, 1.0f})
                    corners.emplace_back(x, y, z);
        indices = {0, 1, 5, 0, 5, 4, 2, 7, 3, 2, 6, 7, 0, 6, 2, 0, 4, 6,
                   1, 3, 7, 1, 7, 5, 4, 5, 7, 4, 7, 6, 0, 2, 3, 0, 3, 1};
    }

    Ogre::MeshPtr Make(const std::string& name) const
    {
        Ogre::ManualObject box(name + " builder");
        box.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        for (const Ogre::Vector3& corner : corners)
            box.position(corner);
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            box.triangle(indices[i], indices[i + 1], indices[i + 2]);
        box.end();
        return box.convertToMesh(name);
    }
};
