// Twirl: the image rotated around the centre, less towards the radius.
Shader "Hidden/Twirt Effect Shader" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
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
uniform mat4 _RotationMatrix;
uniform vec4 _CenterRadius;
uniform float _Angle;
void main() {
  vec2 offset = uv - _CenterRadius.xy;
  vec2 scaled = offset / _CenterRadius.zw;
  vec2 rotated = (_RotationMatrix * vec4(offset, 0.0, 0.0)).xy;
  float t = min(1.0, length(scaled));
  vec2 p = mix(rotated, offset, t) + _CenterRadius.xy;
  gl_FragColor = texture2D(_MainTex, p);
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
uniform mat4 _RotationMatrix;
uniform vec4 _CenterRadius;
uniform float _Angle;
void main() {
  vec2 offset = uv - _CenterRadius.xy;
  vec2 scaled = offset / _CenterRadius.zw;
  vec2 rotated = (_RotationMatrix * vec4(offset, 0.0, 0.0)).xy;
  float t = min(1.0, length(scaled));
  vec2 p = mix(rotated, offset, t) + _CenterRadius.xy;
  _glesFragColor = texture(_MainTex, p);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
