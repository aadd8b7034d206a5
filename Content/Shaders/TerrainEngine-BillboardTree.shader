// Far terrain trees: camera-facing quads textured from the imposter atlas.
Shader "Hidden/TerrainEngine/BillboardTree" {
  Properties {
    _MainTex ("Imposter atlas", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "AlphaTest" "RenderType" = "TreeBillboard" }
    Pass {
      Cull Off
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraUp;
uniform vec4 _TreeBillboardCameraPos;
uniform vec4 _TreeBillboardDistances;
varying vec2 xlv_TEXCOORD0;
varying vec4 xlv_COLOR;
void main() {
  // Each quad is four copies of the tree's root: spread it along the
  // imposter camera's right and up, as its atlas image was taken.
  vec3 root = _glesVertex.xyz;
  vec3 p = root + _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x +
           _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;
  vec3 toCamera = root - _TreeBillboardCameraPos.xyz;
  // Beyond the tree distance the quad collapses to nothing.
  if (dot(toCamera.xz, toCamera.xz) >= _TreeBillboardDistances.x) p = root;
  gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
  xlv_TEXCOORD0 = vec2(_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying vec2 xlv_TEXCOORD0;
varying vec4 xlv_COLOR;
void main() {
  vec4 c = texture2D(_MainTex, xlv_TEXCOORD0);
  if (c.a < 0.5) discard;
  gl_FragColor = vec4(c.rgb * xlv_COLOR.rgb, 1.0);
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraUp;
uniform vec4 _TreeBillboardCameraPos;
uniform vec4 _TreeBillboardDistances;
out vec2 xlv_TEXCOORD0;
out vec4 xlv_COLOR;
void main() {
  // Each quad is four copies of the tree's root: spread it along the
  // imposter camera's right and up, as its atlas image was taken.
  vec3 root = _glesVertex.xyz;
  vec3 p = root + _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x +
           _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;
  vec3 toCamera = root - _TreeBillboardCameraPos.xyz;
  // Beyond the tree distance the quad collapses to nothing.
  if (dot(toCamera.xz, toCamera.xz) >= _TreeBillboardDistances.x) p = root;
  gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
  xlv_TEXCOORD0 = vec2(_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 xlv_TEXCOORD0;
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  vec4 c = texture(_MainTex, xlv_TEXCOORD0);
  if (c.a < 0.5) discard;
  _glesFragColor = vec4(c.rgb * xlv_COLOR.rgb, 1.0);
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
  }
}
