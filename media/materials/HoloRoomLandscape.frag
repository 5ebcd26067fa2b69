#version 120
// The holo room's melee ground: a grid of light that sweeps out from the
// middle of the room when a challenger appears (timeStart, the render time
// the challenge began) and then settles to a faint glow.
uniform float time;
uniform float timeStart;
varying vec2 uv;

const vec3 kGrid = vec3(0.33, 0.58, 1.0);

void main()
{
    vec2 cell = abs(fract(uv * 16.0) - vec2(0.5));
    float line = 1.0 - smoothstep(0.44, 0.5, max(cell.x, cell.y));
    float reach = length(uv - vec2(0.5)) * 2.0;
    float sweep = (time - timeStart) * 0.8;
    float front = 1.0 - smoothstep(0.0, 0.15, abs(reach - sweep));
    float lit = reach < sweep ? 0.25 : 0.05;
    gl_FragColor = vec4(kGrid * (lit + front), (1.0 - line) * 0.1 + line * (lit + front));
}
