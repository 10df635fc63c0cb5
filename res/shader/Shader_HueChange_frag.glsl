// HueChange: the texel recoloured by the colour matrix u_hue, with the opacity u_alpha.
// While u_hue's first element is 0.0 the texel keeps its colour; u_alpha 0.0 draws nothing.
varying vec2 v_texCoord;

uniform mat4 u_hue;
uniform float u_alpha;

void main() {
  vec4 texel = texture2D(u_texture, v_texCoord);
  vec4 recoloured = texel;
  if (u_hue[0][0] != 0.0) {
    recoloured = u_hue * texel;
  }
  if (u_alpha == 0.0) {
    gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);
  } else {
    gl_FragColor = vec4(recoloured.rgb, texel.a * u_alpha);
  }
}
