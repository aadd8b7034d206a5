// The cloth sample's two-sided shader: two colours in bands along the first
// texture coordinate's v, shaded by how squarely the cloth faces the viewer
// (the vertices and normals are in world space), so folds show.
Shader "Sample/Cloth" {
  Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _BandColor ("Band Color", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Cull Off
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec3 xlv_NORMAL;
varying vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_NORMAL = _glesNormal;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
uniform vec4 _BandColor;
varying vec3 xlv_NORMAL;
varying vec2 xlv_TEXCOORD0;
void main() {
  float facing = abs(normalize(xlv_NORMAL + vec3(0.0, 0.0, 1e-4)).z);
  vec4 base = mix(_Color, _BandColor, step(0.5, fract(xlv_TEXCOORD0.y * 1.5)));
  gl_FragColor = vec4(base.rgb * (0.35 + 0.65 * facing), 1.0);
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_NORMAL;
out vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_NORMAL = _glesNormal;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
uniform vec4 _BandColor;
in vec3 xlv_NORMAL;
in vec2 xlv_TEXCOORD0;
out vec4 _glesFragColor;
void main() {
  float facing = abs(normalize(xlv_NORMAL + vec3(0.0, 0.0, 1e-4)).z);
  vec4 base = mix(_Color, _BandColor, step(0.5, fract(xlv_TEXCOORD0.y * 1.5)));
  _glesFragColor = vec4(base.rgb * (0.35 + 0.65 * facing), 1.0);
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
