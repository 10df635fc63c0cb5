// UI_Gray: the tinted texel greyed out; gray_val scales the green term of the grey value alone.
precision mediump float;

varying vec4 v_color;
varying vec2 v_texCoord;

uniform float gray_val;

void main() {
  vec4 c = v_color * texture2D(u_texture, v_texCoord);
  float grey = 0.3 * c.r + 0.59 * c.g * gray_val + 0.11 * c.b;
  gl_FragColor = vec4(grey, grey, grey, c.a);
}
