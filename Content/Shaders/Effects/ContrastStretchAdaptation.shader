// Moves the adapted range towards the current one.
Shader "Hidden/Contrast Stretch Adaptation" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _CurTex ("Base (RGB)", 2D) = "white" {}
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
uniform sampler2D _CurTex;
uniform vec4 _AdaptParams;
void main() {
  vec4 valAdapted = texture2D(_MainTex, vec2(0.5, 0.5));
  vec4 valCur = texture2D(_CurTex, vec2(0.5, 0.5));
  vec2 delta = (valCur.rg - valAdapted.rg) * _AdaptParams.x;
  float lo = min(valAdapted.r + delta.r, _AdaptParams.y);
  float hi = max(valAdapted.g + delta.g, _AdaptParams.z);
  gl_FragColor = vec4(lo, hi, 0.0, 1.0);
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
uniform sampler2D _CurTex;
uniform vec4 _AdaptParams;
void main() {
  vec4 valAdapted = texture(_MainTex, vec2(0.5, 0.5));
  vec4 valCur = texture(_CurTex, vec2(0.5, 0.5));
  vec2 delta = (valCur.rg - valAdapted.rg) * _AdaptParams.x;
  float lo = min(valAdapted.r + delta.r, _AdaptParams.y);
  float hi = max(valAdapted.g + delta.g, _AdaptParams.z);
  _glesFragColor = vec4(lo, hi, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
