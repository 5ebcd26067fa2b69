#version 120
// The battle master struck by the rune of the player's path: from the
// start of its time effect he glows in the rune's colour and fades out
// over four seconds.
uniform vec4 runeColour;
varying vec3 colour;
varying float effectSeconds;

void main()
{
    float glow = clamp(effectSeconds * 0.5, 0.0, 1.0);
    float alpha = effectSeconds > 0.0 ? 1.0 - clamp(effectSeconds * 0.25, 0.0, 1.0) : 1.0;
    gl_FragColor = vec4(mix(colour, runeColour.rgb, glow), alpha);
}
