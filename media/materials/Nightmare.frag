#version 120
// Drained, blood-red view with dark edges.
uniform sampler2D sceneTex;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 colour = texture2D(sceneTex, uv).rgb;
    float grey = dot(colour, vec3(0.3, 0.59, 0.11));
    vec2 d = uv - vec2(0.5);
    float vignette = clamp(1.0 - dot(d, d) * 2.5, 0.0, 1.0);
    gl_FragColor = vec4(vec3(grey * 1.3, grey * 0.25, grey * 0.25) * vignette, 1.0);
}
