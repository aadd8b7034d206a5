// Mesh trees of a terrain, near the camera: scaled by the tree renderer's
// _Scale, bent by the wind, squashed towards their billboard through the
// cross-fade band, lit by the first tree light (a fixed sun without one).
// Its "BillboardShader" draws the same tree into the imposter atlas.
Shader "Nature/Tree Soft Occlusion" {
  Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _Cutoff ("Alpha cutoff", Range(0, 1)) = 0.3
  }
  SubShader {
    Tags { "Queue" = "AlphaTest" "RenderType" = "TreeOpaque" }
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
uniform vec4 _Scale;
uniform vec4 _SquashPlaneNormal;
uniform float _SquashAmount;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightColors0;
varying vec2 xlv_TEXCOORD0;
varying vec3 xlv_LIGHT;
void main() {
  vec3 p = _glesVertex.xyz * _Scale.xyz;
  p = (_TerrainEngineBendTree * vec4(p, 0.0)).xyz;
  // Through the cross-fade the tree flattens onto the plane facing the
  // camera, towards the billboard that replaces it.
  vec3 n = _SquashPlaneNormal.xyz;
  p = mix(p - n * dot(p, n), p, _SquashAmount);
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
uniform float _Cutoff;
varying vec2 xlv_TEXCOORD0;
varying vec3 xlv_LIGHT;
void main() {
  vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
  if (c.a < _Cutoff) discard;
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
uniform vec4 _Scale;
uniform vec4 _SquashPlaneNormal;
uniform float _SquashAmount;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightColors0;
out vec2 xlv_TEXCOORD0;
out vec3 xlv_LIGHT;
void main() {
  vec3 p = _glesVertex.xyz * _Scale.xyz;
  p = (_TerrainEngineBendTree * vec4(p, 0.0)).xyz;
  // Through the cross-fade the tree flattens onto the plane facing the
  // camera, towards the billboard that replaces it.
  vec3 n = _SquashPlaneNormal.xyz;
  p = mix(p - n * dot(p, n), p, _SquashAmount);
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
uniform float _Cutoff;
in vec2 xlv_TEXCOORD0;
in vec3 xlv_LIGHT;
out vec4 _glesFragColor;
void main() {
  vec4 c = texture(_MainTex, xlv_TEXCOORD0) * _Color;
  if (c.a < _Cutoff) discard;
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
  Dependency "BillboardShader" = "Hidden/TerrainEngine/Soft Occlusion Billboard"
}
