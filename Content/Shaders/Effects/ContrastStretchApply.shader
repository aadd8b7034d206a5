// Stretches the image's colours over the adapted range.
Shader "Hidden/Contrast Stretch Apply" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _AdaptTex ("Base (RGB)", 2D) = "white" {}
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
uniform sampler2D _AdaptTex;
void main() {
  vec4 a = texture2D(_AdaptTex, vec2(0.5, 0.5));
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4((c.rgb - a.r) / max(a.g - a.r, 0.001), c.a);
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
uniform sampler2D _AdaptTex;
void main() {
  vec4 a = texture(_AdaptTex, vec2(0.5, 0.5));
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4((c.rgb - a.r) / max(a.g - a.r, 0.001), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
