// The average of four taps.
Shader "Hidden/BlurEffectConeTap" {
  Properties {
    _MainTex ("", 2D) = "white" {}
  }
  SubShader {
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
attribute vec4 _glesMultiTexCoord2;
attribute vec4 _glesMultiTexCoord3;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
varying vec2 uv1;
varying vec2 uv2;
varying vec2 uv3;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  uv1 = _glesMultiTexCoord1.xy;
  uv2 = _glesMultiTexCoord2.xy;
  uv3 = _glesMultiTexCoord3.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
varying vec2 uv1;
varying vec2 uv2;
varying vec2 uv3;
uniform sampler2D _MainTex;
void main() {
  gl_FragColor = (texture2D(_MainTex, uv) + texture2D(_MainTex, uv1) + texture2D(_MainTex, uv2) + texture2D(_MainTex, uv3)) * 0.25;
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
in vec4 _glesMultiTexCoord3;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
out vec2 uv1;
out vec2 uv2;
out vec2 uv3;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  uv1 = _glesMultiTexCoord1.xy;
  uv2 = _glesMultiTexCoord2.xy;
  uv3 = _glesMultiTexCoord3.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
in vec2 uv1;
in vec2 uv2;
in vec2 uv3;
uniform sampler2D _MainTex;
void main() {
  _glesFragColor = (texture(_MainTex, uv) + texture(_MainTex, uv1) + texture(_MainTex, uv2) + texture(_MainTex, uv3)) * 0.25;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
