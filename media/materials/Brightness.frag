#version 120
uniform sampler2D sceneTex;
uniform float brightness;

void main()
{
    vec4 colour = texture2D(sceneTex, gl_TexCoord[0].xy);
    gl_FragColor = vec4(colour.rgb * brightness, 1.0);
}
