// Shadows in three splits of the view from one directional light, for the
// programs that receive them: the split ends come from "PSSMSharedParams"
// (x the near end, y, z and w the ends of splits 0, 1 and 2), the maps hold
// the depth from the light as the shadow casters wrote it.

// The position of a world point in a shadow map, with the same depth the
// shadow casters wrote (0 at the near, 1 at the far plane).
vec4 ShadowPosition(mat4 texViewProj, vec4 depthRange, vec4 world)
{
    vec4 position = texViewProj * world;
    position.z = (position.z - depthRange.x) * depthRange.w;
    return position;
}

// 1 where the light reaches the point in one shadow map, 0 in its shadow,
// averaged over four neighbouring texels.
float ShadowMapLit(sampler2D map, vec4 position, vec4 inverseSize)
{
    vec2 uv = position.xy / position.w;
    float depth = position.z - 0.005;
    vec2 step = inverseSize.xy;
    float lit = 0.0;
    lit += depth <= texture2D(map, uv + vec2(-0.5, -0.5) * step).r ? 1.0 : 0.0;
    lit += depth <= texture2D(map, uv + vec2(0.5, -0.5) * step).r ? 1.0 : 0.0;
    lit += depth <= texture2D(map, uv + vec2(-0.5, 0.5) * step).r ? 1.0 : 0.0;
    lit += depth <= texture2D(map, uv + vec2(0.5, 0.5) * step).r ? 1.0 : 0.0;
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
