#version 120
// Darkens the edges and shifts the light toward blue after the bending.
uniform sampler2D sceneTex;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 colour = texture2D(sceneTex, uv).rgb;
    vec2 d = uv - vec2(0.5);
    float vignette = clamp(1.0 - dot(d, d) * 1.5, 0.0, 1.0);
    gl_FragColor = vec4(colour * vec3(0.85, 0.9, 1.1) * vignette, 1.0);
}
