// The deferred path's depth-normals texture from its depth texture and
// normals buffer: the view-space normal (stereographic, in xy) and the
// depth as a fraction of the far plane (two 8-bit parts, in zw). Written by
// tools/DeferredShaders/make_deferred_shaders.py.
Shader "Hidden/Internal-CombineDepthNormals" {
  SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off Fog { Mode Off }
    Program "vp" {
SubProgram "gles " { "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
// The rows of the camera's view rotation: the quad is drawn without the
// camera's matrices.
uniform highp vec4 _DepthNormalsView0;
uniform highp vec4 _DepthNormalsView1;
uniform highp vec4 _DepthNormalsView2;
VARY_IN highp vec2 v_uv;
void main() {
  highp float raw = TEX2D(_CameraDepthTexture, v_uv).r;
  highp float depth = 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y);
  highp vec3 world = TEX2D(_CameraNormalsTexture, v_uv).rgb * 2.0 - 1.0;
  // To view space (looking down -z), as the depth-normals texture keeps it.
  highp vec3 n = normalize(vec3(dot(_DepthNormalsView0.xyz, world), dot(_DepthNormalsView1.xyz, world),
                                dot(_DepthNormalsView2.xyz, world)));
  highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
  highp vec2 d = fract(vec2(1.0, 255.0) * clamp(depth, 0.0, 0.999));
  d.x -= d.y / 255.0;
  FRAG_OUT = raw >= 1.0 ? vec4(0.5, 0.5, 1.0, 1.0) : vec4(enc, d);
}
#endif
" }
SubProgram "gles3" { "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
// The rows of the camera's view rotation: the quad is drawn without the
// camera's matrices.
uniform highp vec4 _DepthNormalsView0;
uniform highp vec4 _DepthNormalsView1;
uniform highp vec4 _DepthNormalsView2;
VARY_IN highp vec2 v_uv;
void main() {
  highp float raw = TEX2D(_CameraDepthTexture, v_uv).r;
  highp float depth = 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y);
  highp vec3 world = TEX2D(_CameraNormalsTexture, v_uv).rgb * 2.0 - 1.0;
  // To view space (looking down -z), as the depth-normals texture keeps it.
  highp vec3 n = normalize(vec3(dot(_DepthNormalsView0.xyz, world), dot(_DepthNormalsView1.xyz, world),
                                dot(_DepthNormalsView2.xyz, world)));
  highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
  highp vec2 d = fract(vec2(1.0, 255.0) * clamp(depth, 0.0, 0.999));
  d.x -= d.y / 255.0;
  FRAG_OUT = raw >= 1.0 ? vec4(0.5, 0.5, 1.0, 1.0) : vec4(enc, d);
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { "!!GLES" }
SubProgram "gles3" { "!!GLES3" }
    }
  }
  }
}
