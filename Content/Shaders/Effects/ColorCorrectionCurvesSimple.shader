// Each channel through its row of the curve texture (rows 0 to 2 of 4),
// then the saturation.
Shader "Hidden/ColorCorrectionCurvesSimple" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "" {}
    _RgbTex ("_RgbTex (RGB)", 2D) = "" {}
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
uniform sampler2D _RgbTex;
uniform float _Saturation;
vec3 Curves(sampler2D t, vec3 c) {
  return vec3(texture2D(t, vec2(c.r, 0.125)).r, texture2D(t, vec2(c.g, 0.375)).g, texture2D(t, vec2(c.b, 0.625)).b);
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  c.rgb = Curves(_RgbTex, clamp(c.rgb, 0.0, 1.0));
  float l = dot(c.rgb, vec3(0.2125, 0.7154, 0.0721));
  c.rgb = mix(vec3(l), c.rgb, _Saturation);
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
uniform sampler2D _RgbTex;
uniform float _Saturation;
vec3 Curves(sampler2D t, vec3 c) {
  return vec3(texture(t, vec2(c.r, 0.125)).r, texture(t, vec2(c.g, 0.375)).g, texture(t, vec2(c.b, 0.625)).b);
}
void main() {
  vec4 c = texture(_MainTex, uv);
  c.rgb = Curves(_RgbTex, clamp(c.rgb, 0.0, 1.0));
  float l = dot(c.rgb, vec3(0.2125, 0.7154, 0.0721));
  c.rgb = mix(vec3(l), c.rgb, _Saturation);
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
