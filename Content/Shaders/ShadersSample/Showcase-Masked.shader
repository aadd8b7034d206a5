// Showcase/Masked: a pass that writes no colour at all (a depth-only
// mask) before the tint, so the tile shows the tint alone.
#line 1
Shader "Showcase/Masked" {
  Properties {
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _MainTex ("Base", 2D) = "white" {}
    _ZWrite ("Mask Writes Depth", Float) = 1
  }
  SubShader {
    Pass {
      ColorMask 0
      ZWrite [_ZWrite]
      Blend One Zero
    }
    UsePass "Showcase/Tinted/TINT"
  }
  Fallback Off
}
