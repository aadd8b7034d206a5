// A texture blended over the image, one pass per blend mode.
Shader "Hidden/BlendModesOverlay" {
  Properties {
    _MainTex ("Screen Blended", 2D) = "" {}
    _Overlay ("Color", 2D) = "grey" {}
  }
  SubShader {
    // Pass 0: additive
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
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
void main() {
  vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
  vec4 c = texture2D(_MainTex, uv);
  vec4 o = texture2D(_Overlay, ouv);
  gl_FragColor = c + o * _Intensity;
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
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
void main() {
  vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
  vec4 c = texture(_MainTex, uv);
  vec4 o = texture(_Overlay, ouv);
  _glesFragColor = c + o * _Intensity;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: screen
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
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
void main() {
  vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
  vec4 c = texture2D(_MainTex, uv);
  vec4 o = texture2D(_Overlay, ouv);
  gl_FragColor = vec4(1.0) - (vec4(1.0) - c) * (vec4(1.0) - o * _Intensity);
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
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
void main() {
  vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
  vec4 c = texture(_MainTex, uv);
  vec4 o = texture(_Overlay, ouv);
  _glesFragColor = vec4(1.0) - (vec4(1.0) - c) * (vec4(1.0) - o * _Intensity);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: multiply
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
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
void main() {
  vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
  vec4 c = texture2D(_MainTex, uv);
  vec4 o = texture2D(_Overlay, ouv);
  gl_FragColor = mix(c, c * o, _Intensity);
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
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
void main() {
  vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
  vec4 c = texture(_MainTex, uv);
  vec4 o = texture(_Overlay, ouv);
  _glesFragColor = mix(c, c * o, _Intensity);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: overlay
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
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
void main() {
  vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
  vec4 c = texture2D(_MainTex, uv);
  vec4 o = texture2D(_Overlay, ouv);
  vec4 lo = 2.0 * c * o;
  vec4 hi = vec4(1.0) - 2.0 * (vec4(1.0) - c) * (vec4(1.0) - o);
  vec4 r = vec4(c.r < 0.5 ? lo.r : hi.r, c.g < 0.5 ? lo.g : hi.g, c.b < 0.5 ? lo.b : hi.b, c.a);
  gl_FragColor = mix(c, r, _Intensity);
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
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
void main() {
  vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
  vec4 c = texture(_MainTex, uv);
  vec4 o = texture(_Overlay, ouv);
  vec4 lo = 2.0 * c * o;
  vec4 hi = vec4(1.0) - 2.0 * (vec4(1.0) - c) * (vec4(1.0) - o);
  vec4 r = vec4(c.r < 0.5 ? lo.r : hi.r, c.g < 0.5 ? lo.g : hi.g, c.b < 0.5 ? lo.b : hi.b, c.a);
  _glesFragColor = mix(c, r, _Intensity);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: alpha blend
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
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
void main() {
  vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
  vec4 c = texture2D(_MainTex, uv);
  vec4 o = texture2D(_Overlay, ouv);
  gl_FragColor = mix(c, o, o.a * _Intensity);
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
uniform sampler2D _Overlay;
uniform vec4 _UV_Transform;
uniform float _Intensity;
void main() {
  vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));
  vec4 c = texture(_MainTex, uv);
  vec4 o = texture(_Overlay, ouv);
  _glesFragColor = mix(c, o, o.a * _Intensity);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
