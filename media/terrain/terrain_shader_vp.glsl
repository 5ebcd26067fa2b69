#version 120
// The planet surface's vertices: the terrain's own positions, morphed
// between detail levels, the layers' coordinates, the lights in the
// terrain's frame and the positions in each of the sun's shadow maps.
#ifndef SHADOW_MAPS
#define SHADOW_MAPS 0
#endif
#include "SplitShadows.glsl"

uniform mat4 worldMatrix;
uniform mat4 viewProjMatrix;
// x: how far the current detail level has morphed, y: its level.
uniform vec2 lodMorph;
uniform vec4 lightPositionArray[4];
// Range, constant, linear and quadratic attenuation.
uniform vec4 lightAttenArray[4];
// Lights fade out over this many units past their range.
uniform float fRangeFudgeFactor;
// The direction of the sun, the shadow casting light that texture shadows
// put first.
uniform vec4 shadowLightDirection;
#if SHADOW_MAPS > 0
uniform mat4 texViewProjMatrix0;
uniform vec4 depthRange0;
#endif
#if SHADOW_MAPS > 1
uniform mat4 texViewProjMatrix1;
uniform vec4 depthRange1;
#endif
#if SHADOW_MAPS > 2
uniform mat4 texViewProjMatrix2;
uniform vec4 depthRange2;
#endif

// xy: the terrain's coordinates (0 to 1), z: distance from the camera.
varying vec3 terrainUV;
varying vec3 objectPosition;
// xyz: towards the light, w: its attenuation.
varying vec4 lightDirection[4];
varying vec4 shadowPosition[3];

void main()
{
    vec4 position = gl_Vertex;
    // gl_MultiTexCoord1: x the height change to the coarser level, y the
    // level from which this vertex morphs.
    vec2 delta = gl_MultiTexCoord1.xy;
    float morphs = delta.y < lodMorph.y ? 1.0 : 0.0;
    position.y += delta.x * morphs * lodMorph.x;

    vec4 world = worldMatrix * position;
    gl_Position = viewProjMatrix * world;
    terrainUV = vec3(gl_MultiTexCoord0.xy, gl_Position.w);
    objectPosition = position.xyz;

    for (int i = 0; i < 4; ++i)
    {
        vec3 toLight = lightPositionArray[i].xyz - position.xyz * lightPositionArray[i].w;
        float attenuation = 1.0;
        if (lightPositionArray[i].w > 0.0)
        {
            float d = length(toLight);
            vec4 a = lightAttenArray[i];
            attenuation = 1.0 / max(a.y + a.z * d + a.w * d * d, 0.0001);
            attenuation *= clamp(1.0 - (d - a.x) / max(fRangeFudgeFactor, 0.0001), 0.0, 1.0);
        }
        lightDirection[i] = vec4(toLight, attenuation);
    }

    shadowPosition[0] = vec4(0.0);
    shadowPosition[1] = vec4(0.0);
    shadowPosition[2] = vec4(0.0);
#if SHADOW_MAPS > 0
    shadowPosition[0] = ShadowPosition(texViewProjMatrix0, depthRange0, world, shadowLightDirection.xyz);
#endif
#if SHADOW_MAPS > 1
    shadowPosition[1] = ShadowPosition(texViewProjMatrix1, depthRange1, world, shadowLightDirection.xyz);
#endif
#if SHADOW_MAPS > 2
    shadowPosition[2] = ShadowPosition(texViewProjMatrix2, depthRange2, world, shadowLightDirection.xyz);
#endif
}
