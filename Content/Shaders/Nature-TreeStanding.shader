// A tree standing on its own, not planted by a terrain: its mesh as it is,
// lit by a fixed sun, its crown swaying with the wind the Tree component
// hands it (_Wind, in the tree's own space), its leaves cut out by alpha.
Shader "Nature/Tree Standing" {
  Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _Cutoff ("Alpha cutoff", Range(0, 1)) = 0.3
  }
  SubShader {
    Tags { "Queue" = "AlphaTest" "RenderType" = "TransparentCutout" }
    Pass {
      Cull Off
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Wind;
varying vec2 xlv_TEXCOORD0;
varying vec3 xlv_LIGHT;
void main() {
  // The Tree component gives the wind over the tree in its own space: the
  // crown sways with it, more the higher it is, the root stays put.
  float sway = clamp(_glesVertex.y / 10.0, 0.0, 1.0);
  vec3 p = _glesVertex.xyz + _Wind.xyz * (_Wind.w * sway * sway);
  gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  vec3 normal = normalize(_glesNormal);
  xlv_LIGHT = vec3(0.45) + 0.65 * max(dot(normal, normalize(vec3(0.35, 0.85, 0.4))), 0.0);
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
uniform vec4 _Wind;
out vec2 xlv_TEXCOORD0;
out vec3 xlv_LIGHT;
void main() {
  // The Tree component gives the wind over the tree in its own space: the
  // crown sways with it, more the higher it is, the root stays put.
  float sway = clamp(_glesVertex.y / 10.0, 0.0, 1.0);
  vec3 p = _glesVertex.xyz + _Wind.xyz * (_Wind.w * sway * sway);
  gl_Position = glstate_matrix_mvp * vec4(p, 1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  vec3 normal = normalize(_glesNormal);
  xlv_LIGHT = vec3(0.45) + 0.65 * max(dot(normal, normalize(vec3(0.35, 0.85, 0.4))), 0.0);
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
}
