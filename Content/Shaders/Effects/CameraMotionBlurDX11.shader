// Camera motion blur of the shader-level-50 path: tile and neighbourhood
// maxima and the final gather (devices here take the reconstruction path).
Shader "Hidden/CameraMotionBlurDX11" {
  Properties {
    _MainTex ("-", 2D) = "" {}
    _NoiseTex ("-", 2D) = "grey" {}
    _VelTex ("-", 2D) = "black" {}
    _NeighbourMaxTex ("-", 2D) = "black" {}
  }
  SubShader {
    // Pass 0: the largest velocity of each tile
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _SoftZDistance;
uniform float _DisplayVelocityScale;
uniform vec4 _BlurDirectionPacked;
vec4 Gather(vec2 v, float n) {
  vec4 sum = texture2D(_MainTex, uv);
  float jitter = (texture2D(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter;
  for (int i = 1; i <= 6; i++) {
    float t = (float(i) / 6.0 - 0.5 + jitter) * n;
    sum += texture2D(_MainTex, uv + v * t);
  }
  return sum / 7.0;
}
void main() {
  vec2 best = vec2(0.0);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) {
      vec2 o = (vec2(float(x), float(y)) / 4.0 - 0.375) * _MaxVelocity * _MainTex_TexelSize.xy;
      vec2 v = texture2D(_MainTex, uv + o).xy;
      best = dot(v, v) > dot(best, best) ? v : best;
    }
  gl_FragColor = vec4(best, 0.0, 1.0);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _SoftZDistance;
uniform float _DisplayVelocityScale;
uniform vec4 _BlurDirectionPacked;
vec4 Gather(vec2 v, float n) {
  vec4 sum = texture(_MainTex, uv);
  float jitter = (texture(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter;
  for (int i = 1; i <= 6; i++) {
    float t = (float(i) / 6.0 - 0.5 + jitter) * n;
    sum += texture(_MainTex, uv + v * t);
  }
  return sum / 7.0;
}
void main() {
  vec2 best = vec2(0.0);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) {
      vec2 o = (vec2(float(x), float(y)) / 4.0 - 0.375) * _MaxVelocity * _MainTex_TexelSize.xy;
      vec2 v = texture(_MainTex, uv + o).xy;
      best = dot(v, v) > dot(best, best) ? v : best;
    }
  _glesFragColor = vec4(best, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: the largest velocity of the neighbouring tiles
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _SoftZDistance;
uniform float _DisplayVelocityScale;
uniform vec4 _BlurDirectionPacked;
vec4 Gather(vec2 v, float n) {
  vec4 sum = texture2D(_MainTex, uv);
  float jitter = (texture2D(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter;
  for (int i = 1; i <= 6; i++) {
    float t = (float(i) / 6.0 - 0.5 + jitter) * n;
    sum += texture2D(_MainTex, uv + v * t);
  }
  return sum / 7.0;
}
void main() {
  vec2 best = vec2(0.0);
  for (int y = -1; y <= 1; y++)
    for (int x = -1; x <= 1; x++) {
      vec2 v = texture2D(_MainTex, uv + vec2(float(x), float(y)) * _MainTex_TexelSize.xy).xy;
      best = dot(v, v) > dot(best, best) ? v : best;
    }
  gl_FragColor = vec4(best, 0.0, 1.0);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _SoftZDistance;
uniform float _DisplayVelocityScale;
uniform vec4 _BlurDirectionPacked;
vec4 Gather(vec2 v, float n) {
  vec4 sum = texture(_MainTex, uv);
  float jitter = (texture(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter;
  for (int i = 1; i <= 6; i++) {
    float t = (float(i) / 6.0 - 0.5 + jitter) * n;
    sum += texture(_MainTex, uv + v * t);
  }
  return sum / 7.0;
}
void main() {
  vec2 best = vec2(0.0);
  for (int y = -1; y <= 1; y++)
    for (int x = -1; x <= 1; x++) {
      vec2 v = texture(_MainTex, uv + vec2(float(x), float(y)) * _MainTex_TexelSize.xy).xy;
      best = dot(v, v) > dot(best, best) ? v : best;
    }
  _glesFragColor = vec4(best, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: reconstruction along the neighbourhood's velocity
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _SoftZDistance;
uniform float _DisplayVelocityScale;
uniform vec4 _BlurDirectionPacked;
vec4 Gather(vec2 v, float n) {
  vec4 sum = texture2D(_MainTex, uv);
  float jitter = (texture2D(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter;
  for (int i = 1; i <= 6; i++) {
    float t = (float(i) / 6.0 - 0.5 + jitter) * n;
    sum += texture2D(_MainTex, uv + v * t);
  }
  return sum / 7.0;
}
void main() {
  vec2 v = texture2D(_NeighbourMaxTex, uv).xy * _MainTex_TexelSize.xy;
  gl_FragColor = length(v) < 0.0001 ? texture2D(_MainTex, uv) : Gather(v, 1.0);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _SoftZDistance;
uniform float _DisplayVelocityScale;
uniform vec4 _BlurDirectionPacked;
vec4 Gather(vec2 v, float n) {
  vec4 sum = texture(_MainTex, uv);
  float jitter = (texture(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter;
  for (int i = 1; i <= 6; i++) {
    float t = (float(i) / 6.0 - 0.5 + jitter) * n;
    sum += texture(_MainTex, uv + v * t);
  }
  return sum / 7.0;
}
void main() {
  vec2 v = texture(_NeighbourMaxTex, uv).xy * _MainTex_TexelSize.xy;
  _glesFragColor = length(v) < 0.0001 ? texture(_MainTex, uv) : Gather(v, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
