// Colour-passing vertex stage: the position through the projection, texture coordinate and colour on.
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main() {
  gl_Position = u_projection * a_position;
  v_color = a_color;
  v_texCoord = a_texCoord;
}
