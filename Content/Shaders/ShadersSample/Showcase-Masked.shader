// Showcase/Masked: a pass that writes no colour at all (a depth-only
// mask) before the tint, so the tile shows the tint alone.
#line 1
Shader "Showcase/Masked" {
  Properties {
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _MainTex ("Base", 2D) = "white" {}
  }
  SubShader {
    Pass {
      ColorMask 0
      ZWrite On
      Blend One Zero
    }
    UsePass "Showcase/Tinted/TINT"
  }
  Fallback Off
}
