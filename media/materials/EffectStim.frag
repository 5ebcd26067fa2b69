#version 120
// The person's colour with the running stim's pattern over it: stimState.x
// is 1 while a stim runs, stimState.y how strongly the pattern shows.
uniform vec4 stimState;
uniform sampler2D stimMap;
uniform vec4 baseColour;
varying vec2 uv;
varying float light;

void main()
{
    vec3 base = baseColour.rgb * light;
    vec3 stim = texture2D(stimMap, uv).rgb;
    float amount = clamp(stimState.x * stimState.y * 2.0, 0.0, 1.0);
    gl_FragColor = vec4(mix(base, stim, amount), 1.0);
}
