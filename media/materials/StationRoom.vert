#version 120
// Station walls, floors, ceilings and decor: world position and normal for
// the per-pixel lights, and the position in each of the three shadow maps.
#include "SplitShadows.glsl"

uniform mat4 worldMatrix;
uniform mat4 viewProjMatrix;
uniform mat4 texViewProjMatrix0;
uniform mat4 texViewProjMatrix1;
uniform mat4 texViewProjMatrix2;
uniform vec4 depthRange0;
uniform vec4 depthRange1;
uniform vec4 depthRange2;
// The direction of the light that casts the shadows, the first of the
// lights (texture shadows put the shadow casting light first).
uniform vec4 shadowLightDirection;

varying vec3 worldPosition;
varying vec3 worldNormal;
// Distance from the camera along the view.
varying float viewDistance;
varying vec4 shadowPosition0;
varying vec4 shadowPosition1;
varying vec4 shadowPosition2;

void main()
{
    vec4 world = worldMatrix * gl_Vertex;
    gl_Position = viewProjMatrix * world;
    worldPosition = world.xyz;
    worldNormal = mat3(worldMatrix) * gl_Normal;
    viewDistance = gl_Position.w;
    shadowPosition0 = ShadowPosition(texViewProjMatrix0, depthRange0, world, shadowLightDirection.xyz);
    shadowPosition1 = ShadowPosition(texViewProjMatrix1, depthRange1, world, shadowLightDirection.xyz);
    shadowPosition2 = ShadowPosition(texViewProjMatrix2, depthRange2, world, shadowLightDirection.xyz);
}
