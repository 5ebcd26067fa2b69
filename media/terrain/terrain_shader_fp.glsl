// The body of the planet surface's fragment programs. The including file
// sets MAX_LAYERS and, by quality, NORMAL_HEIGHT (layers bring normal and
// height textures), PARALLAX and SPECULAR; the material generator sets
// TERRAIN_LAYERS and SHADOW_MAPS. Samplers come in the order of the pass's
// texture units: shadow maps, terrain normal map, light map, blend maps,
// then each layer's diffuse-specular (and normal-height) texture.
#ifndef TERRAIN_LAYERS
#define TERRAIN_LAYERS 1
#endif
#ifndef SHADOW_MAPS
#define SHADOW_MAPS 0
#endif
#if TERRAIN_LAYERS < MAX_LAYERS
#define LAYERS TERRAIN_LAYERS
#else
#define LAYERS MAX_LAYERS
#endif
#include "SplitShadows.glsl"

uniform vec4 ambient;
uniform vec4 eyePosObjSpace;
uniform vec4 fogColour;
// Linear fog: y its start, w one over its length.
uniform vec4 fogParams;
uniform vec4 lightDiffuseArray[4];
uniform vec4 invShadowMapSize0;
uniform vec4 invShadowMapSize1;
uniform vec4 invShadowMapSize2;
// Per layer 0 to 3: the distance over which its texture grows fourfold.
uniform vec4 scaledTexture;
uniform float shadowDarkness;
uniform float waterPlaneHeight;
uniform vec4 pssmSplitPoints;
// Parallax scale and bias, highlight power and strength.
uniform vec4 scaleBiasSpecular;
uniform vec4 uvMul0;
uniform vec4 uvMul1;

uniform sampler2D shadowMap0;
uniform sampler2D shadowMap1;
uniform sampler2D shadowMap2;
uniform sampler2D globalNormal;
uniform sampler2D lightMap;
uniform sampler2D blendTex0;
uniform sampler2D blendTex1;
uniform sampler2D difftex0;
uniform sampler2D difftex1;
uniform sampler2D difftex2;
uniform sampler2D difftex3;
uniform sampler2D difftex4;
uniform sampler2D difftex5;
#ifdef NORMAL_HEIGHT
uniform sampler2D normtex0;
uniform sampler2D normtex1;
uniform sampler2D normtex2;
uniform sampler2D normtex3;
uniform sampler2D normtex4;
uniform sampler2D normtex5;
#endif

varying vec3 terrainUV;
varying vec3 objectPosition;
varying vec4 lightDirection[4];
varying vec4 shadowPosition[3];

// The ground's colour and highlight strength and its normal in the
// terrain's frame, summed layer over layer.
vec4 diffuseSpecular;
vec3 normal;
vec3 tangent;
vec3 bitangent;
vec3 eyeTangent;

float ScaledWeight(int layer, float distance)
{
    float d = layer == 0 ? scaledTexture.x : layer == 1 ? scaledTexture.y : layer == 2 ? scaledTexture.z
                                                                            : layer == 3 ? scaledTexture.w : 0.0;
    return d > 0.0 ? clamp(distance / d, 0.0, 1.0) : 0.0;
}

#ifdef NORMAL_HEIGHT
void AddLayer(sampler2D diffuse, sampler2D normalHeight, int layer, float multiplier, float weight)
#else
void AddLayer(sampler2D diffuse, int layer, float multiplier, float weight)
#endif
{
    vec2 uv = terrainUV.xy * multiplier;
#ifdef PARALLAX
    float height = texture2D(normalHeight, uv).a;
    uv += eyeTangent.xy * (height * scaleBiasSpecular.x + scaleBiasSpecular.y);
#endif
    float far = ScaledWeight(layer, terrainUV.z);
    vec4 colour = mix(texture2D(diffuse, uv), texture2D(diffuse, uv * 0.25), far);
    diffuseSpecular = mix(diffuseSpecular, colour, weight);
#ifdef NORMAL_HEIGHT
    vec3 n = texture2D(normalHeight, uv).xyz * 2.0 - 1.0;
    vec3 bent = normalize(tangent * n.x + bitangent * n.y + normal * n.z);
    normal = normalize(mix(normal, bent, weight));
#endif
}

#ifdef NORMAL_HEIGHT
#define LAYER(diffuse, normalHeight, i, weight) AddLayer(diffuse, normalHeight, i, multipliers[i], weight)
#else
#define LAYER(diffuse, normalHeight, i, weight) AddLayer(diffuse, i, multipliers[i], weight)
#endif

// 1 where the sun reaches the ground, 0 where the terrain's own light map
// or a shadow map puts it in shadow, mixed by the landscape's shadow
// darkness. The generator gives the split ends as pssmSplitPoints x, y and z.
float SunShadow()
{
    float lit = texture2D(lightMap, terrainUV.xy).r;
#if SHADOW_MAPS == 1
    lit = min(lit, ShadowMapLit(shadowMap0, shadowPosition[0], invShadowMapSize0));
#elif SHADOW_MAPS > 1
    vec4 splitEnds = vec4(0.0, pssmSplitPoints.xyz);
#if SHADOW_MAPS == 2
    splitEnds.w = 0.0;
#endif
    lit = min(lit, SplitShadowLit(terrainUV.z, splitEnds, shadowMap0, shadowMap1, shadowMap2, shadowPosition[0],
                                  shadowPosition[1], shadowPosition[2], invShadowMapSize0, invShadowMapSize1,
                                  invShadowMapSize2));
#endif
    return mix(1.0, lit, clamp(shadowDarkness, 0.0, 1.0));
}

void main()
{
    vec2 uv = terrainUV.xy;
    normal = normalize(texture2D(globalNormal, uv).xyz * 2.0 - 1.0);
    // The layers' u runs along x and their v towards -z.
    tangent = normalize(vec3(1.0, 0.0, 0.0) - normal * normal.x);
    bitangent = cross(normal, tangent);
    vec3 eye = vec3(0.0, 1.0, 0.0);
#ifdef NORMAL_HEIGHT
    eye = normalize(eyePosObjSpace.xyz - objectPosition);
    eyeTangent = vec3(dot(eye, tangent), dot(eye, bitangent), dot(eye, normal));
#endif

    float multipliers[8];
    multipliers[0] = uvMul0.x;
    multipliers[1] = uvMul0.y;
    multipliers[2] = uvMul0.z;
    multipliers[3] = uvMul0.w;
    multipliers[4] = uvMul1.x;
    multipliers[5] = uvMul1.y;
    multipliers[6] = uvMul1.z;
    multipliers[7] = uvMul1.w;

    diffuseSpecular = vec4(0.0);
    vec4 blend0 = texture2D(blendTex0, uv);
    LAYER(difftex0, normtex0, 0, 1.0);
#if LAYERS > 1
    LAYER(difftex1, normtex1, 1, blend0.r);
#endif
#if LAYERS > 2
    LAYER(difftex2, normtex2, 2, blend0.g);
#endif
#if LAYERS > 3
    LAYER(difftex3, normtex3, 3, blend0.b);
#endif
#if LAYERS > 4
    LAYER(difftex4, normtex4, 4, blend0.a);
#endif
#if LAYERS > 5
    LAYER(difftex5, normtex5, 5, texture2D(blendTex1, uv).r);
#endif

    float sun = SunShadow();
    vec3 light = ambient.rgb;
    vec3 highlight = vec3(0.0);
    for (int i = 0; i < 4; ++i)
    {
        vec3 toLight = normalize(lightDirection[i].xyz);
        float strength = lightDirection[i].w * (i == 0 ? sun : 1.0);
        light += lightDiffuseArray[i].rgb * max(dot(normal, toLight), 0.0) * strength;
#ifdef SPECULAR
        float facing = max(dot(normal, normalize(toLight + eye)), 0.0);
        highlight += lightDiffuseArray[i].rgb * pow(facing, scaleBiasSpecular.z) * scaleBiasSpecular.w * strength;
#endif
    }
    vec3 colour = diffuseSpecular.rgb * light + highlight * diffuseSpecular.a;

    // Ground under the water is darker and bluer the deeper it lies.
    float depth = clamp((waterPlaneHeight - objectPosition.y) / 10.0, 0.0, 1.0);
    colour *= mix(vec3(1.0), vec3(0.55, 0.7, 0.8), depth);

    float fog = clamp((terrainUV.z - fogParams.y) * fogParams.w, 0.0, 1.0);
    gl_FragColor = vec4(mix(colour, fogColour.rgb, fog), 1.0);
}
