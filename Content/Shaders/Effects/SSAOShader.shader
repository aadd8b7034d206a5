// Screen-space ambient occlusion from the depth-and-normals texture: three
// sample counts, a separable blur and the composite.
Shader "Hidden/SSAO" {
  Properties {
    _MainTex ("", 2D) = "" {}
    _RandomTexture ("", 2D) = "" {}
    _SSAO ("", 2D) = "" {}
  }
  SubShader {
    // Pass 0: occlusion, 8 samples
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
uniform sampler2D _SSAO;
uniform sampler2D _RandomTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _FarCorner;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture2D(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
void main() {
  float o = Occlusion(uv, 8);
  gl_FragColor = vec4(o);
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
uniform sampler2D _SSAO;
uniform sampler2D _RandomTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _FarCorner;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
void main() {
  float o = Occlusion(uv, 8);
  _glesFragColor = vec4(o);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: occlusion, 10 samples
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
uniform sampler2D _SSAO;
uniform sampler2D _RandomTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _FarCorner;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture2D(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
void main() {
  float o = Occlusion(uv, 10);
  gl_FragColor = vec4(o);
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
uniform sampler2D _SSAO;
uniform sampler2D _RandomTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _FarCorner;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
void main() {
  float o = Occlusion(uv, 10);
  _glesFragColor = vec4(o);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: occlusion, 14 samples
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
uniform sampler2D _SSAO;
uniform sampler2D _RandomTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _FarCorner;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture2D(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
void main() {
  float o = Occlusion(uv, 14);
  gl_FragColor = vec4(o);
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
uniform sampler2D _SSAO;
uniform sampler2D _RandomTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _FarCorner;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
void main() {
  float o = Occlusion(uv, 14);
  _glesFragColor = vec4(o);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: separable blur of the occlusion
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
uniform sampler2D _SSAO;
uniform sampler2D _RandomTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _FarCorner;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture2D(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
void main() {
  vec2 o = _TexelOffsetScale.xy;
  float s = texture2D(_SSAO, uv).r * 0.4 + (texture2D(_SSAO, uv + o).r + texture2D(_SSAO, uv - o).r) * 0.2 + (texture2D(_SSAO, uv + o * 2.0).r + texture2D(_SSAO, uv - o * 2.0).r) * 0.1;
  gl_FragColor = vec4(s);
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
uniform sampler2D _SSAO;
uniform sampler2D _RandomTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _FarCorner;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
void main() {
  vec2 o = _TexelOffsetScale.xy;
  float s = texture(_SSAO, uv).r * 0.4 + (texture(_SSAO, uv + o).r + texture(_SSAO, uv - o).r) * 0.2 + (texture(_SSAO, uv + o * 2.0).r + texture(_SSAO, uv - o * 2.0).r) * 0.1;
  _glesFragColor = vec4(s);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: composite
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
uniform sampler2D _SSAO;
uniform sampler2D _RandomTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _FarCorner;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture2D(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  float a = texture2D(_SSAO, uv).r;
  gl_FragColor = vec4(c.rgb * pow(a, _Params.w), c.a);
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
uniform sampler2D _SSAO;
uniform sampler2D _RandomTexture;
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _FarCorner;
uniform vec4 _NoiseScale;
uniform vec4 _Params;
uniform vec4 _TexelOffsetScale;
float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
void main() {
  vec4 c = texture(_MainTex, uv);
  float a = texture(_SSAO, uv).r;
  _glesFragColor = vec4(c.rgb * pow(a, _Params.w), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
