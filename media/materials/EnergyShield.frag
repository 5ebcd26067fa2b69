#version 120
// The shield bubble's colour, added to what lies behind it.
uniform vec4 shieldColour;
varying float intensity;

void main()
{
    gl_FragColor = vec4(shieldColour.rgb * intensity, 1.0);
}
