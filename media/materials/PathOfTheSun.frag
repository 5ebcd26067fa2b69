#version 120
// The aliens' home world turning into a sun: from the start of its time
// effect the surface burns brighter, white-gold after ten seconds.
varying vec3 colour;
varying float effectSeconds;

void main()
{
    float burn = clamp(effectSeconds * 0.1, 0.0, 1.0);
    vec3 sun = vec3(1.6, 1.3, 0.7);
    gl_FragColor = vec4(mix(colour, sun, burn), 1.0);
}
