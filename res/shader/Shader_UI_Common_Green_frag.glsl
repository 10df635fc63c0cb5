// UI_Common_Green: the texel as a green monochrome in the green channel; the node's colour plays no part.
precision mediump float;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
  vec4 texel = texture2D(u_texture, v_texCoord);
  float tone = 0.2 * texel.r + 0.4 * texel.g + 0.4 * texel.b;
  gl_FragColor = vec4(0.0, tone, 0.0, texel.a);
}
