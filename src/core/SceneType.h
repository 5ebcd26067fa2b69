#pragma once

// Kinds of scene: open space, a planet's surface, a station's interior. A
// scene answers its kind through Scene::GetKind, and the cameras' world
// through CameraWorld::GetKind; their names are EnumMap::SceneKind.
enum SceneType
{
    SceneType_None = 0,
    SceneType_Stellar = 1,
    SceneType_Landscape = 2,
    SceneType_Station = 3,
};
