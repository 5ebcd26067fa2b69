#version 120
// The blade's picture tinted by its colour.
uniform sampler2D blades;
varying vec2 uv;
varying vec4 tint;

void main()
{
    gl_FragColor = texture2D(blades, uv) * tint;
}
