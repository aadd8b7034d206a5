// Darkens the corners, mixing in the blurred copy where _Blur asks for it
// (pass 0); pass 1 is the same without the blurred copy, for a _Blur of 0,
// which mixes none of it in.
Shader "Hidden/Vignetting" {
  Properties {
    _MainTex ("Base", 2D) = "white" {}
    _VignetteTex ("Vignette", 2D) = "white" {}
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
uniform sampler2D _VignetteTex;
uniform float _Intensity;
uniform float _Blur;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  float r = dot(d, d);
  vec4 c = texture2D(_MainTex, uv);
  vec4 b = texture2D(_VignetteTex, uv);
  c = mix(c, b, clamp(_Blur * r, 0.0, 1.0));
  gl_FragColor = vec4(c.rgb * max(1.0 - r * _Intensity, 0.0), c.a);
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
uniform sampler2D _VignetteTex;
uniform float _Intensity;
uniform float _Blur;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  float r = dot(d, d);
  vec4 c = texture(_MainTex, uv);
  vec4 b = texture(_VignetteTex, uv);
  c = mix(c, b, clamp(_Blur * r, 0.0, 1.0));
  _glesFragColor = vec4(c.rgb * max(1.0 - r * _Intensity, 0.0), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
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
uniform float _Intensity;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  float r = dot(d, d);
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(c.rgb * max(1.0 - r * _Intensity, 0.0), c.a);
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
uniform float _Intensity;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  float r = dot(d, d);
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(c.rgb * max(1.0 - r * _Intensity, 0.0), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
