#version 120
uniform sampler2D sceneTex;

// The scene in shades of grey, by the eye's weights of the three colours.
void main()
{
    vec3 colour = texture2D(sceneTex, gl_TexCoord[0].xy).rgb;
    float grey = dot(colour, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, 1.0);
}
