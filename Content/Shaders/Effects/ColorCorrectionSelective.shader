// Colours near selColor move towards targetColor.
Shader "Hidden/ColorCorrectionSelective" {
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
uniform vec4 selColor;
uniform vec4 targetColor;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  float w = clamp(1.0 - length(c.rgb - selColor.rgb) * 2.0, 0.0, 1.0);
  gl_FragColor = vec4(mix(c.rgb, targetColor.rgb, w), c.a);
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
uniform vec4 selColor;
uniform vec4 targetColor;
void main() {
  vec4 c = texture(_MainTex, uv);
  float w = clamp(1.0 - length(c.rgb - selColor.rgb) * 2.0, 0.0, 1.0);
  _glesFragColor = vec4(mix(c.rgb, targetColor.rgb, w), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
