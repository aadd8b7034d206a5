// A tree drawn into its rectangle of the imposter atlas: opaque where the
// tree is (alpha 1), the atlas's clear colour of alpha 0 elsewhere.
Shader "Hidden/TerrainEngine/Soft Occlusion Billboard" {
  Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _HalfOverCutoff ("0.5 / alpha cutoff", Float) = 1.0
  }
  SubShader {
    Pass {
      Cull Off
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightColors0;
varying vec2 xlv_TEXCOORD0;
varying vec3 xlv_LIGHT;
void main() {
  vec3 p = (_TerrainEngineBendTree * vec4(_glesVertex.xyz, 0.0)).xyz;
  gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  vec3 normal = normalize((_TerrainEngineBendTree * vec4(_glesNormal, 0.0)).xyz);
  vec3 sunDir = _TerrainTreeLightDirections0.xyz;
  vec3 sunColor = _TerrainTreeLightColors0.rgb;
  if (dot(sunColor, sunColor) == 0.0) {
    sunDir = normalize(vec3(0.35, 0.85, 0.4));
    sunColor = vec3(1.0);
  }
  xlv_LIGHT = vec3(0.45) + 0.65 * max(dot(normal, sunDir), 0.0) * sunColor;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _HalfOverCutoff;
varying vec2 xlv_TEXCOORD0;
varying vec3 xlv_LIGHT;
void main() {
  vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
  if (c.a < 0.5 / _HalfOverCutoff) discard;
  gl_FragColor = vec4(c.rgb * xlv_LIGHT, 1.0);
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
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightColors0;
out vec2 xlv_TEXCOORD0;
out vec3 xlv_LIGHT;
void main() {
  vec3 p = (_TerrainEngineBendTree * vec4(_glesVertex.xyz, 0.0)).xyz;
  gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  vec3 normal = normalize((_TerrainEngineBendTree * vec4(_glesNormal, 0.0)).xyz);
  vec3 sunDir = _TerrainTreeLightDirections0.xyz;
  vec3 sunColor = _TerrainTreeLightColors0.rgb;
  if (dot(sunColor, sunColor) == 0.0) {
    sunDir = normalize(vec3(0.35, 0.85, 0.4));
    sunColor = vec3(1.0);
  }
  xlv_LIGHT = vec3(0.45) + 0.65 * max(dot(normal, sunDir), 0.0) * sunColor;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _HalfOverCutoff;
in vec2 xlv_TEXCOORD0;
in vec3 xlv_LIGHT;
out vec4 _glesFragColor;
void main() {
  vec4 c = texture(_MainTex, xlv_TEXCOORD0) * _Color;
  if (c.a < 0.5 / _HalfOverCutoff) discard;
  _glesFragColor = vec4(c.rgb * xlv_LIGHT, 1.0);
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
