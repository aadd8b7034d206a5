// Terrain detail meshes (render mode 1): small meshes turned and scaled per
// object, lit by their own normals.
Shader "Hidden/TerrainEngine/Details/Vertexlit" {
  Properties {
    _MainTex ("Detail atlas", 2D) = "white" {}
    _Cutoff ("Alpha cutoff", Float) = 0.375
  }
  SubShader {
    Tags { "Queue" = "AlphaTest" "RenderType" = "Grass" }
    Pass {
      Cull Off
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _CameraPosition;
varying vec2 xlv_TEXCOORD0;
varying vec4 xlv_COLOR;
void main() {
  vec3 p = _glesVertex.xyz;
  vec3 toCamera = p - _CameraPosition.xyz;
  float fade = clamp(2.0 * (1.0 - dot(toCamera, toCamera) * _CameraPosition.w), 0.0, 1.0);
  vec3 lit = vec3(0.45) + 0.65 * max(dot(normalize(_glesNormal), normalize(vec3(0.35, 0.85, 0.4))), 0.0);
  xlv_COLOR = vec4(_glesColor.rgb * lit, fade);
  gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _Cutoff;
varying vec2 xlv_TEXCOORD0;
varying vec4 xlv_COLOR;
void main() {
  vec4 c = texture2D(_MainTex, xlv_TEXCOORD0);
  if (c.a < _Cutoff || xlv_COLOR.a <= 0.0) discard;
  gl_FragColor = vec4(c.rgb * xlv_COLOR.rgb * 2.0, 1.0);
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _CameraPosition;
out vec2 xlv_TEXCOORD0;
out vec4 xlv_COLOR;
void main() {
  vec3 p = _glesVertex.xyz;
  vec3 toCamera = p - _CameraPosition.xyz;
  float fade = clamp(2.0 * (1.0 - dot(toCamera, toCamera) * _CameraPosition.w), 0.0, 1.0);
  vec3 lit = vec3(0.45) + 0.65 * max(dot(normalize(_glesNormal), normalize(vec3(0.35, 0.85, 0.4))), 0.0);
  xlv_COLOR = vec4(_glesColor.rgb * lit, fade);
  gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _Cutoff;
in vec2 xlv_TEXCOORD0;
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  vec4 c = texture(_MainTex, xlv_TEXCOORD0);
  if (c.a < _Cutoff || xlv_COLOR.a <= 0.0) discard;
  _glesFragColor = vec4(c.rgb * xlv_COLOR.rgb * 2.0, 1.0);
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
