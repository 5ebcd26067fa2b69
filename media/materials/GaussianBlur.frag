#version 120
// One direction of a 15-tap Gaussian blur; the offsets pick the direction.
uniform sampler2D sceneTex;
uniform vec4 sampleOffsets[15];
uniform vec4 sampleWeights[15];

void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 15; ++i)
        sum += texture2D(sceneTex, gl_TexCoord[0].xy + sampleOffsets[i].xy) * sampleWeights[i];
    gl_FragColor = vec4(sum.rgb, 1.0);
}
