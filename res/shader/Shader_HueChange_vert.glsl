// Vertex stage of HueChange: the position through the projection, the texture coordinate on.
// The colour attribute exists but this stage passes no colour.
varying vec2 v_texCoord;

void main() {
  gl_Position = u_projection * a_position;
  v_texCoord = a_texCoord;
}
