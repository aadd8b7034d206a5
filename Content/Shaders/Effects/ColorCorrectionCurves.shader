// The colour curves near the camera and the depth curves far away, mixed by
// the depth curve _ZCurve of the linear depth, then the saturation.
Shader "Hidden/ColorCorrectionCurves" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "" {}
    _RgbTex ("_RgbTex (RGB)", 2D) = "" {}
    _ZCurve ("_ZCurve (RGB)", 2D) = "" {}
    _RgbDepthTex ("_RgbDepthTex (RGB)", 2D) = "" {}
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _RgbTex;
uniform sampler2D _ZCurve;
uniform sampler2D _RgbDepthTex;
uniform float _Saturation;
vec3 Curves(sampler2D t, vec3 c) {
  return vec3(texture2D(t, vec2(c.r, 0.125)).r, texture2D(t, vec2(c.g, 0.375)).g, texture2D(t, vec2(c.b, 0.625)).b);
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec3 s = clamp(c.rgb, 0.0, 1.0);
  float d = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);
  float z = texture2D(_ZCurve, vec2(d, 0.5)).r;
  c.rgb = mix(Curves(_RgbTex, s), Curves(_RgbDepthTex, s), z);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _RgbTex;
uniform sampler2D _ZCurve;
uniform sampler2D _RgbDepthTex;
uniform float _Saturation;
vec3 Curves(sampler2D t, vec3 c) {
  return vec3(texture(t, vec2(c.r, 0.125)).r, texture(t, vec2(c.g, 0.375)).g, texture(t, vec2(c.b, 0.625)).b);
}
void main() {
  vec4 c = texture(_MainTex, uv);
  vec3 s = clamp(c.rgb, 0.0, 1.0);
  float d = Linear01Depth(texture(_CameraDepthTexture, uv).x);
  float z = texture(_ZCurve, vec2(d, 0.5)).r;
  c.rgb = mix(Curves(_RgbTex, s), Curves(_RgbDepthTex, s), z);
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
