/* Showcase/Tinted: the shaders sample's base look, its texture times a
   tint, drawn by the fixed-function path so every device takes it.
   /* Its pass is named "TINT" so the other showcase shaders reuse it
      (UsePass) instead of copying it. */
   The second sub-shader is the cheap one a device asked for less detail
   takes: the tint alone. */
Shader "Showcase/Tinted" {
  // Every kind of property a material of this shader holds, with the
  // default a new material starts from.
  Properties {
    _Color ("Tint", Color) = (1, 1, 1)
    _Wind ("Wind", Vector) = (0.5, 0, 1)
    _Gust ("Gust", Float) = (0, 1, 0, 1)
    _Strength ("Strength", Range(0, 2)) = 1
    _Cutoff ("Alpha Cutoff", Float) = 0.1
    _MainTex ("Base", 2D) = "white" {}
    _Reflection ("Reflection", Cube) = "grey" { TexGen CubeReflect }
    _Detail ("Detail", 2D) = "black" { TexGen ObjectLinear Matrix [_DetailMatrix] LightmapMode }
  }
  Category {
    Tags { "RenderType" = "Opaque" }
    Lighting Off
    SubShader {
      Tags { "Queue" = "Geometry" }
      LOD 200
      Pass {
        Name "Tint"
        Tags { "LightMode" = "Always" }
        ZWrite On ZTest LEqual Cull Back
        AlphaTest Greater [_Cutoff]
        Blend Off
        SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
      }
    }
    SubShader {
      LOD 100
      Pass {
        Name "Tint"
        ZTest On Blend Off
        SetTexture [_MainTex] { constantColor [_Color] combine constant }
      }
    }
  }
  CustomEditor "ShowcaseTintedInspector"
}
