#version 120
// Static and scan lines after an electromagnetic pulse, fading with intensity.
uniform sampler2D sceneTex;
uniform float intensity;
uniform float time;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 colour = texture2D(sceneTex, uv).rgb;
    float noise = fract(sin(dot(uv * (time + 1.0), vec2(12.9898, 78.233))) * 43758.5453);
    float scan = 0.5 + 0.5 * sin(uv.y * 600.0);
    vec3 snow = vec3(noise * 0.8, noise * 0.9, noise) * scan;
    gl_FragColor = vec4(mix(colour, snow, clamp(intensity, 0.0, 1.0) * 0.7), 1.0);
}
