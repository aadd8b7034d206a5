Shader "Test/ProbeLit" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  SubShader {
    Pass { Tags { "LightMode" = "ForwardBase" } 
    Program "vp" {
SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
uniform highp vec4 velmo_SHBr;
uniform highp vec4 velmo_SHBg;
uniform highp vec4 velmo_SHBb;
uniform highp vec4 velmo_SHC;
varying highp vec3 v_light;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  highp vec4 n4 = vec4(n, 1.0);
  highp vec4 b = n.xyzz * n.yzzx;
  v_light = vec3(dot(velmo_SHAr, n4), dot(velmo_SHAg, n4), dot(velmo_SHAb, n4))
          + vec3(dot(velmo_SHBr, b), dot(velmo_SHBg, b), dot(velmo_SHBb, b))
          + velmo_SHC.rgb * (n.x * n.x - n.y * n.y);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _Color;
varying highp vec3 v_light;
void main() { gl_FragColor = vec4(_Color.rgb * v_light, 1.0); }
#endif
" }
SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
uniform highp vec4 velmo_SHBr;
uniform highp vec4 velmo_SHBg;
uniform highp vec4 velmo_SHBb;
uniform highp vec4 velmo_SHC;
out highp vec3 v_light;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  highp vec4 n4 = vec4(n, 1.0);
  highp vec4 b = n.xyzz * n.yzzx;
  v_light = vec3(dot(velmo_SHAr, n4), dot(velmo_SHAg, n4), dot(velmo_SHAb, n4))
          + vec3(dot(velmo_SHBr, b), dot(velmo_SHBg, b), dot(velmo_SHBb, b))
          + velmo_SHC.rgb * (n.x * n.x - n.y * n.y);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _Color;
in highp vec3 v_light;
void main() { _glesFragColor = vec4(_Color.rgb * v_light, 1.0); }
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
