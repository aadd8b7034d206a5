// One separable blur direction, seven taps along "offsets".
Shader "Hidden/SeparableBlur" {
  Properties {
    _MainTex ("Base", 2D) = "" {}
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
uniform vec4 offsets;
void main() {
  vec4 c = 0.40 * texture2D(_MainTex, uv);
  c += 0.15 * texture2D(_MainTex, uv + offsets.xy);
  c += 0.15 * texture2D(_MainTex, uv - offsets.xy);
  c += 0.10 * texture2D(_MainTex, uv + offsets.xy * 2.0);
  c += 0.10 * texture2D(_MainTex, uv - offsets.xy * 2.0);
  c += 0.05 * texture2D(_MainTex, uv + offsets.xy * 3.0);
  c += 0.05 * texture2D(_MainTex, uv - offsets.xy * 3.0);
  gl_FragColor = c;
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
uniform vec4 offsets;
void main() {
  vec4 c = 0.40 * texture(_MainTex, uv);
  c += 0.15 * texture(_MainTex, uv + offsets.xy);
  c += 0.15 * texture(_MainTex, uv - offsets.xy);
  c += 0.10 * texture(_MainTex, uv + offsets.xy * 2.0);
  c += 0.10 * texture(_MainTex, uv - offsets.xy * 2.0);
  c += 0.05 * texture(_MainTex, uv + offsets.xy * 3.0);
  c += 0.05 * texture(_MainTex, uv - offsets.xy * 3.0);
  _glesFragColor = c;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
