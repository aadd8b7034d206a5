// Vortex: the image twisted around the centre by an angle falling off with
// the distance.
Shader "Hidden/Twist Effect" {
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
  float d = length(offset / _CenterRadius.zw);
  float a = max(1.0 - d, 0.0) * _Angle;
  float s = sin(a);
  float c = cos(a);
  vec2 p = vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y) + _CenterRadius.xy;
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
  float d = length(offset / _CenterRadius.zw);
  float a = max(1.0 - d, 0.0) * _Angle;
  float s = sin(a);
  float c = cos(a);
  vec2 p = vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y) + _CenterRadius.xy;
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
