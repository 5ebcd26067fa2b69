#version 120
// Blurs along the line to the screen centre, more toward the edges.
uniform sampler2D sceneTex;
uniform float sampleDist;
uniform float sampleStrength;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 dir = vec2(0.5) - uv;
    float dist = length(dir);
    dir = dir / max(dist, 0.0001);
    vec4 colour = texture2D(sceneTex, uv);
    vec4 sum = colour;
    for (int i = 1; i <= 10; ++i)
    {
        float step = (float(i) - 5.5) * 0.02;
        sum += texture2D(sceneTex, uv + dir * step * sampleDist);
    }
    sum /= 11.0;
    float t = clamp(dist * sampleStrength, 0.0, 1.0);
    gl_FragColor = vec4(mix(colour, sum, t).rgb, 1.0);
}
