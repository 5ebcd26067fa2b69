#version 120
// The glowing crack that warns of a fire eruption: a ring of cracked,
// smouldering ground that heats from a dull red to a bright orange over the
// moment before the flames break out, and stays hot while they burn. The
// decal moves the picture into place by uScroll and vScroll (as a texture
// scroll would); timeStart is the render time the warning began.
uniform float uScroll;
uniform float vScroll;
uniform float time;
uniform float timeStart;
varying vec2 uv;

const vec3 kDull = vec3(0.35, 0.05, 0.0);
const vec3 kHot = vec3(1.0, 0.55, 0.1);

void main()
{
    vec2 at = uv + vec2(uScroll, vScroll);
    vec2 fromMiddle = at - vec2(0.5);
    float reach = length(fromMiddle) * 2.0;
    if (reach >= 1.0)
        discard;
    float heat = clamp((time - timeStart) / 1.2, 0.0, 1.0);
    float angle = atan(fromMiddle.y, fromMiddle.x);
    float cracks = 0.5 + 0.5 * sin(angle * 9.0 + reach * 14.0) * sin(angle * 5.0 - reach * 9.0);
    float ground = (1.0 - smoothstep(0.55, 1.0, reach)) * (0.35 + 0.65 * cracks);
    gl_FragColor = vec4(mix(kDull, kHot, heat), ground * (0.4 + 0.6 * heat));
}
