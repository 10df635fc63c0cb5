// UI_OutLine: a one-texel orange outline around the opaque shape of a 754 x 376 texture.
// The twelve samples are written out one by one: some phone drivers fail on loops here.
varying vec4 v_color;
varying vec2 v_texCoord;

const vec2 kTextureSize = vec2(754.0, 376.0);
const float kOutlineWidth = 1.0;
const float kDegToRad = 0.01745329252;
const float kNeighbourAlpha = 0.1;
const float kOwnAlpha = 0.5;
const vec3 kOutlineColor = vec3(0.9765, 0.6667, 0.1294);

// 1.0 when the texel one outline width away in the direction `degrees` counts as shape.
float neighbour(float degrees) {
  float a = degrees * kDegToRad;
  vec2 offset = vec2(kOutlineWidth * cos(a) / kTextureSize.x, kOutlineWidth * sin(a) / kTextureSize.y);
  return step(kNeighbourAlpha, texture2D(u_texture, v_texCoord + offset).a);
}

void main() {
  vec4 texel = texture2D(u_texture, v_texCoord);
  if (texel.a >= kOwnAlpha) {
    gl_FragColor = v_color * texel;
    return;
  }
  float hits = 0.0;
  hits += neighbour(0.0);
  hits += neighbour(30.0);
  hits += neighbour(60.0);
  hits += neighbour(90.0);
  hits += neighbour(120.0);
  hits += neighbour(150.0);
  hits += neighbour(180.0);
  hits += neighbour(210.0);
  hits += neighbour(240.0);
  hits += neighbour(270.0);
  hits += neighbour(300.0);
  hits += neighbour(330.0);
  if (hits > 0.0) {
    texel = vec4(kOutlineColor, 1.0);
  }
  gl_FragColor = v_color * texel;
}
