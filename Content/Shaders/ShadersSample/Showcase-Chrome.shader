// Showcase/Chrome: polished metal without a program of its own. The
// fixed-function stage looks the cube map up along the view direction
// mirrored about each vertex's normal (TexGen CubeReflect), so a ball shows
// the surroundings the cube map holds, tinted by _Color.
Shader "Showcase/Chrome" {
  Properties {
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _Cube ("Reflection", Cube) = "" { TexGen CubeReflect }
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Lighting Off
      SetTexture [_Cube] { constantColor [_Color] combine texture * constant }
    }
  }
}
