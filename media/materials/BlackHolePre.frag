#version 120
// Bends the view toward the screen centre and swallows it there.
uniform sampler2D sceneTex;
uniform float fIntensity;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 d = uv - vec2(0.5);
    float r = length(d);
    float pull = fIntensity * 0.08 / (r + 0.05);
    vec2 bent = uv - d * min(pull, 0.9);
    float horizon = smoothstep(0.05 * fIntensity, 0.2 * fIntensity + 0.0001, r);
    gl_FragColor = vec4(texture2D(sceneTex, bent).rgb * horizon, 1.0);
}
