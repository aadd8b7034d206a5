// Unsharp mask: the difference to the blurred image, above threshhold, added
// back times intensity.
Shader "Hidden/ContrastComposite" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "" {}
    _MainTexBlurred ("Base Blurred (RGB)", 2D) = "" {}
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
uniform sampler2D _MainTexBlurred;
uniform float intensity;
uniform float threshhold;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 b = texture2D(_MainTexBlurred, uv);
  vec4 d = c - b;
  float m = dot(abs(d.rgb), vec3(0.3, 0.59, 0.11)) > threshhold ? 1.0 : 0.0;
  gl_FragColor = c + d * intensity * m;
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
uniform sampler2D _MainTexBlurred;
uniform float intensity;
uniform float threshhold;
void main() {
  vec4 c = texture(_MainTex, uv);
  vec4 b = texture(_MainTexBlurred, uv);
  vec4 d = c - b;
  float m = dot(abs(d.rgb), vec3(0.3, 0.59, 0.11)) > threshhold ? 1.0 : 0.0;
  _glesFragColor = c + d * intensity * m;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
