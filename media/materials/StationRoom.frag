#version 120
// Station walls, floors, ceilings and decor: the ambient light and up to
// eight lights per pixel, darkened to the shadow colour where the shadow
// caster light is blocked. The shadow caster light itself is black.
#include "SplitShadows.glsl"

#define LIGHTS 8

uniform vec4 ambient;
uniform vec4 lightPositionArray[LIGHTS];
uniform vec4 lightDiffuseArray[LIGHTS];
uniform vec4 lightSpecularArray[LIGHTS];
// Range, constant, linear and quadratic attenuation.
uniform vec4 lightAttenArray[LIGHTS];
uniform float shininess;
uniform vec4 cameraPosition;
uniform vec4 shadowColour;
// Lights fade out over this many units past their range.
uniform float fRangeFudgeFactor;
uniform vec4 pssmSplitPoints;
uniform vec4 invShadowMapSize0;
uniform vec4 invShadowMapSize1;
uniform vec4 invShadowMapSize2;
uniform sampler2D shadowMap0;
uniform sampler2D shadowMap1;
uniform sampler2D shadowMap2;

varying vec3 worldPosition;
varying vec3 worldNormal;
varying float viewDistance;
varying vec4 shadowPosition0;
varying vec4 shadowPosition1;
varying vec4 shadowPosition2;

void main()
{
    vec3 normal = normalize(worldNormal);
    vec3 toEye = normalize(cameraPosition.xyz - worldPosition);
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < LIGHTS; ++i)
    {
        vec4 light = lightPositionArray[i];
        vec3 toLight = light.xyz - worldPosition * light.w;
        float attenuation = 1.0;
        if (light.w > 0.0)
        {
            float d = length(toLight);
            vec4 a = lightAttenArray[i];
            attenuation = 1.0 / max(a.y + a.z * d + a.w * d * d, 0.0001);
            attenuation *= clamp(1.0 - (d - a.x) / max(fRangeFudgeFactor, 0.0001), 0.0, 1.0);
        }
        toLight = normalize(toLight);
        float facing = max(dot(normal, toLight), 0.0);
        diffuse += lightDiffuseArray[i].rgb * facing * attenuation;
        if (facing > 0.0)
        {
            vec3 halfway = normalize(toLight + toEye);
            specular += lightSpecularArray[i].rgb * pow(max(dot(normal, halfway), 0.0), max(shininess, 1.0)) *
                        attenuation;
        }
    }
    float lit = SplitShadowLit(viewDistance, pssmSplitPoints, shadowMap0, shadowMap1, shadowMap2, shadowPosition0,
                               shadowPosition1, shadowPosition2, invShadowMapSize0, invShadowMapSize1,
                               invShadowMapSize2);
    vec3 colour = (ambient.rgb + diffuse + specular) * mix(shadowColour.rgb, vec3(1.0), lit);
    // Where several room lights add up, the colour rolls off softly above
    // the knee toward a ceiling short of white instead of clipping, so that
    // a lit wall keeps its shading however many lights reach it.
    const float knee = 0.7;
    const float ceiling = 0.94;
    vec3 over = max(colour - vec3(knee), vec3(0.0));
    colour = min(colour, vec3(knee)) + (ceiling - knee) * (vec3(1.0) - exp(-over / (ceiling - knee)));
    gl_FragColor = vec4(colour, 1.0);
}
