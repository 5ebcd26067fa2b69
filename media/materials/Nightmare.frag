#version 120
// Drained, blood-red view with dark edges, veins crawling over it; the veins
// scroll with the camera's turn.
uniform sampler2D sceneTex;
uniform sampler2D nightmareTex;
uniform float xCameraScroll;
uniform float yCameraScroll;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 colour = texture2D(sceneTex, uv).rgb;
    float grey = dot(colour, vec3(0.3, 0.59, 0.11));
    vec2 d = uv - vec2(0.5);
    float vignette = clamp(1.0 - dot(d, d) * 2.5, 0.0, 1.0);
    vec3 veins = texture2D(nightmareTex, uv * 2.0 + vec2(xCameraScroll, yCameraScroll)).rgb;
    vec3 drained = vec3(grey * 1.3, grey * 0.25, grey * 0.25);
    gl_FragColor = vec4(mix(drained, veins, 0.45) * vignette, 1.0);
}
