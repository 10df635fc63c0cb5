// UI_Common_Shallow_Red: the texel as a lighter red monochrome in the red channel; the node's colour plays no part.
precision mediump float;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
  vec4 texel = texture2D(u_texture, v_texCoord);
  float tone = 0.3 * texel.r + 0.6 * texel.g + 0.8 * texel.b;
  gl_FragColor = vec4(tone, 0.0, 0.0, texel.a);
}
