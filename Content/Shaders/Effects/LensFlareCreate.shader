// Ghost flares: four mirrored, scaled copies of the bright image, tinted and
// added to the target.
Shader "Hidden/LensFlareCreate" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "" {}
  }
  SubShader {
    Pass {
      ZTest Always Cull Off ZWrite Off Blend One One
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
uniform vec4 colorA;
uniform vec4 colorB;
uniform vec4 colorC;
uniform vec4 colorD;
void main() {
  vec2 d = uv - 0.5;
  vec4 c = texture2D(_MainTex, 0.5 - d * 0.85) * colorA;
  c += texture2D(_MainTex, 0.5 - d * 1.45) * colorB;
  c += texture2D(_MainTex, 0.5 - d * 2.55) * colorC;
  c += texture2D(_MainTex, 0.5 - d * 4.15) * colorD;
  gl_FragColor = vec4(c.rgb, 0.0);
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
uniform vec4 colorA;
uniform vec4 colorB;
uniform vec4 colorC;
uniform vec4 colorD;
void main() {
  vec2 d = uv - 0.5;
  vec4 c = texture(_MainTex, 0.5 - d * 0.85) * colorA;
  c += texture(_MainTex, 0.5 - d * 1.45) * colorB;
  c += texture(_MainTex, 0.5 - d * 2.55) * colorC;
  c += texture(_MainTex, 0.5 - d * 4.15) * colorD;
  _glesFragColor = vec4(c.rgb, 0.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
