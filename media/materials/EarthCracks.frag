#version 120
// The cracks an energy drain's kick tears into the ground: dark fissures
// that race out from the point of the kick over half a second, glowing at
// first and cooling to bare rock, then fading as the decal fades. The decal
// moves the picture into place by uScroll and vScroll (as a texture scroll
// would); timeStart is the render time of the kick.
uniform float uScroll;
uniform float vScroll;
uniform float time;
uniform float timeStart;
varying vec2 uv;

const vec3 kRock = vec3(0.08, 0.06, 0.05);
const vec3 kGlow = vec3(0.55, 0.75, 1.0);

void main()
{
    vec2 at = uv + vec2(uScroll, vScroll);
    vec2 fromMiddle = at - vec2(0.5);
    float reach = length(fromMiddle) * 2.0;
    float age = time - timeStart;
    float spread = clamp(age / 0.5, 0.0, 1.0);
    if (reach >= spread || reach >= 1.0)
        discard;
    float angle = atan(fromMiddle.y, fromMiddle.x);
    // Seven jagged fissures, thinning towards their ends.
    float wobble = sin(reach * 23.0 + angle * 3.0) * 0.12;
    float fissure = abs(sin(angle * 3.5 + wobble));
    float width = 0.16 * (1.0 - reach);
    if (fissure > width)
        discard;
    float cool = clamp(age / 2.0, 0.0, 1.0);
    float fade = 1.0 - clamp((age - 6.0) / 2.0, 0.0, 1.0);
    gl_FragColor = vec4(mix(kGlow, kRock, cool), fade * (1.0 - 0.5 * reach));
}
