// Antialiasing by a tent filter over the neighbouring texels.
Shader "Hidden/SSAA" {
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
uniform vec4 _MainTex_TexelSize;
uniform float _EdgeThresholdMin;
uniform float _EdgeThreshold;
uniform float _EdgeSharpness;
uniform float _OffsetScale;
uniform float _BlurRadius;
float AaLum(vec4 c) { return dot(c.rgb, vec3(0.299, 0.587, 0.114)); }
vec4 EdgeBlend(float minThreshold, float threshold, float strength) {
  vec2 t = _MainTex_TexelSize.xy;
  vec4 m = texture2D(_MainTex, uv);
  vec4 n = texture2D(_MainTex, uv + vec2(0.0, t.y));
  vec4 s = texture2D(_MainTex, uv - vec2(0.0, t.y));
  vec4 e = texture2D(_MainTex, uv + vec2(t.x, 0.0));
  vec4 w = texture2D(_MainTex, uv - vec2(t.x, 0.0));
  float lm = AaLum(m);
  float lmin = min(lm, min(min(AaLum(n), AaLum(s)), min(AaLum(e), AaLum(w))));
  float lmax = max(lm, max(max(AaLum(n), AaLum(s)), max(AaLum(e), AaLum(w))));
  float range = lmax - lmin;
  if (range < max(minThreshold, lmax * threshold)) return m;
  float horizontal = abs(AaLum(n) + AaLum(s) - 2.0 * lm);
  float vertical = abs(AaLum(e) + AaLum(w) - 2.0 * lm);
  vec4 along = horizontal >= vertical ? 0.5 * (n + s) : 0.5 * (e + w);
  return mix(m, along, clamp(strength * range, 0.0, 0.5));
}
void main() {
  vec2 t = _MainTex_TexelSize.xy * 0.5;
  gl_FragColor = 0.25 * texture2D(_MainTex, uv) + 0.1875 * (texture2D(_MainTex, uv + vec2(t.x, t.y)) + texture2D(_MainTex, uv - vec2(t.x, t.y)) + texture2D(_MainTex, uv + vec2(t.x, -t.y)) + texture2D(_MainTex, uv + vec2(-t.x, t.y)));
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
uniform vec4 _MainTex_TexelSize;
uniform float _EdgeThresholdMin;
uniform float _EdgeThreshold;
uniform float _EdgeSharpness;
uniform float _OffsetScale;
uniform float _BlurRadius;
float AaLum(vec4 c) { return dot(c.rgb, vec3(0.299, 0.587, 0.114)); }
vec4 EdgeBlend(float minThreshold, float threshold, float strength) {
  vec2 t = _MainTex_TexelSize.xy;
  vec4 m = texture(_MainTex, uv);
  vec4 n = texture(_MainTex, uv + vec2(0.0, t.y));
  vec4 s = texture(_MainTex, uv - vec2(0.0, t.y));
  vec4 e = texture(_MainTex, uv + vec2(t.x, 0.0));
  vec4 w = texture(_MainTex, uv - vec2(t.x, 0.0));
  float lm = AaLum(m);
  float lmin = min(lm, min(min(AaLum(n), AaLum(s)), min(AaLum(e), AaLum(w))));
  float lmax = max(lm, max(max(AaLum(n), AaLum(s)), max(AaLum(e), AaLum(w))));
  float range = lmax - lmin;
  if (range < max(minThreshold, lmax * threshold)) return m;
  float horizontal = abs(AaLum(n) + AaLum(s) - 2.0 * lm);
  float vertical = abs(AaLum(e) + AaLum(w) - 2.0 * lm);
  vec4 along = horizontal >= vertical ? 0.5 * (n + s) : 0.5 * (e + w);
  return mix(m, along, clamp(strength * range, 0.0, 0.5));
}
void main() {
  vec2 t = _MainTex_TexelSize.xy * 0.5;
  _glesFragColor = 0.25 * texture(_MainTex, uv) + 0.1875 * (texture(_MainTex, uv + vec2(t.x, t.y)) + texture(_MainTex, uv - vec2(t.x, t.y)) + texture(_MainTex, uv + vec2(t.x, -t.y)) + texture(_MainTex, uv + vec2(-t.x, t.y)));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
