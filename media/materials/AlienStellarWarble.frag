#version 120
// Wobbling, green-tinted view near alien space.
uniform sampler2D sceneTex;
uniform float intensity;
uniform float time;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    uv += intensity * 0.03 * vec2(sin(uv.y * 40.0 + time * 3.0), cos(uv.x * 40.0 + time * 2.0));
    vec3 colour = texture2D(sceneTex, uv).rgb;
    colour = mix(colour, colour * vec3(0.6, 1.3, 0.7), intensity);
    gl_FragColor = vec4(colour, 1.0);
}
