// Camera motion blur: the velocity buffer and its display, the tile and
// neighbourhood maxima, and the final passes of the reconstruction, the local
// blur, the camera motion and the disc reconstruction.
Shader "Hidden/CameraMotionBlur" {
  Properties {
    _MainTex ("-", 2D) = "" {}
    _NoiseTex ("-", 2D) = "grey" {}
    _VelTex ("-", 2D) = "black" {}
    _NeighbourMaxTex ("-", 2D) = "black" {}
  }
  SubShader {
    // Pass 0: the velocity buffer from the depth and the previous view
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
  highp float d = texture2D(_CameraDepthTexture, uv).x;
  highp vec4 clip = vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
  highp vec4 prev = _ToPrevViewProjCombined * clip;
  prev /= prev.w;
  vec2 vel = (clip.xy - prev.xy) * 0.5 * _VelocityScale / _MainTex_TexelSize.xy;
  float l = length(vel);
  vel = l > _MaxVelocity ? vel * (_MaxVelocity / l) : vel;
  gl_FragColor = vec4(l < _MinVelocity ? vec2(0.0) : vel, 0.0, 1.0);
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
  highp float d = texture(_CameraDepthTexture, uv).x;
  highp vec4 clip = vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
  highp vec4 prev = _ToPrevViewProjCombined * clip;
  prev /= prev.w;
  vec2 vel = (clip.xy - prev.xy) * 0.5 * _VelocityScale / _MainTex_TexelSize.xy;
  float l = length(vel);
  vel = l > _MaxVelocity ? vel * (_MaxVelocity / l) : vel;
  _glesFragColor = vec4(l < _MinVelocity ? vec2(0.0) : vel, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: the velocity buffer shown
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
  vec2 v = texture2D(_MainTex, uv).xy;
  gl_FragColor = vec4(abs(v) * _DisplayVelocityScale * 0.25, 0.0, 1.0);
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
  vec2 v = texture(_MainTex, uv).xy;
  _glesFragColor = vec4(abs(v) * _DisplayVelocityScale * 0.25, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: the largest velocity of each tile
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
    // Pass 3: the largest velocity of the neighbouring tiles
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
    // Pass 4: reconstruction along the neighbourhood's velocity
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
    // Pass 5: local blur along the pixel's own velocity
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
  vec2 v = texture2D(_VelTex, uv).xy * _MainTex_TexelSize.xy;
  gl_FragColor = Gather(v, 1.0);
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
  vec2 v = texture(_VelTex, uv).xy * _MainTex_TexelSize.xy;
  _glesFragColor = Gather(v, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 6: camera motion: along one direction for the whole image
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
  vec2 v = (_BlurDirectionPacked.yx * vec2(1.0, -1.0) + (uv - 0.5) * _BlurDirectionPacked.w * 0.01) * _MainTex_TexelSize.xy * 0.1;
  gl_FragColor = Gather(v, 1.0);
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
  vec2 v = (_BlurDirectionPacked.yx * vec2(1.0, -1.0) + (uv - 0.5) * _BlurDirectionPacked.w * 0.01) * _MainTex_TexelSize.xy * 0.1;
  _glesFragColor = Gather(v, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 7: reconstruction on a disc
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
  vec4 sum = texture2D(_MainTex, uv);
  for (int i = 0; i < 6; i++) {
    float a = float(i) * 1.0472;
    sum += texture2D(_MainTex, uv + vec2(cos(a), sin(a)) * length(v) * 0.5);
  }
  gl_FragColor = sum / 7.0;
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
  vec4 sum = texture(_MainTex, uv);
  for (int i = 0; i < 6; i++) {
    float a = float(i) * 1.0472;
    sum += texture(_MainTex, uv + vec2(cos(a), sin(a)) * length(v) * 0.5);
  }
  _glesFragColor = sum / 7.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
