// Sun shafts: the sky mask, radial blur steps and the two final combines.
Shader "Hidden/SunShaftsComposite" {
  Properties {
    _MainTex ("Base", 2D) = "" {}
    _ColorBuffer ("Color", 2D) = "" {}
    _Skybox ("Skybox", 2D) = "" {}
  }
  SubShader {
    // Pass 0: combine, screen blend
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
uniform sampler2D _ColorBuffer;
uniform sampler2D _Skybox;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunColor;
uniform float _NoSkyBoxMask;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 s = clamp(texture2D(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
  gl_FragColor = vec4(1.0) - (vec4(1.0) - c) * (vec4(1.0) - s);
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
uniform sampler2D _ColorBuffer;
uniform sampler2D _Skybox;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunColor;
uniform float _NoSkyBoxMask;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 c = texture(_MainTex, uv);
  vec4 s = clamp(texture(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
  _glesFragColor = vec4(1.0) - (vec4(1.0) - c) * (vec4(1.0) - s);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: one radial blur step towards the sun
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
uniform sampler2D _ColorBuffer;
uniform sampler2D _Skybox;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunColor;
uniform float _NoSkyBoxMask;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 step = (_SunPosition.xy - uv) * _BlurRadius4.xy;
  vec4 c = vec4(0.0);
  vec2 p = uv;
  for (int i = 0; i < 6; i++) { c += texture2D(_MainTex, p); p += step; }
  gl_FragColor = c / 6.0;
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
uniform sampler2D _ColorBuffer;
uniform sampler2D _Skybox;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunColor;
uniform float _NoSkyBoxMask;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 step = (_SunPosition.xy - uv) * _BlurRadius4.xy;
  vec4 c = vec4(0.0);
  vec2 p = uv;
  for (int i = 0; i < 6; i++) { c += texture(_MainTex, p); p += step; }
  _glesFragColor = c / 6.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: sky mask from the depth texture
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
uniform sampler2D _ColorBuffer;
uniform sampler2D _Skybox;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunColor;
uniform float _NoSkyBoxMask;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  float depth = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);
  vec4 c = texture2D(_MainTex, uv);
  vec2 d = _SunPosition.xy - uv;
  float dist = clamp(_SunPosition.w - length(d), 0.0, 1.0);
  float sky = depth > 0.99 ? 1.0 : 0.0;
  gl_FragColor = vec4(Luminance(c.rgb) * sky * dist);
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
uniform sampler2D _ColorBuffer;
uniform sampler2D _Skybox;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunColor;
uniform float _NoSkyBoxMask;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  float depth = Linear01Depth(texture(_CameraDepthTexture, uv).x);
  vec4 c = texture(_MainTex, uv);
  vec2 d = _SunPosition.xy - uv;
  float dist = clamp(_SunPosition.w - length(d), 0.0, 1.0);
  float sky = depth > 0.99 ? 1.0 : 0.0;
  _glesFragColor = vec4(Luminance(c.rgb) * sky * dist);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: sky mask from the skybox image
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
uniform sampler2D _ColorBuffer;
uniform sampler2D _Skybox;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunColor;
uniform float _NoSkyBoxMask;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 sky = texture2D(_Skybox, uv);
  vec4 c = texture2D(_MainTex, uv);
  vec2 d = _SunPosition.xy - uv;
  float dist = clamp(_SunPosition.w - length(d), 0.0, 1.0);
  float mask = 1.0 - clamp(length(sky.rgb - c.rgb) * 4.0, 0.0, 1.0);
  gl_FragColor = vec4(Luminance(c.rgb) * max(mask, _NoSkyBoxMask) * dist);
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
uniform sampler2D _ColorBuffer;
uniform sampler2D _Skybox;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunColor;
uniform float _NoSkyBoxMask;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 sky = texture(_Skybox, uv);
  vec4 c = texture(_MainTex, uv);
  vec2 d = _SunPosition.xy - uv;
  float dist = clamp(_SunPosition.w - length(d), 0.0, 1.0);
  float mask = 1.0 - clamp(length(sky.rgb - c.rgb) * 4.0, 0.0, 1.0);
  _glesFragColor = vec4(Luminance(c.rgb) * max(mask, _NoSkyBoxMask) * dist);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: combine, additive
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
uniform sampler2D _ColorBuffer;
uniform sampler2D _Skybox;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunColor;
uniform float _NoSkyBoxMask;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = c + clamp(texture2D(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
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
uniform sampler2D _ColorBuffer;
uniform sampler2D _Skybox;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
uniform vec4 _SunColor;
uniform float _NoSkyBoxMask;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = c + clamp(texture(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
