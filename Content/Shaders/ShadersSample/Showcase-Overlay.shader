// Showcase/Overlay: the tinted look again (its pass taken by name from
// Showcase/Tinted), with a second, blended pass on top that every blend
// mode and state command of the overlay tiles can be set on.
Shader "Showcase/Overlay" {
  Properties {
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _MainTex ("Base", 2D) = "white" {}
    _Overlay ("Overlay", Color) = (1, 1, 1, 0.5)
    _Cutoff ("Alpha Cutoff", Range(0, 1)) = 0.1
  }
  SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Transparent" "IgnoreProjector" = "True" }
    UsePass "Showcase/Tinted/TINT"
    Pass {
      Name "Overlay"
      Lighting Off ZWrite Off ZTest Off Cull Off
      AlphaToMask Off
      ColorMask RGB
      AlphaTest False
      Offset -1, -1
      Blend SrcAlpha OneMinusSrcAlpha, One Zero
      BlendOp Add, Max
      ColorMaterial AmbientAndDiffuse
      Fog { Mode Off Color (0.12, 0.1, 0.16) Density 0.5 }
      Stencil {
        Ref 0 ReadMask 255 WriteMask 255
        Comp Always CompFront Always CompBack Always
        Pass Keep Fail Keep ZFail Keep
        PassFront Keep FailFront Keep ZFailFront Keep
        PassBack Keep FailBack Keep ZFailBack Keep
      }
      SetTexture [_MainTex] { constantColor [_Overlay] combine constant, constant }
    }
  }
  Fallback "Showcase/Tinted"
}
