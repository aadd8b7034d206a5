// Darkens the flare image towards the corners by vignetteIntensity.
Shader "Hidden/VignetteShader" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "" {}
  }
  SubShader {
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
uniform sampler2D _MainTex;
uniform float vignetteIntensity;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  gl_FragColor = texture2D(_MainTex, uv) * clamp(1.0 - dot(d, d) * 0.5 * vignetteIntensity, 0.0, 1.0);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
uniform sampler2D _MainTex;
uniform float vignetteIntensity;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  _glesFragColor = texture(_MainTex, uv) * clamp(1.0 - dot(d, d) * 0.5 * vignetteIntensity, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
