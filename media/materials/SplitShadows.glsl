// Shadows in three splits of the view from one directional light, for the
// programs that receive them: the split ends come from "PSSMSharedParams"
// (x the near end, y, z and w the ends of splits 0, 1 and 2), the maps hold
// the depth from the light as the shadow casters wrote it, white where no
// caster was drawn.

// How far (in world units) a receiving point is moved towards the light
// before it is compared with the maps. The maps' depth scale changes with
// each split's warp and depth range, so a bias in map units that is
// harmless in one split swallows whole shadows in another; a bias along the
// light is the same in all of them.
const float kShadowBias = 0.1;

// The position of a world point in a shadow map, with the same depth the
// shadow casters wrote (0 at the near, 1 at the far plane), seen from a
// little nearer the light (lightDirection points away from the light).
vec4 ShadowPosition(mat4 texViewProj, vec4 depthRange, vec4 world, vec3 lightDirection)
{
    vec3 towardsLight = -lightDirection / max(length(lightDirection), 0.0001);
    vec4 position = texViewProj * vec4(world.xyz + towardsLight * kShadowBias, 1.0);
    position.z = (position.z - depthRange.x) * depthRange.w;
    return position;
}

// 1 where the light reaches the point in one shadow map, 0 in its shadow,
// averaged over four neighbouring texels. Texels no caster was drawn into
// stay white and never shadow.
float ShadowTexelLit(sampler2D map, vec2 uv, float depth)
{
    float stored = texture2D(map, uv).r;
    return (stored >= 1.0 || depth <= stored) ? 1.0 : 0.0;
}

float ShadowMapLit(sampler2D map, vec4 position, vec4 inverseSize)
{
    vec2 uv = position.xy / position.w;
    float depth = position.z;
    vec2 step = inverseSize.xy;
    float lit = 0.0;
    lit += ShadowTexelLit(map, uv + vec2(-0.5, -0.5) * step, depth);
    lit += ShadowTexelLit(map, uv + vec2(0.5, -0.5) * step, depth);
    lit += ShadowTexelLit(map, uv + vec2(-0.5, 0.5) * step, depth);
    lit += ShadowTexelLit(map, uv + vec2(0.5, 0.5) * step, depth);
    return lit * 0.25;
}

// 1 where the light reaches the point, 0 in its shadow, from the split
// that holds the point's distance from the camera; beyond the last split
// there are no shadows.
float SplitShadowLit(float distance, vec4 splitPoints, sampler2D map0, sampler2D map1, sampler2D map2,
                     vec4 position0, vec4 position1, vec4 position2, vec4 inverseSize0, vec4 inverseSize1,
                     vec4 inverseSize2)
{
    if (distance <= splitPoints.y)
        return ShadowMapLit(map0, position0, inverseSize0);
    if (distance <= splitPoints.z)
        return ShadowMapLit(map1, position1, inverseSize1);
    if (distance <= splitPoints.w)
        return ShadowMapLit(map2, position2, inverseSize2);
    return 1.0;
}
