// The older bloom's bright pass: above threshhold.x, scaled by threshhold.y,
// optionally masked by the source alpha.
Shader "Hidden/BrightPassFilterForBloom" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "" {}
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
uniform vec4 threshhold;
uniform float useSrcAlphaAsMask;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec3 b = max(c.rgb - vec3(threshhold.x), vec3(0.0)) * threshhold.y;
  gl_FragColor = vec4(b * mix(1.0, c.a, useSrcAlphaAsMask), 1.0);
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
uniform vec4 threshhold;
uniform float useSrcAlphaAsMask;
void main() {
  vec4 c = texture(_MainTex, uv);
  vec3 b = max(c.rgb - vec3(threshhold.x), vec3(0.0)) * threshhold.y;
  _glesFragColor = vec4(b * mix(1.0, c.a, useSrcAlphaAsMask), 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
