// Luminance looked up in the ramp texture, shifted by the ramp offset.
Shader "Hidden/Grayscale Effect" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _RampTex ("Base (RGB)", 2D) = "grayscaleRamp" {}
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
uniform sampler2D _RampTex;
uniform float _RampOffset;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  vec4 r = texture2D(_RampTex, vec2(g + _RampOffset, 0.5));
  gl_FragColor = vec4(r.rgb, c.a);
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
uniform sampler2D _RampTex;
uniform float _RampOffset;
void main() {
  vec4 c = texture(_MainTex, uv);
  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  vec4 r = texture(_RampTex, vec2(g + _RampOffset, 0.5));
  _glesFragColor = vec4(r.rgb, c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
