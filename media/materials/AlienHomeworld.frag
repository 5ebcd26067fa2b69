#version 120
// The aliens' home world seen from space; colourMult darkens it as it
// falls into the black hole of the void's ending (1: as lit, 0: black).
uniform float colourMult;
varying vec3 colour;
varying float effectSeconds;

void main()
{
    gl_FragColor = vec4(colour * colourMult, 1.0);
}
