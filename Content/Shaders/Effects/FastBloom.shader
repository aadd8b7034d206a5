// The cheap bloom: the composite with _Bloom, the thresholded down-sample
// and the vertical and horizontal blurs (standard and the lighter Sgx taps).
Shader "Hidden/FastBloom" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _Bloom ("Bloom (RGB)", 2D) = "black" {}
  }
  SubShader {
    // Pass 0: composite with _Bloom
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(c.rgb + texture2D(_Bloom, uv).rgb * _Parameter.w, c.a);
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(c.rgb + texture(_Bloom, uv).rgb * _Parameter.w, c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: down-sample and threshold: four bilinear taps _TapSpread texels from the centre (0.5 for a half, 1 for a quarter, so every texel counts)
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
uniform float _TapSpread;
void main() {
  vec2 h = _MainTex_TexelSize.xy * max(_TapSpread, 0.5);
  vec4 c = 0.25 * (texture2D(_MainTex, uv + vec2(-h.x, -h.y)) + texture2D(_MainTex, uv + vec2(h.x, -h.y)) + texture2D(_MainTex, uv + vec2(-h.x, h.y)) + texture2D(_MainTex, uv + vec2(h.x, h.y)));
  gl_FragColor = max(c - _Parameter.z, vec4(0.0));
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
uniform float _TapSpread;
void main() {
  vec2 h = _MainTex_TexelSize.xy * max(_TapSpread, 0.5);
  vec4 c = 0.25 * (texture(_MainTex, uv + vec2(-h.x, -h.y)) + texture(_MainTex, uv + vec2(h.x, -h.y)) + texture(_MainTex, uv + vec2(-h.x, h.y)) + texture(_MainTex, uv + vec2(h.x, h.y)));
  _glesFragColor = max(c - _Parameter.z, vec4(0.0));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: vertical blur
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  vec4 c = 0.30 * texture2D(_MainTex, uv);
  c += 0.20 * (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o));
  c += 0.10 * (texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0));
  c += 0.05 * (texture2D(_MainTex, uv + o * 3.0) + texture2D(_MainTex, uv - o * 3.0));
  gl_FragColor = c;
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  vec4 c = 0.30 * texture(_MainTex, uv);
  c += 0.20 * (texture(_MainTex, uv + o) + texture(_MainTex, uv - o));
  c += 0.10 * (texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0));
  c += 0.05 * (texture(_MainTex, uv + o * 3.0) + texture(_MainTex, uv - o * 3.0));
  _glesFragColor = c;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: horizontal blur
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  vec4 c = 0.30 * texture2D(_MainTex, uv);
  c += 0.20 * (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o));
  c += 0.10 * (texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0));
  c += 0.05 * (texture2D(_MainTex, uv + o * 3.0) + texture2D(_MainTex, uv - o * 3.0));
  gl_FragColor = c;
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  vec4 c = 0.30 * texture(_MainTex, uv);
  c += 0.20 * (texture(_MainTex, uv + o) + texture(_MainTex, uv - o));
  c += 0.10 * (texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0));
  c += 0.05 * (texture(_MainTex, uv + o * 3.0) + texture(_MainTex, uv - o * 3.0));
  _glesFragColor = c;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: vertical blur, Sgx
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  gl_FragColor = 0.4 * texture2D(_MainTex, uv) + 0.2 * (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o)) + 0.1 * (texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0));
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  _glesFragColor = 0.4 * texture(_MainTex, uv) + 0.2 * (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) + 0.1 * (texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 5: horizontal blur, Sgx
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  gl_FragColor = 0.4 * texture2D(_MainTex, uv) + 0.2 * (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o)) + 0.1 * (texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0));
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
uniform sampler2D _Bloom;
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  _glesFragColor = 0.4 * texture(_MainTex, uv) + 0.2 * (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) + 0.1 * (texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
