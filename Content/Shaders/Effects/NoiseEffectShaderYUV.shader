// Film grain and scratches added to the luma and chroma of the image.
Shader "Hidden/Noise Shader YUV" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _GrainTex ("Base (RGB)", 2D) = "gray" {}
    _ScratchTex ("Base (RGB)", 2D) = "gray" {}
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
uniform sampler2D _GrainTex;
uniform sampler2D _ScratchTex;
uniform vec4 _GrainOffsetScale;
uniform vec4 _ScratchOffsetScale;
uniform vec4 _Intensity;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec3 grain = texture2D(_GrainTex, uv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).rgb * 2.0 - 1.0;
  vec3 scratch = texture2D(_ScratchTex, uv * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy).rgb * 2.0 - 1.0;
  float y = dot(c.rgb, vec3(0.299, 0.587, 0.114)) + grain.r * _Intensity.x + scratch.r * _Intensity.y;
  float u = dot(c.rgb, vec3(-0.147, -0.289, 0.436)) + grain.g * _Intensity.x * 0.3;
  float v = dot(c.rgb, vec3(0.615, -0.515, -0.100)) + grain.b * _Intensity.x * 0.3;
  gl_FragColor = vec4(y + 1.140 * v, y - 0.395 * u - 0.581 * v, y + 2.032 * u, c.a);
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
uniform sampler2D _GrainTex;
uniform sampler2D _ScratchTex;
uniform vec4 _GrainOffsetScale;
uniform vec4 _ScratchOffsetScale;
uniform vec4 _Intensity;
void main() {
  vec4 c = texture(_MainTex, uv);
  vec3 grain = texture(_GrainTex, uv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).rgb * 2.0 - 1.0;
  vec3 scratch = texture(_ScratchTex, uv * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy).rgb * 2.0 - 1.0;
  float y = dot(c.rgb, vec3(0.299, 0.587, 0.114)) + grain.r * _Intensity.x + scratch.r * _Intensity.y;
  float u = dot(c.rgb, vec3(-0.147, -0.289, 0.436)) + grain.g * _Intensity.x * 0.3;
  float v = dot(c.rgb, vec3(0.615, -0.515, -0.100)) + grain.b * _Intensity.x * 0.3;
  _glesFragColor = vec4(y + 1.140 * v, y - 0.395 * u - 0.581 * v, y + 2.032 * u, c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
