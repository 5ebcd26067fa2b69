#version 120
// The shield gun's shield, added to what lies behind it: it grows to full
// strength in a third of a second after it was raised, is brighter at its
// rim, and flares white after a shot met it.
uniform float time;
uniform float timeActivated;
uniform float timeBulletImpact;
uniform vec4 shieldColour;
varying vec2 uv;

void main()
{
    float rise = clamp((time - timeActivated) / 0.3, 0.0, 1.0);
    float flare = exp(-5.0 * max(time - timeBulletImpact, 0.0));
    vec2 centred = abs(uv - vec2(0.5)) * 2.0;
    float rim = max(centred.x, centred.y);
    float strength = rise * (0.45 + 0.55 * rim * rim);
    vec3 colour = shieldColour.rgb * strength + vec3(flare * rise);
    gl_FragColor = vec4(colour, 1.0);
}
