// Darkens where the depth lies behind its blurred neighbourhood.
Shader "Hidden/CreaseApply" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "" {}
    _HrDepthTex ("Base (RGB)", 2D) = "" {}
    _LrDepthTex ("Base (RGB)", 2D) = "" {}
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
uniform sampler2D _HrDepthTex;
uniform sampler2D _LrDepthTex;
uniform float intensity;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  float d = texture2D(_HrDepthTex, uv).r - texture2D(_LrDepthTex, uv).r;
  gl_FragColor = vec4(c.rgb * clamp(1.0 - max(d, 0.0) * intensity * 16.0, 0.0, 1.0), c.a);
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
uniform sampler2D _HrDepthTex;
uniform sampler2D _LrDepthTex;
uniform float intensity;
void main() {
  vec4 c = texture(_MainTex, uv);
  float d = texture(_HrDepthTex, uv).r - texture(_LrDepthTex, uv).r;
  _glesFragColor = vec4(c.rgb * clamp(1.0 - max(d, 0.0) * intensity * 16.0, 0.0, 1.0), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
