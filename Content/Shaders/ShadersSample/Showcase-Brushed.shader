// Showcase/Brushed: brushed metal, its grain running along each vertex's
// tangent in the world and its shade from how squarely its normal faces the
// camera, so a plate turned about its middle turns its grain with it. Both
// OpenGL ES devices run it; the fallback's flat tint is for a device that
// runs neither program.
Shader "Showcase/Brushed" {
  Properties {
    _Color ("Tint", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Pass {
      Name "Brushed"
      Cull Off Lighting Off ZWrite On
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesTANGENT;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
varying highp vec3 v_tangent;
varying highp float v_facing;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_tangent = (_Object2World * vec4(_glesTANGENT.xyz, 0.0)).xyz;
  v_facing = abs(normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz).z);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
varying highp vec3 v_world;
varying highp vec3 v_tangent;
varying highp float v_facing;
void main() {
  vec2 t = normalize(v_tangent.xy);
  float across = dot(v_world.xy, vec2(-t.y, t.x));
  float grain = step(0.5, fract(across * 6.0));
  gl_FragColor = vec4(_Color.rgb * (0.45 + 0.55 * grain) * v_facing, 1.0);
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesTANGENT;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp vec3 v_tangent;
out highp float v_facing;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_tangent = (_Object2World * vec4(_glesTANGENT.xyz, 0.0)).xyz;
  v_facing = abs(normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz).z);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
in highp vec3 v_world;
in highp vec3 v_tangent;
in highp float v_facing;
out vec4 _glesFragColor;
void main() {
  // Grooves along the tangent: bright and dark bands across it.
  vec2 t = normalize(v_tangent.xy);
  float across = dot(v_world.xy, vec2(-t.y, t.x));
  float grain = step(0.5, fract(across * 6.0));
  _glesFragColor = vec4(_Color.rgb * (0.45 + 0.55 * grain) * v_facing, 1.0);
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
  Fallback "Showcase/Tinted"
}
